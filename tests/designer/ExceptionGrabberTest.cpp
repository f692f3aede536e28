#include "QvTestMain.h"
#include "TBCommandCustomizer.h"
#include "u_Exception.h"
#include "u_ExceptionGrabber.h"
#include "u_ExceptionLog.h"
#include "u_HandOverReceiver.h"
#include "u_Localization.h"
#include "u_TagParseException.h"
#include "u_TagParser.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;

TEST(ExceptionSender, IsDescribedByClassAndName)
{
    QTimer unnamedTimer;
    QTimer namedTimer;
    namedTimer.setObjectName(QStringLiteral("timerGraphQueue"));
    QObject unnamed;
    QObject named;
    named.setObjectName(QStringLiteral("actOpen"));
    THandOverReceiver ours({}, {});

    struct TCase
    {
        const QObject *Sender;
        const char *Description;
    };
    const TCase cases[] = {
        {nullptr, "nil, unknown name"},
        {&unnamedTimer, "QTimer, main application thread"},
        {&namedTimer, "QTimer, timerGraphQueue"},
        {&unnamed, "QObject, "},
        {&named, "QObject, actOpen"},
        {&ours, "THandOverReceiver, HandOverReceiver"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(DescribeExceptionSender(c.Sender).toStdString(), c.Description);
}

namespace {

// Records the messages shown and the UI log; the error log starts empty.
class ExceptionGrabbing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_uiLog = test::TempFolder() + QStringLiteral("/ui.log");
        qputenv("QVRB_UI_LOG", QFile::encodeName(m_uiLog));
        QFile::remove(ExceptionLogFileName());
    }
    void TearDown() override
    {
        qunsetenv("QVRB_UI_LOG");
        QDir(ExceptionLogFileName()).removeRecursively();
        QFile::remove(ExceptionLogFileName());
    }

    QStringList UiLogLines() const
    {
        QFile file(m_uiLog);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static QString ErrorLog()
    {
        QFile file(ExceptionLogFileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QStringList Titles;
    QStringList Shown;
    test::TScopedResponder Responder{[this](const TModalRequest &request) -> std::optional<int> {
        Titles << request.Title;
        Shown << request.Text;
        return mrOk;
    }};

private:
    QString m_uiLog;
};

} // namespace

TEST_F(ExceptionGrabbing, TheMessageIsShownWithBlankLinesAndLoggedOnce)
{
    QTimer timer;
    const QString expected = QStringLiteral(
        "Object: QTimer, main application thread\r\rException:Division by zero\r\rSee error log for stack trace");
    EXPECT_EQ(ExceptionMessageText(&timer, Exception(QStringLiteral("Division by zero"))), expected);

    TExceptionGrabber::ApplicationException(&timer, Exception(QStringLiteral("Division by zero")));

    EXPECT_EQ(Titles, QStringList{QStringLiteral("Quavindrel 10 Report Builder")});
    EXPECT_EQ(Shown, QStringList{QString(expected).replace(QLatin1Char('\r'), QLatin1Char('\n'))});
    const QStringList ui = UiLogLines();
    ASSERT_EQ(ui.size(), 1);
    EXPECT_TRUE(ui.first().contains(QLatin1String(
        "Object: QTimer, main application thread\\n\\nException:Division by zero\\n\\nSee error log for stack trace")))
        << ui.first().toStdString();

    const QString log = ErrorLog();
    EXPECT_EQ(log.count(QStringLiteral(" Division by zero\r\n")), 1) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("\r\n\r\n")));
    EXPECT_EQ(log.count(QStringLiteral("\r\n\r\n")), 1);
}

TEST_F(ExceptionGrabbing, AFolderInPlaceOfTheLogRaisesNothing)
{
    ASSERT_TRUE(QDir().mkpath(ExceptionLogFileName()));
    EXPECT_NO_THROW(TExceptionGrabber::ApplicationException(nullptr, std::runtime_error("disk full")));
    EXPECT_EQ(Shown.size(), 1);
    EXPECT_TRUE(QFileInfo(ExceptionLogFileName()).isDir());
}

TEST_F(ExceptionGrabbing, AThrowInATimerSlotIsShownOnceAndTheLoopGoesOn)
{
    const TExceptionGrabber grabber;
    QTimer failing;
    failing.setSingleShot(true);
    QObject::connect(&failing, &QTimer::timeout, [] { throw Exception(QStringLiteral("Tick failed")); });
    bool wentOn = false;
    QEventLoop loop;
    failing.start(0);
    QTimer::singleShot(30, &loop, [&] {
        wentOn = true;
        loop.quit();
    });
    loop.exec();

    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(
        Shown.first().startsWith(QLatin1String("Object: QTimer, main application thread\n\nException:Tick failed")))
        << Shown.first().toStdString();
    EXPECT_TRUE(wentOn);
    EXPECT_EQ(ErrorLog().count(QStringLiteral(" Tick failed\r\n")), 1);
}

TEST(ExceptionGrabber, GivesTheHandlerItReplacedBack)
{
    int calls = 0;
    const TExceptionHandler previous = SetExceptionHandler([&calls](QObject *, const std::exception &) { ++calls; });
    {
        const TExceptionGrabber grabber;
        const test::TScopedResponder responder([](const TModalRequest &) -> std::optional<int> { return mrOk; });
        HandleException(nullptr, std::runtime_error("while grabbed"));
    }
    HandleException(nullptr, std::runtime_error("after"));
    EXPECT_EQ(calls, 1);
    SetExceptionHandler(previous);
}

// The files the program writes for itself: the error log, the translation
// template, the user's toolbar and command files and the markup reader's
// log go under the user's state folder, never into the program's own folder
// (writable when root runs an installed program) nor into the folder the
// program was started from.
namespace {

QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

TEST(StateFiles, WhatTheProgramWritesForItselfStaysOutOfItsOwnFolder)
{
    const QString program = test::HomeFolder();
    ASSERT_TRUE(QFileInfo(program).isWritable());
    const QString state = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/QVReportBuilder/");
    const QString startedIn = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(program));
    const QStringList before = FilesBelow(program);

    WriteExceptionLog(ExceptionLogFileName(), Exception(QStringLiteral("Logged here")));
    MergeTranslationTemplate({QStringLiteral("A text to translate")});
    try {
        TTagParser().ParseText(QStringLiteral("</B>"));
    } catch (const TTagParseException &) {
    }
    const TTBCommandCustomizer customizer;
    const QStringList written = {
        ExceptionLogFileName(),
        TranslationTemplateFileName(),
        state + QStringLiteral("Neatcomb.log"),
    };
    for (const QString &file : written) {
        EXPECT_TRUE(file.startsWith(state)) << file.toStdString();
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    }
    for (const QString &file : {customizer.DefaultActionFile(), customizer.UserActionFile(),
                                customizer.DefaultToolbarFile(), customizer.UserToolbarFile()})
        EXPECT_TRUE(file.startsWith(state)) << file.toStdString();
    EXPECT_EQ(FilesBelow(program).join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
    // The folder holds what the user may not want others to read.
    EXPECT_EQ(QFileInfo(state).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    for (const QString &file : written)
        QFile::remove(file);
    QDir::setCurrent(startedIn);
}
