/*
 * Checks how a drag becomes a rubber band, first as plain arithmetic in ComputeBand and then
 * through a TDragSelect attached to a control. A band begins with StartSelection or a mouse press,
 * follows UpdateSelection or mouse moves, and ends in FinishSelection or a release, which hands
 * the rectangle to OnSelect; CancelSelection ends it without a report. While it lasts, the band is
 * drawn as strokes on the target's TDesignOverlay, which must be empty again afterwards. The tests
 * compare the reported rectangles, the strokes and grabbed pixels.
 */
#include "DragSelect.h"
#include "SurfaceTestSupport.h"
#include "u_Overlay.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// As text, a mismatch shows all four coordinates in the failure message.
std::string Describe(const TRect &r)
{
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom) + ")";
}

} // namespace

TEST(RubberBand, Computation)
{
    struct Case
    {
        const char *name;
        TDSType type;
        QPoint start;
        QPoint current;
        // For a line this holds the two ends, start in Left and Top and end in Right and Bottom,
        // so Left may be greater than Right.
        TRect band;
        bool shift = false;
        TDragConstraints constraints = {};
        // Shift changes the band only while this is set as well; one case switches it off to show
        // that.
        bool constrain = true;
    };
    // With Shift the shorter side decides: a drag of 30 by 15 from (10, 10) gives a square of 15,
    // ending at (25, 25), and the square grows in the direction of the drag. A line of 40 by 5 is
    // laid flat, 4 by 40 is made upright, and 30 by 20 becomes a diagonal of 20 by 20.
    const Case cases[] = {
        {"click", dsRect, {40, 40}, {40, 40}, {40, 40, 40, 40}},
        {"up and left is normalised", dsRect, {40, 40}, {10, 20}, {10, 20, 40, 40}},
        {"oval likewise", dsOval, {40, 40}, {10, 20}, {10, 20, 40, 40}},
        {"a line keeps its ends", dsLine, {40, 40}, {10, 20}, {40, 40, 10, 20}},
        {"shift: square", dsRect, {10, 10}, {40, 25}, {10, 10, 25, 25}, true},
        {"shift: square up and left", dsSolidRect, {40, 40}, {10, 30}, {30, 30, 40, 40}, true},
        {"shift without constraining", dsRect, {10, 10}, {40, 25}, {10, 10, 40, 25}, true, {}, false},
        {"shift: flat line", dsLine, {10, 10}, {50, 15}, {10, 10, 50, 10}, true},
        {"shift: steep line", dsLine, {10, 10}, {14, 50}, {10, 10, 10, 50}, true},
        {"shift: diagonal line", dsLine, {10, 10}, {40, 30}, {10, 10, 30, 30}, true},
        {"shift: diagonal line upwards", dsLine, {10, 10}, {40, -20}, {10, 10, 40, -20}, true},
        {"shift: vertical line as it is", dsLine, {10, 10}, {10, 50}, {10, 10, 10, 50}, true},
        {"left and top cut", dsRect, {50, 50}, {-20, -30}, {0, 0, 50, 50}, false, dcLeft | dcTop},
        {"right and bottom cut", dsRect, {50, 50}, {250, 150}, {50, 50, 200, 100}, false, dcRight | dcBottom},
        {"lines are not cut", dsLine, {50, 50}, {-20, -30}, {50, 50, -20, -30}, false, dcLeft | dcTop},
    };
    for (const Case &c : cases) {
        TBandInput input;
        input.Type = c.type;
        input.Start = c.start;
        input.Current = c.current;
        input.Shift = c.shift;
        input.ConstrainWhenShiftPressed = c.constrain;
        input.Constraints = c.constraints;
        // The cut cases stop at this area, so a drag to (250, 150) ends at (200, 100). It has no
        // effect in the cases without constraints.
        input.Limits = {0, 0, 200, 100};
        EXPECT_EQ(Describe(ComputeBand(input)), Describe(c.band)) << c.name;
    }
}

