/*
 * Drives a whole report surface through its public calls and through simulated mouse, touch and
 * paint events, then checks the geometry, the XML attributes and the pixels that result. The
 * fixture supplies the report, its standard bands and a log of the callbacks made. Much of the
 * arithmetic rests on one rule: a band's height in pixels is its height in report units times the
 * zoom, plus a splitter of 5 pixels times the zoom. Changes to the page, the groups or the zoom
 * must keep bands, captions, rulers, splitters and XML in step.
 */
#include "ReportSurfaceTestSupport.h"

#include "Gpshape.h"
#include "Handles.h"
#include "Ruler.h"
#include "u_PropertySync.h"
#include "u_ReportHelpers.h"
#include "u_ReportItemUtils.h"
#include "u_ReportReader.h"
#include "u_ReportSave.h"
#include "u_Settings.h"
#include "u_XMLDocument.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>

namespace qv::test {

namespace {

using SurfaceTest = ReportSurfaceFixture;

TEST_F(SurfaceTest, NewReportHasItsStandardBandsPageAndFrame)
{
    struct TExpected
    {
        const char *Tag;
        const char *Name;
        // Height is in report units, Pixels is what the band takes up on screen at zoom 1, which
        // is 5 more for the splitter. A band of height 0 therefore still shows 5 pixels and can be
        // dragged open.
        int Height;
        int Pixels;
    };
    const TExpected expected[] = {
        {"title", "Report_Header0", 50, 55},        {"pageHeader", "Page_Header0", 0, 5},
        {"columnHeader", "Column_Header0", 25, 30}, {"detail", "Detail0", 50, 55},
        {"columnFooter", "Column_Footer0", 25, 30}, {"pageFooter", "Page_Footer0", 0, 5},
        {"summary", "Report_Footer0", 50, 55},      {"background", "Watermark0", 0, 5},
    };
    // Has to stop the test on a mismatch, since the loop below indexes both the bands and the
    // expected rows up to 8.
    ASSERT_EQ(Report->BandCount(), 8);
    int top = 0;
    for (int i = 0; i < 8; ++i) {
        const TReportBand *band = Report->GetBand(i);
        SCOPED_TRACE(expected[i].Tag);
        EXPECT_EQ(band->SectionTag(), QLatin1String(expected[i].Tag));
        EXPECT_EQ(band->Element()->Name, QLatin1String(expected[i].Tag));
        EXPECT_EQ(band->Name(), QLatin1String(expected[i].Name));
        EXPECT_EQ(band->BandHeight(), expected[i].Height);
        EXPECT_EQ(band->Height(), expected[i].Pixels);
        EXPECT_EQ(band->CaptionPanel()->Height(), expected[i].Pixels);
        // Bands lie edge to edge, so each top is the sum of the pixel heights above it: 0, 55, 60,
        // 90 and so on.
        EXPECT_EQ(band->Top(), top);
        EXPECT_EQ(BandAttribute(band, "height"), QString::number(expected[i].Height));
        top += expected[i].Pixels;
    }
    EXPECT_FALSE(Band(sbPageHeader)->AllowsPageBreaks());
    EXPECT_FALSE(Band(sbColumnHeader)->AllowsPageBreaks());
    EXPECT_TRUE(Band(sbDetail)->AllowsPageBreaks());
    EXPECT_EQ(Report->PageSurface()->Height(), 864);
    EXPECT_LT(Report->ScrollBox()->height(), 864);
    EXPECT_EQ(ReportAttribute("pageHeight"), QLatin1String("842"));
    EXPECT_EQ(ReportAttribute("pageWidth"), QLatin1String("595"));
    EXPECT_EQ(ReportAttribute("topMargin"), QLatin1String("54"));
    EXPECT_EQ(ReportAttribute("bottomMargin"), QLatin1String("54"));
    EXPECT_EQ(ReportAttribute("leftMargin"), QLatin1String("36"));
    EXPECT_EQ(ReportAttribute("rightMargin"), QLatin1String("36"));
    EXPECT_EQ(ReportAttribute("orientation"), QLatin1String("Portrait"));
    // For these arguments the count is -1 rather than 0 and the lookup gives null, so a caller has
    // to test for both before using the result.
    EXPECT_EQ(Report->ReportElementCount(5), -1);
    EXPECT_EQ(Report->GetReportElement(7, 0), nullptr);
}

TEST_F(SurfaceTest, HeaderStringsAvoidZeroAnd255)
{
    // One pair of strings could miss the forbidden values by luck. Two hundred rounds of two
    // strings with four characters each look at 1600 characters.
    for (int round = 0; round < 200; ++round) {
        Report->NewHeaderStrings();
        for (int i = 0; i < 2; ++i) {
            const QString text = Report->HeaderString(i);
            ASSERT_EQ(text.size(), 4);
            for (const QChar c : text)
                ASSERT_TRUE(c.unicode() >= 1 && c.unicode() <= 254) << int(c.unicode());
        }
    }
}

TEST_F(SurfaceTest, ColumnsNarrowTheBandAndElementsStayInside)
{
    for (const auto &[name, value] : {std::pair{"pageWidth", "595"}, std::pair{"leftMargin", "20"},
                                      std::pair{"rightMargin", "20"}, std::pair{"columnSpacing", "15"}})
        SetElementAttribute(Report->Element(), QLatin1String(name), QLatin1String(value));
    Report->SetColumnCount(2);
    // Must follow the attributes and the column count it works from: 595 less two margins of 20
    // and one gap of 15 leaves 540, or 270 for each of two columns.
    Report->RecalcColumnWidth();
    EXPECT_EQ(ReportAttribute("columnWidth"), QLatin1String("270"));

    Report->SetColumnCount(1);
    Report->SetBandWidth(Band(sbDetail), 535, true);
    EXPECT_EQ(Band(sbDetail)->Width(), 535);
    auto *wide = Make<TReportRectangle>(Band(sbDetail));
    // At 700 the rectangle is wider than the 535 of the band, so no position can hold it whole. It
    // is then put against the left edge instead of being pushed out to a negative position.
    wide->SetBounds(100, 0, 700, 10);
    Report->KeepElementInsideBand(wide);
    EXPECT_EQ(wide->Left(), 0);
}

TEST_F(SurfaceTest, TwoColumnsPaintSilverInTheDetailBandOnly)
{
    // The grid is turned off so that none of its marks can fall on a sampled pixel. With a column
    // width of 100, x = 150 lies past the first column and x = 50 within it.
    Report->SetShowGrid(false);
    SetElementAttribute(Report->Element(), QStringLiteral("columnWidth"), QStringLiteral("100"));
    Report->SetColumnCount(2);
    const QImage detail = Band(sbDetail)->grab().toImage();
    const QImage title = Band(sbTitle)->grab().toImage();
    EXPECT_EQ(FromQColor(detail.pixelColor(150, 10)), clSilver);
    EXPECT_EQ(FromQColor(detail.pixelColor(50, 10)), clWhite);
    EXPECT_EQ(FromQColor(title.pixelColor(150, 10)), clWhite);
}

TEST_F(SurfaceTest, BandHeightsFollowTheZoomAndKeepTheirUnits)
{
    TReportBand *band = Band(sbDetail);
    band->SetBandHeight(0);
    EXPECT_EQ(band->Height(), 5);
    EXPECT_EQ(band->BandHeight(), 0);

    Report->SetZoom(2);
    EXPECT_EQ(band->Splitter()->Height(), 10);
    // SetBandHeight takes screen pixels at the current zoom and keeps whole units only: 7 pixels
    // at zoom 2 are 3 units, which are shown as 3 * 2 plus the splitter of 10, hence 16.
    band->SetBandHeight(7);
    EXPECT_EQ(band->Height(), 16);
    EXPECT_EQ(band->BandHeight(), 3);
    const int mapping = MappingIndexOf(QStringLiteral("height"));
    // The property value is in report units, unlike the argument of SetBandHeight, so 40 at zoom 2
    // gives 40 * 2 + 10 = 90 pixels. Text that is no number is refused with false.
    EXPECT_TRUE(SetBandPropertyByIndex(band, 6, QStringLiteral("40"), mapping));
    EXPECT_EQ(band->Height(), 90);
    EXPECT_EQ(band->BandHeight(), 40);
    EXPECT_FALSE(SetBandPropertyByIndex(band, 6, QStringLiteral("forty"), mapping));
    EXPECT_FALSE(SetBandPropertyByIndex(band, 5, QStringLiteral("40"), mapping));

    // Going through zoom 1 to zoom 4 shows that the units survive the scaling: the title keeps its
    // 50 and is drawn as 50 * 4 + 20 = 220 pixels.
    Report->SetZoom(1);
    Report->SetZoom(4);
    TReportBand *title = Band(sbTitle);
    EXPECT_EQ(title->Height(), 220);
    EXPECT_EQ(title->Splitter()->Height(), 20);
    EXPECT_EQ(title->BandHeight(), 50);
    // A band made while zoomed gets the zoomed splitter.
    Report->AddGroup();
    EXPECT_EQ(Report->GetGroup(0)->HeaderBand->Splitter()->Height(), 20);
}

TEST_F(SurfaceTest, DraggingASplitterChangesTheHeightAndItsXml)
{
    TReportBand *band = Band(sbDetail);
    TSplitterPanel *splitter = band->Splitter();
    // The pointer goes from y = 2 to y = 22, and at zoom 1 these 20 pixels are 20 units on top of
    // the initial 50. The bands below have to move along, and the XML has to carry the new height.
    QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(20, 2));
    QTest::mouseMove(splitter, QPoint(20, 22));
    QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(20, 22));
    EXPECT_EQ(band->BandHeight(), 70);
    EXPECT_EQ(BandAttribute(band, "height"), QLatin1String("70"));
    EXPECT_EQ(Band(sbColumnFooter)->Top(), band->Top() + band->Height());
    EXPECT_TRUE(Calls.contains(QStringLiteral("RefreshEditorText")));
}

