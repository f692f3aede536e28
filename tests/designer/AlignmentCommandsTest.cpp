// The alignment commands driven through the main window: the Alignment
// menu, the palettes and the Align to Band switch on real elements, and what
// they leave in the report's XML and its undo journal.

#include "ReportEditingTest.h"
#include "u_AlignmentCommands.h"
#include "u_DocumentWindows.h"

#include "QvTestMain.h"
#include "u_Alignment.h"
#include "u_ReportBand.h"
#include "u_SurfaceEditing.h"
#include "u_ToolPalette.h"
#include "u_UndoJournal.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Detail: labels A, B and C 10 high at tops 0, 30 and 100; G1, G2 (to be
// grouped), E and D for spacing with a group.
const char *const kSpacingReport = R"(<jasperReport name="Spacing">
<detail><band height="150">
<staticText><reportElement key="A" x="10" y="0" width="60" height="10"/><text><![CDATA[A]]></text></staticText>
<staticText><reportElement key="B" x="80" y="30" width="60" height="10"/><text><![CDATA[B]]></text></staticText>
<staticText><reportElement key="C" x="150" y="100" width="60" height="10"/><text><![CDATA[C]]></text></staticText>
<staticText><reportElement key="G1" x="300" y="20" width="40" height="10"/><text><![CDATA[G1]]></text></staticText>
<staticText><reportElement key="G2" x="310" y="25" width="40" height="10"/><text><![CDATA[G2]]></text></staticText>
<staticText><reportElement key="E" x="400" y="60" width="40" height="10"/><text><![CDATA[E]]></text></staticText>
<staticText><reportElement key="D" x="450" y="100" width="40" height="10"/><text><![CDATA[D]]></text></staticText>
</band></detail>
</jasperReport>)";

// A title of 50 points with label T, a detail of 100 with label B and the
// tall label W.
const char *const kTwoBandsReport = R"(<jasperReport name="Bands">
<title><band height="50">
<staticText><reportElement key="T" x="10" y="5" width="60" height="10"/><text><![CDATA[T]]></text></staticText>
</band></title>
<detail><band height="100">
<staticText><reportElement key="B" x="80" y="30" width="60" height="10"/><text><![CDATA[B]]></text></staticText>
<staticText><reportElement key="W" x="200" y="0" width="20" height="90"/><text><![CDATA[W]]></text></staticText>
</band></detail>
</jasperReport>)";

// Detail: the locked labels K and J, the free labels U, V and W.
const char *const kLockedReport = R"(<jasperReport name="Locked">
<detail><band height="200">
<staticText><reportElement key="K" x="100" y="50" width="60" height="20" lockedInClient="true"/><text><![CDATA[K]]></text></staticText>
<staticText><reportElement key="J" x="200" y="90" width="50" height="15" lockedInClient="true"/><text><![CDATA[J]]></text></staticText>
<staticText><reportElement key="U" x="10" y="10" width="40" height="10"/><text><![CDATA[U]]></text></staticText>
<staticText><reportElement key="V" x="30" y="120" width="80" height="30"/><text><![CDATA[V]]></text></staticText>
<staticText><reportElement key="W" x="300" y="170" width="40" height="10"/><text><![CDATA[W]]></text></staticText>
</band></detail>
</jasperReport>)";

// Each helper goes through the window's own actions, menus and palettes, so a test exercises the
// same route a user takes. Results are then read back from the report's attributes, its undo list
// or the elements themselves.
class AlignmentCommandsTest : public test::TReportEditingTest
{
protected:
    // The item is looked up by object name, which ends in the number of the kind. Renumbering the
    // enum or renaming the items breaks the lookup, which then gives null, and Align would
    // dereference it.
    QAction *MenuItem(TAlignmentKind kind) const
    {
        return Window->Areas().Alignment->groupAlignment->findChild<QAction *>(
            QStringLiteral("miAlignment%1").arg(int(kind)));
    }
    void Align(TAlignmentKind kind) { MenuItem(kind)->trigger(); }
    // Triggering a checkable action flips it, so the switch is triggered only when its state
    // differs from the wanted one. Calling this twice with the same value therefore changes
    // nothing.
    void SetAlignToBand(bool on)
    {
        QAction *stage = Action("acAlignToStage");
        if (stage->isChecked() != on)
            stage->trigger();
    }
    // Gives null when the toolbar holds no palette of that name.
    TToolPalette *Palette(const char *name) const
    {
        return Window->Areas().Alignment->tbAlignment->findChild<TToolPalette *>(QLatin1String(name));
    }
    // Joins the stored tops in the order of the names given, not by position, so an expected
    // string such as "0,50,100" belongs to the names one by one.
    QString Tops(const QStringList &names) const
    {
        QStringList tops;
        for (const QString &name : names)
            tops << Value(name.toUtf8().constData(), "y");
        return tops.join(QLatin1Char(','));
    }
};

