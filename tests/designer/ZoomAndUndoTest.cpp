// The zoom commands with the sizing handle following them, the page keys,
// and Undo and Redo with their drop-down lists, in the main window over an
// open report.

#include "ReportEditingTest.h"

#include "Ruler.h"
#include "u_ElementList.h"
#include "u_PropertyInspector.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportHelpers.h"
#include "u_Settings.h"
#include "u_ZoomAndUndo.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// One label on a detail band far higher than the window.
const char *const kTallDetailReport = R"(<jasperReport name="Tall">
<detail><band height="3000">
<staticText><reportElement key="L" x="10" y="10" width="40" height="12"/><text><![CDATA[Label]]></text></staticText>
</band></detail>
</jasperReport>)";

// Snapping off and inches.
class ZoomAndUndoTest : public test::TReportEditingTest
{
protected:
    ZoomAndUndoTest() : TReportEditingTest(true) {}

    // The base class sets up the window before a report can be opened in it. The window must be
    // active because shortcuts and keyboard focus work only there; if it never becomes active, the
    // fatal assertion ends the set-up and googletest skips the test body.
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        Open(kTallDetailReport);
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    // Screen coordinates make widgets with different parents comparable.
    static QRect GlobalRect(const QWidget *widget) { return {widget->mapToGlobal(QPoint(0, 0)), widget->size()}; }
};

TEST_F(ZoomAndUndoTest, ZoomCommandsStepBetweenTheLevelsAndTheHandleFollowsEveryTime)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Report->ZoomItem(i)->icon().isNull()) << "zoom item " << i << " shows its image";

    Select({"L"});
    struct TStep
    {
        const char *Command;
        int Zoom;
    };
    // Run in order from zoom 1, each row building on the one before. The levels are 1, 2 and 4:
    // stepping in at 4 or out at 1 stays put, and so does choosing the level already in force.
    const TStep steps[] = {
        {"acZoomIn", 2},  {"acZoomIn", 4}, {"acZoomIn", 4}, {"acZoomOut", 2}, {"acZoomOut", 1},
        {"acZoomOut", 1}, {"acZoom4", 4},  {"acZoom4", 4},  {"acZoom2", 2},   {"acZoom1", 1},
    };
    for (const TStep &step : steps) {
        SCOPED_TRACE(testing::Message() << step.Command << " to " << step.Zoom);
        // A grid no zoom gives: each command sets it anew, even one that
        // leaves the zoom as it was.
        Handle()->SetGridX(99);
        Action(step.Command)->trigger();
        EXPECT_EQ(Report->Zoom(), step.Zoom);
        // The zoom items are indexed by position, not by level: zoom 1 is item 0, zoom 2 is item 1
        // and zoom 4 is item 2.
        EXPECT_TRUE(Report->ZoomItem(step.Zoom == 4 ? 2 : step.Zoom - 1)->isChecked());
        EXPECT_EQ(Handle()->Zoom(), step.Zoom);
        // With snapping off the grid equals the zoom, so the 99 must be gone after every command.
        EXPECT_DOUBLE_EQ(Handle()->GridX(), step.Zoom);
        ASSERT_EQ(Handle()->GetChildCount(), 1);
        // The label is 40 wide in the report, so its widget is 80 wide at zoom 2 and 160 at zoom
        // 4.
        EXPECT_EQ(Element("L")->Width(), 40 * step.Zoom);
        EXPECT_TRUE(GlobalRect(Handle()).contains(GlobalRect(Element("L"))))
            << "the handle's frame holds the rescaled element";
    }
}

TEST_F(ZoomAndUndoTest, TheHandleGridIsTheRulerUnitTimesTheZoomWhileSnappingElseTheZoom)
{
    // Both cases end at zoom 2. With snapping the grid is 7.2 * 2 = 14.4, where 7.2 points is a
    // tenth of a 72-point inch; without it the grid is the zoom itself, 2.
    const std::pair<bool, double> cases[] = {{true, 14.4}, {false, 2}};
    for (const auto &[snap, grid] : cases) {
        SCOPED_TRACE(snap);
        // The setting goes in before the zoom commands, since those are what set the grid anew.
        SetSetting(siSnapToGrid, snap);
        // Going back to 1 first makes the step in end at 2 in both cases, whatever zoom the
        // previous case left.
        Action("acZoom1")->trigger();
        Action("acZoomIn")->trigger();
        EXPECT_DOUBLE_EQ(Handle()->GridX(), grid);
        EXPECT_DOUBLE_EQ(Handle()->GridY(), grid);
    }
}