TEST_F(SurfaceTest, SplitterDoubleClickFitsTheElementsUnlessTheBandDoesNotStretch)
{
    TReportBand *band = Band(sbDetail);
    auto *element = Make<TReportStaticText>(band);
    // The lower edge of the element, 10 + 20, is the height the double click fits the band to.
    element->SetBounds(0, 10, 50, 20);
    QTest::mouseDClick(band->Splitter(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 2));
    EXPECT_EQ(band->BandHeight(), 30);
    EXPECT_EQ(BandAttribute(band, "height"), QLatin1String("30"));

    SetElementAttribute(band->Element(), QStringLiteral("isStretchWithOverflow"), QStringLiteral("false"));
    band->SetBandHeight(60);
    QTest::mouseDClick(band->Splitter(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 2));
    EXPECT_EQ(band->BandHeight(), 60);
    // A double click contains presses of its own. The value -1 shows that they leave no drag
    // pending, even when the band refuses to be fitted.
    EXPECT_EQ(band->HeightBeforeDrag(), -1);
}

TEST_F(SurfaceTest, GroupsStackAroundTheDetailBand)
{
    // Each group is created here and handed over to the report, which keeps the very same object:
    // b is still used below to rename its bands.
    auto named = [](const char *name) {
        auto *group = new TReportGroup;
        group->SetName(QLatin1String(name));
        return group;
    };
    Report->AddGroup(named("A"));
    TReportGroup *b = named("B");
    Report->AddGroup(b);
    const QStringList outer = {QStringLiteral("Report Header"), QStringLiteral("Page Header"),
                               QStringLiteral("Column Header")};
    const QStringList tail = {QStringLiteral("Column Footer"), QStringLiteral("Page Footer"),
                              QStringLiteral("Report Footer"), QStringLiteral("Watermark")};
    // Headers follow the group order and footers run the opposite way, so the first group is the
    // outermost pair around the detail band.
    const QStringList withAB = outer + QStringList{"A Header", "B Header", "Detail", "B Footer", "A Footer"} + tail;
    EXPECT_EQ(BandOrder(), withAB);
    EXPECT_EQ(Report->InsertGroup(0, named("C")), 0);
    const QStringList withC =
        outer + QStringList{"C Header", "A Header", "B Header", "Detail", "B Footer", "A Footer", "C Footer"} + tail;
    EXPECT_EQ(BandOrder(), withC);
    // The group b is already in the report at index 2, behind C and A. Inserting it again returns
    // that index and neither moves nor doubles it.
    EXPECT_EQ(Report->InsertGroup(0, b), 2);
    EXPECT_EQ(BandOrder(), withC);
    int top = 0;
    for (int i = 0; i < Report->BandCount(); ++i) {
        EXPECT_EQ(Report->GetBand(i)->Top(), top) << i;
        top += Report->GetBand(i)->Height();
    }

    b->SetName(QStringLiteral("Region"));
    EXPECT_EQ(b->HeaderBand->BandCaption(), QLatin1String("Region Header"));
    EXPECT_EQ(b->FooterBand->BandCaption(), QLatin1String("Region Footer"));
    EXPECT_EQ(b->HeaderBand->SectionTag(), QLatin1String("groupHeader"));
    EXPECT_EQ(b->FooterBand->BandHeight(), 0);

    // The handler is called directly with the shape as its own sender, so no mouse event or
    // visible position is needed.
    b->HeaderBand->CaptionShape()->OnDblClick(b->HeaderBand->CaptionShape());
    EXPECT_TRUE(Calls.contains(QStringLiteral("ShowGroupManagement")));
}

