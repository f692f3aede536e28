// The design surface driven through the main window: presses, drags,
// releases and keys on real elements of an open report, and what they leave
// in the report's XML and its undo journal.

#include "FormMain.h"
#include "Handles.h"
#include "PaintCounter.h"
#include "QvTestMain.h"
#include "ReportEditingTest.h"
#include "Ruler.h"
#include "SurfaceInput.h"
#include "u_AlignmentCommands.h"
#include "u_Localization.h"
#include "u_MeasurementUnit.h"
#include "u_PropertyInspector.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportItemUtils.h"
#include "u_ReportPropertyEditors.h"
#include "u_ReportWriter.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"
#include "u_WizardLaunch.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Title: label A; Detail: labels B and C, field F, line L (top-left to
// bottom-right), page break P and chart G; an empty Summary.
const char *const kSurfaceReport = R"(<jasperReport name="Surface">
<title><band height="60">
<staticText><reportElement key="A" x="100" y="10" width="99" height="20"/><text><![CDATA[Title]]></text></staticText>
</band></title>
<detail><band height="200">
<staticText><reportElement key="B" x="10" y="10" width="100" height="20"/><text><![CDATA[Name]]></text></staticText>
<staticText><reportElement key="C" x="10" y="40" width="100" height="20"/><text><![CDATA[City]]></text></staticText>
<textField><reportElement key="F" x="150" y="10" width="100" height="20"/><textFieldExpression><![CDATA[query.name]]></textFieldExpression></textField>
<line><reportElement key="L" x="10" y="80" width="100" height="40"/></line>
<break><reportElement key="P" x="0" y="150" width="535" height="1"/></break>
<chart><reportElement key="G" x="300" y="60" width="150" height="80"/><chartExpression><![CDATA[Report.GetChartData_0(query, calc, param)]]></chartExpression></chart>
</band></detail>
<summary><band height="40"/></summary>
</jasperReport>)";

// Once an element is selected the handle lies over it. A first click therefore goes to the element
// itself, while later clicks and the keys go to the handle.
class SurfaceEditingTest : public test::TReportEditingTest
{
protected:
    SurfaceEditingTest() : TReportEditingTest(true) {}

    void Open(const char *text = kSurfaceReport, int zoom = 1)
    {
        TReportEditingTest::Open(text, "/t/surface.qvr", zoom);
    }

    // An element is a child widget of its band, so the parent tells where it stands now, also
    // after a drag or an undo. The element must exist, as its pointer is used without a check.
    TReportBand *BandOf(const char *name) const { return dynamic_cast<TReportBand *>(Element(name)->parentWidget()); }
    // The element's own attribute, not one of its children's.
    QString Value(const char *name, const char *attribute) const
    {
        const TXMLAttribute *found = FindElementAttribute(QLatin1String(attribute), Element(name)->Element());
        return found ? found->Value : QString();
    }
    // The chart counter and the numbered charts are shared through the registry. Both are reset
    // before writing, so that numbers left by an earlier write cannot make two snapshots of the
    // same report differ.
    QString ReportXml() const
    {
        SharedRegistry().ChartFunctionCounter = 0;
        SharedRegistry().NumberedCharts.clear();
        QStringList lines;
        WriteReportBody(lines, Report);
        return lines.join(QLatin1Char('\n'));
    }

    // A click on the handle over that point of the element.
    void ClickOnHandle(TReportComponent *element, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The point goes through screen coordinates because the handle and the element have
        // different origins. The move before the click lets the handle see where the pointer
        // stands.
        const QPoint at = Handle()->mapFromGlobal(element->mapToGlobal(element->rect().center()));
        QTest::mouseMove(Handle(), at);
        QTest::mouseClick(Handle(), Qt::LeftButton, modifiers, at);
    }
    // Keys go to the handle whatever is selected, as a press followed by its release, so code that
    // acts on the release runs as well.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Handle(), Qt::Key(key), modifiers);
    }
    // Selects the elements as the author does: a click on the first, Shift
    // and a click on each further one; the double-click time then runs out.
    void Select(const std::vector<const char *> &names)
    {
        // Without this a selection left by an earlier step would stay attached, and the plain
        // first click would not start from nothing.
        Handle()->DetachAll();
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        for (const char *name : names) {
            QTest::mouseClick(Element(name), Qt::LeftButton, modifiers, Element(name)->rect().center());
            modifiers = Qt::ShiftModifier;
        }
        // The timer's handler is called directly instead of waiting for it. Otherwise the next
        // click of the test could count as the second half of a double click.
        Window->Areas().Surface->timerDoubleClickTimer();
    }
};

TEST_F(SurfaceEditingTest, APressSelectsAndAPlainClickKeepsOnlyTheClickedOneWhileModifiersRemoveIt)
{
    Open();
    QTest::mouseClick(Element("B"), Qt::LeftButton, Qt::NoModifier, {5, 5});
    EXPECT_EQ(Selection(), QStringList{QStringLiteral("B")});
    QTest::mouseClick(Element("C"), Qt::LeftButton, Qt::ShiftModifier, {5, 5});
    EXPECT_EQ(Selection(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));

    struct TCase
    {
        Qt::KeyboardModifiers Modifiers;
        QStringList Left;
    };
    // With B and C selected, a plain click on C leaves C alone, while Shift, Ctrl or Alt takes C
    // out and leaves B.
    const TCase cases[] = {{Qt::NoModifier, {QStringLiteral("C")}},
                           {Qt::ShiftModifier, {QStringLiteral("B")}},
                           {Qt::ControlModifier, {QStringLiteral("B")}},
                           {Qt::AltModifier, {QStringLiteral("B")}}};
    for (const TCase &test : cases) {
        // Selected anew for each case, since the click of the case before has changed the
        // selection.
        Select({"B", "C"});
        ClickOnHandle(Element("C"), test.Modifiers);
        EXPECT_EQ(Selection(), test.Left) << int(test.Modifiers);
    }
}

TEST_F(SurfaceEditingTest, ALinePressOffItsDiagonalSelectsNothingAndOnItTheLine)
{
    Open();
    // The line's box is 100 by 40, so at x 90 the diagonal is at y 36 and a press at y 5 is far
    // off it. At x 50 the diagonal is at y 20, exactly where the second press goes.
    QTest::mouseClick(Element("L"), Qt::LeftButton, Qt::NoModifier, {90, 5});
    EXPECT_TRUE(Selection().isEmpty());
    // The press that misses the line still counts for the band beneath it, which becomes the
    // current one.
    EXPECT_EQ(Window->Areas().Surface->CurrentBand, BandOf("L"));
    QTest::mouseClick(Element("L"), Qt::LeftButton, Qt::NoModifier, {50, 20});
    EXPECT_EQ(Selection(), QStringList{QStringLiteral("L")});
}