TEST_F(ZoomAndUndoTest, TheZoomKeysOfTheWindowZoom)
{
    struct TKey
    {
        const char *Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int From;
        int To;
    };
    const TKey keys[] = {
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, 1, 2},  {"Ctrl++", Qt::Key_Plus, Qt::ControlModifier, 1, 2},
        {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, 1, 2},  {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, 2, 1},
        {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, 2, 1},
    };
    // The keypad's keys zoom only while the focus is off the inspector's tree, which takes them
    // for itself.
    Report->setFocus();
    for (const TKey &key : keys) {
        SCOPED_TRACE(key.Name);
        // Setting the zoom directly keeps the rows independent, so a key that fails does not upset
        // the next one.
        Report->SetZoom(key.From);
        QTest::keyClick(Window.get(), key.Key, key.Modifiers);
        EXPECT_EQ(Report->Zoom(), key.To);
    }
    // An action may hold several shortcuts, and shortcut() gives the first of them, so Ctrl+= has
    // to come ahead of the other zoom-in keys.
    EXPECT_EQ(Action("acZoomIn")->shortcut(), QKeySequence(QStringLiteral("Ctrl+=")));
    EXPECT_EQ(Action("acZoomOut")->shortcut(), QKeySequence(QStringLiteral("Ctrl+-")));
}

TEST_F(ZoomAndUndoTest, PageKeysScrollTheSurfaceButLeaveTheInspectorItsKeys)
{
    const int page = Report->ScrollBox()->height();
    // Two full pages must fit in the scroll range, or the second Page Down would stop at the end
    // and not at 2 * page.
    ASSERT_GT(Report->ScrollBox()->verticalScrollBar()->maximum(), 2 * page);
    EXPECT_TRUE(Action("acPageDown")->isVisible()) << "a hidden action takes no shortcut";

    Select({"L"});
    TVTPropertyTree *tree = Window->Areas().Inspector->PropertyTree();
    // The row is fetched before the key is sent, so that the focused row can be compared with it
    // afterwards.
    const PVirtualNode row = Row(QStringLiteral("x"));
    TypeInRow(QStringLiteral("x"), QString(), Qt::Key_PageDown);
    EXPECT_EQ(Report->VerticalPosition(), 0);
    EXPECT_NE(tree->FocusedNode(), row) << "the inspector pages its rows";
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(Report->Zoom(), 1) << "the keypad's + is the tree's while it has the focus";

    // With the focus on the surface the same keys now scroll it, one viewport height at a time.
    Report->setFocus();
    QTest::keyClick(Report, Qt::Key_PageDown);
    EXPECT_EQ(Report->VerticalPosition(), page);
    QTest::keyClick(Report, Qt::Key_PageDown);
    EXPECT_EQ(Report->VerticalPosition(), 2 * page);
    QTest::keyClick(Report, Qt::Key_PageUp);
    EXPECT_EQ(Report->VerticalPosition(), page);
}

TEST_F(ZoomAndUndoTest, AnEntryOfTheUndoOrRedoListReplaysEveryGroupUpToIt)
{
    Select({"L"});
    // Five groups, each an x in inches: 72, 144, 216, 288 and 360 points.
    for (const char *inches : {"1", "2", "3", "4", "5"})
        TypeInRow(QStringLiteral("x"), QLatin1String(inches));
    ASSERT_EQ(Value("L", "x"), QLatin1String("360"));
    ASSERT_EQ(Window->Areas().ZoomAndUndo->ulUndo->rowCount(), 5);

    // Opens the button's menu and clicks the entry at a zero-based index. popup() returns at once,
    // where exec() would block the test, and the menu has to be showing to take the click. A
    // failed assertion in here leaves only the lambda, so the test itself goes on.
    auto choose = [](QToolButton *button, int entry) {
        QMenu *menu = button->menu();
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        ASSERT_GT(menu->actions().size(), entry);
        QAction *chosen = menu->actions().at(entry);
        EXPECT_EQ(chosen->text(), QLatin1String("Update Property"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    };
    // The Edit toolbar's Undo and Redo buttons drop their lists down.
    auto button = [this](const char *command) {
        // The cast gives null if the toolbar shows the action as anything but a tool button, hence
        // the checks before either button is used.
        return qobject_cast<QToolButton *>(Window->tbEdit->widgetForAction(Window->Action(QLatin1String(command))));
    };
    QToolButton *undo = button("acUndo");
    QToolButton *redo = button("acRedo");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    // Index 2 is the third entry, so three groups are undone: 360 to 288 to 216 to 144. Two groups
    // stay on the undo list and three move to the redo list.
    choose(undo, 2);
    EXPECT_EQ(Value("L", "x"), QLatin1String("144"));
    EXPECT_EQ(Window->Areas().ZoomAndUndo->ulUndo->rowCount(), 2);
    EXPECT_EQ(Window->Areas().ZoomAndUndo->ulRedo->rowCount(), 3);

    // Index 1 replays two groups, 144 to 216 to 288, which leaves four to undo and one to redo.
    choose(redo, 1);
    EXPECT_EQ(Value("L", "x"), QLatin1String("288"));
    EXPECT_EQ(Window->Areas().ZoomAndUndo->ulUndo->rowCount(), 4);
    EXPECT_EQ(Window->Areas().ZoomAndUndo->ulRedo->rowCount(), 1);

    // The button itself takes back one group, as Ctrl+Z does.
    EXPECT_EQ(undo->popupMode(), QToolButton::MenuButtonPopup);
    // The click lands near the left edge, clear of the arrow part that would open the list
    // instead.
    QTest::mouseClick(undo, Qt::LeftButton, {}, QPoint(4, undo->height() / 2));
    EXPECT_EQ(Value("L", "x"), QLatin1String("216"));
    Report->setFocus();
    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Value("L", "x"), QLatin1String("144"));
    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Value("L", "x"), QLatin1String("216"));
}

