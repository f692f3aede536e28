// The report function editor, opened through the model's slot on a report
// with functions: what closing keeps, naming, the default functions,
// opening at a position, deleting, and the values it stores.

#include "FormFunctionEditor.h"
#include "QvTestMain.h"
#include "u_EditorControlHooks.h"
#include "u_QVReport.h"
#include "u_QueryBuilderServices.h"
#include "u_Registry.h"
#include "u_Scintilla.h"
#include "u_Settings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace qv::test {
namespace {

using TEditorActions = std::function<void(TfrmFunctionEditor &editor)>;

// Fixture for the editor tests. The steps of a test go to Run as a callable and execute inside the
// modal editor; once Run has returned, Names and Body read the report to see what closing kept.
class FunctionEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The editor stores its splitter and last used function in the registry when it closes, so
        // a value from an earlier test would change which row is current at the next opening. Both
        // keys go before the report is filled.
        TRegistry registry(HKEY_CURRENT_USER);
        registry.DeleteKey(SettingsRegistryKey() + QStringLiteral("FunctionEditor"));
        registry.DeleteKey(SettingsRegistryKey() + QStringLiteral("WindowLocations\\Pos_FunctionEditor"));
        Report.AddUserFunction(QStringLiteral("First"), QStringLiteral("one\r\ntwo"));
        Report.AddUserFunction(QStringLiteral("Second"), QStringLiteral("alpha\r\nbeta\r\ngamma"));
    }
    void TearDown() override { FreeEditorHookObjects(); }

    // Opens the editor through the model's slot and runs the actions in its
    // event loop; they must close it. Message boxes are answered with
    // MessageAnswer and their texts kept in Messages.
    bool Run(const TEditorActions &actions, const QString &name = QString(), int column = -1, int line = -1,
             int length = -1)
    {
        // The responder sees the editor and the message boxes alike, and the cast tells them
        // apart. It stays installed while the editor is open, so a box raised by an action is
        // answered here, inside that action.
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto *editor = dynamic_cast<TfrmFunctionEditor *>(request.Dialog);
            if (!editor) {
                Messages << request.Text;
                return MessageAnswer;
            }
            // The editor's event loop has not started yet at this point, so the actions are queued
            // with a zero timer and run as soon as it does. Passing the editor as context drops
            // the call if the editor is destroyed first.
            QTimer::singleShot(0, editor, [editor, actions] {
                editor->activateWindow();
                // Qt gives keyboard focus to widgets of the active window, so the hasFocus checks
                // in the actions would fail without this wait.
                EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
                actions(*editor);
                // An editor left open would keep its modal loop running and hang the test program.
                // The failure is recorded and the editor is then closed by force.
                if (editor->isVisible()) {
                    ADD_FAILURE() << "the actions left the editor open";
                    editor->done(mrAbort);
                }
            });
            // No answer for the editor itself means that it really opens, where a value would
            // stand in for its result.
            return std::nullopt;
        });
        // The column comes before the line here, while FunctionBodySelection takes the line first.
        // Both are plain integers, so a swap would compile without complaint.
        return EditReportFunctions(Report, name, column, line, length);
    }

    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < Report.UserFunctionCount(); ++i)
            names << Report.UserFunctionName(i);
        return names;
    }
    // The report hands a body back as a list of lines. A body that ends in a line break compares
    // equal only if that list ends with an empty line.
    QString Body(int index) const { return Report.GetUserFunction(index).join(QStringLiteral("\r\n")); }

    static QStringList Rows(const TfrmFunctionEditor &editor)
    {
        QStringList rows;
        for (int i = 0; i < editor.vstFunctionList->count(); ++i)
            rows << editor.vstFunctionList->item(i)->text();
        return rows;
    }

    TQVReport Report{nullptr};
    // Grows over all Run calls of one test and is never cleared, so a later count includes the
    // boxes of earlier runs.
    QStringList Messages;
    // Read when a box opens, so a test sets it before calling Run.
    int MessageAnswer = mrYes;
};

