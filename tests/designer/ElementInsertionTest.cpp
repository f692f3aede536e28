// Making elements in the main window: tools clicked and dragged on a band,
// the Insert commands and their refusals, the field chooser, the quick
// fields, the rubber band's picking and the page-break toggles.

#include "DragSelect.h"
#include "FormMain.h"
#include "FormQVItemChooser.h"
#include "Handles.h"
#include "QvTestMain.h"
#include "ReportEditingTest.h"
#include "SurfaceInput.h"
#include "u_ElementInsertion.h"
#include "u_Localization.h"
#include "u_MeasurementUnit.h"
#include "u_Modal.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportHelpers.h"
#include "u_ReportItemUtils.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_ToolPalette.h"
#include "u_UndoJournal.h"
#include "u_WizardLaunch.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Title: label A; an empty Page Header; Detail: label B and line L from
// top-left to bottom-right; one field, one calculated field, one parameter.
const char *const kInsertReport = R"(<jasperReport name="Insert">
<parameter name="Region" class="java.lang.String"/>
<field name="Amount" class="java.lang.Double"/>
<variable name="Total" class="java.lang.Double"/>
<title><band height="60">
<staticText><reportElement key="A" x="100" y="10" width="99" height="20"/><text><![CDATA[Title]]></text></staticText>
</band></title>
<pageHeader><band height="30"/></pageHeader>
<detail><band height="200">
<staticText><reportElement key="B" x="10" y="10" width="100" height="20"/><text><![CDATA[Name]]></text></staticText>
<line><reportElement key="L" x="200" y="80" width="100" height="40"/></line>
</band></detail>
</jasperReport>)";

// Declares no field, variable or parameter, so a field insertion has no name of the report's own
// to offer, and its band starts empty so the tests can count elements from zero.
const char *const kBareReport = R"(<jasperReport name="Bare">
<detail><band height="200"/></detail>
</jasperReport>)";

// Tests drive the window through its actions and through mouse events sent to the band widgets,
// then compare three views of the result: the element widget, the XML behind it and the undo list.
class ElementInsertionTest : public test::TReportEditingTest
{
protected:
    ElementInsertionTest() : TReportEditingTest(true) {}

    void SetUp() override
    {
        TReportEditingTest::SetUp();
        // Every wizard request is answered with false at once, so none can open and hold up a
        // test. The base SetUp goes first because this line reaches through Window.
        Window->Areas().Wizards->WizardRunner = [](const QString &) { return false; };
    }

    // Hides the base Open to supply a report text and a fixed path. At the default zoom of 1 a
    // widget pixel equals one report unit, so tests can compare positions with attributes
    // directly; at zoom 2 pixel 6 is stored as 3.
    void Open(const char *text = kInsertReport, int zoom = 1) { TReportEditingTest::Open(text, "/t/insert.qvr", zoom); }

    TReportComponent *Selected() const { return dynamic_cast<TReportComponent *>(Handle()->GetChild(0)); }
    // Reads the XML behind the element, not the widget, so a test can tell whether a change
    // reached the document. A missing attribute and an empty one both come back as an empty
    // string.
    QString Attribute(const TReportComponent *element, const char *name) const
    {
        const TXMLAttribute *found = FindElementAttribute(QLatin1String(name), element->Element());
        return found ? found->Value : QString();
    }
    // Works like Attribute for the text of a child element, such as the expression of a text
    // field; a missing child also gives an empty string.
    QString ChildText(const TReportComponent *element, const char *name) const
    {
        const TXMLElement *found = FindElementByName(QLatin1String(name), element->Element());
        return found ? found->Text : QString();
    }

    // Presses at `from` on the widget, moves to `to` and releases there.
    static void Drag(QWidget *widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(widget, Qt::LeftButton, modifiers, from);
        // Goes in thirds, so the widget sees movement before the release. From (300, 100) to (304,
        // 140) the moves land on (301, 113), (303, 127) and (304, 140), the last one being the
        // release point.
        for (int step = 1; step <= 3; ++step) {
            const QPoint at = from + (to - from) * step / 3;
            // Built by hand because QTest::mouseMove takes neither buttons nor modifiers. A move
            // has no button of its own, hence NoButton, but the left one must be among those held
            // or the move would not count as part of a drag.
            QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::LeftButton, modifiers);
            QApplication::sendEvent(widget, &move);
        }
        QTest::mouseRelease(widget, Qt::LeftButton, modifiers, to);
    }

    void ChooseTool(const char *name) { Action(name)->trigger(); }
};