// Every key the platform binds to Undo undoes and every key it binds to Redo
// redoes, from the surface.
TEST_F(ZoomAndUndoTest, ThePlatformsUndoAndRedoKeysUndoAndRedo)
{
    Select({"L"});
    TypeInRow(QStringLiteral("x"), QStringLiteral("1"));
    ASSERT_EQ(Value("L", "x"), QLatin1String("72"));
    const QList<QKeySequence> undoKeys = QKeySequence::keyBindings(QKeySequence::Undo);
    const QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // An empty list would let the loops below pass without testing a single key.
    ASSERT_FALSE(undoKeys.isEmpty());
    ASSERT_FALSE(redoKeys.isEmpty());
    Report->setFocus();
    for (const QKeySequence &undo : undoKeys) {
        // Each pair undoes and then redoes, ending at 72 again, so every pair starts from the same
        // state. The 10 is the x the report was opened with.
        for (const QKeySequence &redo : redoKeys) {
            SCOPED_TRACE(undo.toString().toStdString() + " then " + redo.toString().toStdString());
            QTest::keySequence(Window.get(), undo);
            EXPECT_EQ(Value("L", "x"), QLatin1String("10"));
            QTest::keySequence(Window.get(), redo);
            EXPECT_EQ(Value("L", "x"), QLatin1String("72"));
        }
    }
}

// A zoom with nothing selected marks no selection on the rulers: the
// waiting handle stands for none.
TEST_F(ZoomAndUndoTest, AZoomWithNothingSelectedMarksNoSelectionOnTheRulers)
{
    Select({"L"});
    // Selecting first and then detaching means the zoom runs after a selection has existed, so a
    // mark left over from it would show up too.
    Handle()->DetachAll();
    Action("acZoomIn")->trigger();
    EXPECT_EQ(Report->HorizontalRuler()->SelectionLength(), 0);
    for (int i = 0; i < Report->BandCount(); ++i)
        EXPECT_EQ(Report->GetBand(i)->Ruler()->SelectionLength(), 0) << "band " << i;
}

// An undo that keeps the report's elements keeps the element list's
// entries, whose texts follow their objects.
TEST_F(ZoomAndUndoTest, AnUndoKeepsTheElementListsEntriesUnlessItTakesAnElementAway)
{
    Select({"L"});
    TypeInRow(QStringLiteral("x"), QStringLiteral("2"));
    ASSERT_EQ(Value("L", "x"), QLatin1String("144"));
    QComboBox *list = Window->Areas().Inspector->ElementList();
    int inserted = 0;
    // The connection is kept so that it can be cut right after the undo: the lambda holds a
    // reference to a local counter, and later insertions must not be counted.
    const auto counting =
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted,
                         [&inserted](const QModelIndex &, int first, int last) { inserted += last - first + 1; });
    Window->Areas().Surface->PerformUndoRedo(true);
    QObject::disconnect(counting);
    EXPECT_EQ(Value("L", "x"), QLatin1String("10"));
    EXPECT_EQ(inserted, 0);
    // The current entry still carries the same element object, not one rebuilt by the undo.
    EXPECT_EQ(list->currentData().value<QObject *>(), Element("L"));
    EXPECT_EQ(list->currentText(), ElementListElementEntry(Element("L")));

    // An undo that takes an element away lists the report anew, once.
    Action("acCopy")->trigger();
    // The paste adds a second element, which gives the next undo something to take away.
    Action("acPaste")->trigger();
    const int entries = list->count();
    int fills = 0;
    // Only insertions at row 0 are counted. A list filled entry by entry starts there once, so the
    // count is the number of refills and not of rows.
    const auto filling = QObject::connect(list->model(), &QAbstractItemModel::rowsInserted,
                                          [&fills](const QModelIndex &, int first) { fills += first == 0; });
    Window->Areas().Surface->PerformUndoRedo(true);
    QObject::disconnect(filling);
    EXPECT_EQ(fills, 1);
    // The entry count was taken after the paste, so exactly the pasted element's entry has gone.
    EXPECT_EQ(list->count(), entries - 1);
}

} // namespace
