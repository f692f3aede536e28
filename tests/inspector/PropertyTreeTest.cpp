/*
 * Drives the property tree and its in-place editors with simulated keys, clicks and wheel turns,
 * and checks what the owner is told. A typical test adds rows, selects one, acts on the editor
 * that the selection opened and compares the fixture's log, where set:12 is a change while typing,
 * post:abc->12 a committed value, and enter and button: are further notices. The log keeps
 * growing, so tests clear it before the step they want to look at alone. The row height test runs
 * without the fixture; its height is shared between trees, so it puts the old one back at the end.
 */
#include "InspectorFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

using namespace qv;
using qv::test::InspectorFixture;

using PropertyTree = InspectorFixture;

// A tree takes the fixed row height until a measure is installed; the first
// tree made after it measures, once, and every later tree takes that height.
TEST(PropertyRowHeight, IsMeasuredOnceWhenTheFirstTreeAfterTheMeasureIsMade)
{
    // Taken before this test installs its measure, so that the same height can be put back at the
    // end.
    const int fixed = PropertyRowHeight();
    TVTPropertyTree before;
    int measures = 0;
    // The callback refers to a local counter, so it must not run after the test returns; the
    // second installation below replaces it in time.
    SetPropertyRowHeightMeasure([&measures] {
        ++measures;
        return 27;
    });
    EXPECT_EQ(measures, 0) << "installed, not yet asked";
    TVTPropertyTree first;
    TVTPropertyTree second;
    EXPECT_EQ(before.DefaultNodeHeight(), fixed);
    EXPECT_EQ(first.DefaultNodeHeight(), 27);
    EXPECT_EQ(second.DefaultNodeHeight(), 27);
    // A direct call gives the height already measured. The count checked next is therefore still 1
    // after two trees and this call.
    EXPECT_EQ(PropertyRowHeight(), 27);
    EXPECT_EQ(measures, 1);

    // Installing a new measure discards the 27, and the next call asks again. Without this, trees
    // made by later tests in the same process would be 27 high.
    SetPropertyRowHeightMeasure([fixed] { return fixed; });
    EXPECT_EQ(PropertyRowHeight(), fixed);
}

TEST_F(PropertyTree, TypingHandsEveryKeystrokeAndEnterPostsOnce)
{
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    Select(name);
    TVTPropertyEdit *edit = tree->MainEdit();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_TRUE(edit->hasFocus());
    // The typed text replaces abc instead of extending it, so the editor must open with its text
    // selected: the log reads set:1, set:12 and not set:abc1.
    QTest::keyClicks(edit, QStringLiteral("12"));
    EXPECT_EQ(log, (QStringList{"set:1", "set:12"}));
    log.clear();
    QTest::keyClick(edit, Qt::Key_Return);
    // The post carries the text from before the first keystroke and the final one, and it comes
    // before the enter notice.
    EXPECT_EQ(log, (QStringList{"post:abc->12", "enter"}));
    log.clear();
    QTest::keyClick(edit, Qt::Key_Return); // nothing left to post
    EXPECT_EQ(log, (QStringList{"enter"}));
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(PropertyTree, MeasurementRowShowsTheUnitAndPostsPoints)
{
    const PVirtualNode width = Add(QStringLiteral("width"), QString(), vtMeasurement);
    // The length is kept in Static, in points, while Value stays empty. An inch is 72 points, so
    // 72 shows as 1.0 in, and 2 in comes back as 144.
    Row(width)->Static = QStringLiteral("72");
    Add(QStringLiteral("next"), QStringLiteral("n"), vtString);
    Select(width);
    TVTPropertyMeasurement *edit = tree->MeasurementEdit();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("1.0 in"));
    QTest::keyClicks(edit, QStringLiteral("2 in"));
    // Four keys give a single set:144 here, unlike the plain text editor, which hands over the
    // text after each key.
    EXPECT_EQ(log, (QStringList{"set:144"}));
    // Down leaves the row and so posts it. The next row holds a string, so the measurement editor
    // has to give way to the main one.
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(log, (QStringList{"set:144", "post:72->144"}));
    EXPECT_TRUE(tree->MainEdit()->isVisible());
    EXPECT_FALSE(edit->isVisible());
}