// Answers every modal with Cancel and keeps what was asked.
struct TModalLog
{
    QStringList Texts;
    // Declared after Texts so that it is destroyed first and cannot append to a list that is gone.
    // The lambda holds this, so a copy of the struct would still write into the original.
    test::TScopedResponder Responder{[this](const TModalRequest &request) -> std::optional<int> {
        Texts << request.Text;
        return mrCancel;
    }};
};

TEST_F(ElementInsertionTest, TheToolboxListsItsEntriesInOrderAndMarksTheChosenOne)
{
    QStringList names;
    QList<int> kinds;
    for (const TEnhancedImage *entry : Window->Areas().Insertion->ToolboxItems) {
        names << entry->toolTip();
        kinds << entry->Tag;
    }
    // The display order is not the order of the kinds held in Tag: Field stands fourth but has
    // kind 5, and Rectangle stands fifth with kind 2. Code that takes a position for a kind would
    // choose the wrong tool.
    EXPECT_EQ(names, (QStringList{"Select Pointer", "Image", "Label", "Field", "Rectangle", "Line", "Ellipse",
                                  "Subreport", "Chart", "Page Break"}));
    EXPECT_EQ(kinds, (QList<int>{0, 1, 3, 5, 2, 6, 4, 7, 8, 9}));
    EXPECT_EQ(SharedRegistry().ToolboxLabelItem->Tag, 3);
    EXPECT_EQ(SharedRegistry().ToolboxFieldItem->Tag, 5);
    EXPECT_EQ(SharedRegistry().ToolboxImageItem->Tag, 1);

    EXPECT_EQ(Window->Areas().Insertion->imgSelected->Tag, 0);
    // ToolboxItem looks up by kind, not by position: 6 gives Line, while the entry at index 6 of
    // ToolboxItems is Ellipse.
    Window->Areas().Insertion->SelectToolboxItem(Window->Areas().Insertion->ToolboxItem(6), mbLeft);
    EXPECT_EQ(Window->Areas().Insertion->imgSelected->Tag, 6);
    EXPECT_TRUE(Action("acToolLine")->isChecked());
    // The palette's cells stand for kinds 1 onwards.
    Window->Areas().Insertion->palToolbox->OnCellClick(Window->Areas().Insertion->palToolbox, 1);
    // Cell 1 is kind 2, one more than the cell's number, and a click on it must move both the
    // checked action and the mark in the toolbox.
    EXPECT_TRUE(Action("acToolRectangle")->isChecked());
    EXPECT_EQ(Window->Areas().Insertion->imgSelected->Tag, 2);
    // The select pointer is kind 0 and has no cell in the palette, so choosing it has to clear the
    // palette's selection, which then reads -1.
    Window->Areas().Insertion->SelectToolboxItem(Window->Areas().Insertion->ToolboxItem(0), mbLeft);
    EXPECT_EQ(Window->Areas().Insertion->palToolbox->SelectedCell(), -1);
}

// The entries and the chosen one's mark follow the width of the Toolbox
// panel, the selection tool's entry above the others too.
TEST_F(ElementInsertionTest, TheToolboxEntriesFollowTheWidthOfTheirPanel)
{
    const TElementInsertion &insertion = *Window->Areas().Insertion;
    QDockWidget *panel = Window->Areas().Insertion->dpToolbox;
    // A floating panel can be resized by itself, without the main window's dock layout deciding
    // its width.
    panel->setFloating(true);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Lets the resize and the layout it causes be processed before reading, as the widths would
    // otherwise still be the old ones. The width of the chosen one's mark is put last in the list.
    auto widths = [&insertion](int panelWidth, QDockWidget *shown) {
        shown->resize(panelWidth, 600);
        QApplication::processEvents();
        QList<int> found;
        for (const TEnhancedImage *entry : insertion.ToolboxItems)
            found << entry->Width();
        found << insertion.imgSelected->Width();
        return found;
    };
    const QList<int> wide = widths(320, panel);
    const QList<int> narrow = widths(220, panel);
    ASSERT_EQ(wide.size(), narrow.size());
    // Compares differences, not widths, so margins do not matter: the panel shrinks from 320 to
    // 220, and each entry has to lose exactly those 100 pixels.
    for (qsizetype i = 0; i < wide.size(); ++i)
        EXPECT_EQ(wide[i] - narrow[i], 100) << i;
}