namespace {

// Gives each test a visible control of 200 by 100 with a TDragSelect on it, and collects the
// reported rectangles in order. Select is declared after Target and is therefore destroyed first,
// while the control it points to still exists.
class RubberBandOnTarget : public ::testing::Test
{
protected:
    RubberBandOnTarget() : Select(nullptr)
    {
        Target.resize(200, 100);
        QPalette colours = Target.palette();
        // A plain white background makes whole grabs comparable pixel by pixel.
        colours.setColor(QPalette::Window, Qt::white);
        Target.setPalette(colours);
        Target.setAutoFillBackground(true);
        Select.SetTargeTControl(&Target);
        Select.OnSelect = [this](TDragSelect *, const TRect &rect) { Reported.push_back(rect); };
    }

    void SetUp() override
    {
        Target.show();
        // The fatal check stands here because ASSERT macros cannot be used in a constructor.
        // Pixels and mouse events need the window to be on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Target));
    }

    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&Target, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&Target, to);
        QTest::mouseRelease(&Target, Qt::LeftButton, Qt::NoModifier, to);
    }

    // Converted to one fixed format, so two grabs differ only where their pixels do.
    QImage Grab() { return Target.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    TDesignOverlay *Overlay() { return TDesignOverlay::Of(&Target); }

    TControl Target{nullptr, true};
    TDragSelect Select;
    std::vector<TRect> Reported;
};

} // namespace

TEST_F(RubberBandOnTarget, MouseDragsReportTheBand)
{
    // A click without movement is reported too, as a rectangle without size.
    Drag({40, 40}, {40, 40});
    Drag({40, 40}, {10, 20});
    Select.SetSelectType(dsLine);
    Drag({40, 40}, {10, 20});
    Select.SetSelectType(dsRect);
    Select.SetDragConstraints(dcLeft | dcTop);
    QTest::mousePress(&Target, Qt::LeftButton, Qt::NoModifier, {50, 50});
    // The point outside the control is passed directly instead of by a mouse move. The release at
    // (50, 50) does not replace it: the reported band still runs from the cut corner (0, 0).
    Select.UpdateSelection(-20, -30);
    QTest::mouseRelease(&Target, Qt::LeftButton, Qt::NoModifier, {50, 50});
    ASSERT_EQ(Reported.size(), 4u);
    EXPECT_EQ(Reported[0], (TRect{40, 40, 40, 40}));
    EXPECT_EQ(Reported[1], (TRect{10, 20, 40, 40}));
    EXPECT_EQ(Reported[2], (TRect{40, 40, 10, 20}));
    EXPECT_EQ(Reported[3], (TRect{0, 0, 50, 50}));

    Select.SetEnabled(false);
    Drag({40, 40}, {10, 20});
    EXPECT_EQ(Reported.size(), 4u);
}

TEST_F(RubberBandOnTarget, ShiftMakesASquareAndReshapesAtOnce)
{
    Select.StartSelection(10, 10);
    Select.UpdateSelection(40, 25);
    EXPECT_EQ(Select.SelRect(), (TRect{10, 10, 40, 25}));
    // Remembers the drawn outline, to show later that the key reshapes the picture and not only
    // SelRect.
    const auto before = Overlay()->Strokes().front().Path.boundingRect();

    // The key goes to another widget: the band still follows it, without a move.
    QWidget elsewhere;
    QTest::keyPress(&elsewhere, Qt::Key_Shift);
    EXPECT_EQ(Select.SelRect(), (TRect{10, 10, 25, 25}));
    EXPECT_NE(Overlay()->Strokes().front().Path.boundingRect(), before);
    // The full rectangle comes back because the unconstrained end point (40, 25) is kept while
    // Shift is down.
    QTest::keyRelease(&elsewhere, Qt::Key_Shift);
    EXPECT_EQ(Select.SelRect(), (TRect{10, 10, 40, 25}));

    // Shift is let go only after the band has ended, so the square is what gets reported.
    QTest::keyPress(&elsewhere, Qt::Key_Shift);
    Select.FinishSelection();
    QTest::keyRelease(&elsewhere, Qt::Key_Shift);
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0], (TRect{10, 10, 25, 25}));

    // Through the target's mouse, Shift pressed before the release.
    QTest::mousePress(&Target, Qt::LeftButton, Qt::NoModifier, {10, 10});
    QTest::mouseMove(&Target, {40, 25});
    QTest::keyPress(&elsewhere, Qt::Key_Shift);
    QTest::mouseRelease(&Target, Qt::LeftButton, Qt::ShiftModifier, {40, 25});
    QTest::keyRelease(&elsewhere, Qt::Key_Shift);
    ASSERT_EQ(Reported.size(), 2u);
    EXPECT_EQ(Reported[1], (TRect{10, 10, 25, 25}));
}