TEST_F(SurfaceEditingTest, TwoPixelsAreAClickThreeADragThatMovesByPointsAtZoomTwoInOneUndoableGroup)
{
    Open(kSurfaceReport, 2);
    // Two pixels in each direction stay below the drag threshold, so neither the position nor the
    // undo journal may change.
    test::DragWidget(Element("B"), {2, 2});
    EXPECT_EQ(Value("B", "x"), QStringLiteral("10"));
    EXPECT_EQ(Report->UndoCount(), 0);

    Select({"B"});
    // At zoom two, 30 by 10 pixels are 15 by 5 points, so B goes from 10, 10 to 25, 15. Both
    // coordinates belong to one group, and one undo restores them together.
    test::DragWidget(Element("B"), {30, 10});
    EXPECT_EQ(Value("B", "x"), QStringLiteral("25"));
    EXPECT_EQ(Value("B", "y"), QStringLiteral("15"));
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Move Component"));
    Report->Undo();
    EXPECT_EQ(Value("B", "x"), QStringLiteral("10"));
    EXPECT_EQ(Value("B", "y"), QStringLiteral("10"));
}

TEST_F(SurfaceEditingTest, ArrowKeysCommitEachStepAndAnUpPastTheTopIsCorrectedOnRelease)
{
    Open(kSurfaceReport, 2);
    Select({"A"});
    // Each Ctrl+Right moves by one point even at zoom two, so three of them take x from 100 to
    // 103. Each press and release is an undo group of its own.
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Value("A", "x"), QStringLiteral("103"));
    EXPECT_EQ(Report->UndoCount(), 3);

    // Puts the label at the very top of its band without going through the surface, so the next Up
    // would take it above the edge. Selecting it again attaches the handle at the new place.
    Element("A")->SetTop(0);
    Select({"A"});
    Key(Qt::Key_Up, Qt::ControlModifier);
    // Both the widget and the XML are checked, since a correction of only one of them would let
    // the two drift apart.
    EXPECT_GE(Element("A")->Top(), 0);
    EXPECT_GE(Value("A", "y").toInt(), 0);
}

TEST_F(SurfaceEditingTest, DraggingAcrossBandsChangesTheBandAndAPageBreakIsRefusedOnThePageHeader)
{
    Open();
    // A refused break leaves the report, its undo and its redo as they were.
    const QString before = ReportXml();
    TReportBand *pageHeader = Report->GetStandardBand(sbPageHeader);
    ASSERT_NE(pageHeader, nullptr);
    QStringList shown;
    {
        // The answer is in force only for the refused drag. The later drag to the title is an
        // allowed one and needs no answer to a message.
        test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            shown << request.Text;
            return mrOk;
        });
        Select({"P"});
        // DragWidget takes a distance, not a target. The point on the header is therefore mapped
        // into the element's coordinates and the element's centre is taken off it.
        const QPoint toHeader = Element("P")->mapFromGlobal(pageHeader->mapToGlobal(QPoint(20, 2)));
        test::DragWidget(Element("P"), toHeader - Element("P")->rect().center());
    }
    EXPECT_EQ(shown,
              QStringList{QStringLiteral("Page breaks are not allowed on the Page Header or Column Header bands.")});
    EXPECT_EQ(ReportXml(), before);
    EXPECT_EQ(Report->UndoCount(), 0);
    EXPECT_EQ(Report->RedoCount(), 0);
    // The break has to be back on the Detail band, which is found through B because B has not been
    // moved yet.
    EXPECT_EQ(BandOf("P"), BandOf("B"));

    TReportBand *title = BandOf("A");
    Select({"B"});
    const QPoint toTitle = Element("B")->mapFromGlobal(title->mapToGlobal(QPoint(20, 20)));
    test::DragWidget(Element("B"), toTitle - Element("B")->rect().center());
    EXPECT_EQ(BandOf("B"), title);
    ASSERT_EQ(Report->UndoCount(), 1);
    // A move to another band is journalled as a changeBands entry, which the undo needs to put B
    // back under its first parent.
    EXPECT_TRUE(Report->UndoList().first().contains(QLatin1String("<changeBands")));
    Report->Undo();
    EXPECT_EQ(BandOf("B"), BandOf("C"));
}

TEST_F(SurfaceEditingTest, DraggingBelowTheLastBandLandsOnTheLastBandWhichGrowsToHoldIt)
{
    Open();
    TReportBand *last = Report->GetBand(Report->BandCount() - 1);
    QWidget *surface = last->parentWidget();
    // A point 20 pixels under the last band, where no band lies. The check that follows makes sure
    // it is still on the surface, so the release happens there and not outside.
    const QPoint belowLast(last->x() + 20, last->geometry().bottom() + 20);
    ASSERT_LT(belowLast.y(), surface->height());
    // B must start on another band, or the drag would change no band and the journal check would
    // mean nothing.
    ASSERT_NE(BandOf("B"), last);
    // The whole report is kept, not only B, so that the comparison after the undo also covers the
    // height the last band gained.
    const QString detailXml = ReportXml();

    Select({"B"});
    const QPoint to = Element("B")->mapFromGlobal(surface->mapToGlobal(belowLast));
    test::DragWidget(Element("B"), to - Element("B")->rect().center());
    EXPECT_EQ(BandOf("B"), last);
    EXPECT_GT(Element("B")->Top(), 0);
    EXPECT_GE(last->Height(), Element("B")->Top() + Element("B")->Height()) << "the band grows to hold it";
    // The report is open at zoom one, so the top in pixels and the y in points are the same number
    // and can be compared directly.
    EXPECT_EQ(Value("B", "y").toInt(), Element("B")->Top());
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_TRUE(Report->UndoList().first().contains(QLatin1String("<changeBands")));
    Report->Undo();
    EXPECT_EQ(BandOf("B"), BandOf("C"));
    EXPECT_EQ(ReportXml(), detailXml);
}