TEST_F(ElementInsertionTest, EachToolClickedOnABandMakesItsElementInOneGroupAndChoosesSelectAgain)
{
    Open();
    struct TCase
    {
        const char *Tool;
        const char *ClassName;
        const char *Text;
    };
    // The field tool acToolText is left out because it asks for a name or an expression first;
    // other tests cover it.
    const TCase cases[] = {
        {"acToolImage", "TReportImage", "Choose Image Location"},
        {"acToolRectangle", "TReportRectangle", "New Rectangle"},
        {"acToolStaticText", "TReportStaticText", "New Label"},
        {"acToolElipse", "TReportEllipse", "New Ellipse"},
        {"acToolLine", "TReportLine", "New Line"},
        {"acToolSubReport", "TReportSubReport", "New Subreport"},
        {"acToolGraph", "TReportGraph", "New Chart"},
        {"acToolPageBreak", "TReportPageBreak", "New Page Break"},
    };
    TReportBand *detail = Band(sbDetail);
    for (const TCase &test : cases) {
        // Cancels whatever a tool may ask in this round. The element is expected all the same,
        // with its placeholder caption.
        const TModalLog modals;
        const int undoBefore = Report->UndoCount();
        const size_t before = detail->Elements().size();
        ChooseTool(test.Tool);
        // The same point serves for all tools although earlier elements already lie there: the
        // event is sent straight to the band widget, so an element on top does not catch it.
        QTest::mouseClick(detail, Qt::LeftButton, Qt::NoModifier, {300, 150});
        ASSERT_EQ(detail->Elements().size(), before + 1) << test.Tool;
        const TReportComponent *made = detail->Elements().back();
        EXPECT_EQ(made->ClassName(), QLatin1String(test.ClassName)) << test.Tool;
        EXPECT_EQ(made->Caption(), QLatin1String(test.Text)) << test.Tool;
        // Making the element and setting it up must end in a single undo step, or one Undo would
        // leave a half-made element behind.
        EXPECT_EQ(Report->UndoCount(), undoBefore + 1) << test.Tool;
        EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Add Component")) << test.Tool;
        EXPECT_TRUE(Action("acToolSelection")->isChecked()) << test.Tool;
        EXPECT_EQ(Window->Areas().Insertion->imgSelected->Tag, 0) << test.Tool;
    }
}

TEST_F(ElementInsertionTest, DrawingKeepsSmallSizesAndGivesLinesTheirDirection)
{
    Open();
    TReportBand *detail = Band(sbDetail);
    const TModalLog modals;
    ChooseTool("acToolRectangle");
    QTest::mouseClick(detail, Qt::LeftButton, Qt::NoModifier, {300, 20});
    // A click without a drag gives the default size, which is measured here so that the next check
    // needs no fixed number.
    const int defaultWidth = detail->Elements().back()->Width();

    ChooseTool("acToolRectangle");
    // Width and height are judged apart: the drag spans 4 by 40, so the width is too small and
    // falls back to the default while the height of 40 is kept.
    Drag(detail, {300, 100}, {304, 140});
    const TReportComponent *drawn = detail->Elements().back();
    EXPECT_EQ(drawn->Width(), defaultWidth);
    EXPECT_EQ(drawn->Height(), 40);
    EXPECT_EQ(Attribute(drawn, "height"), QStringLiteral("40"));

    struct TCase
    {
        QPoint From;
        QPoint To;
        TGPShapeType Shape;
    };
    // The direction depends on the slope, not on where the drag began. The first drag goes from
    // bottom right to top left, which is still a line falling from left to right; the second
    // rises. Both span x 400 to 450 and y 110 to 150, hence the same 50 by 40 box.
    const TCase lines[] = {{{450, 150}, {400, 110}, gstLineTopDown}, {{400, 150}, {450, 110}, gstLineBottomUp}};
    for (const TCase &test : lines) {
        ChooseTool("acToolLine");
        Drag(detail, test.From, test.To);
        const auto *line = qobject_cast<TReportLine *>(detail->Elements().back());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Shape(), test.Shape);
        EXPECT_EQ(line->geometry(), QRect(QPoint(400, 110), QSize(50, 40)));
    }
}

