// The help: the folder of the display language, a context number's page
// and anchor, and the one help window, also over a modal dialog.

#include "DesignerTest.h"

#include "DazurButton.h"
#include "FormHelp.h"
#include "FormInputBox.h"
#include "QvTestMain.h"
#include "u_Application.h"
#include "u_Localization.h"
#include "u_Paths.h"
#include "u_Settings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Creates missing folders on the way. The assertion leaves only this helper when it fails, and the
// calling test goes on.
void WriteFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).path());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A language's folder counts only if it holds index.htm. Otherwise the folder directly under Help
// is used, which is where English lives.
TEST(HelpFolderTest, TheLanguagesOwnFolderOnlyWhenItHoldsTheIndex)
{
    const QString program = test::TempFolder();
    WriteFile(program + QStringLiteral("/Help/German/QVReportBuilder/index.htm"), "<p>Hilfe</p>");
    WriteFile(program + QStringLiteral("/Help/French/QVReportBuilder/other.htm"), "<p>Aide</p>");
    // Has an index but must not be chosen: English maps to the folder without a language in its
    // path.
    WriteFile(program + QStringLiteral("/Help/English/QVReportBuilder/index.htm"), "<p>Help</p>");
    const QString english = program + QStringLiteral("/Help/QVReportBuilder/");
    const std::pair<const char *, QString> cases[] = {
        {"English", english}, {"German", program + QStringLiteral("/Help/German/QVReportBuilder/")},
        {"French", english},  // its folder lacks index.htm
        {"Spanish", english}, // no folder
        {"", english},
    };
    for (const auto &[language, expected] : cases)
        EXPECT_EQ(HelpFolderForLanguage(program, QString::fromUtf8(language)), expected) << language;
}

// Whatever goes wrong with a context, be it unlisted, without its page or pointing outside the
// folder, the result is the plain index with no anchor.
TEST(HelpTopicTest, AContextOpensItsPageAndAnchorElseTheIndex)
{
    const QString folder = test::TempFolder() + QStringLiteral("/Help/QVReportBuilder/");
    WriteFile(folder + QStringLiteral("index.htm"), "<p>Index</p>");
    WriteFile(folder + QStringLiteral("pages/preview.htm"), "<p>Preview</p>");
    // The file exists one level above the help folder, so context 9 is turned down for where it
    // leads and not for a missing page.
    WriteFile(folder + QStringLiteral("../secret.htm"), "<p>Not help</p>");
    // The line for 48 has spaces round the equals sign and must be read like the others.
    WriteFile(folder + QStringLiteral("HelpContexts.ini"), "[Contexts]\r\n"
                                                           "1=index.htm#contents\r\n"
                                                           "48 = pages/preview.htm#previewurl\r\n"
                                                           "7=pages/preview.htm\r\n"
                                                           "8=missing.htm#x\r\n"
                                                           "9=../secret.htm#x\r\n");
    // The fallback URL is built from the folder as given, while a listed page comes back with its
    // canonical path. The two can differ where a link is part of the path, so they are built
    // separately here.
    const QString index = QUrl::fromLocalFile(folder + QStringLiteral("index.htm")).toString();
    const QString preview =
        QUrl::fromLocalFile(QFileInfo(folder + QStringLiteral("pages/preview.htm")).canonicalFilePath()).toString();
    const std::pair<int, QString> cases[] = {
        {1, QUrl::fromLocalFile(QFileInfo(folder + QStringLiteral("index.htm")).canonicalFilePath()).toString() +
                QStringLiteral("#contents")},
        {48, preview + QStringLiteral("#previewurl")},
        {7, preview},
        {8, index},    // its page is missing
        {9, index},    // its page lies outside the folder
        {4242, index}, // not listed
    };
    for (const auto &[context, expected] : cases)
        EXPECT_EQ(HelpTopicUrl(folder, context).toString(), expected) << context;
}