TEST_F(SurfaceEditingTest, ARefusedReleaseThatRecordedNothingLeavesTheEarlierEditNewest)
{
    Open();
    Select({"B"});
    test::DragWidget(Element("B"), {20, 0});
    ASSERT_EQ(Report->UndoCount(), 1);
    // The whole list is kept, because a count alone would not show one group being replaced by
    // another.
    const QStringList undo = Report->UndoList();
    const QString moved = Value("B", "x");

    // With recording suspended, the refused drag of the break leaves no group of its own. A
    // refusal that simply took back the newest group would then undo the earlier move of B.
    Report->SuspendUndo(true);
    TReportBand *pageHeader = Report->GetStandardBand(sbPageHeader);
    // Answers the refusal's message with OK, so that the drag of the break can finish without
    // anyone at the screen.
    test::TScopedResponder responder([](const TModalRequest &) -> std::optional<int> { return mrOk; });
    Select({"P"});
    const QPoint toHeader = Element("P")->mapFromGlobal(pageHeader->mapToGlobal(QPoint(20, 2)));
    test::DragWidget(Element("P"), toHeader - Element("P")->rect().center());
    Report->SuspendUndo(false);
    EXPECT_EQ(Report->UndoList(), undo);
    EXPECT_EQ(Value("B", "x"), moved);
    // An empty redo list shows that nothing was undone on the way, not even something that was put
    // back afterwards.
    EXPECT_EQ(Report->RedoCount(), 0);
}

TEST_F(SurfaceEditingTest, TabWalksTheElementsOfTheBandsInOrderAndWrapsAround)
{
    const char *const tabReport = R"(<jasperReport name="Tabs">
<title><band height="40"><staticText><reportElement key="A" x="10" y="5" width="50" height="20"/><text>a</text></staticText></band></title>
<detail><band height="60">
<staticText><reportElement key="B" x="10" y="5" width="50" height="20"/><text>b</text></staticText>
<staticText><reportElement key="C" x="70" y="5" width="50" height="20"/><text>c</text></staticText>
</band></detail>
<summary><band height="40"/></summary>
</jasperReport>)";
    Open(tabReport);
    struct TCase
    {
        const char *From;
        bool Backwards;
        const char *To;
    };
    // The order is A in the title, then B and C in the detail. Forward from C wraps to A, and
    // backward from A wraps to C.
    const TCase cases[] = {{"A", false, "B"}, {"B", false, "C"}, {"C", false, "A"}, {"A", true, "C"}, {"C", true, "B"}};
    for (const TCase &test : cases) {
        Select({test.From});
        // Shift+Tab reaches a Qt widget as the Backtab key with Shift still set, so the backward
        // cases send that pair instead of Tab.
        Key(test.Backwards ? Qt::Key_Backtab : Qt::Key_Tab, test.Backwards ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(Selection(), QStringList{QLatin1String(test.To)}) << test.From << test.Backwards;
    }
    // Two selected: only the primary changes.
    Select({"B", "C"});
    Key(Qt::Key_Tab);
    // The same two elements stay selected and only their order turns, from B, C to C, B.
    EXPECT_EQ(Selection(), (QStringList{QStringLiteral("C"), QStringLiteral("B")}));
}

TEST_F(SurfaceEditingTest, TabOnTheLastElementOfTheOnlyBandWithElementsDoesNothing)
{
    Open(R"(<jasperReport name="One"><detail><band height="60">
<staticText><reportElement key="B" x="10" y="5" width="50" height="20"/><text>b</text></staticText>
<staticText><reportElement key="C" x="70" y="5" width="50" height="20"/><text>c</text></staticText>
</band></detail></jasperReport>)");
    // C is the last element and no other band holds any. Unlike in the test before, Tab does not
    // go round to the first element, here B, but leaves C selected.
    Select({"C"});
    Key(Qt::Key_Tab);
    EXPECT_EQ(Selection(), QStringList{QStringLiteral("C")});
}

TEST_F(SurfaceEditingTest, EscapeSelectsTheBandAndDeleteWritesOneGroupThatUndoRestores)
{
    Open();
    Select({"B"});
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Selection().isEmpty());
    EXPECT_EQ(Window->Areas().Surface->CurrentBand, BandOf("B"));
    // Kept now because BandOf looks the band up through the element, which no longer exists after
    // the delete.
    TReportBand *detail = BandOf("B");

    Select({"B", "C"});
    Key(Qt::Key_Delete);
    EXPECT_EQ(Element("B"), nullptr);
    EXPECT_EQ(Element("C"), nullptr);
    // Two elements deleted by one key press make one group, so a single undo has to bring both
    // back.
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Delete Components"));
    EXPECT_EQ(Window->Areas().Surface->CurrentBand, detail);
    EXPECT_TRUE(SharedRegistry().BandSelectedByEscape);
    // The next release on the handle only clears the flag.
    Select({"F"});
    // The release handler is called directly with the handle as its sender. The count staying at
    // one shows that this release recorded no move of F.
    Window->Areas().Surface->shReportMouseUp(Handle(), mbLeft, {}, 5, 5);
    EXPECT_FALSE(SharedRegistry().BandSelectedByEscape);
    EXPECT_EQ(Report->UndoCount(), 1);

    // Nothing is selected before the undo, so Cut being enabled afterwards shows that the undo
    // selected the elements it restored.
    Handle()->DetachAll();
    // True undoes and false redoes. Both go through the surface and not straight to the report,
    // because the selection and the command states are checked too.
    Window->Areas().Surface->PerformUndoRedo(true);
    ASSERT_NE(Element("B"), nullptr);
    ASSERT_NE(Element("C"), nullptr);
    EXPECT_TRUE(Window->Action(QStringLiteral("acCut"))->isEnabled());
    // The redo leaves nothing selected: the commands follow.
    Window->Areas().Surface->PerformUndoRedo(false);
    EXPECT_FALSE(Window->Action(QStringLiteral("acCut"))->isEnabled());
    EXPECT_FALSE(Window->Action(QStringLiteral("acCopy"))->isEnabled());
}