TEST_F(SurfaceTest, DeletingAGroupLeavesNoSelectedElementBehind)
{
    TStretchHandle handle(nullptr);
    handle.SetParent(Report->BandSurface());
    Report->AddGroup();
    TReportBand *header = Report->GetGroup(0)->HeaderBand;
    header->SetBandHeight(40);
    // A QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<TReportComponent> element = Make<TReportStaticText>(header);
    QList<QPointer<TReportGraph>> queue{Make<TReportGraph>(header)};
    // The shared registry points to a local list while the group is deleted, so that the graph's
    // removal from the queue can be seen. The pointer is reset straight afterwards because the
    // list ends with this test.
    SharedRegistry().GraphQueue = &queue;
    handle.Attach(element);
    ASSERT_EQ(handle.GetChildCount(), 1);
    Report->DeleteGroup(0);
    SharedRegistry().GraphQueue = nullptr;
    EXPECT_TRUE(element.isNull());
    EXPECT_EQ(handle.GetChildCount(), 0);
    EXPECT_TRUE(queue.isEmpty());
    // Eight bands are the standard ones, so header and footer have both gone with the group.
    EXPECT_EQ(Report->BandCount(), 8);
    EXPECT_EQ(Report->GroupCount(), 0);
}

TEST_F(SurfaceTest, ScrollingMovesCaptionsRulersAndSplitters)
{
    TReportBand *detail = Band(sbDetail);
    // Without room for 100 pixels the scroll below would be cut short and the exact positions
    // would not hold.
    ASSERT_GT(Report->ScrollBox()->verticalScrollBar()->maximum(), 100);
    Report->ScrollPageDown(100);
    EXPECT_EQ(Report->VerticalPosition(), 100);
    EXPECT_EQ(Report->BandCaptions()->Top(), -100);
    EXPECT_EQ(Report->RulerColumn()->Top(), -100);
    // The splitter moves with the scroll position: band top plus its 50 units at zoom 1, less the
    // 100 scrolled, plus 1. Scrolling up by 300 from there stops at 0, and the offset vanishes
    // again.
    EXPECT_EQ(detail->Splitter()->Top(), detail->Top() + 50 - 100 + 1);
    Report->ScrollPageUp(300);
    EXPECT_EQ(Report->VerticalPosition(), 0);
    EXPECT_EQ(detail->Splitter()->Top(), detail->Top() + 50 + 1);
}

