// The tag editor over the fixture definitions of tests/fixtures/tagdefs:
// filling the controls from a tag, writing it back, its errors and help,
// and "Edit Current Tag" in a code editor.

#include "CorbentControl.h"
#include "FormTagEditor.h"
#include "OpenRecorder.h"
#include "QvTestMain.h"
#include "u_EditorControlHooks.h"
#include "u_Scintilla.h"
#include "u_TagDataProvider.h"
#include "u_TagEditorHooks.h"
#include "u_TagHelpWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace qv::test {
namespace {

// Puts the fixture definitions (or the shipped ones) where the program's
// provider looks and makes the provider anew.
void UseTagDefinitions(bool shipped)
{
    // The folder is emptied before either branch fills it. Files a test writes there itself, as
    // the help pane test does with qvhelp.vtm, would otherwise still be found by the tests that
    // follow.
    const QString root = HomeFolder() + QStringLiteral("/Extensions/TagDefs");
    QDir(root).removeRecursively();
    if (shipped)
        UseShippedData();
    else
        CopyTree(FixturesFolder() + QStringLiteral("/tagdefs"), root);
    // The provider keeps the definitions it has read, so new files on disk do not reach it. Ending
    // and starting it again has to come after the copying, or it would go on with the set of the
    // test before.
    FinaliseTagDataProvider();
    InitialiseTagDataProvider();
}

// The modals of one test: the tag editor is handed to Act, which returns
// the modal result; every other modal is answered OK and logged through the
// UI log, whose lines Log() gives as "title|text".
class TagEditorTest : public ::testing::Test
{
protected:
    // The fixture set is put back before every test because one test switches to the shipped
    // definitions. The old log goes as well, since the tests compare its first line or its number
    // of lines, and lines left by an earlier test would spoil both.
    void SetUp() override
    {
        UseTagDefinitions(false);
        m_log = TempFolder() + QStringLiteral("/tag-editor-ui.log");
        QFile::remove(m_log);
        qputenv("QVRB_UI_LOG", QFile::encodeName(m_log));
    }

    // Neither the environment variable nor the help window belongs to the fixture object, so both
    // would outlast the test. They are put back here even when a failed ASSERT has left the test
    // body early.
    void TearDown() override
    {
        qunsetenv("QVRB_UI_LOG");
        TagHelpWindow().hide();
    }

    // Reads the file anew on each call, so a test can look at it between two dialogs. A log that
    // is not there gives an empty list, which the tests take as nothing reported.
    QStringList Log() const
    {
        QFile file(m_log);
        QStringList lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        // A log line holds fields parted by tabs, of which the first two are kept: "Error", tab,
        // "Text", tab, "more" becomes "Error|Text". The split leaves an empty piece after the last
        // line break, which is skipped.
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines << QString::fromUtf8(line).section(QLatin1Char('\t'), 0, 1).replace(QLatin1Char('\t'), '|');
        return lines;
    }

    // The answer holds for as long as the returned object lives, so the caller has to keep it in a
    // named variable across the call that opens the dialog. It captures this, which ties it to the
    // running test.
    TScopedResponder Responder()
    {
        return TScopedResponder([this](const TModalRequest &request) -> std::optional<int> {
            // The cast tells the tag editor from other dialogs and also yields null when the
            // request carries no dialog. Such requests, message boxes among them, get mrOk and do
            // not count in Opened.
            if (auto *editor = dynamic_cast<TfrmTagEditor *>(request.Dialog)) {
                ++Opened;
                return Act ? Act(*editor) : mrCancel;
            }
            return mrOk;
        });
    }

    // Runs the tag editor on the texts; they change when it returns true.
    bool Edit(QString &tag, QString &body, QString &endTag, bool linear = true, const QString &indent = QString())
    {
        // Kept in a local so that it is still in force while ShowTagEditor runs its modal, and
        // gone when Edit returns. Tests that call ShowTagEditorWithDefinition themselves must make
        // their own responder.
        const TScopedResponder responder = Responder();
        return ShowTagEditor(indent, tag, body, linear, true, endTag);
    }

    // For tests that care about the tag alone. The result of Edit is dropped, so a cancelled or
    // failed edit shows as the tag coming back unchanged; body and end tag start empty and are
    // thrown away.
    QString EditTag(const QString &tag, bool linear = true)
    {
        QString text = tag, body, endTag;
        Edit(text, body, endTag, linear);
        return text;
    }

    // An unknown control name gives a marker text in place of a null pointer, so a definition
    // without the control fails a comparison with a readable message.
    static QString Value(TfrmTagEditor &editor, const char *control)
    {
        TCorbentControl *found = editor.FindControl(QLatin1String(control));
        return found ? found->GetValue() : QStringLiteral("<no control>");
    }

    // The control has to exist, as the pointer is used unchecked. A test whose definitions do not
    // all have the control asks FindControl first.
    static void Set(TfrmTagEditor &editor, const char *control, const QString &value)
    {
        editor.FindControl(QLatin1String(control))->SetValue(value);
    }