TEST_F(PropertyTree, BlankRowShowsNoEditorAndAPressOnItPostsThePreviousOne)
{
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    const PVirtualNode blank = Add(QStringLiteral("blank"), QString(), vtBlank);
    Select(name);
    QTest::keyClicks(tree->MainEdit(), QStringLiteral("x"));
    log.clear();
    // The press moves the focus to a row that opens no editor. The old editor must still post its
    // x and then disappear, though nothing takes its place.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CellCenter(blank, 0));
    EXPECT_EQ(log, (QStringList{"post:abc->x"}));
    EXPECT_EQ(tree->FocusedNode(), blank);
    // Looks at the viewport's direct children instead of one named editor, so a leftover of
    // another kind fails too. isHidden reads the widget's own state, while isVisible would also be
    // false if a parent were hidden.
    for (QWidget *editor : tree->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(editor->isHidden());
}

TEST_F(PropertyTree, WithoutEditorsNothingShowsAndNothingPosts)
{
    tree->ShowEditors = false;
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    const PVirtualNode other = Add(QStringLiteral("other"), QStringLiteral("def"), vtCombo);
    Select(name);
    EXPECT_TRUE(tree->MainEdit()->isHidden());
    // Moves to the next row, which must work with the editors off as well. That row is a combo, so
    // a second kind of editor is checked for staying hidden.
    tree->MoveFocus(true);
    EXPECT_EQ(tree->FocusedNode(), other);
    EXPECT_TRUE(tree->Combo()->isHidden());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PropertyTree, KeysMoveThroughTheRowsFromInsideTheEditor)
{
    const PVirtualNode a = Add(QStringLiteral("a"), QStringLiteral("1"), vtString);
    const PVirtualNode b = Add(QStringLiteral("b"), QStringLiteral("2"), vtString);
    const PVirtualNode b1 = Add(QStringLiteral("b1"), QStringLiteral("3"), vtString, b);
    const PVirtualNode c = Add(QStringLiteral("c"), QStringLiteral("4"), vtString);
    // Only with b open does b1 take part in the key steps. The visible order is then a, b, b1, c.
    tree->SetExpanded(b, true);
    Select(a);
    // One widget serves these string rows in turn, so the pointer stays good while the focus
    // moves, and hasFocus shows that the keyboard remains in the editor.
    TVTPropertyEdit *edit = tree->MainEdit();

    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(tree->FocusedNode(), b);
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(tree->FocusedNode(), b1);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(tree->FocusedNode(), b);
    // There are so few rows that a page reaches past the end, so the move stops at the last row,
    // c.
    QTest::keyClick(edit, Qt::Key_PageDown);
    EXPECT_EQ(tree->FocusedNode(), c);
    EXPECT_TRUE(edit->hasFocus());
    // Steps back to b1 first, so that Ctrl+End has somewhere to go.
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(tree->FocusedNode(), c);
    // Moving the shared widget is not enough; it also has to load the new row's value, here 4.
    EXPECT_EQ(edit->text(), QStringLiteral("4"));
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(tree->FocusedNode(), a);
    EXPECT_TRUE(tree->Selected(a));
    QTest::keyClick(edit, Qt::Key_Up); // nothing above the first row
    EXPECT_EQ(tree->FocusedNode(), a);
    EXPECT_TRUE(edit->hasFocus());

    // A typed value travels with the move and is posted once.
    QTest::keyClicks(edit, QStringLiteral("9"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(log, (QStringList{"set:9", "post:1->9"}));
}

TEST_F(PropertyTree, LeavingForAnotherControlPostsOnceAndAPopUpPostsNothing)
{
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    Select(name);
    TVTPropertyEdit *edit = tree->MainEdit();
    QTest::keyClicks(edit, QStringLiteral("x"));
    log.clear();

    QMenu menu(&window);
    menu.addAction(QStringLiteral("item"));
    // Qt reports focus lost to a menu with a popup reason of its own, and the editor must not take
    // that for leaving the row. Events are processed so that the menu is up before it is closed.
    menu.popup(window.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    menu.close();
    edit->setFocus();
    EXPECT_TRUE(log.isEmpty());

    // Going to another control posts the x that was still pending after the menu. The second
    // departure, this time with the Tab reason, finds nothing changed since that post, so the log
    // stays at one entry.
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(log, (QStringList{"post:abc->x"}));
    edit->setFocus();
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(log.size(), 1);
}

TEST_F(PropertyTree, ASecondClickBeforeTheTickIsADoubleClick)
{
    const PVirtualNode file = Add(QStringLiteral("file"), QStringLiteral("a.png"), vtExtended);
    const PVirtualNode expression = Add(QStringLiteral("expression"), QStringLiteral("$P{x}"), vtComboExtended);
    struct Case
    {
        PVirtualNode Node;
        QWidget *Editor;
        QString Logged;
    };
    // Both editors are fetched before a row is selected, so the widgets exist ahead of being
    // shown. For the combo the click has to go to its inner line edit, because that is the widget
    // under the mouse.
    for (const Case &c :
         {Case{file, tree->Extended()->Edit(), QStringLiteral("button:a.png")},
          Case{expression, tree->ComboExtended()->Combo()->lineEdit(), QStringLiteral("button:$P{x}")}}) {
        log.clear();
        // Drops the selection so that the next press selects the row afresh and starts the click
        // timer. The second half needs this too, since the row is still selected from the first.
        tree->ClearSelection();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CellCenter(c.Node, 0));
        ASSERT_TRUE(c.Editor->isVisible());
        EXPECT_TRUE(tree->ClickTimerActive());
        // This click lands on the editor that the first one opened, not on the tree. With the
        // timer still running the two count as one double click, which acts like the button and
        // logs the row's text.
        QTest::mouseClick(c.Editor, Qt::LeftButton, {}, c.Editor->rect().center());
        EXPECT_EQ(log, QStringList{c.Logged});
        // The double click uses the timer up, so a further click has nothing to pair with.
        EXPECT_FALSE(tree->ClickTimerActive());

        log.clear();
        tree->ClearSelection();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CellCenter(c.Node, 0));
        ASSERT_TRUE(tree->ClickTimerActive());
        // Calls the timer's handler by hand instead of waiting for it. After the tick, a click on
        // the editor is an ordinary click and logs nothing.
        tree->ClickTimerTimer();
        QTest::mouseClick(c.Editor, Qt::LeftButton, {}, c.Editor->rect().center());
        EXPECT_TRUE(log.isEmpty());
    }
}

TEST_F(PropertyTree, APressNearTheLeftEdgeTogglesAndFocusesTheRow)
{
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    const PVirtualNode group = Add(QStringLiteral("group"), QString(), vtNone);
    Add(QStringLiteral("inner"), QStringLiteral("i"), vtString, group);
    Select(name);
    // Five pixels from the left edge, at the middle height of the group's row. The group starts
    // closed, so the first press here opens it and the second closes it.
    const QPoint nearEdge(5, CellCenter(group, 0).y());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, nearEdge);
    EXPECT_TRUE(tree->Expanded(group));
    EXPECT_EQ(tree->FocusedNode(), group);
    EXPECT_TRUE(tree->Selected(group));
    EXPECT_FALSE(tree->Selected(name));
    // A vtNone row gets the read-only editor, whereas a vtBlank row shows none.
    EXPECT_TRUE(tree->ReadOnlyEdit()->isVisible());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, nearEdge);
    EXPECT_FALSE(tree->Expanded(group));
}