// Two fingers moved up over an element read from a file scroll the page down,
// as they do over the free area around the page.
TEST_F(SurfaceTest, TwoFingerPanOverAnElementReadFromAFileScrolls)
{
    TReportComponent *made = Make<TReportRectangle>(Band(sbDetail));
    made->SetBounds(40, 10, 200, 30);
    StoreElementProperties(made, false, false);
    const QString fileName = TempFolder() + QStringLiteral("/pan.qvr");
    SaveReportFile(Report, fileName);
    TXMLDocument document;
    ASSERT_EQ(OpenReportFile(document, fileName, nullptr, Report), Report);
    ASSERT_EQ(Band(sbDetail)->Elements().size(), 1u);
    // Taken from the band again after loading, since the test is about the element built from the
    // file and not the one made above.
    TReportComponent *element = Band(sbDetail)->Elements().front();

    QScrollBar *bar = Report->ScrollBox()->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    ASSERT_GT(bar->maximum(), 60);
    // Static, so that one touch device is registered for the whole run instead of a new one for
    // each execution of the test.
    static QPointingDevice *const touchScreen = QTest::createTouchDevice();
    const QPoint start = element->mapTo(Report, element->rect().center());
    const QPoint apart(30, 0);
    // Each touch sequence is a temporary that sends its event when the statement ends, so press,
    // moves and release arrive one after the other. Positions are relative to the report, hence
    // the mapping of the element's centre.
    QTest::touchEvent(Report, touchScreen).press(0, start).press(1, start + apart);
    // Both fingers move up by 10 pixels a step and stay 30 apart, which makes a pan and no pinch.
    // Only more than 20 of the 60 pixels is asked for, so the exact response to the gesture stays
    // open.
    for (int step = 1; step <= 6; ++step) {
        const QPoint at = start - QPoint(0, 10 * step);
        QTest::touchEvent(Report, touchScreen).move(0, at).move(1, at + apart);
    }
    QTest::touchEvent(Report, touchScreen).release(0, start - QPoint(0, 60)).release(1, start - QPoint(0, 60) + apart);
    EXPECT_GT(bar->value(), 20);
}