TEST_F(ElementInsertionTest, AtZoomTwoANewElementMovesBackToEvenPixelsAndAPressSelectsIt)
{
    Open(kInsertReport, 2);
    TReportBand *detail = Band(sbDetail);
    const TModalLog modals;
    ChooseTool("acToolStaticText");
    // At zoom 2 an odd pixel has no whole report unit, so (7, 9) moves back to (6, 8) and is
    // stored as 3 and 4. Without that step the widget and the XML would disagree about the
    // position.
    QTest::mouseClick(detail, Qt::LeftButton, Qt::NoModifier, {7, 9});
    TReportComponent *label = detail->Elements().back();
    EXPECT_EQ(label->pos(), QPoint(6, 8));
    EXPECT_EQ(Attribute(label, "x"), QStringLiteral("3"));
    EXPECT_EQ(Attribute(label, "y"), QStringLiteral("4"));

    // The new element has the element handlers: a press on it selects it.
    Handle()->DetachAll();
    // Selects B first, so that finding the label selected afterwards can only come from the press
    // on it and not from its insertion.
    QTest::mouseClick(Element("B"), Qt::LeftButton, Qt::NoModifier, {5, 5});
    ASSERT_EQ(Selection(), QStringList{QStringLiteral("B")});
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, {5, 5});
    EXPECT_EQ(Selection(), QStringList{label->Name()});
}

TEST_F(ElementInsertionTest, InsertRefusesWithoutABandAndPageBreaksOnThePageHeader)
{
    Open();
    const TModalLog modals;
    // With no current band the command has nowhere to put the label, so it must tell the user and
    // stop.
    Window->Areas().Surface->CurrentBand = nullptr;
    Action("acInsertLabel")->trigger();
    EXPECT_EQ(modals.Texts, QStringList{QStringLiteral("Please select a band to insert an item into.")});

    TReportBand *header = Band(sbPageHeader);
    Window->Areas().Surface->CurrentBand = header;
    Action("acInsertPageBreak")->trigger();
    EXPECT_TRUE(header->Elements().empty());
    // Counts for both refusals: neither the missing band nor the forbidden page break may leave an
    // empty group in the undo list.
    EXPECT_EQ(Report->UndoCount(), 0);
    EXPECT_EQ(modals.Texts.last(),
              QStringLiteral("Page breaks are not allowed on the Page Header or Column Header bands."));

    // Insert places the element at the context point, else at 0, 10.
    Window->Areas().Surface->CurrentBand = Band(sbDetail);
    Action("acInsertRectangle")->trigger();
    // No context menu was opened here, so there is no context point and the fallback position
    // applies.
    EXPECT_EQ(Band(sbDetail)->Elements().back()->pos(), QPoint(0, 10));
    EXPECT_EQ(Report->UndoCount(), 1);
}

// Answers the item chooser: keeps its title and list, picks the row and
// gives the answer; any other modal is cancelled.
struct TChooserAnswer
{
    // Row and Answer may be changed between two commands; the responder reads them each time a
    // chooser opens.
    int Row = 0;
    int Answer = mrCancel;
    QString Title;
    QStringList Offered;
    // Counts the modals that were not the chooser, which is how tests notice that the expression
    // editor opened or stayed away.
    int Others = 0;
    test::TScopedResponder Responder{[this](const TModalRequest &request) -> std::optional<int> {
        auto *chooser = qobject_cast<TfrmQVItemChooser *>(request.Dialog);
        if (!chooser) {
            ++Others;
            return mrCancel;
        }
        Title = chooser->windowTitle();
        Offered.clear();
        for (int i = 0; i < chooser->lbItems->count(); ++i)
            Offered << chooser->lbItems->item(i)->text();
        // The row is chosen even when the answer is mrCancel, so a cancelled chooser still has a
        // current name and the test shows that the answer alone decides.
        chooser->lbItems->setCurrentRow(Row);
        return Answer;
    }};
};