TEST_F(FunctionEditorTest, OkAndTheCloseBoxKeepTheEditsCancelAndEscapeDoNot)
{
    const struct
    {
        const char *How;
        std::function<void(TfrmFunctionEditor &)> Close;
        bool Saved;
    } cases[] = {
        {"OK", [](TfrmFunctionEditor &editor) { editor.btnOK->click(); }, true},
        {"close box", [](TfrmFunctionEditor &editor) { editor.close(); }, true},
        {"Cancel", [](TfrmFunctionEditor &editor) { editor.btnCancel->click(); }, false},
    };
    for (const auto &c : cases) {
        // A saved case leaves the function renamed and longer, so the report is rebuilt for the
        // next one.
        Report.ClearUserFunctions();
        Report.AddUserFunction(QStringLiteral("First"), QStringLiteral("one"));
        const bool result = Run([&c](TfrmFunctionEditor &editor) {
            // Typing in the shown body, renaming, then Escape in the editor
            // and the list: nothing of that closes the window.
            editor.seFunction->append(QStringLiteral("\r\nmore"));
            editor.edFunctionName->setText(QStringLiteral("Renamed"));
            // The casts give both list entries one type, without which the braced list could not
            // be deduced.
            for (QWidget *target :
                 {static_cast<QWidget *>(editor.seFunction), static_cast<QWidget *>(editor.vstFunctionList)})
                QTest::keyClick(target, Qt::Key_Escape);
            EXPECT_TRUE(editor.isVisible()) << c.How;
            // The edits are still pending here, so the way of closing alone decides whether the
            // report gets them.
            c.Close(editor);
        });
        EXPECT_EQ(result, c.Saved) << c.How;
        EXPECT_EQ(Names(), QStringList(c.Saved ? "Renamed" : "First")) << c.How;
        EXPECT_EQ(Body(0), c.Saved ? "one\r\nmore" : "one") << c.How;
    }
}