    // Presses OK; the modal result the dialog closed with, or mrNone while
    // it stays open.
    static int PressOk(TfrmTagEditor &editor)
    {
        // The result is cleared before the click so that a value left from an earlier press cannot
        // pass for this one. click() runs the button's handlers before it returns, so the result
        // can be read straight afterwards.
        editor.setResult(mrNone);
        editor.btnApply->click();
        return editor.result();
    }

    // Plays the user: it gets the filled editor and what it returns becomes the modal result. Left
    // unset, the dialog is cancelled. The lambdas capture locals of the test by reference, so a
    // new one is set whenever those locals go out of scope, as inside the loops.
    std::function<int(TfrmTagEditor &)> Act;
    // Counts the tag editors asked for over a whole test and is not reset between the cases of a
    // table. GoogleTest builds a new fixture object for each test, so it starts at 0 there.
    int Opened = 0;

private:
    QString m_log;
};

TEST_F(TagEditorTest, TheControlsShowTheTagAndOkWritesItBack)
{
    QString name, disabled;
    Act = [&](TfrmTagEditor &editor) {
        name = Value(editor, "NAME");
        disabled = Value(editor, "DISABLED");
        EXPECT_EQ(editor.windowTitle(), "Tag Editor - qvx   (FIX)");
        return PressOk(editor);
    };
    // The order of the result is the point here. The attributes with controls come first, so
    // disabled moves from the last place to the second; the ones without follow in their own
    // order, with onclick respelled and the value of other put in quotes.
    EXPECT_EQ(EditTag(QStringLiteral("<qvx name=\"abc\" onclick='f()' other=1 disabled>")),
              "<qvx name=\"abc\" disabled onClick=\"f()\" other=\"1\">");
    EXPECT_EQ(name, "abc");
    EXPECT_EQ(disabled, "true");

    // A flag written with its own name as value ticks the box as well; an
    // attribute the tag lacks keeps the definition's value, an empty one
    // clears it.
    const struct
    {
        const char *tag;
        const char *name;
        const char *disabled;
    } cases[] = {
        {"<qvx name=abc disabled=disabled>", "abc", "true"},
        {"<qvx name=abc DISABLED=\"Disabled\">", "abc", "true"},
        {"<qvx>", "unnamed", "false"},
        {"<qvx name=\"\">", "", "false"},
    };
    // Cancelling keeps the writing back out of this table, so a case can fail through the filling
    // of the controls alone.
    Act = [&](TfrmTagEditor &editor) {
        name = Value(editor, "NAME");
        disabled = Value(editor, "DISABLED");
        return int(mrCancel);
    };
    for (const auto &c : cases) {
        EditTag(QString::fromUtf8(c.tag));
        EXPECT_EQ(name, c.name) << c.tag;
        EXPECT_EQ(disabled, c.disabled) << c.tag;
    }
}

TEST_F(TagEditorTest, SectionsTheDefinitionLacksGiveBackWhatWasHandedIn)
{
    // qvx has a body control but no body or end tag layout; qvplain has no
    // layout at all.
    Act = [](TfrmTagEditor &editor) {
        // The same Act serves both definitions, and qvplain has no BODY control; Set would use a
        // null pointer there. For qvx the text "changed" must be lost, since no layout says how a
        // body is written.
        if (editor.FindControl(QStringLiteral("BODY")))
            Set(editor, "BODY", QStringLiteral("changed"));
        return PressOk(editor);
    };
    // The body starts and ends with a line break and has an indent, so that any trimming on the
    // way through the dialog would show.
    QString tag = QStringLiteral("<qvx name=\"a\">"), body = QStringLiteral("\r\n  body\r\n"),
            endTag = QStringLiteral("</qvx>");
    ASSERT_TRUE(Edit(tag, body, endTag));
    EXPECT_EQ(tag, "<qvx name=\"a\">");
    EXPECT_EQ(body, "\r\n  body\r\n");
    EXPECT_EQ(endTag, "</qvx>");

    // Only the tag is set anew. The body and end tag still hold what the first call left, so
    // "</qvx>" must come back untouched although the tag is now a qvplain.
    tag = QStringLiteral("<qvplain a=1 b>");
    ASSERT_TRUE(Edit(tag, body, endTag));
    EXPECT_EQ(tag, "<qvplain a=1 b>");
    EXPECT_EQ(endTag, "</qvx>");
}

TEST_F(TagEditorTest, ADefinitionFileChoosesTheDefinition)
{
    Act = [](TfrmTagEditor &editor) { return PressOk(editor); };
    const QString folder = HomeFolder() + QStringLiteral("/Extensions/TagDefs/FIX/");
    // One responder covers both calls below, because they go to ShowTagEditorWithDefinition
    // directly and not through Edit, which makes its own.
    const TScopedResponder responder = Responder();
    // An empty tag becomes the definition's own; a file that holds no
    // definition is reported and the tag's name finds one.
    QString tag, body, endTag;
    ASSERT_TRUE(
        ShowTagEditorWithDefinition(QString(), tag, body, folder + QStringLiteral("qvplain.vtm"), true, true, endTag));
    EXPECT_EQ(tag, "<qvplain>");
    tag = QStringLiteral("<qvplain a=1>");
    ASSERT_TRUE(
        ShowTagEditorWithDefinition(QString(), tag, body, folder + QStringLiteral("missing.vtm"), true, true, endTag));
    EXPECT_EQ(tag, "<qvplain a=1>");
    // filter keeps the lines that contain "Error|", so lines of other dialogs do not matter. The
    // comparison with a list of one also proves that the first call, whose file was good, reported
    // nothing.
    EXPECT_EQ(Log().filter(QStringLiteral("Error|")),
              QStringList{QStringLiteral("Error|Could not retrieve editor definition from file :") + folder +
                          QStringLiteral("missing.vtm")});
}

TEST_F(TagEditorTest, UnknownAttributesAreWrittenSoThatTheyReadBack)
{
    Act = [](TfrmTagEditor &editor) { return PressOk(editor); };
    // Two of the on-names get a fixed spelling, onMouseOver and onscroll, while data-X keeps the
    // one it was written with. A value that contains double quotes is put in single ones, and the
    // attribute without a value gets an empty one.
    EXPECT_EQ(EditTag(QStringLiteral("<qvx name=n ONMOUSEOVER=a OnScroll=b data-X='say \"hi\"' bare>")),
              "<qvx name=\"n\" onMouseOver=\"a\" onscroll=\"b\" data-X='say \"hi\"' bare=\"\">");
    // Without the linear layout each goes on a line of its own, under the
    // first one.
    Act = [](TfrmTagEditor &editor) {
        // The five blanks are the width of "<qvx ", which puts b under a. A mismatch answers
        // mrAbort, so that Edit returns false and the EXPECT_TRUE below reports it.
        return int(editor.GetUnknownAttributes() == "a=\"1\"\r\n     b=\"2\"" ? mrOk : mrAbort);
    };
    QString tag = QStringLiteral("<qvx a=1 b=2>"), body, endTag;
    EXPECT_TRUE(Edit(tag, body, endTag, false));
}

TEST_F(TagEditorTest, EmbeddedCodeKeepsItsBackslashes)
{
    QString code;
    Act = [&](TfrmTagEditor &editor) {
        code = Value(editor, "CODE");
        return PressOk(editor);
    };
    // The tag holds a single backslash, doubled only for the C++ literal. What follows the tag's
    // name is code and not attributes, so the "\d" has to reach the control and come back without
    // being taken as an escape.
    QString tag = QStringLiteral("<qvcode p = \"C:\\dir\">"), body, endTag;
    ASSERT_TRUE(Edit(tag, body, endTag));
    EXPECT_EQ(code, "p = \"C:\\dir\"");
    EXPECT_EQ(tag, "<qvcode p = \"C:\\dir\">");

    const struct
    {
        const char *tag;
        const char *code;
    } cases[] = {
        {"<qvset a = 1>", "a = 1"}, {"<qvset\r\na = 1>", "a = 1"}, {"<qvset\na = 1\n>", "a = 1"}, {"<qvset>", ""},
        {"<qvset >", ""},
    };
    // The code is what lies between the name and the ">", less the white space at both ends. A
    // line break parts the name from the code as well as a blank does, and a tag with nothing but
    // a blank after its name has no code.
    for (const auto &c : cases)
        EXPECT_EQ(ExtractEmbeddedCode(QString::fromUtf8(c.tag)), c.code) << c.tag;
}

TEST_F(TagEditorTest, ATemplateErrorKeepsTheDialogOpenAndChangesNothing)
{
    // Starts at -1 so that an Act that never ran is not mistaken for a press that left the dialog
    // open with mrNone.
    int firstPress = -1;
    Act = [&](TfrmTagEditor &editor) {
        firstPress = PressOk(editor);
        return int(mrCancel);
    };
    QString tag = QStringLiteral("<qvbroken>"), body = QStringLiteral("b"), endTag;
    EXPECT_FALSE(Edit(tag, body, endTag));
    EXPECT_EQ(firstPress, mrNone);
    EXPECT_EQ(tag, "<qvbroken>");
    // An ASSERT, because front() on an empty list is undefined. The error box is raised while the
    // editor is still open, so its line must be the first; the second is not looked at. Of the
    // error only its beginning and the file name are compared.
    ASSERT_EQ(Log().size(), 2);
    EXPECT_TRUE(Log().front().startsWith("Error|Error processing template (")) << Log().front().toStdString();
    EXPECT_TRUE(Log().front().contains("qvbroken.vtm")) << Log().front().toStdString();

    // A responder that answers OK in place of the button runs the templates
    // too, and the error leaves the texts alone.
    Act = [](TfrmTagEditor &) { return int(mrOk); };
    EXPECT_FALSE(Edit(tag, body, endTag));
    EXPECT_EQ(tag, "<qvbroken>");
}

TEST_F(TagEditorTest, DefinitionsThatWillNotDoAreReported)
{
    const struct
    {
        const char *tag;
        const char *log;
    } cases[] = {
        {"<qvnoeditor name=a>", "Error|The tag specified does not have a valid Tag Editor defined. Use the Tag "
                                "Inspector to edit this tag."},
        {"<qvunknown a=1>", "Error|The visual tag editor could not be found."},
        {"just text", "Error|Error occurred while attempting to open the Tag Editor :The tag string contains no "
                      "identifiable tag."},
    };
    // A round ends by deleting the log, so that front() is the report of the current case. The
    // path comes from the environment because m_log is private to the fixture and the test is a
    // class derived from it.
    for (const auto &c : cases) {
        QString tag = QString::fromUtf8(c.tag), body, endTag;
        EXPECT_FALSE(Edit(tag, body, endTag)) << c.tag;
        EXPECT_EQ(tag, c.tag);
        ASSERT_FALSE(Log().isEmpty()) << c.tag;
        EXPECT_EQ(Log().front(), c.log);
        // overrideCursor() is null only when no override is left. An early return that did not
        // restore the cursor would show here, case by case.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.tag;
        QFile::remove(qEnvironmentVariable("QVRB_UI_LOG"));
    }
    EXPECT_EQ(Opened, 0);

    // A wrong focus control is a lesser matter than the cases above: the warning comes first, yet
    // the dialog is still asked for, so Opened goes to 1. Edit returns false merely because Act is
    // unset and the dialog is cancelled.
    QString tag = QStringLiteral("<qvfocus>"), body, endTag;
    EXPECT_FALSE(Edit(tag, body, endTag));
    EXPECT_EQ(Opened, 1);
    EXPECT_EQ(Log().front(), "Warning|Invalid value for FOCUSCONTROL (zz).");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TagEditorTest, IndentationCopiesTheLineUpToTheTag)
{
    // White space is copied as it stands, so a tab remains a tab, and the copying starts after the
    // last line break. Another character becomes one blank: for "x<t>" with the tag at 1 the
    // result is " ", which keeps the column.
    const struct
    {
        const char *text;
        int position;
        const char *indent;
    } cases[] = {
        {"<t>", 0, ""},   {"    <t>", 4, "    "}, {"x\r\n\t   <t>", 7, "\t   "}, {"x\n\t   <t>", 6, "\t   "},
        {"x<t>", 1, " "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TagIndentString(QString::fromUtf8(c.text), c.position), c.indent) << c.text;
}

// The help runs in the shown dialog, with real keys.
TEST_F(TagEditorTest, HelpPaneWindowAndLinks)
{
    // The URL handler is registered with a plain pointer to this object, so it has to outlive the
    // registration. The test takes the handler back at its end, before the recorder goes out of
    // scope.
    TOpenRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
    // Unlike Responder(), this one returns no value for the tag editor, which leaves the dialog to
    // run its own modal loop. Key presses, focus and heights need a dialog that is really shown.
    const TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto *editor = dynamic_cast<TfrmTagEditor *>(request.Dialog);
        if (!editor)
            return mrOk;
        // Queued before the modal loop starts and run by it once the dialog is up. With the editor
        // as context, the call is dropped if the editor goes first. Nothing after ShowTagEditor
        // runs until the steps in here have closed the dialog.
        QTimer::singleShot(0, editor, [editor, &recorder] {
            editor->activateWindow();
            // There is no focus widget to rely on until the window is active, so the wait has to
            // come before the focus is read.
            EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(focus, editor->FindControl(QStringLiteral("NAME"))->Control.data());
            EXPECT_FALSE(editor->HelpPaneShown());
            // The height without the help pane. It is compared when the pane opens and again when
            // it closes, where the dialog must be back at exactly this height.
            const int collapsed = editor->height();

            QTest::keyClick(focus, Qt::Key_F1);
            EXPECT_TRUE(editor->HelpPaneShown());
            EXPECT_GT(editor->height(), collapsed);
            EXPECT_TRUE(editor->htmlHelp->toPlainText().contains("a test of the tag editor"));
            EXPECT_TRUE(editor->htmlHelp->toPlainText().contains("First page of qvx"));

            // The relative link is shown in the pane itself and goes into its history, which is
            // what enables acBack. Alt+Left then returns to the first page and enables acForward.
            editor->HelpLinkClicked(QStringLiteral("second.htm"));
            EXPECT_TRUE(editor->htmlHelp->toPlainText().contains("Second page of qvx"));
            EXPECT_TRUE(editor->acBack->isEnabled());
            QTest::keyClick(focus, Qt::Key_Left, Qt::AltModifier);
            EXPECT_TRUE(editor->htmlHelp->toPlainText().contains("First page of qvx"));
            EXPECT_TRUE(editor->acForward->isEnabled());

            // A web address leaves the pane and goes to QDesktopServices. The handler set above
            // catches it, so no browser starts. The list must hold just this one entry, which
            // shows that second.htm did not go that way.
            editor->HelpLinkClicked(QStringLiteral("http://example.com/qvx"));
            EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("http://example.com/qvx"))});

            QTest::keyClick(focus, Qt::Key_F1, Qt::ShiftModifier);
            EXPECT_TRUE(TagHelpWindow().isVisible());
            EXPECT_EQ(TagHelpWindow().windowTitle(), "Tag Help - qvx");
            EXPECT_TRUE(TagHelpWindow().htmlHelp->toPlainText().contains("First page of qvx"));
            // The editor is made the active window again, as the help window has just been shown.
            // The second Shift+F1 goes to the dialog itself and not to the control, so the
            // shortcut has to work from both.
            editor->activateWindow();
            QTest::keyClick(editor, Qt::Key_F1, Qt::ShiftModifier);
            EXPECT_FALSE(TagHelpWindow().isVisible());

            QTest::keyClick(focus, Qt::Key_F1);
            EXPECT_FALSE(editor->HelpPaneShown());
            EXPECT_EQ(editor->height(), collapsed);
            // Ends the modal loop. The cancel is why ShowTagEditor is expected to return false.
            editor->btnCancel->click();
        });
        return std::nullopt;
    });
    QString tag = QStringLiteral("<qvx name=a>"), body, endTag;
    EXPECT_FALSE(ShowTagEditor(QString(), tag, body, true, true, endTag));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