TEST_F(SurfaceEditingTest, EnterFocusesTheInspectorEditorWithItsTextSelected)
{
    Open();
    // A widget reports the focus only while its window is the active one, so the focus checks
    // below need the window activated first.
    QApplication::setActiveWindow(Window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    TVTPropertyTree *inspector = Window->Areas().Inspector->PropertyTree();
    // Every row edits as a line: the rows' own types are not what is tested.
    inspector->OnGetDataType = [](PVirtualNode, TValueDataType &type) { type = vtString; };
    struct TCase
    {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool Focuses;
    };
    // Return and the keypad's Enter both go to the editor, while Return with Shift has to leave
    // the focus on the handle.
    const TCase cases[] = {{Qt::Key_Return, Qt::NoModifier, true},
                           {Qt::Key_Enter, Qt::KeypadModifier, true},
                           {Qt::Key_Return, Qt::ShiftModifier, false}};
    for (const TCase &test : cases) {
        Select({"B"});
        // The author has picked a row of the inspector: its line editor shows
        // a value, not selected.
        TVTPropertyEdit *edit = inspector->MainEdit();
        // Not every row has to show the line editor, so the rows are tried in turn until it
        // appears. If the rows run out first, the check after the loop stops the test.
        for (PVirtualNode row = inspector->GetFirst(); row && edit->isHidden(); row = inspector->GetNext(row)) {
            inspector->SetFocusedNode(row);
            inspector->SetSelected(row, true);
        }
        ASSERT_FALSE(edit->isHidden());
        edit->setText(QStringLiteral("1.25"));
        // Nothing is selected beforehand, so the selected text found later must come from the key
        // press.
        edit->deselect();
        // The case before may have left the focus in the editor, so it is given back to the handle
        // each time. The Shift case relies on finding it there.
        Handle()->setFocus();
        Key(test.Key, test.Modifiers);
        if (!test.Focuses) {
            EXPECT_TRUE(Handle()->hasFocus()) << test.Key;
            continue;
        }
        EXPECT_TRUE(edit->hasFocus()) << test.Key;
        EXPECT_EQ(edit->selectedText(), QStringLiteral("1.25"));
    }
}

TEST_F(SurfaceEditingTest, AHeldDeleteDeletesOnce)
{
    Open();
    TReportBand *detail = BandOf("B");
    Select({"B"});
    // Built by hand because the auto-repeat flag has to be set, which separates a key that is held
    // down from one pressed several times.
    auto send = [this](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, Qt::Key_Delete, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(Handle(), &event);
    };
    send(QEvent::KeyPress, false);
    // A held key arrives as pairs of a release and a press, both marked as repeats. If they were
    // taken as real ones, the delete would run again with nothing selected.
    for (int i = 0; i < 3; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(Element("B"), nullptr);
    EXPECT_EQ(Report->UndoCount(), 1);
    // A second Delete with nothing selected would have chosen the first band.
    EXPECT_EQ(Window->Areas().Surface->CurrentBand, detail);
}

TEST_F(SurfaceEditingTest, DeletingOneOfAGroupedPairAndUndoingItBringsThePairBack)
{
    Open();
    Report->GroupElements(std::vector<TControl *>{Element("B"), Element("C")});
    Select({"B"});
    // Only B was clicked; C comes along because the two are grouped.
    EXPECT_EQ(Selection(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    Handle()->DetachAll();
    Handle()->Attach(Element("B"));
    // C is detached explicitly so that the delete covers B alone, although B still belongs to the
    // pair.
    Handle()->Detach(Element("C"));
    Window->Areas().Surface->acDeleteObjectExecute();
    ASSERT_EQ(Element("B"), nullptr);
    // The group's record names its members, so the deleted element has to leave that text as well
    // as the band.
    EXPECT_FALSE(Report->ElementGroups().first().contains(QLatin1String("B=")));

    Report->Undo();
    ASSERT_NE(Element("B"), nullptr);
    EXPECT_EQ(Element("B")->ElementGroupId(), Element("C")->ElementGroupId());
    Handle()->DetachAll();
    // Equal group ids would also be found if neither element were in a group. The click shows that
    // the pair is really selected together again.
    QTest::mouseClick(Element("B"), Qt::LeftButton, Qt::NoModifier, {5, 5});
    EXPECT_EQ(Selection(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));

    // The redo has to repeat both halves of the delete, removing the element and taking its name
    // out of the group.
    Report->Redo();
    EXPECT_EQ(Element("B"), nullptr);
    EXPECT_FALSE(Report->ElementGroups().first().contains(QLatin1String("B=")));
}

TEST_F(SurfaceEditingTest, LockingTwoRecordsOneGroupAndTheHandleRefusesToMoveThem)
{
    Open();
    Select({"B", "C"});
    QAction *lock = Window->Action(QStringLiteral("acLockUnlock"));
    ASSERT_TRUE(lock->isEnabled());
    lock->trigger();
    // The same action serves both directions, so its text and status tip turn to unlocking once
    // the selection is locked.
    EXPECT_EQ(lock->text(), QStringLiteral("Un&lock"));
    EXPECT_EQ(lock->statusTip(), QStringLiteral("Unlock Controls"));
    EXPECT_EQ(Value("B", "lockedInClient"), QStringLiteral("true"));
    EXPECT_EQ(Value("C", "lockedInClient"), QStringLiteral("true"));
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Lock Controls"));

    // The handle is painted at once, so that its stretch states are those of the locked selection.
    // An empty set means that no grip offers to size it.
    Handle()->repaint();
    EXPECT_EQ(Handle()->StretchStates(), TStretchStates());
    const int x = Element("B")->Left();
    test::DragWidget(Element("B"), {30, 0});
    EXPECT_EQ(Element("B")->Left(), x);
}

TEST_F(SurfaceEditingTest, KeysNeitherMoveNorSizeASelectionThatHoldsALockedElement)
{
    Open();
    // The flag is set directly on C and B stays unlocked, so the second selection below mixes a
    // locked element with a free one.
    Element("C")->SetLockedFlag(true);
    const std::vector<std::vector<const char *>> selections = {{"C"}, {"B", "C"}};
    // With two selections and three key combinations there are six runs. In each, the geometry
    // checks cover place and size, so a key that resizes is caught as well as one that moves.
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ControlModifier}};
    for (const std::vector<const char *> &selection : selections) {
        for (const auto &[key, modifiers] : keys) {
            SCOPED_TRACE(testing::Message() << selection.size() << " selected, key " << key << " with " << modifiers);
            Select(selection);
            const QRect b = Element("B")->geometry();
            const QRect c = Element("C")->geometry();
            // At once, before the handle is painted again.
            Key(key, modifiers);
            EXPECT_EQ(Element("B")->geometry(), b);
            EXPECT_EQ(Element("C")->geometry(), c);
            // The XML is checked beside the widget, since a change written only to the report
            // would not show in the geometry.
            EXPECT_EQ(Value("C", "x"), QStringLiteral("10"));
            EXPECT_EQ(Value("C", "width"), QStringLiteral("100"));
        }
    }
}

TEST_F(SurfaceEditingTest, ADropWhereTwoBandsOverlapGoesToTheBandWithTheLargerTop)
{
    Open();
    TReportBand *detail = BandOf("B");
    int index = 0;
    // Finds the place of the Detail band in the report's order, to reach the band after it. The
    // loop has no end of its own and relies on the band belonging to this report.
    while (Report->GetBand(index) != detail)
        ++index;
    ASSERT_LT(index + 1, Report->BandCount());
    TReportBand *below = Report->GetBand(index + 1);
    ASSERT_NE(below->Splitter(), nullptr);
    // The strip just above the lower band: still the detail's own rectangle,
    // and already the lower band's rectangle raised by its resize bar.
    const QPoint strip(detail->x() + 10, below->y() - 1);
    ASSERT_TRUE(detail->geometry().contains(strip));
    ASSERT_GE(strip.y(), below->y() - below->Splitter()->Height());

    Select({"B"});
    // Here it is the element's top left corner, not its centre, that has to land on the strip, so
    // the distance is taken from that corner in the surface's coordinates.
    const QPoint corner = detail->mapTo(detail->parentWidget(), Element("B")->pos());
    test::DragWidget(Element("B"), strip - corner);
    EXPECT_EQ(BandOf("B"), below);
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_TRUE(Report->UndoList().first().contains(QLatin1String("<changeBands")));
}

TEST_F(SurfaceEditingTest, ADoubleClickNeedsTheSecondReleaseBeforeTheTimerRunsOut)
{
    Open();
    // The timer runs out only when the test says so, however slow the machine.
    Window->Areas().Surface->timerDoubleClick->setInterval(std::chrono::minutes(10));
    int dialogs = 0;
    // Counts each opening of the text editor and answers false, so no text is taken over.
    const test::TScopedResponder textEditor = test::AnswerTextEditor([&](QString &) {
        ++dialogs;
        return false;
    });
    QTest::mouseClick(Element("B"), Qt::LeftButton, Qt::NoModifier, {20, 10});
    ASSERT_TRUE(Window->Areas().Surface->timerDoubleClick->isActive());
    // The first click selects the label and brings the handle over it, so the second click of a
    // real double click lands on the handle, not on the label.
    ClickOnHandle(Element("B"));
    EXPECT_EQ(dialogs, 1);

    Handle()->DetachAll();
    QTest::mouseClick(Element("B"), Qt::LeftButton, Qt::NoModifier, {20, 10});
    // Ends the double-click time by calling the timer's handler, so the next click on the same
    // spot is a single one and the count stays at one.
    Window->Areas().Surface->timerDoubleClickTimer();
    ClickOnHandle(Element("B"));
    EXPECT_EQ(dialogs, 1);

    // A quick double click of the platform on the selected label: once.
    const QPoint at = Handle()->mapFromGlobal(Element("B")->mapToGlobal(QPoint(20, 10)));
    QTest::mouseMove(Handle(), at);
    // The platform's double click brings its own event besides the presses and releases. The count
    // may only go from one to two, so these must not open the editor twice.
    QTest::mouseDClick(Handle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(dialogs, 2);
}

TEST_F(SurfaceEditingTest, AChangedTextIsOneModifyTextGroupAndAnUnchangedOneWritesNothing)
{
    Open();
    // The first pass confirms the text that is already there and the second changes it. Exactly
    // one group after both shows that the unchanged text recorded nothing.
    for (const QString &typed : {QStringLiteral("Name"), QStringLiteral("Surname")}) {
        const test::TScopedResponder textEditor = test::AnswerTextEditor([typed](QString &text) {
            text = typed;
            return true;
        });
        Select({"B"});
        // The double-click handler is called directly with the element as its sender, so this test
        // does not depend on clicks or their timing.
        Window->Areas().Surface->shReportDblClick(Element("B"));
    }
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Modify Text"));
    EXPECT_EQ(FindElementByName(QStringLiteral("text"), Element("B")->Element())->Text, QStringLiteral("Surname"));
    Report->Undo();
    EXPECT_EQ(FindElementByName(QStringLiteral("text"), Element("B")->Element())->Text, QStringLiteral("Name"));
}

TEST_F(SurfaceEditingTest, ADoubleClickOnAFieldEditsItsExpressionAndOnAChartRunsItsWizard)
{
    Open();
    QString shownExpression;
    QString typed = QStringLiteral("query.name");
    const TShowExpressionBuilder previous =
        SetShowExpressionBuilder([&](QString &expression, TXMLAttribute *, const QString &, bool) {
            shownExpression = expression;
            expression = typed;
            return true;
        });
    // Restores the hook on every way out, also when a failed ASSERT leaves the test early.
    // Otherwise later tests would call a function whose captured variables are gone.
    const auto restore = qScopeGuard([&] { SetShowExpressionBuilder(previous); });
    // The report lists no fields: the unknown reference is pointed out.
    test::TScopedResponder responder([](const TModalRequest &) -> std::optional<int> { return mrOk; });
    Select({"F"});
    Window->Areas().Surface->shReportDblClick(Element("F"));
    EXPECT_EQ(shownExpression, QStringLiteral("query.name"));
    EXPECT_EQ(Report->UndoCount(), 0);
    typed = QStringLiteral("1 + 2");
    Window->Areas().Surface->shReportDblClick(Element("F"));
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Modify Text"));

    TReportComponent *launched = nullptr;
    // Replaces the real wizard and notes which chart the registry names while the wizard runs.
    // False is returned as if nothing had been finished.
    Window->Areas().Wizards->WizardRunner = [&](const QString &) {
        launched = SharedRegistry().WizardChart.data();
        return false;
    };
    Select({"G"});
    Window->Areas().Surface->shReportDblClick(Element("G"));
    EXPECT_EQ(launched, Element("G"));
    // The chart is named only for the time of the run; afterwards the registry must no longer
    // point to it.
    EXPECT_EQ(SharedRegistry().WizardChart.data(), nullptr);
}

TEST_F(SurfaceEditingTest, ADoubleClickOnTheRightGripOfALabelFitsItsWidth)
{
    Open();
    Select({"A"});
    const int half = Handle()->HalfHandleSize();
    // A point just inside the handle's right edge at half its height, where the grip for the width
    // lies. The cursor check proves that the grip was hit.
    const QPoint grip(Handle()->width() - half - 1, Handle()->height() / 2);
    QTest::mouseMove(Handle(), grip);
    ASSERT_EQ(Handle()->Cursor(), crSizeWE);
    // Only the handle is passed here, with no position, so the mouse move above has to come first
    // to tell which grip is meant.
    Window->Areas().Surface->shReportDblClick(Handle());
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Update Property"));
    EXPECT_NE(Value("A", "width"), QStringLiteral("99"));
    // The fitted width depends on the font, so no exact value is expected. A text measured as zero
    // would give 4, and anything above that shows that the text was really measured.
    EXPECT_GT(Value("A", "width").toInt(), 4);
}

TEST_F(SurfaceEditingTest, ATitleThatGrowsRecordsOneHeightAndTheLowerBandsKeepTheirElements)
{
    Open();
    Select({"A"});
    // The label is 20 high and goes from y 10 to 45, so it ends at 65 in a band of 60. The title
    // must grow to hold it.
    test::DragWidget(Element("A"), {0, 35});
    EXPECT_EQ(Value("A", "y"), QStringLiteral("45"));
    EXPECT_EQ(BandOf("A"), Report->GetStandardBand(sbTitle));
    ASSERT_EQ(Report->UndoCount(), 1);
    // The growth may be recorded once only, however many steps the drag took, so the group holds a
    // single height entry.
    EXPECT_EQ(Report->UndoList().first().count(QLatin1String("attrib=\"height\"")), 1);
    // An element's y counts from its own band, so B and C keep their values although the Detail
    // band is pushed down on the surface.
    EXPECT_EQ(Value("B", "y"), QStringLiteral("10"));
    EXPECT_EQ(Value("C", "y"), QStringLiteral("40"));
}

TEST(FittedTextWidth, AddsFourPerWholeHundredAndFour)
{
    // The measured width gains 4 for each whole hundred and 4 more. 99 has no whole hundred and
    // gives 103, 100 gives 100 + 4 + 4 = 108, and 250 gives 250 + 8 + 4 = 262.
    const std::pair<int, int> cases[] = {{99, 103}, {100, 108}, {250, 262}, {0, 4}};
    for (const auto &[measured, fitted] : cases)
        EXPECT_EQ(FittedTextWidth(measured), fitted) << measured;
}

TEST_F(SurfaceEditingTest, ActionStatesFollowTheSelection)
{
    // Paste stays off with nothing to paste, whatever a test before left.
    QGuiApplication::clipboard()->clear();
    Open();
    // Set up before the cases: B and C form a group and F is locked. Clicking B alone therefore
    // selects two elements.
    Report->GroupElements(std::vector<TControl *>{Element("B"), Element("C")});
    Element("F")->SetLockedFlag(true);
    struct TCase
    {
        std::vector<const char *> Selected;
        // Cut stands also for copy, delete and bring to front, which are expected to switch
        // together. Horizontal and Resize each stand for one item of the alignment group.
        bool Cut, Horizontal, Resize, Group, Ungroup, Lock, LockChecked;
    };
    // L alone has nothing to be aligned with. L and P share a band and can be grouped, while A and
    // L lie on different bands and can only be aligned and sized. The locked F still allows
    // cutting, but not aligning.
    const TCase cases[] = {
        {{}, false, false, false, false, false, false, false},
        {{"L"}, true, false, false, false, false, true, false},
        {{"L", "P"}, true, true, true, true, false, true, false},
        {{"A", "L"}, true, true, true, false, false, true, false},
        {{"B"}, true, true, true, false, true, true, false},
        {{"F"}, true, false, false, false, false, true, true},
    };
    for (const TCase &test : cases) {
        Handle()->DetachAll();
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        for (const char *name : test.Selected) {
            // The centre also works for the line L, since it lies on the diagonal; a click
            // elsewhere in its box could select nothing.
            QTest::mouseClick(Element(name), Qt::LeftButton, modifiers, Element(name)->rect().center());
            modifiers = Qt::ShiftModifier;
        }
        const std::string label =
            std::to_string(test.Selected.size()) + (test.Selected.empty() ? "" : test.Selected[0]);
        EXPECT_EQ(Window->Action(QStringLiteral("acCut"))->isEnabled(), test.Cut) << label;
        EXPECT_EQ(Window->Action(QStringLiteral("acCopy"))->isEnabled(), test.Cut) << label;
        EXPECT_EQ(Window->Action(QStringLiteral("acDeleteObject"))->isEnabled(), test.Cut) << label;
        EXPECT_FALSE(Window->Action(QStringLiteral("acPaste"))->isEnabled()) << label;
        EXPECT_EQ(Window->Areas()
                      .Alignment->groupAlignment->findChild<QAction *>(QStringLiteral("miAlignment0"))
                      ->isEnabled(),
                  test.Horizontal)
            << label;
        EXPECT_EQ(Window->Areas()
                      .Alignment->groupAlignment->findChild<QAction *>(QStringLiteral("miAlignment6"))
                      ->isEnabled(),
                  test.Resize)
            << label;
        EXPECT_EQ(Window->Action(QStringLiteral("acGroup"))->isEnabled(), test.Group) << label;
        EXPECT_EQ(Window->Action(QStringLiteral("acUngroup"))->isEnabled(), test.Ungroup) << label;
        EXPECT_EQ(Window->Action(QStringLiteral("acBringToFront"))->isEnabled(), test.Cut) << label;
        EXPECT_EQ(Window->Action(QStringLiteral("acLockUnlock"))->isEnabled(), test.Lock) << label;
        EXPECT_EQ(Window->Action(QStringLiteral("acLockUnlock"))->isChecked(), test.LockChecked) << label;
    }
}

TEST_F(SurfaceEditingTest, TheLayersMenuListsTheElementsUnderThePointTopmostFirst)
{
    Open();
    // C is laid exactly over B, so the point used below is inside both. C comes after B in the
    // report and is the upper one, which makes it layer 1.
    Element("C")->SetBounds(Element("B")->Left(), Element("B")->Top(), 100, 20);
    const QPoint global = BandOf("B")->mapToGlobal(Element("B")->pos() + QPoint(5, 5));
    Handle()->DetachAll();
    Handle()->Attach(Element("B"));
    // The menu is filled when it is about to open, from the elements under the given screen point,
    // so this call has to come before its items are read.
    Window->Areas().Surface->pmStretchHandlePopup(global);
    const QList<QAction *> items = Window->Areas().Surface->pmiLayering->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(Window->Areas().Surface->pmiLayering->menuAction()->isVisible());
    EXPECT_TRUE(items[0]->text().startsWith(QLatin1String("Layer 1 - ")));
    EXPECT_TRUE(items[1]->text().startsWith(QLatin1String("Layer 2 - ")));
    items[0]->trigger();
    EXPECT_EQ(Selection(), QStringList{QStringLiteral("C")});
    // The second item reaches B although C covers it completely, which a click at that point could
    // not do.
    items[1]->trigger();
    EXPECT_EQ(Selection(), QStringList{QStringLiteral("B")});
}

TEST_F(SurfaceEditingTest, AFieldDroppedOnTheSelectionLandsOnTheBandOfItsPrimaryElement)
{
    Open();
    Select({"B"});
    TReportBand *target = nullptr;
    QPoint at;
    // Notes the band and the point it is given and creates no element, so the test sees only where
    // the drop was directed.
    Report->OnElementDrop = [&](TQVReport *, TReportBand *band, TEnhancedImage *, int x, int y, const QString &) {
        target = band;
        at = {x, y};
        return nullptr;
    };
    QMimeData data;
    // The drag needs a real field of the report behind it, so one is added and described in the
    // mime data.
    SetReportItemMimeData(data, rkField, Report->GetReportElement(rkField, Report->AddReportElement(rkField)));
    const QPoint point = Handle()->mapFromGlobal(Element("B")->mapToGlobal(QPoint(5, 5)));
    // The events are sent straight to the handle, which covers B and so receives the drop in its
    // place. The enter comes first, as in a real drag, and must be accepted.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Handle(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Handle(), &drop);
    EXPECT_EQ(target, BandOf("B"));
    // The point sent was in the handle's coordinates, but the handler must get it in the band's:
    // B's position plus 5 in each direction.
    EXPECT_EQ(at, Element("B")->pos() + QPoint(5, 5));
}

TEST_F(SurfaceEditingTest, AnAttachWhoseHandlerThrowsLeavesTheReportPainting)
{
    Open();
    // The real handler is kept and put back before the test ends, so that later attaches and the
    // closing of the window do not meet the throwing one.
    const auto attach = Handle()->OnAttach;
    Handle()->OnAttach = [](TControl *) { throw Exception(QStringLiteral("refused")); };
    EXPECT_THROW(Handle()->Attach(Element("B")), Exception);
    Handle()->OnAttach = attach;
    // A widget with updates turned off no longer paints, so an exception on the way must not leave
    // the report in that state.
    EXPECT_TRUE(Report->updatesEnabled());
}

TEST_F(SurfaceEditingTest, AClickRepaintsTheElementsItSelectsAndUnselectsNotTheWholeBand)
{
    Open();
    Select({"B"});
    // Handles the paint events still waiting from the selection, so that the counters installed
    // next see only what the click causes.
    QApplication::processEvents();
    test::TPaintCounter band, other;
    BandOf("C")->installEventFilter(&band);
    Element("F")->installEventFilter(&other);
    QTest::mouseClick(Element("C"), Qt::LeftButton, Qt::NoModifier, Element("C")->rect().center());
    QApplication::processEvents();
    // The area from B to C, widened by 12 pixels on each side to take in the grips that stand out
    // from the elements. F lies to the right of it and must not be painted at all.
    const QRect changed = Element("B")->geometry().united(Element("C")->geometry()).adjusted(-12, -12, 12, 12);
    EXPECT_FALSE(band.Area.isEmpty()) << "the band shows through where the grips moved";
    EXPECT_TRUE(changed.contains(band.Area.boundingRect())) << "nothing of the band beyond the two elements";
    EXPECT_TRUE(other.Area.isEmpty()) << "an element the click did not touch";
}

// A detail band taller than the window, with a label at its foot.
const char *const kFarDownReport = R"(<jasperReport name="Tall">
<detail><band height="1800">
<staticText><reportElement key="D" x="10" y="1700" width="100" height="20"/><text><![CDATA[Foot]]></text></staticText>
</band></detail>
</jasperReport>)";

TEST_F(SurfaceEditingTest, UndoingAMoveLeavesTheViewWhereTheMoveLeftIt)
{
    Open(kFarDownReport);
    // The click is sent straight to the widget, so it works although the label is far below the
    // visible part.
    QTest::mouseClick(Element("D"), Qt::LeftButton, Qt::NoModifier, Element("D")->rect().center());
    Window->Areas().Surface->timerDoubleClickTimer();
    // The arrow key both moves the label and scrolls it into view. The scroll position reached
    // here is what the undo has to leave alone.
    Key(Qt::Key_Right);
    const int shown = Report->VerticalPosition();
    ASSERT_GT(shown, 0) << "the step brings the element into view";
    Window->Areas().Surface->PerformUndoRedo(true);
    // Shows that the undo really took the step back, so an unchanged view is not merely the result
    // of nothing having happened.
    EXPECT_EQ(Value("D", "x"), QStringLiteral("10"));
    EXPECT_EQ(Report->VerticalPosition(), shown);
}

TEST_F(SurfaceEditingTest, TheRulerMarksFollowADragWhileItRunsAndAfterTheDropAndAGripResize)
{
    Open();
    Select({"B"});
    // The report has one horizontal ruler, while each band has a vertical one of its own, so the
    // second is taken from B's band.
    const TRuler *across = Report->HorizontalRuler();
    const TRuler *down = BandOf("B")->Ruler();
    // The marks span the selection, in the band's pixels: they follow the
    // selection's place and size from where they stood at first.
    const QRect before = Element("B")->geometry();
    const QRect marked(across->SelectionStart(), down->SelectionStart(), across->SelectionLength(),
                       down->SelectionLength());
    ASSERT_EQ(marked.topLeft(), before.topLeft());
    // Positions are compared directly, but lengths only by how much they changed, so the marks
    // need not be exactly as long as the element. A resize by 40 pixels must lengthen them by 40.
    const auto expectMarks = [&](QRect shown, const char *when) {
        EXPECT_EQ(across->SelectionStart(), shown.left()) << when;
        EXPECT_EQ(across->SelectionLength(), marked.width() + shown.width() - before.width()) << when;
        EXPECT_EQ(down->SelectionStart(), shown.top()) << when;
        EXPECT_EQ(down->SelectionLength(), marked.height() + shown.height() - before.height()) << when;
    };

    // A drag, the button still held, then released.
    QWidget *element = Element("B");
    const QPoint start = element->rect().center();
    QTest::mousePress(element, Qt::LeftButton, Qt::NoModifier, start);
    // The first move stays at the starting point, the next goes half the way and the last the
    // whole way, so the drag passes through its start and its steps like a real one.
    for (const QPoint at : {start, start + QPoint(15, 5), start + QPoint(30, 10)}) {
        // The event is built by hand to name the left button as held, which is what makes a move
        // part of a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), element->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(element, &move);
    }
    // Checked before the release: the marks must already show the new place while the button is
    // still down.
    expectMarks(before.translated(30, 10), "while dragging");
    QTest::mouseRelease(element, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 10));
    ASSERT_EQ(Element("B")->geometry(), before.translated(30, 10));
    expectMarks(Element("B")->geometry(), "after the drop");

    // The right grip pulled 40 pixels further.
    const QRect moved = Element("B")->geometry();
    // Aims at the right grip, a quarter of a handle's size inside the edge and at half the height,
    // so the pull changes only the width.
    const QPoint grip(Handle()->width() - 1 - Handle()->HalfHandleSize() / 2, Handle()->height() / 2);
    QTest::mouseMove(Handle(), grip);
    QTest::mousePress(Handle(), Qt::LeftButton, Qt::NoModifier, grip);
    for (const QPoint at : {grip, grip + QPoint(20, 0), grip + QPoint(40, 0)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), Handle()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Handle(), &move);
    }
    // Taken while the button is still down, to be compared with the marks after the release. A
    // jump on release would show up as a difference.
    const QRect sizing(across->SelectionStart(), down->SelectionStart(), across->SelectionLength(),
                       down->SelectionLength());
    QTest::mouseRelease(Handle(), Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 0));
    const QRect sized = Element("B")->geometry();
    ASSERT_EQ(sized.topLeft(), moved.topLeft());
    // Only a lower limit is asked for, since the release may end a little wider than the pull; the
    // marks are then checked against the size it really got.
    ASSERT_GE(sized.width(), moved.width() + 40);
    expectMarks(sized, "after the resize");
    EXPECT_EQ(sizing, QRect(across->SelectionStart(), down->SelectionStart(), across->SelectionLength(),
                            down->SelectionLength()))
        << "while sizing the marks stood where the release left them";
}

