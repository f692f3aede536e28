/*
 * Checks the path of an exception that nothing else caught: its text is put into words, shown in a
 * modal and written to the error log. ExceptionMessageText is tested alone first; the
 * ExceptionGrabbing fixture then answers the modal and reads the log files back from disk. A
 * TExceptionGrabber takes over the handler for as long as it lives and must return the earlier
 * one. The last test runs several writers of files and compares folders before and after.
 * Environment variables, the current folder and the handler belong to the whole process, so the
 * tests that change them put them back.
 */
#include "QvTestMain.h"
#include "TBCommandCustomizer.h"
#include "u_Exception.h"
#include "u_ExceptionGrabber.h"
#include "u_ExceptionLog.h"
#include "u_HandOverReceiver.h"
#include "u_Localization.h"
#include "u_TagParseException.h"
#include "u_TagParser.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qv;

// What failed is said in words: a command by its caption, a part of the
// window by its accessible name; never the names of objects.
TEST(ExceptionMessage, NamesWhatFailedInWordsAndNoObjectNames)
{
    // The mnemonic's ampersand and the trailing dots belong to the menu, not to the name, so the
    // message must say "Save As".
    QAction save(QStringLiteral("&Save As..."));
    save.setObjectName(QStringLiteral("acSaveAs"));
    QTimer timer;
    timer.setObjectName(QStringLiteral("timerGraphQueue"));
    QWidget window;
    window.setObjectName(QStringLiteral("frmQVReportBuilder"));
    window.setWindowTitle(QStringLiteral("Quavindrel Report Builder"));
    auto *tree = new QWidget(&window);
    tree->setObjectName(QStringLiteral("vstProperties"));
    tree->setAccessibleName(QStringLiteral("Properties"));
    // Has an object name but no accessible name, so the message must fall back to the general
    // sentence. The window's title does not count as such a name either.
    auto *unnamed = new QWidget(&window);
    unnamed->setObjectName(QStringLiteral("pnlTabs"));
    THandOverReceiver ours({}, {});

    struct TCase
    {
        const QObject *Sender;
        const char *Failure;
    };
    const TCase cases[] = {
        {&save, "The command \"Save As\" failed."},
        {tree, "An error occurred in \"Properties\"."},
        {unnamed, "An error occurred."},
        {&window, "An error occurred."},
        {&timer, "An error occurred."},
        {&ours, "An error occurred."},
        {nullptr, "An error occurred."},
    };
    const QString log = QStringLiteral("/home/amy/.local/state/QVReportBuilder/QVReportBuilderErrorLog.log");
    for (const TCase &c : cases) {
        // The final argument says whether the log could be written: true points the user to the
        // log, false, as used below, says that writing failed.
        const QString text = ExceptionMessageText(c.Sender, Exception(QStringLiteral("Division by zero")), log, true);
        EXPECT_EQ(text.toStdString(),
                  std::string(c.Failure) +
                      "\n\nDivision by zero\n\nThe error log holds the details: " + log.toStdString());
        for (const char *internal : {"acSaveAs", "timerGraphQueue", "frmQVReportBuilder", "vstProperties", "pnlTabs",
                                     "QTimer", "QWidget", "THandOverReceiver", "HandOverReceiver", "Object:"})
            EXPECT_FALSE(text.contains(QLatin1String(internal))) << internal;
    }
    EXPECT_TRUE(ExceptionMessageText(&save, std::runtime_error("disk full"), log, false)
                    .endsWith(QStringLiteral("The error log \"") + log + QStringLiteral("\" could not be written.")));
}

namespace {

// Records the messages shown and the UI log; the error log starts empty.
class ExceptionGrabbing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_uiLog = test::TempFolder() + QStringLiteral("/ui.log");
        // Must be set before anything is shown, so that the modals of the test are recorded in
        // this file.
        qputenv("QVRB_UI_LOG", QFile::encodeName(m_uiLog));
        QFile::remove(ExceptionLogFileName());
    }
    void TearDown() override
    {
        qunsetenv("QVRB_UI_LOG");
        // One test puts a folder where the log file belongs. This call clears such a folder and
        // the next one a plain file; whichever does not apply has no effect.
        QDir(ExceptionLogFileName()).removeRecursively();
        QFile::remove(ExceptionLogFileName());
    }

    QStringList UiLogLines() const
    {
        QFile file(m_uiLog);
        // A file that cannot be opened gives an empty list, so a test expecting a line fails on
        // the count.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static QString ErrorLog()
    {
        // Opened without the Text flag, which keeps the \r\n line ends that the tests count.
        QFile file(ExceptionLogFileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QStringList Titles;
    QStringList Shown;
    // Titles and Shown grow together, one entry for each modal. Being declared last, the responder
    // is destroyed before the lists it writes to.
    test::TScopedResponder Responder{[this](const TModalRequest &request) -> std::optional<int> {
        Titles << request.Title;
        Shown << request.Text;
        return mrOk;
    }};

private:
    QString m_uiLog;
};

} // namespace

TEST_F(ExceptionGrabbing, TheMessageIsShownWithWhereTheLogIsAndLoggedOnce)
{
    QTimer timer;
    // Called directly, with no grabber installed, so only the reporting is tested here and not the
    // way an exception gets to it.
    TExceptionGrabber::ApplicationException(&timer, Exception(QStringLiteral("Division by zero")));

    const QString expected =
        QStringLiteral("An error occurred.\n\nDivision by zero\n\nThe error log holds the details: ") +
        ExceptionLogFileName();
    EXPECT_EQ(Titles, QStringList{QStringLiteral("Quavindrel 10 Report Builder")});
    EXPECT_EQ(Shown, QStringList{expected});
    const QStringList ui = UiLogLines();
    ASSERT_EQ(ui.size(), 1);
    // The message has several lines but the UI log keeps one line for each modal, so the breaks
    // must appear there as a written \n.
    EXPECT_TRUE(ui.first().contains(QLatin1String("An error occurred.\\n\\nDivision by zero\\n\\n")))
        << ui.first().toStdString();

    const QString log = ErrorLog();
    EXPECT_EQ(log.count(QStringLiteral(" Division by zero\r\n")), 1) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("\r\n\r\n")));
    // An entry ends with an empty line, so a single one in the file means that a single entry was
    // written.
    EXPECT_EQ(log.count(QStringLiteral("\r\n\r\n")), 1);
}