TEST_F(TagEditorTest, TheHelpPaneTakesTheDescriptionsHeight)
{
    const struct
    {
        const char *File;   // each its own: definitions are read once
        const char *Height; // the HEIGHT attribute of the description
        int Pane;
    } cases[] = {{"qvhelp.vtm", "", 100}, {"qvhelp60.vtm", " HEIGHT=\"60\"", 60}};
    for (const auto &c : cases) {
        // Written into the copy under the home folder, not into the fixtures themselves. SetUp
        // empties that folder before the next test.
        const QString file = HomeFolder() + QStringLiteral("/Extensions/TagDefs/FIX/") + QLatin1String(c.File);
        QFile definition(file);
        ASSERT_TRUE(definition.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The %1 takes the case's HEIGHT attribute or nothing at all. Without one the pane is
        // expected to be 100 high, with HEIGHT="60" it is 60.
        definition.write(QStringLiteral("<TAG NAME=\"qvhelp\"><TAGEDITOR><EDITORLAYOUT WIDTH=\"200\" HEIGHT=\"40\">"
                                        "<CONTROL NAME=\"NAME\" TYPE=\"TextBox\" DOWN=\"10\" RIGHT=\"8\"/>"
                                        "</EDITORLAYOUT></TAGEDITOR>"
                                        "<TAGDESCRIPTION%1>Help of the tag.</TAGDESCRIPTION></TAG>")
                             .arg(QLatin1String(c.Height))
                             .toUtf8());
        // Closing writes out what QFile still buffers; the provider opens the same file by name
        // just below and has to find it whole.
        definition.close();
        int pane = -1;
        Act = [&](TfrmTagEditor &editor) {
            // The responder answers in place of the modal loop, so the dialog is not shown by
            // itself. It has to be visible for the pane to be laid out and its height to mean
            // anything.
            editor.show();
            editor.ToggleHelp();
            EXPECT_TRUE(editor.HelpPaneShown());
            pane = editor.htmlHelp->height();
            return mrCancel;
        };
        QString tag, body, endTag;
        const TScopedResponder responder = Responder();
        EXPECT_FALSE(ShowTagEditorWithDefinition(QString(), tag, body, file, true, true, endTag));
        EXPECT_EQ(pane, c.Pane) << c.Height;
    }
}

TEST(TagScanningTest, TheTagAtTheCaret)
{
    const QString text = QStringLiteral("<qvset a=\"x>y\"> t</qvif> <% x > <% x %>");
    // The character left of the caret decides. At 15 that is the final ">" at index 14, so the tag
    // is found; at 17 it is the "t" at index 16, so nothing is, although "</qvif>" starts right
    // there. At 0 there is none to the left and the first character counts.
    const struct
    {
        int caret;
        int flags;
        const char *tag; // none when null
    } cases[] = {
        {3, 0, "<qvset a=\"x>y\">"},  // after "<qv"
        {15, 0, "<qvset a=\"x>y\">"}, // right after the final ">"
        {11, 0, "<qvset a=\"x>y\">"}, // inside the quoted ">"
        {17, 0, nullptr},             // in the text between tags
        {21, 0, "</qvif>"},           // inside the end tag, which is a tag
        {28, 0, nullptr},             // "<% x >" is no tag
        {36, 0, "<% x %>"},
        {0, 0, "<qvset a=\"x>y\">"}, // at the start: the first character
    };
    for (const auto &c : cases) {
        const std::optional<TFoundTag> found = FindTagAtCaret(text, c.caret, c.flags);
        ASSERT_EQ(found.has_value(), c.tag != nullptr) << c.caret;
        if (found) {
            EXPECT_EQ(found->Text, c.tag) << c.caret;
        }
    }
    const std::optional<TFoundTag> first = FindTagAtCaret(text, 3);
    ASSERT_TRUE(first);
    // End is the index after the last character: the ">" stands at 14, so the tag covers 0 up to
    // but not including 15.
    EXPECT_EQ(first->Start, 0);
    EXPECT_EQ(first->End, 15);
}

TEST(TagScanningTest, UnfinishedTagsAndDeclarations)
{
    // A tag is unfinished when another "<" or the end of the text comes before its ">". With
    // tcUnfinished it is cut at the line break and loses trailing blanks. In the last case the
    // open quote does not reach past the line break, so the ">" on the next line still ends the
    // tag.
    const struct
    {
        const char *text;
        int caret;
        int flags;
        const char *tag;
    } cases[] = {
        {"<qvif a\r\n<qvset>", 3, 0, nullptr},
        {"<qvif a\r\n<qvset>", 3, tcUnfinished, "<qvif a"},
        {"x <qvif a  ", 5, 0, nullptr},
        {"x <qvif a  ", 5, tcUnfinished, "<qvif a"},
        {"<!-- note -->", 3, 0, "<!-- note -->"},
        {"<!-- note -->", 3, tcNoDeclarations, nullptr},
        {"<qvset\r\nx=1>", 3, 0, "<qvset\r\nx=1>"},
        {"<a title='it\r\n>x", 3, 0, "<a title='it\r\n>"},
    };
    for (const auto &c : cases) {
        const std::optional<TFoundTag> found = FindTagAtCaret(QString::fromUtf8(c.text), c.caret, c.flags);
        ASSERT_EQ(found.has_value(), c.tag != nullptr) << c.text << " " << c.flags;
        if (found) {
            EXPECT_EQ(found->Text, c.tag) << c.text;
        }
    }
}

TEST(TagScanningTest, TagNames)
{
    // The argument is the text inside the angle brackets. For "%@" the word after the blank
    // belongs to the name, so "%@ page lang" gives "%@ page" and not "%@".
    const struct
    {
        const char *inner;
        const char *name;
    } cases[] = {
        {"qvset a=1", "qvset"},
        {"qvoutput", "qvoutput"},
        {"%@ page lang", "%@ page"},
        {"%@ page", "%@ page"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetTagName(QString::fromUtf8(c.inner)), c.name) << c.inner;
}

TEST(TagScanningTest, MatchingEndTagsCountNesting)
{
    // To close the first tag, qvifx must not count, being another name, nor <qvif b/>, which
    // closes itself. <QVIF b> opens a second level whatever its case, "</qvif >" ends that level,
    // and the "</qvif>" after it belongs to the first tag.
    const QString text = QStringLiteral("<qvif a><qvifx><qvif b/><QVIF b></qvif ></qvif><qvif c></qvif>");
    const std::optional<TFoundTag> outer = FindTagAtCaret(text, 2);
    ASSERT_TRUE(outer);
    const std::optional<TFoundTag> end = FindMatchingEndTag(text, *outer);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Start, text.indexOf(QLatin1String("</qvif><qvif c>")));
    EXPECT_EQ(end->Text, "</qvif>");

    // From the end tag back to its start tag.
    const std::optional<TFoundTag> start = FindMatchingEndTag(text, *end);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Start, 0);

    // Two start tags and one end tag leave the outer one without a partner. The tag is looked up
    // in a shorter string, which works because "<qvif a>" has the same positions in both.
    EXPECT_FALSE(
        FindMatchingEndTag(QStringLiteral("<qvif a><qvif b></qvif>"), *FindTagAtCaret(QStringLiteral("<qvif a>"), 2)));
}