TEST_F(FunctionEditorTest, BodiesComeBackUnchanged)
{
    // These are bodies that a copy line by line could easily alter: one with a tab and a final
    // break, one without a break, one of nothing but breaks, and an empty one.
    const QStringList bodies = {QStringLiteral("<qvset x=1>\r\n\t<qvreturn x>\r\n"), QStringLiteral("no break"),
                                QStringLiteral("\r\n\r\n"), QString()};
    Report.ClearUserFunctions();
    for (int i = 0; i < bodies.size(); ++i)
        Report.AddUserFunction(QStringLiteral("f%1").arg(i), bodies.at(i));
    ASSERT_TRUE(Run([](TfrmFunctionEditor &editor) {
        // Every row shown once, so each body passes through the editor.
        for (int i = 0; i < editor.vstFunctionList->count(); ++i)
            editor.vstFunctionList->setCurrentRow(i);
        editor.btnOK->click();
    }));
    for (int i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(Body(i), bodies.at(i)) << i;
}

TEST_F(FunctionEditorTest, AddedFunctionsTakeTheNextFreeName)
{
    Report.ClearUserFunctions();
    // The name is taken in other letters than the editor uses, which shows that the search for a
    // free name ignores case. The three clicks below give UnnamedFunction, then 2 and 3, with 1
    // passed over.
    Report.AddUserFunction(QStringLiteral("unnamedfunction1"), QString());
    ASSERT_TRUE(Run([](TfrmFunctionEditor &editor) {
        for (int i = 0; i < 3; ++i)
            editor.btnAddFunction->click();
        // The name edit has the focus after adding, so the user can type a proper name at once.
        EXPECT_TRUE(editor.edFunctionName->hasFocus());
        editor.btnOK->click();
    }));
    EXPECT_EQ(Names(), QStringList({"unnamedfunction1", "UnnamedFunction", "UnnamedFunction2", "UnnamedFunction3"}));
    EXPECT_EQ(Body(1), "\r\n<qvreturn somevar>");
}

TEST_F(FunctionEditorTest, DefaultFunctionsAddOnlyTheMissingOnes)
{
    Report.ClearUserFunctions();
    // This counts as the default BeforeExport although its case differs. It must keep its place,
    // its spelling and its body, and the two others are appended after it.
    Report.AddUserFunction(QStringLiteral("beforeexport"), QStringLiteral("mine"));
    ASSERT_TRUE(Run([](TfrmFunctionEditor &editor) {
        editor.btnAddDefaults->click();
        // The first function added becomes the current one, not the last.
        EXPECT_EQ(editor.vstFunctionList->currentItem()->text(), "InitializeReport");
        EXPECT_EQ(editor.edFunctionName->text(), "InitializeReport");
        // A second time there is nothing left to add.
        editor.btnAddDefaults->click();
        EXPECT_EQ(Rows(editor).size(), 3);
        editor.btnOK->click();
    }));
    EXPECT_EQ(Names(), QStringList({"beforeexport", "InitializeReport", "FinalizeReport"}));
    EXPECT_EQ(Body(0), "mine");
    EXPECT_EQ(Body(1), "<!--- Do any initialization code that you need to do here --->\r\n\r\n");
    // The default body is long, so its start and its end are compared and the middle is left out.
    EXPECT_TRUE(Body(2).startsWith("<!--- Do any clean-up code that you need to do here.    "));
    EXPECT_TRUE(Body(2).endsWith("<!--- Quavindrel error log                                                      "
                                 "--->\r\n\r\n"));

    // With an empty report all three defaults are added, and BeforeExport now stands between the
    // other two.
    Report.ClearUserFunctions();
    ASSERT_TRUE(Run([](TfrmFunctionEditor &editor) {
        editor.btnAddDefaults->click();
        editor.btnOK->click();
    }));
    EXPECT_EQ(Names(), QStringList({"InitializeReport", "BeforeExport", "FinalizeReport"}));
    EXPECT_TRUE(Body(1).startsWith("<qvargument name=\"pagecount\">\r\n\r\n<!--- change this"));
    EXPECT_TRUE(Body(1).endsWith("\r\n\t<qvset pages[\"#i#\"]=\"#i#\">\r\n</qvloop>\r\n\r\n<qvreturn pages>"));
}

TEST_F(FunctionEditorTest, NameEditTakesOnlyNameCharacters)
{
    // Typed text is filtered character by character, while pasted text is refused as a whole if it
    // holds a bad character. So a"b after First gives Firstab when typed and leaves First when
    // pasted.
    const struct
    {
        const char *Input;
        bool Paste;
    } cases[] = {{" ", false}, {"-", false}, {"a\"b", false}, {" ", true}, {"-", true}, {"a\"b", true}};
    for (const auto &c : cases) {
        ASSERT_TRUE(Run([&c](TfrmFunctionEditor &editor) {
            editor.edFunctionName->setFocus();
            // False moves the cursor without selecting, so the input is appended to First and does
            // not replace it.
            editor.edFunctionName->end(false);
            if (c.Paste) {
                QApplication::clipboard()->setText(QLatin1String(c.Input));
                editor.edFunctionName->paste();
            } else {
                QTest::keyClicks(editor.edFunctionName, QLatin1String(c.Input));
            }
            editor.btnOK->click();
        })) << c.Input;
        // Typing "a\"b" keeps its letters; nothing else gets in.
        EXPECT_EQ(Names().value(0), c.Paste || QLatin1String(c.Input) != "a\"b" ? "First" : "Firstab")
            << c.Input << " pasted " << c.Paste;
        // Closing with OK may have saved Firstab, so the next input starts from First again.
        Report.ClearUserFunctions();
        Report.AddUserFunction(QStringLiteral("First"), QString());
    }
}

TEST_F(FunctionEditorTest, DuplicateNamesAreRefusedOnce)
{
    ASSERT_TRUE(Run([this](TfrmFunctionEditor &editor) {
        editor.vstFunctionList->setCurrentRow(1);
        editor.edFunctionName->setFocus();
        editor.edFunctionName->selectAll();
        // Differs from the first function's name in case alone, which is enough to count as a
        // duplicate.
        QTest::keyClicks(editor.edFunctionName, QStringLiteral("FIRST"));
        // Clicking another row leaves the edit and changes the row: both are
        // refused, with one message, and the focus goes back to the edit.
        QListWidget &list = *editor.vstFunctionList;
        // Item rectangles are given in viewport coordinates, so the click has to go to the
        // viewport and not to the list itself.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0)).center());
        EXPECT_EQ(list.currentRow(), 1);
        // Comparing the whole list proves that the two refusals, leaving the edit and changing the
        // row, produced a single box.
        EXPECT_EQ(Messages, QStringList("A function with this name already exists."));
        EXPECT_TRUE(editor.edFunctionName->hasFocus());
        // A change made in code is refused likewise.
        list.setCurrentRow(0);
        EXPECT_EQ(list.currentRow(), 1);
        EXPECT_EQ(Messages.size(), 2);
        // The body must still belong to the second row. Had the refused change loaded the other
        // body, an edit would end up in the wrong function.
        EXPECT_EQ(editor.seFunction->text(), "alpha\r\nbeta\r\ngamma");
        // OK says so again and closes, keeping the old name.
        editor.btnOK->click();
    }));
    // One box each for the click, the row change in code and OK.
    EXPECT_EQ(Messages.size(), 3);
    EXPECT_EQ(Names(), QStringList({"First", "Second"}));

    // An empty name is a name like any other.
    ASSERT_TRUE(Run([](TfrmFunctionEditor &editor) {
        editor.vstFunctionList->setCurrentRow(0);
        editor.edFunctionName->clear();
        editor.btnOK->click();
    }));
    EXPECT_EQ(Names(), QStringList({"", "Second"}));
}

TEST_F(FunctionEditorTest, EscapeInTheNameEditPutsTheNameBack)
{
    ASSERT_TRUE(Run([](TfrmFunctionEditor &editor) {
        editor.edFunctionName->setFocus();
        QTest::keyClicks(editor.edFunctionName, QStringLiteral("xyz"));
        QTest::keyClick(editor.edFunctionName, Qt::Key_Escape);
        EXPECT_EQ(editor.edFunctionName->text(), "First");
        // The restored name is selected as a whole, so typing again replaces it.
        EXPECT_EQ(editor.edFunctionName->selectedText(), "First");
        EXPECT_TRUE(editor.isVisible());
        editor.btnOK->click();
    }));
    EXPECT_EQ(Names(), QStringList({"First", "Second"}));
}

TEST_F(FunctionEditorTest, OpensAtTheGivenPositionOfAFunction)
{
    Report.AddUserFunction(QStringLiteral("Third"), QStringLiteral("l1\r\nl2\r\nl3\r\nl4\r\nabcdefgh\r\nl6"));
    QString selected;
    ASSERT_TRUE(Run(
        [&selected](TfrmFunctionEditor &editor) {
            EXPECT_EQ(editor.vstFunctionList->currentItem()->text(), "Third");
            selected = editor.seFunction->selectedText();
            EXPECT_TRUE(editor.seFunction->hasFocus());
            editor.btnOK->click();
        },
        QStringLiteral("Third"), 3, 5, 4));
    EXPECT_EQ(selected, "cdef");

    const struct
    {
        const char *Body;
        int Line, Column, Length;
        std::pair<int, int> Range;
    } cases[] = {
        {"ab\r\ncd", 2, 2, 1, {5, 1}},   // CR LF
        {"ab\ncd\ref", 3, 1, 2, {6, 2}}, // LF and CR
        {"ab\r\ncd", 9, 1, 1, {4, 1}},   // past the last line: the last
        {"ab\r\ncd", 1, 9, 1, {2, 1}},   // past the line's end: its end
        {"ab\r\ncd", 1, 0, 2, {0, 2}},   // before the line: its start
        {"ab\r\ncd", 2, 1, 99, {4, 2}},  // past the text: to its end
        {"", 1, 1, 4, {0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FunctionBodySelection(QLatin1String(c.Body), c.Line, c.Column, c.Length), c.Range)
            << c.Body << " " << c.Line << ":" << c.Column;
}

TEST_F(FunctionEditorTest, DeletingAsksAndTheLastOneHidesTheEditor)
{
    MessageAnswer = mrNo;
    ASSERT_TRUE(Run([](TfrmFunctionEditor &editor) {
        // The key on the list takes the same path as the button: it asks first, and the answer No
        // leaves both rows.
        QTest::keyClick(editor.vstFunctionList, Qt::Key_Delete);
        EXPECT_EQ(Rows(editor).size(), 2);
        editor.btnOK->click();
    }));
    EXPECT_EQ(Messages, QStringList("Are you sure you want to delete the function \"First\"?"));

    MessageAnswer = mrYes;
    ASSERT_TRUE(Run([](TfrmFunctionEditor &editor) {
        editor.vstFunctionList->setCurrentRow(1);
        editor.btnDeleteFunction->click();
        // After the last row is deleted the one before it becomes current, and its body must be
        // loaded too.
        EXPECT_EQ(editor.vstFunctionList->currentItem()->text(), "First");
        EXPECT_EQ(editor.seFunction->text(), "one\r\ntwo");
        editor.btnDeleteFunction->click();
        EXPECT_EQ(editor.vstFunctionList->count(), 0);
        // isHidden looks at the state of the widget itself, while isVisible is also false when a
        // parent is hidden, so the second check does not tell which of them was hidden.
        EXPECT_TRUE(editor.seFunction->isHidden());
        EXPECT_FALSE(editor.edFunctionName->isVisible());
        EXPECT_FALSE(EditorHooks()->acPaste->isEnabled());
        // Deleting with nothing left asks nothing.
        editor.btnDeleteFunction->click();
        editor.btnOK->click();
    }));
    EXPECT_EQ(Report.UserFunctionCount(), 0);
    // One question from the first run and two from the deletions here; the third click added none.
    EXPECT_EQ(Messages.size(), 3);
}

TEST_F(FunctionEditorTest, ClosingStoresTheListWidthAndTheLastFunction)
{
    ASSERT_TRUE(Run([](TfrmFunctionEditor &editor) {
        editor.vstFunctionList->setCurrentRow(1);
        // A size of 0 collapses the list.
        editor.splFunctions->setSizes({0, 800});
        editor.btnOK->click();
    }));
    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKeyReadOnly(SettingsRegistryKey() + QStringLiteral("FunctionEditor")));
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("SplitterMin")));
    // The stored width is not the 0 just set: the collapsed state has its own flag, SplitterMin,
    // and the width is kept beside it.
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Splitter")), 180);
    EXPECT_EQ(registry.ReadString(QStringLiteral("LastUsed")), "Second");
    registry.CloseKey();

    // The next opening starts with that function and the list collapsed.
    ASSERT_TRUE(Run([](TfrmFunctionEditor &editor) {
        EXPECT_EQ(editor.vstFunctionList->currentItem()->text(), "Second");
        // Shows that the flag wins over the stored width of 180 when the splitter is restored.
        EXPECT_EQ(editor.splFunctions->sizes().value(0), 0);
        editor.btnOK->click();
    }));
}

} // namespace
} // namespace qv::test