TEST_F(SurfaceTest, MouseOverTheSurfaceMarksTheRulers)
{
    TReportBand *detail = Band(sbDetail);
    // The vertical position is given on the surface, but the ruler of the band under it gets it
    // relative to that band, here 7. The other rulers show -2, which means no mark.
    Report->SurfaceMouseMove(Report->BandSurface(), 40, detail->Top() + 7);
    EXPECT_EQ(Report->HorizontalRuler()->MousePosition(), 40);
    EXPECT_EQ(detail->Ruler()->MousePosition(), 7);
    EXPECT_EQ(Band(sbTitle)->Ruler()->MousePosition(), -2);
    const TReportBand *last = Report->GetBand(Report->BandCount() - 1);
    // Below the last band no band ruler applies, so the vertical ruler takes the mark, counted
    // from the end of that band.
    Report->SurfaceMouseMove(Report->BandSurface(), 40, last->Top() + last->Height() + 12);
    EXPECT_EQ(Report->VerticalRuler()->MousePosition(), 12);
    EXPECT_EQ(detail->Ruler()->MousePosition(), -2);
}

TEST_F(SurfaceTest, TheFrameAroundThePageTakesTheMarkOffTheRulerAndReleasesOffTheBandsReachTheReport)
{
    std::vector<TControl *> frame;
    for (TReportBevel *bevel : Report->findChildren<TReportBevel *>())
        if (bevel->Shape() == bsSpacer && bevel != Report->SurfaceRightBevel())
            frame.push_back(bevel);
    // Four around the report, two beside the top strip, one under the zoom
    // strip, one under the band captions and one beside the vertical ruler.
    ASSERT_EQ(frame.size(), 9u);
    frame.push_back(Report->BandCaptions());
    for (size_t i = 0; i < frame.size(); ++i) {
        SCOPED_TRACE(i);
        // The mark is set anew in every round. Otherwise the first widget to clear it would let
        // the rest pass without doing anything.
        Report->SurfaceMouseMove(Report->BandSurface(), 40, 10);
        ASSERT_EQ(Report->HorizontalRuler()->MousePosition(), 40);
        QMouseEvent move(QEvent::MouseMove, QPointF(0, 0), QPointF(0, 0), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // Sending the event straight to the widget skips the hit test, so its place and size on
        // screen do not matter.
        QApplication::sendEvent(frame[i], &move);
        EXPECT_EQ(Report->HorizontalRuler()->MousePosition(), -2);
    }

    QList<QWidget *> released;
    Report->OnReportMouseUp = [&released](TControl *sender, TMouseButton, TShiftState, int, int) {
        released << sender;
    };
    for (QWidget *target : {static_cast<QWidget *>(Report), Report->ScrollBox()->viewport(),
                            static_cast<QWidget *>(Report->BandSurface())}) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    // A release on the scroll box's viewport is reported with the report as sender, while one on
    // the band surface names the surface itself.
    EXPECT_EQ(released, (QList<QWidget *>{Report, Report, Report->BandSurface()}));
}

// The surface shows the report: its bands with their captions, rulers and
// splitters. Everywhere else in the area below the zoom strip, past the last
// band and beside a page narrower than the window, there is only the one
// free-area colour: no ruler, no panel edge, no second filler.
TEST_F(SurfaceTest, AroundItsBandsTheSurfaceShowsNothingButTheFreeArea)
{
    // Wide enough to leave free area beside the page; the low summary band below does the same
    // under the last band. Two assertions further down require at least 100 pixels of each.
    Report->resize(1400, 600);
    Report->GetStandardBand(sbSummary)->SetBandHeight(20);
    const QImage grab = Report->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto placed = [this](const QWidget *widget) {
        return QRect(widget->mapTo(Report, QPoint(0, 0)), widget->size());
    };
    QRegion report;
    for (int i = 0; i < Report->BandCount(); ++i) {
        const TReportBand *band = Report->GetBand(i);
        // Caption, caption panel and splitter are added one by one in report coordinates, since
        // the band's own rectangle does not stand for them.
        for (const QWidget *part :
             {static_cast<const QWidget *>(band), static_cast<const QWidget *>(band->CaptionShape()),
              static_cast<const QWidget *>(band->CaptionPanel()), static_cast<const QWidget *>(band->Splitter())})
            report += placed(part);
    }
    // The scroll box's own scroll bars and the corner between them.
    report += QRegion(placed(Report->ScrollBox())) - placed(Report->ScrollBox()->viewport());
    const TReportBand *last = Report->GetBand(Report->BandCount() - 1);
    const QRect client = placed(Report->ClientPanel());
    ASSERT_LT(placed(last).bottom(), client.bottom() - 100);
    ASSERT_GT(client.right(), placed(Report->PageSurface()).right() + 100);

    const QRgb free = ToQColor(clAppWorkSpace).rgb();

    int checked = 0;
    for (int y = client.top(); y <= client.bottom(); ++y)
        for (int x = client.left(); x <= client.right(); ++x)
            if (!report.contains(QPoint(x, y))) {
                // An assertion that stops at the first wrong pixel, as a faulty area would
                // otherwise report thousands of them. The count afterwards proves that the loop
                // looked at a large area and did not pass for lack of pixels.
                ASSERT_EQ(grab.pixel(x, y), free) << x << "," << y;
                ++checked;
            }
    EXPECT_GT(checked, 100000);
}

// A band too low for its wrapped caption shows the caption on one line, cut
// with an ellipsis, and the whole caption as its tool tip; a band high
// enough shows it whole.
TEST_F(SurfaceTest, ABandTooLowForItsCaptionShowsItOnOneLineWithItsWholeTextAsToolTip)
{
    const QString caption = QStringLiteral("Customer Region Footer");
    TReportBand *band = Band(sbColumnFooter);
    band->SetBandCaption(caption);
    TManyShape *shape = band->CaptionShape();
    const QFontMetrics metrics(shape->font());
    ASSERT_GT(metrics.horizontalAdvance(caption), shape->width() - 4) << "the caption must need two lines";
    // Past the first word, on the line the text stands on.
    const int pastFirstWord = 2 + metrics.horizontalAdvance(QStringLiteral("Customer "));
    const auto inkPastFirstWord = [&] {
        const QImage picture = shape->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int ink = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = pastFirstWord; x < picture.width(); ++x)
                ink += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
        return ink;
    };
    band->SetBandHeight(20);
    EXPECT_GT(inkPastFirstWord(), 0) << "only the first word shows";
    EXPECT_EQ(shape->toolTip(), caption);
    band->SetBandHeight(60);
    // Painting brings the tool tip up to date, so the shape is grabbed once more before the tip is
    // read.
    shape->grab();
    EXPECT_EQ(shape->toolTip(), QString());
}

