// The stacking commands, the stacking dialog and element groups driven
// through the main window: the order and groups they leave, and what undo
// and redo give back.

#include "ReportEditingTest.h"
#include "u_StackingCommands.h"

#include "DazurButton.h"
#include "FormAdjustZOrder.h"
#include "QvTestMain.h"
#include "u_ReportBand.h"
#include "u_SurfaceEditing.h"
#include "u_ToolPalette.h"
#include "u_UndoJournal.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Title: labels T1 and T2; Detail: labels a (x 200), b (x 10) and c (x 100)
// in that stacking order.
const char *const kStackingReport = R"(<jasperReport name="Stacking">
<title><band height="60">
<staticText><reportElement key="T1" x="10" y="10" width="50" height="20"/><text><![CDATA[T1]]></text></staticText>
<staticText><reportElement key="T2" x="80" y="10" width="50" height="20"/><text><![CDATA[T2]]></text></staticText>
</band></title>
<detail><band height="100">
<staticText><reportElement key="a" x="200" y="10" width="50" height="20"/><text><![CDATA[a]]></text></staticText>
<staticText><reportElement key="b" x="10" y="40" width="50" height="20"/><text><![CDATA[b]]></text></staticText>
<staticText><reportElement key="c" x="100" y="20" width="50" height="20"/><text><![CDATA[c]]></text></staticText>
</band></detail>
</jasperReport>)";

// Each test starts with kStackingReport freshly opened and an empty undo journal. The helpers read
// orders as key lists and work the surface as a user would.
class StackingCommandsTest : public test::TReportEditingTest
{
protected:
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        Open(kStackingReport);
    }

    TReportBand *Detail() const { return Band(sbDetail); }
    TReportBand *Title() const { return Band(sbTitle); }
    // The list runs from back to front: in "a,b,c" the label c lies on top.
    static QString Order(const TReportBand *band) { return ElementStackingOrder(band).join(QLatin1Char(',')); }
    // The newest entry comes first in the undo list. The count is checked because first() must not
    // be called on an empty list.
    QString NewestGroup() const { return Report->UndoCount() > 0 ? Report->UndoList().first() : QString(); }

    // Selects as the author does, the command states following.
    void SelectAndRefresh(const QStringList &names)
    {
        // Selecting by code leaves the actions' states as they were, and triggering a disabled
        // QAction does nothing, so both updates have to come before a command is triggered.
        Select(names);
        Window->Areas().Surface->UpdateZOrderActions();
        Window->Areas().Surface->UpdateGroupActions();
    }
    // A press on the element as the author gives it; what it selects.
    QStringList PressSelects(const char *name)
    {
        // Clears the selection first, so that the result comes from the press alone.
        Handle()->DetachAll();
        QTest::mouseClick(Element(name), Qt::LeftButton, Qt::NoModifier, Element(name)->rect().center());
        // Called directly instead of waiting for the timer, and before the selection is read.
        Window->Areas().Surface->timerDoubleClickTimer();
        QStringList names = Selection();
        // Sorted, so comparisons don't depend on the order in which elements were attached.
        names.sort();
        return names;
    }
};

TEST_F(StackingCommandsTest, EachCommandRestacksAndUndoAndRedoGiveTheExactOrdersBack)
{
    struct TCase
    {
        const char *Action;
        const char *Selected;
        const char *GroupName;
        const char *After;
    };
    // Every row starts from "a,b,c". Front and back go to the end of the stack, forward and
    // backward move by one place: a brought forward passes only b and gives "b,a,c".
    const TCase cases[] = {
        {"acBringToFront", "b", "Bring To Front", "a,c,b"},
        {"acSendToBack", "b", "Send To Back", "b,a,c"},
        {"acBringForward1", "a", "Bring Forward", "b,a,c"},
        {"acSendBack1", "c", "Send Backward", "a,c,b"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Action);
        SelectAndRefresh({QLatin1String(c.Selected)});
        // Compared as a difference, so entries from earlier rows don't matter.
        const int entries = Report->UndoCount();
        Action(c.Action)->trigger();
        EXPECT_EQ(Order(Detail()), QLatin1String(c.After));
        ASSERT_EQ(Report->UndoCount(), entries + 1);
        EXPECT_EQ(UndoGroupMessage(NewestGroup()), QLatin1String(c.GroupName));

        // true undoes, false redoes.
        Window->Areas().Surface->PerformUndoRedo(true);
        EXPECT_EQ(Order(Detail()), QStringLiteral("a,b,c"));
        Window->Areas().Surface->PerformUndoRedo(false);
        EXPECT_EQ(Order(Detail()), QLatin1String(c.After));
        // Undone once more, so the next row starts from "a,b,c" again.
        Window->Areas().Surface->PerformUndoRedo(true);
    }
}