TEST_F(TagEditorTest, EditPlansFromTheTextAndCaret)
{
    // A name followed by a line break is found by its name.
    std::optional<TTagEditPlan> plan = PlanTagEdit(QStringLiteral("x <qvcode\r\na = 1> y"), 4);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->Name, "qvcode");
    EXPECT_EQ(plan->TagText, "<qvcode\r\na = 1>");
    // The tag is 15 characters long, its line break counting as two, so it runs from 2 to 17.
    EXPECT_EQ(plan->Start, 2);
    EXPECT_EQ(plan->End, 17);
    EXPECT_FALSE(plan->WithBody);

    // The body runs from where the start tag ends to the end tag, which
    // the replaced range includes.
    const QString text = QStringLiteral("<qvblock a>\r\n\r\nbody</qvblock>!");
    plan = PlanTagEdit(text, 11);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->WithBody);
    EXPECT_EQ(plan->Body, "body");
    // Each CR LF pair counts as one break, and the breaks are left out of Body. The end stops one
    // short of the text's size because the "!" is not part of the tag.
    EXPECT_EQ(plan->LeadingBreaks, 2);
    EXPECT_EQ(plan->EndTag, "</qvblock>");
    EXPECT_EQ(plan->End, text.size() - 1);

    // The caret two characters before the end falls inside the end tag, the tag without a
    // definition and the declaration in turn. None of them gives a plan. The strings are plain
    // ASCII, so qstrlen equals the count of characters.
    for (const char *none : {"<qvblock a></qvblock>", "<qvunknown a>", "<!qvx>"})
        EXPECT_FALSE(PlanTagEdit(QString::fromUtf8(none), int(qstrlen(none)) - 2)) << none;
}