TEST_F(AlignmentCommandsTest, SpacingMovesTheMiddleOneInOneGroupAndAnEvenRowRecordsNothing)
{
    Open(kSpacingReport);
    const QStringList abc{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    Select(abc);
    // Marking the report as saved first means the later IsModified check can only be satisfied by
    // the alignment.
    Report->MarkSaved();
    // A ends at 10 and C starts at 100. Without B's own 10 points that leaves 80 free, 40 for each
    // of the two gaps, so B goes to 10 + 40 = 50.
    Align(TAlignmentKind::SpaceVertically);
    EXPECT_EQ(Tops(abc), QStringLiteral("0,50,100"));
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Apply Alignment"));
    EXPECT_TRUE(Report->IsModified());
    EXPECT_EQ(Selection(), abc) << "the selection is attached again, its primary element first";

    // The second run works out the places the elements already have, so it must not leave an empty
    // undo step behind.
    Align(TAlignmentKind::SpaceVertically);
    EXPECT_EQ(Tops(abc), QStringLiteral("0,50,100"));
    EXPECT_EQ(Report->UndoCount(), 1) << "nothing moved, nothing recorded";
}

TEST_F(AlignmentCommandsTest, AnElementGroupCountsAsOneUnitWhenSpacing)
{
    Open(kSpacingReport);
    Report->GroupElements(std::vector<TControl *>{Element("G1"), Element("G2")});
    // Pressing a member selects its whole group.
    Select({QStringLiteral("A"), QStringLiteral("G1"), QStringLiteral("E"), QStringLiteral("D")});
    // Four names were pressed but five elements are held, because G1 brings G2 along.
    ASSERT_EQ(Handle()->GetChildCount(), 5);
    Align(TAlignmentKind::SpaceVertically);
    // Four units over 10..100 with 25 points inside (the group's 15 and E's
    // 10): gaps of 21, the first two placed one further; the group stays.
    EXPECT_EQ(Tops({QStringLiteral("A"), QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("E"),
                    QStringLiteral("D")}),
              QStringLiteral("0,20,25,69,100"));
}

TEST_F(AlignmentCommandsTest, VerticalAlignToBandStoresTheSameTopsAtEveryZoom)
{
    struct TCase
    {
        TAlignmentKind Kind;
        int Zoom;
        const char *Top;
    };
    // The detail band is 100 high and B is 10 high, so the bottom is at 100 - 10 = 90 and the
    // center at (100 - 10) / 2 = 45. The expected numbers are in report units and must not change
    // with the zoom.
    const TCase cases[] = {
        {TAlignmentKind::BottomEdges, 1, "90"},       {TAlignmentKind::BottomEdges, 2, "90"},
        {TAlignmentKind::BottomEdges, 4, "90"},       {TAlignmentKind::HorizontalCenters, 1, "45"},
        {TAlignmentKind::HorizontalCenters, 2, "45"},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(testing::Message() << int(test.Kind) << " at zoom " << test.Zoom);
        Open(kTwoBandsReport, "/t/report.qvr", test.Zoom);
        Select({QStringLiteral("B")});
        SetAlignToBand(true);
        Align(test.Kind);
        EXPECT_EQ(Value("B", "y"), QLatin1String(test.Top));
        // The window is shared by the cases, so the switch is put back before the next report is
        // opened.
        SetAlignToBand(false);
        // The aligned report has unsaved changes. While this responder is in scope it answers
        // every modal request with No, so closing discards them without waiting for a user.
        const test::TScopedResponder discard([](const TModalRequest &) -> std::optional<int> { return mrNo; });
        Window->Areas().Documents->CloseAllDocumentWindows();
        // Lets the events posted by the closing run before the next case opens its report.
        QApplication::processEvents();
    }
}

TEST_F(AlignmentCommandsTest, OverSeveralBandsEachElementReachesItsOwnBandsBottom)
{
    Open(kTwoBandsReport);
    Select({QStringLiteral("T"), QStringLiteral("B")});
    ASSERT_EQ(Handle()->GetParentCount(), 2);
    SetAlignToBand(true);
    // Each label is measured against its own band: T against the title, 50 - 10 = 40, and B
    // against the detail, 100 - 10 = 90. Both moves share one undo step.
    Align(TAlignmentKind::BottomEdges);
    EXPECT_EQ(Value("T", "y"), QStringLiteral("40"));
    EXPECT_EQ(Value("B", "y"), QStringLiteral("90"));
    EXPECT_EQ(Report->UndoCount(), 1);
}

TEST_F(AlignmentCommandsTest, TheBandGrowsToItsResizedElementsWithinTheGroup)
{
    Open(kTwoBandsReport);
    Select({QStringLiteral("W"), QStringLiteral("B")});
    // W is selected first and is the reference, so B becomes 90 high. With its top at 30 it now
    // ends at 120, past the band's 100, and the band has to follow.
    Align(TAlignmentKind::SameHeights);
    TReportBand *detail = Band(sbDetail);
    EXPECT_EQ(Value("B", "height"), QStringLiteral("90"));
    EXPECT_EQ(detail->BandHeight(), 120);
    ASSERT_EQ(Report->UndoCount(), 1);
    // One undo takes back the band's growth along with the new height, since both were recorded as
    // a single step.
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(detail->BandHeight(), 100);
}

TEST_F(AlignmentCommandsTest, EachPaletteCellNamesAndRunsTheOperationOfItsImage)
{
    Open(kSpacingReport);
    // The hints stand in cell order, which ties each cell's number to the operation it runs.
    const struct
    {
        const char *Palette;
        QStringList Hints;
    } palettes[] = {
        {"palAlignHorizontal",
         {QStringLiteral("Align Left Edges"), QStringLiteral("Align Vertical Centers"),
          QStringLiteral("Align Right Edges")}},
        {"palAlignVertical",
         {QStringLiteral("Align Top Edges"), QStringLiteral("Align Horizontal Centers"),
          QStringLiteral("Align Bottom Edges")}},
        {"palAlignResize",
         {QStringLiteral("Same Widths"), QStringLiteral("Same Heights"), QStringLiteral("Same Heights and Widths")}},
        {"palAlignSpace", {QStringLiteral("Space Equally, Vertically"), QStringLiteral("Space Equally, Horizontally")}},
    };
    for (const auto &row : palettes) {
        TToolPalette *palette = Palette(row.Palette);
        ASSERT_NE(palette, nullptr) << row.Palette;
        QStringList hints;
        // The loop ends at the first cell without a button, so a missing or additional cell shows
        // up as a list of another length.
        for (int cell = 0; palette->CellButton(cell); ++cell)
            hints << palette->CellButton(cell)->toolTip();
        EXPECT_EQ(hints, row.Hints) << row.Palette;
    }

    Select({QStringLiteral("A"), QStringLiteral("B")});
    // Cell 0 is Align Top Edges. A is the reference with its top at 0, so B moves from 30 to 0,
    // and the shared action takes on the text of the operation just run.
    Palette("palAlignVertical")->CellButton(0)->click();
    EXPECT_EQ(Tops({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("0,0"));
    EXPECT_EQ(Action("acAlignment")->text(), QStringLiteral("Align Top Edges"));
    EXPECT_FALSE(Palette("palAlignVertical")->CellButton(0)->isChecked()) << "a command stays unchosen";
}

TEST_F(AlignmentCommandsTest, LockedElementsKeepTheirPlaceUnderEveryOperationAndAloneLeaveItOff)
{
    Open(kLockedReport);
    ASSERT_TRUE(Element("K")->Locked());
    ASSERT_TRUE(Element("J")->Locked());
    // OnlyLocked says what to expect: with nothing free in the selection the item is off and no
    // undo step may appear. With at least one free element each operation must record exactly one.
    const struct
    {
        const char *Label;
        QStringList Names;
        bool OnlyLocked;
    } selections[] = {
        {"only locked", {QStringLiteral("K"), QStringLiteral("J")}, true},
        {"locked primary", {QStringLiteral("K"), QStringLiteral("U"), QStringLiteral("V"), QStringLiteral("W")}, false},
        {"locked among others",
         {QStringLiteral("U"), QStringLiteral("K"), QStringLiteral("V"), QStringLiteral("W")},
         false},
    };
    for (const auto &selection : selections) {
        // Runs through the kinds by number, so SpaceHorizontally has to stay the last one for this
        // loop to reach them all.
        for (int kind = 0; kind <= int(TAlignmentKind::SpaceHorizontally); ++kind) {
            for (const bool toBand : {false, true}) {
                // Kinds numbered above BottomEdges are tried with the switch off only.
                if (toBand && kind > int(TAlignmentKind::BottomEdges))
                    continue;
                SCOPED_TRACE(testing::Message()
                             << selection.Label << ", operation " << kind << (toBand ? " to band" : ""));
                SetAlignToBand(toBand);
                Select(selection.Names);
                EXPECT_EQ(MenuItem(TAlignmentKind(kind))->isEnabled(), !selection.OnlyLocked);
                // J is compared as well in the rounds where it is not selected, which shows that
                // elements outside the selection stay put too.
                const QRect k = Element("K")->geometry();
                const QRect j = Element("J")->geometry();
                const int undo = Report->UndoCount();
                // Run as the palettes do, past the menu item's state.
                Action("acAlignment")->setData(kind);
                // The shared action takes the kind from its data. Going through it shows that the
                // locked elements are kept by the operation itself and not merely by a disabled
                // menu item.
                Action("acAlignment")->trigger();
                EXPECT_EQ(Element("K")->geometry(), k);
                EXPECT_EQ(Element("J")->geometry(), j);
                if (selection.OnlyLocked) {
                    EXPECT_EQ(Report->UndoCount(), undo);
                } else {
                    EXPECT_EQ(Report->UndoCount(), undo + 1) << "the free elements are aligned";
                    // Undoing puts the free elements back, so each round starts from the layout of
                    // the report as opened and has something to move again.
                    Window->Areas().Surface->PerformUndoRedo(true);
                }
            }
        }
    }
    // Aligning to the band is offered for a single element, but only when that element is free: K
    // leaves the palette off, U turns it on.
    SetAlignToBand(true);
    Select({QStringLiteral("K")});
    EXPECT_FALSE(Palette("palAlignHorizontal")->isEnabled());
    Select({QStringLiteral("U")});
    EXPECT_TRUE(Palette("palAlignHorizontal")->isEnabled());
}

TEST_F(AlignmentCommandsTest, ALockedPrimaryIsStillTheReferenceAndSpacingPassesOverALockedOneBetween)
{
    Open(kLockedReport);
    Select({QStringLiteral("K"), QStringLiteral("U"), QStringLiteral("V")});
    // K is locked at x 100 and comes first in the selection. It does not move, but its left edge
    // is still the one U and V are brought to.
    Align(TAlignmentKind::LeftEdges);
    EXPECT_EQ(Value("U", "x"), QStringLiteral("100"));
    EXPECT_EQ(Value("V", "x"), QStringLiteral("100"));

    // U and W stay at the ends; V alone lies between them once K is passed
    // over: 20 + (170 - 20 - 30) / 2.
    Select({QStringLiteral("U"), QStringLiteral("K"), QStringLiteral("V"), QStringLiteral("W")});
    Align(TAlignmentKind::SpaceVertically);
    EXPECT_EQ(Tops({QStringLiteral("U"), QStringLiteral("K"), QStringLiteral("V"), QStringLiteral("W")}),
              QStringLiteral("10,50,80,170"));
}

TEST_F(AlignmentCommandsTest, TheSelectionsContextMenuOffersTheAlignmentMenu)
{
    // No report is opened here; the menus are inspected as the window built them.
    const QList<QAction *> items = Window->Areas().Surface->pmStretchHandle->actions();
    // The entry is recognised by its menu object, so a separate menu with the same items would not
    // pass.
    const auto submenu = std::find_if(items.begin(), items.end(), [this](const QAction *item) {
        return item->menu() == Window->Areas().Alignment->groupAlignment;
    });
    ASSERT_NE(submenu, items.end());
    EXPECT_EQ((*submenu)->text(), QStringLiteral("Alig&nment"));
}

TEST_F(AlignmentCommandsTest, TheAlignToBandSwitchOffersTheCommandsForOneElementAtOnce)
{
    Open(kSpacingReport);
    Select({QStringLiteral("B")});
    TToolPalette *horizontal = Palette("palAlignHorizontal");
    // With the switch off, a single element has nothing to be aligned to, so the commands are off.
    EXPECT_FALSE(horizontal->isEnabled());
    EXPECT_FALSE(MenuItem(TAlignmentKind::BottomEdges)->isEnabled());

    SetAlignToBand(true);
    EXPECT_TRUE(horizontal->isEnabled());
    EXPECT_TRUE(MenuItem(TAlignmentKind::BottomEdges)->isEnabled());
    EXPECT_FALSE(MenuItem(TAlignmentKind::SameWidths)->isEnabled()) << "sizing needs two";
    // The first cell is Align Left Edges. Against the band this takes B from x 80 to 0.
    horizontal->CellButton(0)->click();
    EXPECT_EQ(Value("B", "x"), QStringLiteral("0"));

    // Turning the switch off must disable the commands at once, with no new selection in between.
    SetAlignToBand(false);
    EXPECT_FALSE(horizontal->isEnabled());
}

} // namespace