TEST_F(StackingCommandsTest, AStepThatChangesNothingRecordsNothing)
{
    // c is already at the front, so neither command can move it, and not even an empty entry may
    // be recorded.
    SelectAndRefresh({QStringLiteral("c")});
    Action("acBringForward1")->trigger();
    Action("acBringToFront")->trigger();
    EXPECT_EQ(Order(Detail()), QStringLiteral("a,b,c"));
    EXPECT_EQ(Report->UndoCount(), 0);
}

TEST_F(StackingCommandsTest, ASelectionOverTwoBandsRecordsEachBandItChanged)
{
    // The bands are restacked separately: T1 goes to the front of the title, a to the front of the
    // detail band.
    SelectAndRefresh({QStringLiteral("T1"), QStringLiteral("a")});
    Action("acBringToFront")->trigger();
    EXPECT_EQ(Order(Title()), QStringLiteral("T2,T1"));
    EXPECT_EQ(Order(Detail()), QStringLiteral("b,c,a"));
    // Both bands' records sit in one entry, so the single undo below gives both orders back.
    EXPECT_EQ(NewestGroup().count(QLatin1String("<zorder ")), 2);

    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(Order(Title()), QStringLiteral("T1,T2"));
    EXPECT_EQ(Order(Detail()), QStringLiteral("a,b,c"));
}

TEST_F(StackingCommandsTest, ThePositionPaletteSendsTheSelectionToTheBack)
{
    SelectAndRefresh({QStringLiteral("c")});
    // The palette's buttons get their states here; the refresh above covers the actions.
    Window->Areas().Surface->UpdateActionStates(true, false, Report);
    ASSERT_TRUE(Window->Areas().Stacking->tpBringToFront->isEnabled());
    // Cell 1 sends to the back, although the button is named for the other direction: c moves from
    // last to first.
    Window->Areas().Stacking->tpBringToFront->CellButton(1)->click();
    EXPECT_EQ(Order(Detail()), QStringLiteral("c,a,b"));
    // No cell stays chosen after the click, so the palette acts as a command and shows no state.
    EXPECT_EQ(Window->Areas().Stacking->tpBringToFront->SelectedCell(), -1);
}

TEST_F(StackingCommandsTest, TheDialogSortedByXPutsTheLeftmostAtTheBackInOneEntry)
{
    const test::TScopedResponder sortByX([](const TModalRequest &request) -> std::optional<int> {
        auto *form = dynamic_cast<TfrmAdjustZOrder *>(request.Dialog);
        if (!form)
            return mrCancel;
        form->btnSortX->click();
        return mrOk;
    });
    // The action takes no band of its own; the surface's current band is set for it beforehand.
    Window->Areas().Surface->CurrentBand = Detail();
    Action("acZOrder")->trigger();
    // The x positions are 10 for b, 100 for c and 200 for a, and the smallest goes to the back.
    EXPECT_EQ(Order(Detail()), QStringLiteral("b,c,a"));
    ASSERT_EQ(Report->UndoCount(), 1);
    // The entry is compared as a whole: one zorder record with the band's index and the orders
    // before and after, which is what undo and redo work from.
    EXPECT_EQ(NewestGroup(), QStringLiteral("<undogroup message=\"Adjust Z-Order\"><zorder Band=\"%1\" "
                                            "oldorder=\"a,b,c\" neworder=\"b,c,a\"/></undogroup>")
                                 .arg(Report->IndexOfBand(Detail())));
    EXPECT_TRUE(Report->IsModified());
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(Order(Detail()), QStringLiteral("a,b,c"));
}

TEST_F(StackingCommandsTest, TheDialogLeftUnchangedOrCancelledAddsNothing)
{
    for (const bool cancel : {false, true}) {
        const test::TScopedResponder answer([cancel](const TModalRequest &request) -> std::optional<int> {
            auto *form = dynamic_cast<TfrmAdjustZOrder *>(request.Dialog);
            if (!form)
                return mrCancel;
            // Sorting by y would give "a,c,b", so the cancelled run does have a change to throw
            // away. The other run answers OK without touching the order.
            if (cancel)
                form->btnSortY->click();
            return cancel ? mrCancel : mrOk;
        });
        Window->Areas().Stacking->ShowAdjustZOrder(Detail());
        EXPECT_EQ(Order(Detail()), QStringLiteral("a,b,c"));
        EXPECT_EQ(Report->UndoCount(), 0);
    }
}