// Runs the same dialog from a real code editor through the shared action, so that finding the tag,
// replacing the text, undo and the selection are covered too. Act and Opened of the base class
// serve unchanged.
class EditCurrentTagTest : public TagEditorTest
{
protected:
    // A shown, hooked editor holding the text with the caret at the
    // character index.
    static std::unique_ptr<QsciScintilla> MakeEditor(const QString &text, int caret, bool lf = false)
    {
        auto editor = std::make_unique<QsciScintilla>();
        editor->resize(400, 200);
        editor->show();
        HookCodeEditor(editor.get(), nullptr, true);
        // The mode tells which line ends new text gets; the text set below keeps its own.
        if (lf)
            editor->setEolMode(QsciScintilla::EolUnix);
        editor->setText(text);
        // Scintilla counts positions in bytes while the callers count characters, so the part
        // before the caret is measured in UTF-8. For plain ASCII both are the same.
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                              static_cast<unsigned long>(text.left(caret).toUtf8().size()));
        return editor;
    }

    // "Edit Current Tag" as the shared action runs it.
    void Run(QsciScintilla &editor)
    {
        // The editor is not handed to the action, which finds its own target; the parameter serves
        // to check afterwards that this was the one. The action is enabled by hand because
        // trigger() does nothing on a disabled one.
        const TScopedResponder responder = Responder();
        EditorHooks()->acEditCurrentTag->setEnabled(true);
        EditorHooks()->acEditCurrentTag->trigger();
        EXPECT_EQ(&editor, EditorHooks()->CurrentEditor());
    }

    // The test's editors are locals and already gone here, so the hook objects are freed after the
    // editors they served.
    void TearDown() override
    {
        FreeEditorHookObjects();
        TagEditorTest::TearDown();
    }
};