TEST_F(ElementInsertionTest, TheFieldChooserListsTheReportsNamesAndItsCancelMakesNothing)
{
    Open();
    TChooserAnswer chooser;
    // Row 0 is the entry for a typed expression, so row 1 is the first real name, query.Amount.
    chooser.Row = 1;
    Window->Areas().Surface->CurrentBand = Band(sbDetail);
    const size_t before = Band(sbDetail)->Elements().size();
    Action("acInsertField")->trigger();
    EXPECT_EQ(Band(sbDetail)->Elements().size(), before);
    EXPECT_TRUE(Action("acToolSelection")->isChecked());
    EXPECT_EQ(chooser.Title, QStringLiteral("Add Field"));
    // Guards the indexed reads below. The expected order is the manual entry, then query names,
    // calc names with the report's own variable ahead of the built-in ones, and param names at the
    // end.
    ASSERT_GE(chooser.Offered.size(), 4);
    EXPECT_EQ(chooser.Offered.first(), QStringLiteral("Manually entered Expression"));
    EXPECT_EQ(chooser.Offered[1], QStringLiteral("query.Amount"));
    EXPECT_EQ(chooser.Offered[2], QStringLiteral("calc.Total"));
    EXPECT_TRUE(chooser.Offered.contains(QStringLiteral("calc.PAGE_NUMBER")));
    EXPECT_EQ(chooser.Offered.last(), QStringLiteral("param.Region"));

    chooser.Answer = mrOk;
    Window->Areas().Surface->CurrentBand = Band(sbDetail);
    Action("acInsertField")->trigger();
    ASSERT_EQ(Band(sbDetail)->Elements().size(), before + 1);
    EXPECT_EQ(ChildText(Band(sbDetail)->Elements().back(), "textFieldExpression"), QStringLiteral("query.Amount"));
    EXPECT_EQ(chooser.Others, 0);
}