TEST_F(PropertyTree, DeletingTheEditedRowPostsItAndForgetsIt)
{
    const PVirtualNode group = Add(QStringLiteral("group"), QString(), vtBlank);
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString, group);
    Add(QStringLiteral("other"), QStringLiteral("o"), vtString);
    tree->SetExpanded(group, true);
    Select(name);
    QTest::keyClicks(tree->MainEdit(), QStringLiteral("x"));
    log.clear();
    // Deletes the parent, and the edited child goes with it. The pending x must be posted while
    // the child still exists, and the editor's link and the focus must be cleared, or they would
    // point at a freed node.
    tree->DeleteNode(group);
    deleted = name;
    EXPECT_EQ(log, (QStringList{"post:abc->x"}));
    EXPECT_TRUE(tree->MainEdit()->isHidden());
    EXPECT_EQ(tree->MainEdit()->Link.Node, nullptr);
    EXPECT_EQ(tree->FocusedNode(), nullptr);
    // Each of these three could still reach for the deleted row: posting, moving on from the
    // focused row, and painting, which grab forces. None may crash or add a second post.
    tree->PostEditorValue();
    tree->MoveFocus(true);
    tree->grab();
    EXPECT_EQ(log.size(), 1);
}

TEST_F(PropertyTree, ClearClosesTheEditorsAfterPosting)
{
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    Select(name);
    QTest::keyClicks(tree->MainEdit(), QStringLiteral("y"));
    log.clear();
    // The pending y has to be posted before the rows go, since the post needs its row.
    tree->Clear();
    deleted = name;
    EXPECT_EQ(log, (QStringList{"post:abc->y"}));
    EXPECT_EQ(tree->TotalCount(), 0);
    EXPECT_TRUE(tree->MainEdit()->isHidden());
}