TEST_F(EditCurrentTagTest, TheBodyLosesItsLeadingBreaksInTheDialogOnly)
{
    // The dialog shows "abc" for both tags. Whether the two line breaks come back is up to the
    // definition: qvblock's result has them again, qvtight's joins the body to the start tag.
    const struct
    {
        const char *text;
        const char *after;
    } cases[] = {
        {"<qvblock x>\r\n\r\nabc</qvblock>", "<qvblock x>\r\n\r\nabc</qvblock>"},
        {"<qvtight x>\r\n\r\nabc</qvtight>", "<qvtight x>abc</qvtight>"},
    };
    for (const auto &c : cases) {
        QString body;
        Act = [&](TfrmTagEditor &editor) {
            body = Value(editor, "BODY");
            return PressOk(editor);
        };
        const QString text = QString::fromUtf8(c.text);
        auto editor = MakeEditor(text, 3);
        Run(*editor);
        EXPECT_EQ(body, "abc") << c.text;
        EXPECT_EQ(editor->text(), c.after);
    }
}

TEST_F(EditCurrentTagTest, NestedAndUnfinishedTagsKeepEveryCharacter)
{
    // The nested case needs the outer end tag, not the first one. An unfinished start tag gains
    // its ">" and keeps the line break. Without an end tag, or after "/>", the body is empty and
    // the text behind the tag stays where it was; no end tag is added.
    const struct
    {
        const char *text;
        int caret;
        const char *body;
        const char *after;
    } cases[] = {
        {"<qvblock a>\r\n<qvblock b>x</qvblock>\r\n</qvblock>", 3, "<qvblock b>x</qvblock>\r\n",
         "<qvblock a>\r\n<qvblock b>x</qvblock>\r\n</qvblock>"},
        {"<qvblock a\r\n<p>abc</qvblock>", 3, "<p>abc", "<qvblock a>\r\n<p>abc</qvblock>"},
        {"<qvblock a\r\n<p>abc", 3, "", "<qvblock a>\r\n<p>abc"},
        {"<qvblock a/>abc</qvblock>", 3, "", "<qvblock a>abc</qvblock>"},
    };
    for (const auto &c : cases) {
        QString body;
        Act = [&](TfrmTagEditor &editor) {
            body = Value(editor, "BODY");
            return PressOk(editor);
        };
        auto editor = MakeEditor(QString::fromUtf8(c.text), c.caret);
        Run(*editor);
        EXPECT_EQ(body, c.body) << c.text;
        EXPECT_EQ(editor->text(), c.after) << c.text;
    }
}