TEST_F(RubberBandOnTarget, CancelledBandReportsNothing)
{
    QTest::mousePress(&Target, Qt::LeftButton, Qt::NoModifier, {10, 10});
    QTest::mouseMove(&Target, {60, 50});
    EXPECT_TRUE(Select.Selecting());
    Select.CancelSelection();
    EXPECT_TRUE(Overlay()->IsEmpty());
    // The button is still down when the band is cancelled; its later release must not report
    // anything.
    QTest::mouseRelease(&Target, Qt::LeftButton, Qt::NoModifier, {60, 50});
    EXPECT_TRUE(Reported.empty());
    EXPECT_FALSE(Select.Selecting());
}

TEST_F(RubberBandOnTarget, EveryShapeIsClearedAndLeavesThePixelsAsTheyWere)
{
    // The picture without a band is the reference for all four shapes, so a pixel left behind by
    // one would also fail the next.
    const QImage before = Grab();
    for (const TDSType type : {dsRect, dsLine, dsSolidRect, dsOval}) {
        Select.SetSelectType(type);
        Select.StartSelection(20, 20);
        Select.UpdateSelection(120, 70);
        EXPECT_FALSE(Overlay()->IsEmpty()) << type;
        EXPECT_NE(Grab(), before) << type;
        Select.FinishSelection();
        EXPECT_TRUE(Overlay()->IsEmpty()) << type;
        EXPECT_EQ(Grab(), before) << type;
    }
    // The rectangle is LineWidth nested outlines.
    Select.SetSelectType(dsRect);
    Select.SetLineWidth(3);
    Select.StartSelection(20, 20);
    Select.UpdateSelection(120, 70);
    EXPECT_EQ(Overlay()->Strokes().size(), 3u);
    const QImage shown = Grab();
    // Dotted: of two neighbouring pixels one at least shows the outline.
    const auto marked = [&](int x) {
        return shown.pixel(x, 40) != before.pixel(x, 40) || shown.pixel(x, 41) != before.pixel(x, 41);
    };
    // The three outlines of the left edge stand at x = 18, 19 and 20: they grow outwards from the
    // selection, leaving 17 and 21 untouched.
    for (int x = 18; x <= 20; ++x)
        EXPECT_TRUE(marked(x)) << x;
    EXPECT_FALSE(marked(17));
    EXPECT_FALSE(marked(21));
    Select.CancelSelection();
}

TEST(RubberBandTarget, PointsOfABandOfTheSurfaceAreReportedInTheBand)
{
    TControl surface(nullptr, true);
    surface.resize(300, 200);
    TControl band(nullptr, true);
    band.SetParent(&surface);
    // The arguments are left, top, width and height, so the band covers y from 40 to 100 on the
    // surface.
    band.SetBounds(0, 40, 300, 60);
    TDragSelect select(nullptr);
    select.SetTargeTControl(&band);
    select.SetBaseDrawControl(&surface);
    select.SetDrawRectOnScreenCanvas(true);
    select.SetDragConstraints(dcTop | dcBottom);
    std::vector<TRect> reported;
    select.OnSelect = [&](TDragSelect *, const TRect &rect) { reported.push_back(rect); };
    // Surface coordinates, cut at the band's edges.
    select.StartSelection(20, 50);
    // With dcTop and dcBottom set, y = 150 is cut to the band's lower edge at 100, not to the
    // surface's height of 200.
    select.UpdateSelection(80, 150);
    EXPECT_EQ(select.SelRect(), (TRect{20, 50, 80, 100}));
    // Drawn where it is on the surface.
    EXPECT_EQ(TDesignOverlay::Of(&surface)->Strokes().front().Path.boundingRect().toAlignedRect(),
              QRect(20, 50, 60, 50));
    select.FinishSelection();
    ASSERT_EQ(reported.size(), 1u);
    // The report is relative to the band, which starts at y = 40: top 50 - 40 = 10, bottom 100 -
    // 40 = 60. The x values stay, as the band starts at 0.
    EXPECT_EQ(reported[0], (TRect{20, 10, 80, 60}));
}