// Checks the help in the source tree, so an anchor renamed or dropped there fails this test.
TEST(HelpTopicTest, TheShippedHelpHasAnAnchorForEveryListedContext)
{
    const QString folder = QStringLiteral(QV_SOURCE_DIR "/data/Help/QVReportBuilder/");
    QFile index(folder + QStringLiteral("index.htm"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    for (const int context :
         {1, 2, 14, 15, 16, 17, 18, 19, 20, 21, 23, 36, 45, 47, 48, 90, 92, 100, 101, 115, 116, 135, 148}) {
        const QUrl url = HelpTopicUrl(folder, context);
        EXPECT_TRUE(url.path().endsWith(QLatin1String("/index.htm"))) << context;
        // A context that fell back to the index would also end in index.htm; the fragment is what
        // tells a listed context from the fallback.
        ASSERT_FALSE(url.fragment().isEmpty()) << context;
        EXPECT_TRUE(html.contains(QStringLiteral("<a name=\"%1\">").arg(url.fragment()))) << context;
    }
}

// The display language is a stored setting that a test may change, so TearDown sets it back to
// English before the base class cleans up.
class HelpTest : public test::TDesignerTest
{
protected:
    void SetUp() override
    {
        TDesignerTest::SetUp();
        OpenMainWindow();
    }

    void TearDown() override
    {
        ChooseLanguage(QStringLiteral("English"));
        TDesignerTest::TearDown();
    }

    static void ChooseLanguage(const QString &language) { SetSetting(siDisplayLanguage, language.toUtf8()); }

    // Gives an empty URL while no help window is open, so a check fails on its value instead of
    // following a null pointer.
    static QUrl Shown() { return HelpWindow() ? HelpWindow()->tbHelp->source() : QUrl(); }
};

TEST_F(HelpTest, F1ShowsTheIndexAndAContextItsAnchorInOneWindow)
{
    const QString folder = ProgramFolder() + QStringLiteral("/Help/QVReportBuilder/");
    EXPECT_EQ(Window->HelpFolder(), folder);
    QAction *help = Window->Action(QStringLiteral("acHelp"));
    ASSERT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    help->trigger();
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_TRUE(HelpWindow()->isVisible());
    EXPECT_TRUE(Shown().path().endsWith(QLatin1String("/QVReportBuilder/index.htm")));
    EXPECT_TRUE(HelpWindow()->tbHelp->toPlainText().contains(QLatin1String("Quavindrel Report Builder Help")));

    // Kept to show that a later context reuses this window and does not open a second one.
    TfrmHelp *window = HelpWindow();
    TApplication::HelpContext(48);
    EXPECT_EQ(HelpWindow(), window);
    EXPECT_EQ(Shown().fragment(), QStringLiteral("previewurl"));
    // An unlisted context must also clear the anchor left by 48.
    TApplication::HelpContext(4242);
    EXPECT_TRUE(Shown().path().endsWith(QLatin1String("/index.htm")));
    EXPECT_TRUE(Shown().fragment().isEmpty());

    // The window goes with the main window.
    Window.reset();
    // Destroying the main window closes the help window, and asking for a context afterwards must
    // not open a new one.
    EXPECT_EQ(HelpWindow(), nullptr);
    TApplication::HelpContext(1);
    EXPECT_EQ(HelpWindow(), nullptr);
}

TEST_F(HelpTest, TheLanguagesFolderIsUsedAndAChangedChoiceClosesTheWindow)
{
    const QString german = ProgramFolder() + QStringLiteral("/Help/German/QVReportBuilder/");
    WriteFile(german + QStringLiteral("index.htm"), "<html><body><p>Deutsche Hilfe</p></body></html>");
    WriteFile(LanguagesFolder() + QStringLiteral("/German.lang"), "Help\t=\tHilfe\r\n");
    ChooseLanguage(QStringLiteral("German"));
    // Choosing a language only stores the setting; SetupHelpFile reads it and works out the folder
    // again.
    Window->SetupHelpFile();
    EXPECT_EQ(Window->HelpFolder(), german);
    TApplication::HelpContext(1);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_TRUE(HelpWindow()->tbHelp->toPlainText().contains(QLatin1String("Deutsche Hilfe")));

    // The same choice keeps the window.
    Window->SetupHelpFile();
    EXPECT_NE(HelpWindow(), nullptr);
    ChooseLanguage(QStringLiteral("English"));
    // The folder has changed, so the window that still shows the German page is closed. It is not
    // reopened on its own.
    Window->SetupHelpFile();
    EXPECT_EQ(Window->HelpFolder(), ProgramFolder() + QStringLiteral("/Help/QVReportBuilder/"));
    EXPECT_EQ(HelpWindow(), nullptr);
}

TEST_F(HelpTest, AMissingFolderIsNamedInAMessage)
{
    // With the whole Help folder gone even the fallback is missing, so a message names the folder
    // and no window appears.
    ASSERT_TRUE(QDir(ProgramFolder() + QStringLiteral("/Help")).removeRecursively());
    QStringList messages;
    const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        messages << request.Text;
        return mrOk;
    });
    TApplication::HelpContext(1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(ProgramFolder() + QStringLiteral("/Help/QVReportBuilder/")))
        << messages.first().toStdString();
    EXPECT_EQ(HelpWindow(), nullptr);
}

TEST_F(HelpTest, HelpOpenedFromAModalDialogTakesClicks)
{
    bool clicked = false;
    // ShowInputBox below blocks, so this is queued beforehand and runs inside the dialog's own
    // event loop.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<TfrmInputBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Rejects the box however the lambda is left. A failed assertion returns early, and
        // without this ShowInputBox would never come back.
        const auto close = qScopeGuard([box] { box->reject(); });
        box->btnHelp->click();
        TfrmHelp *help = HelpWindow();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        // The box was opened with context 48, and its Help button must pass that on.
        EXPECT_EQ(Shown().fragment(), QStringLiteral("previewurl"));

        // A click on the contents' "Quick start", as the window system
        // delivers it: a window the modal dialog blocks would drop it.
        QTextBrowser *browser = help->tbHelp;
        // The link has to be scrolled into view, because a click reaches only what the viewport
        // shows.
        browser->scrollToAnchor(QStringLiteral("contents"));
        QTextCursor link = browser->document()->find(QStringLiteral("Quick start"));
        ASSERT_FALSE(link.isNull());
        // Moves two characters into the found text, so the cursor's rectangle falls inside the
        // link and not on its edge.
        link.setPosition(link.selectionStart() + 2);
        const QPoint point = browser->viewport()->mapTo(help, browser->cursorRect(link).center());
        QSignalSpy anchors(browser, &QTextBrowser::anchorClicked);
        // The click goes to the native window, so the point was first mapped from the viewport to
        // the window's coordinates.
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, point);
        ASSERT_EQ(anchors.size(), 1);
        EXPECT_EQ(anchors.first().first().toUrl().fragment(), QStringLiteral("quickstart"));
        clicked = true;
    });
    // Returning nullopt lets the real dialog run, which the queued lambda needs as the active
    // modal widget.
    const test::TScopedResponder real([](const TModalRequest &) -> std::optional<int> { return std::nullopt; });
    QString value;
    EXPECT_FALSE(ShowInputBox(QStringLiteral("Edit"), QStringLiteral("URL?"), QString(), 48, value));
    // The assertions in the lambda leave only the lambda, so this flag proves that it ran to its
    // end.
    EXPECT_TRUE(clicked);
}

} // namespace