TEST_F(EditCurrentTagTest, EndTagsUnknownTagsAndReadOnlyEditorsAreLeftAlone)
{
    const struct
    {
        const char *text;
        int caret;
        bool readOnly;
    } cases[] = {
        {"<qvblock a>x</qvblock>", 15, false},
        {"<qvunknown a>", 3, false},
        {"<!-- qvx -->", 3, false},
        {"<qvx name=a>", 3, true},
    };
    // Would change the text if a dialog opened after all. The read-only case depends on this, as
    // its tag has a definition that can be edited.
    Act = [](TfrmTagEditor &editor) {
        Set(editor, "NAME", QStringLiteral("changed"));
        return PressOk(editor);
    };
    for (const auto &c : cases) {
        auto editor = MakeEditor(QString::fromUtf8(c.text), c.caret);
        editor->setReadOnly(c.readOnly);
        // A selection from the caret one character to the left.
        const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        // An anchor beside the caret makes a selection of one character. If the action moved
        // either end before finding that it has nothing to do, the checks below would show it.
        editor->SendScintilla(QsciScintillaBase::SCI_SETANCHOR, static_cast<unsigned long>(caret - 1));
        Run(*editor);
        EXPECT_EQ(editor->text(), c.text);
        EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETANCHOR), caret - 1) << c.text;
        EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), caret) << c.text;
    }
    EXPECT_EQ(Opened, 0);
}

