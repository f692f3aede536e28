// The program and a recording designer run as processes on one registry
// store: the first start serves, later starts hand their names over.

#include "QvTestMain.h"
#include "u_SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace qv;

namespace {

// Milliseconds, the upper bound for one wait on a program or on the probe log. The waits end as
// soon as what they wait for has happened, so the full 30 seconds pass only when something went
// wrong.
constexpr int kProcessWait = 30000;

class SingleInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::UseShippedData();
        m_probeFolder = test::TempFolder();
        m_probeLog = m_probeFolder + QStringLiteral("/probe.log");
        m_uiLog = m_probeFolder + QStringLiteral("/ui.log");
        // A runtime folder of their own, where the channel lives, keeps Qt's
        // warning about a missing one off the programs' standard error. This
        // process serves there too when a test makes it serve.
        m_runtimeFolder = test::TempFolder();
        // Qt expects a runtime folder that only its owner can enter (mode 0700) and complains
        // about wider rights. A test that needs other rights changes them after SetUp.
        QFile::setPermissions(m_runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The optional stays empty when the variable was not set, so TearDown can tell "unset"
        // from "set to an empty string" and puts back exactly what was there.
        if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
            m_previousRuntimeFolder = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeFolder));
    }
    void TearDown() override
    {
        if (m_previousRuntimeFolder)
            qputenv("XDG_RUNTIME_DIR", *m_previousRuntimeFolder);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        // A failed ASSERT leaves the test body early but still comes through here, so programs the
        // test had no chance to end are stopped now.
        for (const std::unique_ptr<QProcess> &process : m_processes)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                // Waits for the killed program to be gone before its QProcess is destroyed;
                // destroying one that still runs gives a warning and blocks.
                process->waitForFinished(kProcessWait);
            }
    }

    // Starts a program in the offscreen platform with both logs and the runtime folder pointed at
    // this test's own places. Without a folder it runs in a temporary one; relative names among
    // the arguments are resolved against that working folder.
    QProcess &Start(const char *program, const QStringList &arguments, const QString &folder = QString())
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QVRB_UI_LOG"), m_uiLog);
        environment.insert(QStringLiteral("QV_PROBE_LOG"), m_probeLog);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeFolder);
        // Inserted last, so a value a test puts into m_environment replaces one of the same name
        // set above or inherited from this process.
        environment.insert(m_environment);
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(folder.isEmpty() ? test::TempFolder() : folder);
        process->start(QString::fromLocal8Bit(program), arguments);
        // ASSERT needs a function returning void, so a failed start is only noted here and the
        // caller still gets its reference.
        EXPECT_TRUE(process->waitForStarted(kProcessWait)) << program;
        m_processes.push_back(std::move(process));
        return *m_processes.back();
    }
    QProcess &StartProbe() { return Start(QV_PROBE_FILE, {}, m_probeFolder); }

    // A start that handed over ends by itself, normally and with code 0. The ASSERT leaves just
    // this helper: the calling test goes on after a timeout, with the failure noted.
    static void ExpectHandedOver(QProcess &process)
    {
        ASSERT_TRUE(process.waitForFinished(kProcessWait));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    // Gives the lines in the order they were logged. A log that doesn't exist yet counts as no
    // lines, so this can be called before a program has written anything.
    QStringList ProbeLines(const QString &prefix) const
    {
        QFile file(m_probeLog);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.startsWith(prefix))
                lines << line;
        return lines;
    }
    // Waits until the probe log holds that many lines of the prefix.
    QStringList WaitForProbeLines(const QString &prefix, int count) const
    {
        const QDeadlineTimer deadline(kProcessWait);
        QStringList lines = ProbeLines(prefix);
        // Reads the whole log again every 20 ms. After the deadline it returns what is there,
        // which may be fewer lines than asked for, and a log that is ahead may give more; callers
        // therefore check the size or the content themselves.
        while (lines.size() < count && !deadline.hasExpired()) {
            QThread::msleep(20);
            lines = ProbeLines(prefix);
        }
        return lines;
    }
    // The process id ties a log line to one start: a probe with id 4711 logs "serving 4711".
    QString ServingLine(const QProcess &process) const { return QStringLiteral("serving %1").arg(process.processId()); }
    QByteArray UiLog() const
    {
        QFile file(m_uiLog);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString m_probeFolder;
    QString m_probeLog;
    QString m_uiLog;
    QString m_runtimeFolder;
    // What the starts' environment holds besides.
    QProcessEnvironment m_environment;
    std::optional<QByteArray> m_previousRuntimeFolder;
    // Holds pointers, so the references Start returned earlier stay valid when a later start makes
    // the vector grow.
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace

TEST_F(SingleInstance, ASecondStartHandsItsNamesOverAbsoluteAndInOrder)
{
    QProcess &first = StartProbe();
    ASSERT_EQ(WaitForProbeLines(QStringLiteral("serving"), 1), QStringList{ServingLine(first)});

    const QString secondFolder = test::TempFolder();
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. The files stay empty; what counts is that they exist.
    QFile(secondFolder + QStringLiteral("/r.qvr")).open(QIODevice::WriteOnly);
    const QString absolute = test::TempFolder() + QStringLiteral("/absolute.qvr");
    QFile(absolute).open(QIODevice::WriteOnly);
    // The first instance runs in a folder of its own, which holds a
    // "r.qvr" too: a name as typed would open that one.
    QFile(m_probeFolder + QStringLiteral("/r.qvr")).open(QIODevice::WriteOnly);

    // Of the five arguments three arrive: "missing.qvr", for which no file was made, and the
    // switch are left out, while NewQuavindrelReport passes as typed although it is no file
    // either.
    QProcess &second = Start(QV_PROGRAM_FILE,
                             {QStringLiteral("r.qvr"), absolute, QStringLiteral("missing.qvr"),
                              QStringLiteral("NewQuavindrelReport"), QStringLiteral("-ThrowException")},
                             secondFolder);
    ExpectHandedOver(second);

    // The started program sees its working folder with links resolved, so the relative name is
    // expected under the canonical path. The name given as absolute is expected unchanged.
    const QStringList expected = {QStringLiteral("open ") + QDir(secondFolder).canonicalPath() +
                                      QStringLiteral("/r.qvr"),
                                  QStringLiteral("open ") + absolute, QStringLiteral("open NewQuavindrelReport")};
    EXPECT_EQ(WaitForProbeLines(QStringLiteral("open"), 3), expected);

    // A start without names only raises the running instance.
    QProcess &third = Start(QV_PROGRAM_FILE, {});
    ExpectHandedOver(third);
    // Waiting for "restored" first gives the next checks their meaning: by then the third start
    // has reached the running instance, and a further "open" line would have had its chance to
    // appear.
    EXPECT_EQ(WaitForProbeLines(QStringLiteral("restored"), 1).size(), 1);
    EXPECT_EQ(ProbeLines(QStringLiteral("open")), expected);
    EXPECT_EQ(ProbeLines(QStringLiteral("serving")).size(), 1);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(UiLog().isEmpty()) << UiLog().toStdString();
}

TEST_F(SingleInstance, AfterTheServingInstanceIsKilledTheNextStartServes)
{
    QProcess &first = StartProbe();
    ASSERT_EQ(WaitForProbeLines(QStringLiteral("serving"), 1).size(), 1);
    // A killed process gets no chance to clean up, so whatever its channel left behind is still
    // there for the next start. The wait below makes sure it is gone before that start.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(kProcessWait));

    QProcess &next = StartProbe();
    // Both probes write to the same log and the killed one's line stays in it, hence two lines,
    // the last being the new server's.
    const QStringList serving = WaitForProbeLines(QStringLiteral("serving"), 2);
    ASSERT_EQ(serving.size(), 2);
    EXPECT_EQ(serving.last(), ServingLine(next));
    EXPECT_EQ(next.state(), QProcess::Running);
}

TEST_F(SingleInstance, OfSimultaneousStartsExactlyOneServes)
{
    constexpr int kStarts = 4;
    std::vector<QProcess *> starts;
    // Start returns once the process runs, without waiting for it to serve, so the four compete
    // for the channel.
    for (int i = 0; i < kStarts; ++i)
        starts.push_back(&StartProbe());

    const QStringList serving = WaitForProbeLines(QStringLiteral("serving"), 1);
    ASSERT_EQ(serving.size(), 1);
    int running = 0;
    for (QProcess *start : starts) {
        // Which start wins is open; its process id in the log tells. The other three must end as
        // starts that handed over.
        if (serving.first() == ServingLine(*start)) {
            ++running;
            continue;
        }
        ExpectHandedOver(*start);
    }
    EXPECT_EQ(running, 1);
    // Counted again after the losers have ended, since a second "serving" line could have come
    // after the first wait returned.
    EXPECT_EQ(ProbeLines(QStringLiteral("serving")).size(), 1);
}

TEST_F(SingleInstance, AnInstanceThatDoesNotAnswerEndsTheStartWithOneErrorLine)
{
    // This process serves but runs no event loop while the start waits.
    TSingleInstanceServer silent;
    ASSERT_EQ(silent.Serve(), TServeResult::Serving);

    QProcess &start = Start(QV_PROGRAM_FILE, {QStringLiteral("NewQuavindrelReport")});
    // The start has to give up by itself within the wait, although its connection is accepted by
    // nobody.
    ASSERT_TRUE(start.waitForFinished(kProcessWait));
    EXPECT_EQ(start.exitCode(), 1);
    const QStringList errors =
        QString::fromLocal8Bit(start.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.first().contains(QLatin1String("does not answer"))) << errors.first().toStdString();
    EXPECT_TRUE(UiLog().isEmpty());
}

// A runtime folder open to everyone holds nothing: the channel lives in a
// folder of the user's own in the temporary folder, where a later start
// still hands its names over. Where no such folder can be had (a link in its
// place), every start runs as an instance of its own and says that nothing
// is handed over.
TEST_F(SingleInstance, ARuntimeFolderOpenToEveryoneHoldsNothing)
{
    // Mode 01777 lets everyone write and adds the sticky bit, as on a usual /tmp. QFile's
    // permissions have no sticky bit, hence the direct call.
    ASSERT_EQ(::chmod(QFile::encodeName(m_runtimeFolder).constData(), 01777), 0);
    const QString temporary = test::TempFolder();
    // Reaches the started programs only, through Start; the temporary folder of this process stays
    // as it was.
    m_environment.insert(QStringLiteral("TMPDIR"), temporary);
    // QDir::System is needed to list sockets, and QDir::Hidden for names with a leading dot;
    // without them a channel in this folder would go unnoticed.
    const auto runtimeEntries = [this] {
        return QDir(m_runtimeFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    };

    QProcess &first = StartProbe();
    ASSERT_EQ(WaitForProbeLines(QStringLiteral("serving"), 1), QStringList{ServingLine(first)});
    QProcess &second = Start(QV_PROGRAM_FILE, {QStringLiteral("NewQuavindrelReport")});
    ExpectHandedOver(second);
    EXPECT_EQ(WaitForProbeLines(QStringLiteral("open"), 1), QStringList{QStringLiteral("open NewQuavindrelReport")});
    EXPECT_EQ(runtimeEntries(), QStringList());
    first.kill();
    ASSERT_TRUE(first.waitForFinished(kProcessWait));

    // The name ends in the effective user id, for example "qvreportbuilder-1000", and has to match
    // the one the program uses, or the link below would stand in nobody's way.
    const QString channel = temporary + QStringLiteral("/qvreportbuilder-%1").arg(::geteuid());
    ASSERT_TRUE(QDir(channel).removeRecursively());
    // The first argument is the target, the second the link. The target is an existing folder of
    // the same user, so it is the link itself that rules the place out.
    ASSERT_TRUE(QFile::link(test::TempFolder(), channel));
    QProcess &third = StartProbe();
    QProcess &fourth = StartProbe();
    // One line is left from the first probe; the third and the fourth add one each because neither
    // finds the other.
    EXPECT_EQ(WaitForProbeLines(QStringLiteral("serving"), 3).size(), 3);
    for (QProcess *start : {&third, &fourth}) {
        EXPECT_EQ(start->state(), QProcess::Running);
        // Ending the process before reading gives its complete standard error.
        start->kill();
        start->waitForFinished(kProcessWait);
        const QString errors = QString::fromLocal8Bit(start->readAllStandardError());
        EXPECT_TRUE(errors.contains(QLatin1String("nothing is handed over"))) << errors.toStdString();
    }
    EXPECT_EQ(ProbeLines(QStringLiteral("open")).size(), 1);
    EXPECT_EQ(runtimeEntries(), QStringList());
}