TEST_F(ExceptionGrabbing, AFolderInPlaceOfTheLogRaisesNothing)
{
    // A folder under the log's name makes writing the log fail, whatever rights the user has.
    ASSERT_TRUE(QDir().mkpath(ExceptionLogFileName()));
    EXPECT_NO_THROW(TExceptionGrabber::ApplicationException(nullptr, std::runtime_error("disk full")));
    ASSERT_EQ(Shown.size(), 1);
    // The author is not sent to a log that is not there.
    EXPECT_TRUE(Shown.first().endsWith(QStringLiteral("The error log \"") + ExceptionLogFileName() +
                                       QStringLiteral("\" could not be written.")))
        << Shown.first().toStdString();
    EXPECT_TRUE(QFileInfo(ExceptionLogFileName()).isDir());
}

TEST_F(ExceptionGrabbing, AThrowInATimerSlotIsShownOnceAndTheLoopGoesOn)
{
    const TExceptionGrabber grabber;
    QTimer failing;
    failing.setSingleShot(true);
    // If this exception got past the event loop it would leave loop.exec() as well, and the test
    // would fail before its checks.
    QObject::connect(&failing, &QTimer::timeout, [] { throw Exception(QStringLiteral("Tick failed")); });
    bool wentOn = false;
    QEventLoop loop;
    failing.start(0);
    // Due after the failing timer, so its slot runs only if events are still delivered after the
    // throw. It also ends the loop.
    QTimer::singleShot(30, &loop, [&] {
        wentOn = true;
        loop.quit();
    });
    loop.exec();

    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown.first().startsWith(QLatin1String("An error occurred.\n\nTick failed\n\n")))
        << Shown.first().toStdString();
    EXPECT_TRUE(wentOn);
    EXPECT_EQ(ErrorLog().count(QStringLiteral(" Tick failed\r\n")), 1);
}

TEST(ExceptionGrabber, GivesTheHandlerItReplacedBack)
{
    int calls = 0;
    // Installs a counting handler for the grabber to replace. In the end calls must be 1: it would
    // be 2 if the grabber had not taken over, and 0 if it had not given the handler back.
    const TExceptionHandler previous = SetExceptionHandler([&calls](QObject *, const std::exception &) { ++calls; });
    {
        const TExceptionGrabber grabber;
        const test::TScopedResponder responder([](const TModalRequest &) -> std::optional<int> { return mrOk; });
        HandleException(nullptr, std::runtime_error("while grabbed"));
    }
    HandleException(nullptr, std::runtime_error("after"));
    EXPECT_EQ(calls, 1);
    // The counting handler refers to a local variable, so it must not stay installed after this
    // test.
    SetExceptionHandler(previous);
}

// The files the program writes for itself: the error log, the translation
// template, the user's toolbar and command files and the markup reader's
// log go under the user's state folder, never into the program's own folder
// (writable when root runs an installed program) nor into the folder the
// program was started from.
namespace {

// Includes hidden files and subfolders so that nothing written can be missed, and sorts because
// the iterator promises no order and two lists are to be compared.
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
    // If the folder could not be written to, nothing could turn up in it and the comparison below
    // would prove nothing.
    ASSERT_TRUE(QFileInfo(program).isWritable());
    const QString state = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/QVReportBuilder/");
    const QString startedIn = QDir::currentPath();
    // Makes the program's folder the current one too, so a file written under a relative path
    // shows up in the same comparison.
    ASSERT_TRUE(QDir::setCurrent(program));
    const QStringList before = FilesBelow(program);

    WriteExceptionLog(ExceptionLogFileName(), Exception(QStringLiteral("Logged here")));
    MergeTranslationTemplate({QStringLiteral("A text to translate")});
    // A closing tag without its opening one makes the parser complain. The exception itself does
    // not matter here, only the log that should exist afterwards.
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
    // Only the paths are checked for these four, not whether the files exist.
    for (const QString &file : {customizer.DefaultActionFile(), customizer.UserActionFile(),
                                customizer.DefaultToolbarFile(), customizer.UserToolbarFile()})
        EXPECT_TRUE(file.startsWith(state)) << file.toStdString();
    EXPECT_EQ(FilesBelow(program).join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
    // The folder holds what the user may not want others to read.
    EXPECT_EQ(QFileInfo(state).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // Takes the written files away again, so that later tests do not find their entries.
    for (const QString &file : written)
        QFile::remove(file);
    QDir::setCurrent(startedIn);
}