TEST_F(EditCurrentTagTest, OneUndoRestoresTheTextAndLineEndsFollowTheEditor)
{
    // Changing the code and the body touches two places in the text, yet a single undo() must take
    // both back, so the replacement has to be one undo step. The CR LF set here must arrive as the
    // bare LF of the editor.
    Act = [](TfrmTagEditor &editor) {
        Set(editor, "CODE", QStringLiteral("y"));
        Set(editor, "BODY", QStringLiteral("one\r\ntwo"));
        return PressOk(editor);
    };
    const QString text = QStringLiteral("before\n  <qvblock x>\n\nabc</qvblock>\nafter");
    auto editor = MakeEditor(text, 12, true);
    Run(*editor);
    EXPECT_EQ(editor->text(), "before\n  <qvblock y>\n\none\ntwo</qvblock>\nafter");
    editor->undo();
    EXPECT_EQ(editor->text(), text);
}

// Every shipped definition opens for a tag of its name and gives an
// untouched tag back as it was.
TEST_F(TagEditorTest, EveryShippedDefinitionOpensAndGivesAnUntouchedTagBack)
{
    // Replaces the fixture definitions that SetUp has just put in place.
    UseTagDefinitions(true);
    const struct
    {
        const char *tag;
        const char *body;
        const char *endTag;
    } cases[] = {
        {"<qvfunction name=\"GetReportXML\" output=\"no\">", "", ""},
        {"<qvargument name=\"StructType\" type=\"string\" default=\"parameter\">", "", ""},
        {"<qvset ParameterStruct['Region']=url.Region>", "", ""},
        {"<qvreturn HeaderInfo & XMLDocument>", "", ""},
        {"<qvif isDefined(\"url.Region\")>", "", ""},
        {"<qvloop list=\"#columnList#\" index=\"columnName\">", "", ""},
        {"<qvoutput>", "", ""},
        {"<qvsavecontent variable=\"XMLDocument\">", "", ""},
        {"<qvscript>", "x = 1;", "</qvscript>"},
        {"<qvquery name=\"MyQuery\" datasource=\"Sales\">", "\r\n\tSELECT *\r\n\tFROM Orders\r\n", "</qvquery>"},
        {"<qvqueryparam value=\"#param.CustID#\" qvsqltype=\"QV_SQL_INTEGER\" list=\"yes\">", "", ""},
        {"<qvinvoke component=\"qvcfilename\" method=\"ReportQuery\" returnvariable=\"myQuery\">", "", ""},
        {"<qvreport template=\"sales.qvr\" format=\"pdf\" query=\"MyQuery\">", "", ""},
        {"<qvreportparam name=\"Region\" value=\"MyValue\">", "", ""},
        {"<qvchart name=\"GeneratedChart\" format=\"png\" chartheight=\"200\" chartwidth=\"300\" title=\"Sales\">", "",
         ""},
        {"<qvchartseries serieslabel=\"Sales\" type=\"bar\" seriescolor=\"##FF0000\" query=\"GeneratedQuery_0\">", "",
         ""},
        {"<qvchartdata item='say \"hi\"' value=\"1\">", "", ""},
    };
    QStringList tested;
    for (const auto &c : cases) {
        QStringList placeholders;
        Act = [&](TfrmTagEditor &editor) {
            // A group box with this title stands where the editor could not build a control. They
            // are collected before OK is pressed, while the dialog's children are sure to exist,
            // and reported together after the run.
            for (const QGroupBox *box : editor.panelEditor->findChildren<QGroupBox *>())
                if (box->title().startsWith(QLatin1String("Unknown Control")))
                    placeholders << box->title();
            return PressOk(editor);
        };
        QString tag = QString::fromUtf8(c.tag), body = QString::fromUtf8(c.body), endTag = QString::fromUtf8(c.endTag);
        ASSERT_TRUE(Edit(tag, body, endTag)) << c.tag;
        EXPECT_EQ(tag, c.tag);
        EXPECT_EQ(body, c.body) << c.tag;
        EXPECT_EQ(endTag, c.endTag) << c.tag;
        EXPECT_TRUE(placeholders.isEmpty()) << placeholders.join(", ").toStdString();
        // Takes the name out of the tag: "<" is cut off, the text up to the first blank is kept,
        // and for a tag without attributes, such as <qvoutput>, the ">" is removed.
        tested << TagLocalName(QString::fromUtf8(c.tag).mid(1).section(QLatin1Char(' '), 0, 0).remove('>'));
    }
    // The pattern keeps lines that do not begin with "Tag Editor - ", so the editors' own lines
    // are let through and any message box raised during the loop fails the test with its text.
    const QStringList warnings = Log().filter(QRegularExpression(QStringLiteral("^(?!Tag Editor - )")));
    EXPECT_EQ(warnings, QStringList());
    QStringList shipped = QDir(HomeFolder() + QStringLiteral("/Extensions/TagDefs/QVML")).entryList({"*.vtm"});
    for (QString &file : shipped)
        file.chop(4);
    tested.sort();
    // Compared both ways: a definition added to the folder without a case here fails, and so does
    // a case whose file is gone. entryList returns the names sorted, so the tested ones are sorted
    // first.
    EXPECT_EQ(tested, shipped);
}

} // namespace
} // namespace qv::test