TEST_F(SurfaceTest, PageOrientationSwapWidensTheBands)
{
    Report->SetBandWidth(Band(sbDetail), 523, true);
    Report->SwapPageOrientation();
    EXPECT_EQ(ReportAttribute("pageWidth"), QLatin1String("842"));
    EXPECT_EQ(ReportAttribute("pageHeight"), QLatin1String("595"));
    // The band follows the page width less both side margins of 36: 595 - 72 = 523 before the
    // swap, 842 - 72 = 770 after it.
    EXPECT_EQ(Band(sbDetail)->Width(), 770);
    EXPECT_EQ(Report->GetPageWidth(), 842);

    TPageSetup setup;
    setup.PageHeight = 1;
    setup.PageWidth = 2;
    // The four margins are in the order top, left, bottom, right, as the checks below show.
    setup.Margins = {3, 4, 5, 6};
    setup.Portrait = false;
    SetPageSetupAttributes(Report->Element(), setup);
    EXPECT_EQ(ReportAttribute("topMargin"), QLatin1String("3"));
    EXPECT_EQ(ReportAttribute("leftMargin"), QLatin1String("4"));
    EXPECT_EQ(ReportAttribute("bottomMargin"), QLatin1String("5"));
    EXPECT_EQ(ReportAttribute("rightMargin"), QLatin1String("6"));
    EXPECT_EQ(ReportAttribute("orientation"), QLatin1String("Landscape"));
    // Page setup changes attributes that exist but adds none, so an element without attributes
    // stays bare.
    TXMLElement bare(QStringLiteral("jasperReport"));
    SetPageSetupAttributes(&bare, setup);
    EXPECT_TRUE(bare.Attributes.empty());
}