TEST_F(StackingCommandsTest, SortingByYOrdersByTopThenLeft)
{
    TfrmAdjustZOrder form;
    form.SetElements(Detail()->Elements());
    // false sorts by the vertical position. The tops are 10 for a, 20 for c and 40 for b.
    form.SortByPosition(false);
    QStringList names;
    for (const TReportComponent *element : form.Elements())
        names << element->Name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}));
}

TEST_F(StackingCommandsTest, GroupBindsTheSelectionAndUndoAndRedoSetTheTableAndNumbersExactly)
{
    SelectAndRefresh({QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(Action("acGroup")->isEnabled());
    EXPECT_FALSE(Action("acUngroup")->isEnabled());
    Action("acGroup")->trigger();
    EXPECT_TRUE(Report->IsModified());
    EXPECT_EQ(UndoGroupMessage(NewestGroup()), QStringLiteral("Group"));
    // The number behind each name is the group the element belonged to before, -1 meaning none.
    // This entry is the first in the table, so its members get the group number 0.
    EXPECT_EQ(Report->ElementGroups(), QStringList{QStringLiteral("a=-1,b=-1")});
    EXPECT_EQ(PressSelects("a"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The press has selected one whole group, which can be taken apart but not grouped again.
    EXPECT_FALSE(Action("acGroup")->isEnabled());
    EXPECT_TRUE(Action("acUngroup")->isEnabled());

    Window->Areas().Surface->PerformUndoRedo(true);
    // Undoing the one change also takes back the modified mark.
    EXPECT_FALSE(Report->IsModified());
    EXPECT_TRUE(Report->ElementGroups().isEmpty());
    EXPECT_EQ(Element("a")->ElementGroupId(), -1);
    EXPECT_EQ(Element("b")->ElementGroupId(), -1);
    EXPECT_EQ(PressSelects("a"), QStringList{QStringLiteral("a")});

    Window->Areas().Surface->PerformUndoRedo(false);
    // Redo must give the same number as before, since the number is the group's place in the
    // table.
    EXPECT_EQ(Element("a")->ElementGroupId(), 0);
    EXPECT_EQ(Element("b")->ElementGroupId(), 0);
    EXPECT_EQ(PressSelects("b"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(StackingCommandsTest, UngroupTakesANestedGroupApartOneLevel)
{
    // Builds group 0 from a and b, then group 1 around it and c. The second entry reads
    // "a=0,b=0,c=-1", so it remembers that a and b came from group 0.
    SelectAndRefresh({QStringLiteral("a"), QStringLiteral("b")});
    Window->Areas().Stacking->acGroupExecute();
    SelectAndRefresh({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    Window->Areas().Stacking->acGroupExecute();
    EXPECT_EQ(PressSelects("c"), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    Window->Areas().Surface->UpdateGroupActions();
    ASSERT_TRUE(Action("acUngroup")->isEnabled());
    Action("acUngroup")->trigger();
    EXPECT_EQ(UndoGroupMessage(NewestGroup()), QStringLiteral("Ungroup"));
    // Ungrouping gives the members their remembered numbers back: a returns to group 0, c to none.
    EXPECT_EQ(Element("a")->ElementGroupId(), 0);
    EXPECT_EQ(Element("c")->ElementGroupId(), -1);
    // The removed group leaves an empty entry instead of closing the gap, so the places of other
    // groups in the table don't shift.
    EXPECT_EQ(Report->ElementGroups(), (QStringList{QStringLiteral("a=-1,b=-1"), QString()}));
    EXPECT_EQ(PressSelects("a"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(PressSelects("c"), QStringList{QStringLiteral("c")});

    Window->Areas().Surface->PerformUndoRedo(true);
    // Undo fills the empty entry again, and c is back in group 1.
    EXPECT_EQ(Element("c")->ElementGroupId(), 1);
    EXPECT_EQ(Report->ElementGroups(), (QStringList{QStringLiteral("a=-1,b=-1"), QStringLiteral("a=0,b=0,c=-1")}));
}

} // namespace