// A detail band taller than the window: label T taller than the view, label
// S small, far below it.
const char *const kTallSelectionReport = R"(<jasperReport name="Tall">
<detail><band height="3000">
<staticText><reportElement key="T" x="10" y="100" width="100" height="1500"/><text><![CDATA[Tall]]></text></staticText>
<staticText><reportElement key="S" x="10" y="2500" width="100" height="20"/><text><![CDATA[Small]]></text></staticText>
</band></detail>
</jasperReport>)";

TEST_F(SurfaceEditingTest, ArrowKeysScrollOnlyAsFarAsTheLeadingEdgeOfTheMovedSelectionNeeds)
{
    Open(kTallSelectionReport);
    auto *scroller = Report->findChild<QScrollArea *>();
    ASSERT_NE(scroller, nullptr);
    QScrollBar *bar = scroller->verticalScrollBar();
    const int view = scroller->viewport()->height();
    ASSERT_LT(view, 1500) << "the label is taller than the view";
    // The selection's top and bottom with its grips, in the scrolled
    // surface's pixels.
    const auto edges = [&] {
        // Measured on the scrolled surface and not in the window, so scrolling alone does not
        // change the edges and only a move of the selection does.
        const QPoint top = Handle()->mapTo(scroller->widget(), QPoint(0, 0));
        return std::pair{top.y(), top.y() + Handle()->height() - 1};
    };
    QTest::mouseClick(Element("T"), Qt::LeftButton, Qt::NoModifier, {5, 5});
    Window->Areas().Surface->timerDoubleClickTimer();
    ASSERT_EQ(Selection(), QStringList{QStringLiteral("T")});

    // In sight at the top with its foot below the view: the view stays.
    bar->setValue(0);
    // The four steps cancel each other, so the label ends where it began. In every direction a
    // part of it stays in view, which must be enough to keep the view still.
    for (int key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
        Key(key);
        EXPECT_EQ(bar->value(), 0) << key;
    }
    // The view over its middle, neither edge in sight: the view stays.
    bar->setValue(edges().first + 400);
    const int middle = bar->value();
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    EXPECT_EQ(bar->value(), middle);

    // Its foot just in sight at the bottom of the view: Down keeps the foot
    // in sight by scrolling as far as it moved.
    bar->setValue(edges().second - view + 1);
    const int footShown = bar->value();
    const int footBefore = edges().second;
    Key(Qt::Key_Down);
    // The step is measured and not assumed, so the test holds for whatever distance one key press
    // moves the selection.
    const int stepped = edges().second - footBefore;
    ASSERT_GT(stepped, 0);
    EXPECT_EQ(bar->value(), footShown + stepped);
    // Its top just in sight: Up scrolls as far as the top moved.
    bar->setValue(edges().first);
    const int topShown = bar->value();
    const int topBefore = edges().first;
    Key(Qt::Key_Up);
    // The top's old position less its new one is how far it moved up, and the bar must go back by
    // just as much.
    EXPECT_EQ(bar->value(), topShown - (topBefore - edges().first));

    // A selection out of sight comes just into sight by its leading edge.
    bar->setValue(0);
    Handle()->DetachAll();
    // Attached directly, since a click is not needed to select an element that is far out of
    // sight. The focus is then given to the handle, which takes the key.
    Handle()->Attach(Element("S"));
    Handle()->setFocus();
    Key(Qt::Key_Down);
    // Moving down, the leading edge is the bottom, so the view stops as soon as the foot of S is
    // its last row and goes no further.
    EXPECT_EQ(bar->value(), edges().second - view + 1);
}

TEST_F(SurfaceEditingTest, AChartWhosePictureHasNotComeShowsWhatItIs)
{
    Open();
    auto *chart = qobject_cast<TReportGraph *>(Element("G"));
    ASSERT_NE(chart, nullptr);
    // No chart server answers this run.
    chart->RefreshPicture();
    EXPECT_TRUE(chart->DrawCaption());
    EXPECT_FALSE(chart->Caption().isEmpty());
    // Its face holds dark strokes, not only the white ground.
    const QImage face = chart->grab().toImage();
    int dark = 0;
    // Two pixels on each side are left out so that a border does not count as writing. Each pixel
    // darker than half adds one, and more than 20 are needed for a caption.
    for (int y = 2; y < face.height() - 2; ++y)
        for (int x = 2; x < face.width() - 2; ++x)
            dark += qGray(face.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);
}

} // namespace