TEST_F(PropertyTree, EscapeGivesTheOwnerBackTheTextItHad)
{
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    Select(name);
    TVTPropertyEdit *edit = tree->MainEdit();
    QTest::keyClicks(edit, QStringLiteral("xy"));
    // Going back is handed over like any other change, hence set:abc at the end: the owner had
    // already taken xy and would otherwise keep it.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(Row(name)->Value, QStringLiteral("abc"));
    EXPECT_EQ(log, (QStringList{"set:x", "set:xy", "set:abc"}));
    log.clear();
    QTest::keyClick(edit, Qt::Key_Escape); // the owner already has it
    // After Escape the text equals the one the edit started from, so Return gives its notice
    // without a post.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(log, (QStringList{"enter"}));
}

TEST_F(PropertyTree, NumericRowsFilterTheirCharacters)
{
    const PVirtualNode size = Add(QStringLiteral("size"), QString(), vtNumeric);
    Select(size);
    TVTPropertyEdit *edit = tree->MainEdit();
    // Each key is judged against the text so far. The a is dropped, the second point is dropped
    // because 1.2 already has one, and the minus is dropped because the cursor is not at the
    // start, which leaves 1.23.
    QTest::keyClicks(edit, QStringLiteral("1a.2.-3"));
    EXPECT_EQ(edit->text(), QStringLiteral("1.23"));
    // At the start a minus is accepted. The plus after it is dropped, and the text becomes -1.23.
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, QStringLiteral("-+"));
    EXPECT_EQ(edit->text(), QStringLiteral("-1.23"));
}

TEST_F(PropertyTree, UndoKeyRunsTheMainWindowsUndoNeverTheEditsOwn)
{
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    Select(name);
    TVTPropertyEdit *edit = tree->MainEdit();
    QTest::keyClicks(edit, QStringLiteral("x"));
    // A line edit has an undo of its own on this key, which would take the x out again. The text
    // staying at x shows that it does not run.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("x")); // without an undo command nothing happens

    QAction undo;
    int undone = 0;
    QObject::connect(&undo, &QAction::triggered, [&] { ++undone; });
    // This points at a local object, so it has to be cleared before the test returns.
    UndoAction = &undo;
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
    // After the command the text is selected as a whole, as it is when the editor opens.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("x"));

    // The menu belongs to the caller, hence the unique_ptr. Its first entry must run the same undo
    // command as the key.
    std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
    menu->actions().constFirst()->trigger();
    EXPECT_EQ(undone, 2);
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
    UndoAction = nullptr;
}