TEST_F(ElementInsertionTest, AFieldDroppedFromThePanelIsProposedByTheChooserAndLandsWhereItWasDropped)
{
    Open();
    TReportBand *detail = Band(sbDetail);
    QMimeData dragged;
    // Puts the report's first field, Amount, into the MIME data, so the drop can be sent without
    // the panel itself.
    SetReportItemMimeData(dragged, rkField, Report->GetReportElement(rkField, 0));
    // The author confirms what the chooser proposes, then picks another name.
    struct TCase
    {
        QPoint At;
        QString Picked;
        QString Expression;
    };
    // An empty Picked accepts the proposal. The second case picks another name, and the expression
    // must follow that choice and not the field that was dragged.
    const TCase cases[] = {{{320, 140}, QString(), QStringLiteral("query.Amount")},
                           {{120, 60}, QStringLiteral("param.Region"), QStringLiteral("param.Region")}};
    for (const TCase &drop : cases) {
        SCOPED_TRACE(drop.Expression.toStdString());
        QString proposed;
        int others = 0;
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto *chooser = qobject_cast<TfrmQVItemChooser *>(request.Dialog);
            if (!chooser) {
                ++others;
                return mrCancel;
            }
            // Read before the selection is changed below, since afterwards the proposal could no
            // longer be seen.
            proposed = chooser->lbItems->currentItem() ? chooser->lbItems->currentItem()->text() : QString();
            if (!drop.Picked.isEmpty())
                chooser->lbItems->setCurrentItem(chooser->lbItems->findItems(drop.Picked, Qt::MatchExactly).value(0));
            return mrOk;
        });
        // A copy, not a reference, because the drop adds to the band's own list and the old
        // elements are needed for the overlap check.
        const std::vector<TReportComponent *> before = detail->Elements();
        // As in a real drag, the band has to accept the enter event before the drop is sent.
        QDragEnterEvent enter(drop.At, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(detail, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent release(QPointF(drop.At), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(detail, &release);

        EXPECT_EQ(proposed, QStringLiteral("query.Amount"));
        EXPECT_EQ(others, 0) << "no expression editor";
        ASSERT_EQ(detail->Elements().size(), before.size() + 1);
        const TReportComponent *made = detail->Elements().back();
        EXPECT_EQ(made->pos(), drop.At);
        EXPECT_EQ(ChildText(made, "textFieldExpression"), drop.Expression);
        // In the second round this includes the field made in the first, so the two drops must not
        // overlap each other either.
        for (const TReportComponent *other : before)
            EXPECT_FALSE(other->geometry().intersects(made->geometry())) << other->Name().toStdString();
    }
}

TEST_F(ElementInsertionTest, WithoutNamesAFieldOpensTheExpressionEditorAndNoChooser)
{
    Open(kBareReport);
    TChooserAnswer modals;
    Window->Areas().Surface->CurrentBand = Band(sbDetail);
    Action("acInsertField")->trigger();
    // The responder fills Title only when a chooser opens, so an empty one proves that none did.
    EXPECT_TRUE(modals.Title.isEmpty());
    // The expression editor was cancelled, yet the element stays. This differs from the chooser,
    // whose cancel makes nothing.
    EXPECT_EQ(Band(sbDetail)->Elements().size(), 1u);
    EXPECT_EQ(modals.Others, 1);
    // The same with the field tool clicked on the band.
    ChooseTool("acToolText");
    QTest::mouseClick(Band(sbDetail), Qt::LeftButton, Qt::NoModifier, {300, 100});
    EXPECT_TRUE(modals.Title.isEmpty());
    EXPECT_EQ(Band(sbDetail)->Elements().size(), 2u);
    EXPECT_EQ(modals.Others, 2);
}

TEST_F(ElementInsertionTest, QuickFieldsMakeThePageNumbersAndTheDateInOneGroupEach)
{
    Open(kBareReport);
    TReportBand *detail = Band(sbDetail);
    Window->Areas().Surface->CurrentBand = detail;
    Action("acQuickPageXofY")->trigger();
    ASSERT_EQ(detail->Elements().size(), 2u);
    const TReportComponent *page = detail->Elements()[0];
    const TReportComponent *of = detail->Elements()[1];
    // Both fields print the same variable. The second has evaluationTime Report, so it is filled
    // in once the report is complete, when the page number has reached the last page, and that
    // gives the Y of "Page X of Y".
    EXPECT_EQ(ChildText(page, "textFieldExpression"), QStringLiteral("\"Page \" & calc.PAGE_NUMBER"));
    EXPECT_EQ(ChildText(of, "textFieldExpression"), QStringLiteral("\" of \" & calc.PAGE_NUMBER"));
    EXPECT_EQ(Attribute(page, "textAlignment"), QStringLiteral("Right"));
    // Right alignment on the first field and left alignment on the second make the two texts meet
    // at the gap between them, however many digits they have.
    EXPECT_EQ(page->Alignment(), tRight);
    EXPECT_EQ(of->Alignment(), tLeft);
    EXPECT_EQ(Attribute(of, "evaluationTime"), QStringLiteral("Report"));
    // The second field begins one unit after the first one's right end: x plus width plus 1.
    EXPECT_EQ(Attribute(of, "x").toInt(), Attribute(page, "x").toInt() + Attribute(page, "width").toInt() + 1);
    EXPECT_EQ(Attribute(of, "y"), Attribute(page, "y"));
    EXPECT_EQ(Selection().size(), 2);
    EXPECT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Insert Page X of Y"));
    // One Undo has to take both fields away, since they were recorded as one group.
    Report->Undo();
    EXPECT_TRUE(detail->Elements().empty());

    // The date chooser's first row is "Mar", DateFormat("mmm").
    TChooserAnswer chooser;
    chooser.Answer = mrOk;
    Window->Areas().Surface->CurrentBand = detail;
    Action("acQuickCurrentDate")->trigger();
    // The window remembers the sample shown in the chooser, while the expression below receives
    // the matching mask "mmm".
    EXPECT_EQ(Window->CurrentDateFormat, QStringLiteral("Mar"));
    ASSERT_EQ(detail->Elements().size(), 1u);
    EXPECT_EQ(ChildText(detail->Elements()[0], "textFieldExpression"), QStringLiteral("DateFormat(Now(), \"mmm\")"));
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Insert Date"));
}

TEST_F(ElementInsertionTest, TheRubberBandPicksALineByItsSegmentNotByItsBox)
{
    Open();
    TReportBand *detail = Band(sbDetail);
    // L runs from (200, 80) to (300, 120); B covers (10, 10) to (110, 30).
    // Each band starts where no element lies.
    struct TCase
    {
        const char *Name;
        QPoint From;
        QPoint To;
        QStringList Picked;
    };
    // L falls 40 over a width of 100. In the first case it runs from y 96 to 104 between x 240 and
    // 260, inside the band. In the second it is already at y 114 at x 285, below a band that ends
    // at 90, so only its box is touched. In the last case the band ends at x 110, just where B
    // does, and touching is enough.
    const TCase cases[] = {
        {"across the middle", {260, 90}, {240, 110}, {QStringLiteral("L")}},
        {"a bare corner of the box", {305, 80}, {285, 90}, {}},
        {"the whole box", {190, 70}, {310, 130}, {QStringLiteral("L")}},
        {"touching B's right edge", {130, 15}, {110, 20}, {QStringLiteral("B")}},
    };
    for (const TCase &test : cases) {
        // Starts each case with nothing selected, so a pick from the case before cannot pass for a
        // new one.
        Handle()->DetachAll();
        Drag(detail, test.From, test.To);
        EXPECT_EQ(Selection(), test.Picked) << test.Name;
    }
    Handle()->DetachAll();
    Drag(detail, {260, 90}, {240, 110});
    // With Shift the second band adds to the selection instead of replacing it, and the names keep
    // the order in which they were picked.
    Drag(detail, {130, 15}, {110, 20}, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (QStringList{QStringLiteral("L"), QStringLiteral("B")}));
}

TEST_F(ElementInsertionTest, ThePageBreakTogglesFollowTheReportAndRecordOneChange)
{
    Open();
    QAction *header = Action("acPageBreakHeader");
    Window->Areas().Insertion->RefreshReportActions(false, Report);
    ASSERT_TRUE(header->isEnabled());
    EXPECT_FALSE(header->isChecked());
    header->trigger();
    // The toggle has no state of its own to save: it writes isTitleNewPage on the report's root
    // element, and the check mark has to follow that attribute.
    EXPECT_EQ(OwnAttributeValue(Report->Element(), QStringLiteral("isTitleNewPage")), QStringLiteral("true"));
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Update Property"));
    // True undoes and false redoes. After the undo the attribute reads "false" and not empty, and
    // the check mark must follow without another call to RefreshReportActions.
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(OwnAttributeValue(Report->Element(), QStringLiteral("isTitleNewPage")), QStringLiteral("false"));
    EXPECT_FALSE(header->isChecked());
    Window->Areas().Surface->PerformUndoRedo(false);
    EXPECT_TRUE(header->isChecked());

    // Without a report there is nothing to toggle, edit or save, so these actions must be
    // disabled.
    Window->Areas().Insertion->RefreshReportActions(true, nullptr);
    for (const char *name : {"acPageBreakHeader", "acPageBreakFooter", "acReportProperties", "acSave"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
}

TEST_F(ElementInsertionTest, TheDragSettingsChooseWhatADroppedFieldMakes)
{
    // The mode lives in the shared registry, not in the window. It runs label 0, field 1, both 2;
    // the cases are out of that order and end with acDragField, so mode 1 is what this test leaves
    // set.
    const std::pair<const char *, int> cases[] = {{"acDragLabel", 0}, {"acDragBoth", 2}, {"acDragField", 1}};
    for (const auto &[name, mode] : cases) {
        Action(name)->trigger();
        EXPECT_EQ(SharedRegistry().FieldDragMode, mode) << name;
        EXPECT_TRUE(Action(name)->isChecked()) << name;
    }
}

} // namespace