TEST_F(SurfaceTest, ReportPropertiesMovePageWidthAndMargins)
{
    Report->SetBandWidth(Band(sbDetail), 523, true);
    EXPECT_EQ(GetReportProperty(Report, 5), QLatin1String("595"));
    EXPECT_TRUE(SetReportPropertyByIndex(Report, 5, QStringLiteral("612"), 0));
    // The width moves by the difference: 17 more on the page turns 523 into 540. Raising a margin
    // from 36 to 46 then takes 10 off again and leaves the page width alone.
    EXPECT_EQ(Band(sbDetail)->Width(), 540);
    EXPECT_TRUE(SetReportPropertyByIndex(Report, 25, QStringLiteral("46"), 0));
    EXPECT_EQ(Band(sbDetail)->Width(), 530);
    EXPECT_EQ(GetReportProperty(Report, 5), QLatin1String("612"));
    // Zero columns is accepted with true, yet the report ends up with one; only text that is no
    // number is refused.
    EXPECT_TRUE(SetReportPropertyByIndex(Report, 17, QStringLiteral("0"), 0));
    EXPECT_EQ(Report->ColumnCount(), 1);
    EXPECT_FALSE(SetReportPropertyByIndex(Report, 17, QStringLiteral("x"), 0));
    EXPECT_FALSE(SetReportPropertyByIndex(Report, 6, QStringLiteral("1"), 0));
}

} // namespace

} // namespace qv::test