TEST_F(PropertyTree, ExpandingARowRefreshesTheReadOnlyEditorsText)
{
    const PVirtualNode font = Add(QStringLiteral("font"), QStringLiteral("(collapsed)"), vtNone);
    Add(QStringLiteral("size"), QStringLiteral("10"), vtString, font);
    Select(font);
    ASSERT_TRUE(tree->ReadOnlyEdit()->isVisible());
    // The value changes while the editor is already open. Expanding the row with Right must make
    // the editor read it again, without a new selection.
    Row(font)->Value = QStringLiteral("(expanded)");
    QTest::keyClick(tree->ReadOnlyEdit(), Qt::Key_Right);
    EXPECT_TRUE(tree->Expanded(font));
    EXPECT_EQ(tree->ReadOnlyEdit()->text(), QStringLiteral("(expanded)"));
    QTest::keyClick(tree->ReadOnlyEdit(), Qt::Key_Left);
    EXPECT_FALSE(tree->Expanded(font));
    // Opening, closing and refreshing are not edits, so neither a set nor a post may turn up.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PropertyTree, EditorsFollowTheirCellWhenRowsMove)
{
    const PVirtualNode group = Add(QStringLiteral("group"), QString(), vtBlank);
    Add(QStringLiteral("inner"), QStringLiteral("i"), vtString, group);
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    Select(name);
    // Lets pending layout finish, then compares the editor with the row's cell in column 1: within
    // its height, 0 to 7 pixels from its left edge, and on the same middle line.
    const auto covers = [&] {
        QApplication::processEvents();
        const QRect cell = tree->GetDisplayRect(name, 1);
        const QRect editor = tree->MainEdit()->geometry();
        return editor.top() >= cell.top() && editor.bottom() <= cell.bottom() && editor.left() >= cell.left() &&
               editor.left() - cell.left() < 8 && editor.center().y() == cell.center().y();
    };
    EXPECT_TRUE(covers());
    // Opening the group above pushes the edited row down by one; closing it further below brings
    // the row back up. Resizing column 0 in between moves the cell sideways.
    tree->SetExpanded(group, true);
    EXPECT_TRUE(covers());
    tree->header()->resizeSection(0, 90);
    EXPECT_TRUE(covers());
    tree->SetExpanded(group, false);
    EXPECT_TRUE(covers());
}

TEST_F(PropertyTree, RefreshedTextIsTheOwnersAndPostsNothingOnClose)
{
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    Select(name);
    TVTPropertyEdit *edit = tree->MainEdit();
    QTest::keyClicks(edit, QStringLiteral("x"));
    QTest::keyClick(edit, Qt::Key_Return);
    log.clear();
    Row(name)->Value = QStringLiteral("abc"); // the owner undid the edit
    // Return made x the posted text. The refresh must renew both the shown text and the one that
    // closing compares with; otherwise the close would see a difference between x and abc and
    // post.
    tree->RefreshEditorText();
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    tree->CloseEditors();
    EXPECT_TRUE(log.isEmpty()); // no edit would bring the undone value back
}

// While a combo's list is open the wheel scrolls the list, never the rows
// under it; with the list closed it scrolls the rows.
TEST_F(PropertyTree, TheWheelScrollsAnOpenComboListInsteadOfTheTree)
{
    // Sixty rows make the tree taller than its viewport, and the eighty items below do the same
    // for the list, so both have room to scroll.
    for (int i = 0; i < 60; ++i)
        Add(QStringLiteral("row%1").arg(i), QString::number(i), vtString);
    const PVirtualNode list = Add(QStringLiteral("list"), QStringLiteral("v0"), vtCombo);
    for (int i = 0; i < 80; ++i)
        Row(list)->Items << QStringLiteral("v%1").arg(i);
    Select(list);
    // Selecting the last row can scroll the tree down, so it is put back to 0. The checks below
    // can then read a value above 0 as movement.
    tree->scrollToTop();
    const auto wheel = [](QWidget *target) {
        const QPoint at = target->rect().center();
        // One notch downwards, with no pixel delta. The event is sent straight to the widget, so
        // the real mouse position plays no part.
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    TVTPropertyCombo *combo = tree->Combo();
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    combo->view()->scrollToTop();
    // While the list is open, even a wheel event sent to the tree itself must leave the rows where
    // they are.
    wheel(tree->viewport());
    EXPECT_EQ(tree->verticalScrollBar()->value(), 0);
    wheel(combo->view()->viewport());
    EXPECT_EQ(tree->verticalScrollBar()->value(), 0);
    EXPECT_GT(combo->view()->verticalScrollBar()->value(), 0);

    combo->hidePopup();
    wheel(tree->viewport());
    EXPECT_GT(tree->verticalScrollBar()->value(), 0);
}
