/*
 * Checks a shape control at three levels: property setters that keep the old value when given one
 * out of range, functions that turn plain numbers into frames, points, boxes and bands, and the
 * pixels a control paints on a host. The geometry tests compare results with values worked out by
 * hand and need no control. The painting tests build a ShapeOnHost, set properties and then call
 * Grab, which renders the host and cuts out the control's rectangle. Painting can itself change
 * the control's size or figure, so tests of those effects read the properties after a Grab.
 */
#include "Gpshape.h"
#include "SurfaceTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::PixelColor;
using qv::test::TSurfaceHost;

namespace {

// A shape on a white host, placed at (10, 10).
struct ShapeOnHost
{
    // The default sizes leave a margin of host on every side: the shape covers 10 to 50 of 120
    // across and 10 to 40 of 80 down, so nothing is clipped. A test that passes a larger shape
    // must enlarge the host too.
    explicit ShapeOnHost(int width = 40, int height = 30, int hostWidth = 120, int hostHeight = 80)
        : host(hostWidth, hostHeight), shape(new TManyShape(nullptr))
    {
        // The parent comes before the bounds, so that (10, 10) is a position inside the host.
        shape->SetParent(&host);
        shape->SetBounds(10, 10, width, height);
    }

    // The shape's own pixels, with what lies beneath it.
    QImage Grab() { return host.Grab().copy(shape->geometry()); }

    TSurfaceHost host;
    TManyShape *shape;
};

// Counts exact colour matches only, so a blended pixel counts for neither of its colours. The area
// must lie within the image.
int CountPixels(const QImage &image, const QRect &area, TColor color)
{
    int count = 0;
    // A QRect's bottom() and right() are the last row and column inside it, hence <= here:
    // QRect(8, 8, 8, 8) covers 8 to 15.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += PixelColor(image, x, y) == color ? 1 : 0;
    return count;
}

// The columns that hold any pixel other than the background.
std::pair<int, int> InkColumns(const QImage &image, TColor background)
{
    // These start values lie outside the image, so the first ink found replaces both. An image
    // without ink gives {width, -1}, where first is greater than last.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelColor(image, x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

} // namespace

TEST(ShapeProperties, RefusedValuesKeepTheOldValue)
{
    TManyShape shape(nullptr);
    // The size matters to the shadow cases: on a control 30 wide a depth of 20 is refused, while
    // 15, half the width, is accepted further down.
    shape.SetBounds(0, 0, 30, 40);
    struct Case
    {
        const char *what;
        std::function<void()> set;
        std::function<int()> get;
        int before;
    };
    // The lambdas capture the one shape by reference, so all cases act on the same control. A
    // refused value that got through would also upset later cases for that property.
    const Case cases[] = {
        {"Vectors 2", [&] { shape.SetVectors(2); }, [&] { return shape.Vectors(); }, 10},
        {"Vectors 101", [&] { shape.SetVectors(101); }, [&] { return shape.Vectors(); }, 10},
        {"StartingAngle 360", [&] { shape.SetStartingAngle(360); }, [&] { return shape.StartingAngle(); }, 90},
        {"StartingAngle -1", [&] { shape.SetStartingAngle(-1); }, [&] { return shape.StartingAngle(); }, 90},
        {"InVectorPercent 101", [&] { shape.SetInVectorPercent(101); }, [&] { return shape.InVectorPercent(); }, 50},
        {"ShadowOrient 5", [&] { shape.SetShadowOrient(TShadowOrient(5)); }, [&] { return int(shape.ShadowOrient()); },
         soNone},
        {"ShadowDepth 20 on 30 wide", [&] { shape.SetShadowDepth(20); }, [&] { return shape.ShadowDepth(); }, 5},
        {"ShadowDepth -1", [&] { shape.SetShadowDepth(-1); }, [&] { return shape.ShadowDepth(); }, 5},
    };
    for (const Case &c : cases) {
        // Checks the starting value first and stops if it differs, because an unchanged value
        // proves nothing when the start was not the expected one.
        ASSERT_EQ(c.get(), c.before) << c.what;
        c.set();
        EXPECT_EQ(c.get(), c.before) << c.what;
    }
    // Values at the very edge of their ranges must be taken: 3 vectors where 2 was refused, 359
    // degrees where 360 was refused.
    shape.SetShadowDepth(15);
    EXPECT_EQ(shape.ShadowDepth(), 15);
    shape.SetVectors(3);
    shape.SetInVectorPercent(0);
    shape.SetStartingAngle(359);
    EXPECT_EQ(shape.Vectors(), 3);
    EXPECT_EQ(shape.InVectorPercent(), 0);
    EXPECT_EQ(shape.StartingAngle(), 359);
}

TEST(ShapeProperties, AStarGetsUsableVectors)
{
    TManyShape shape(nullptr);
    // Each of these values is accepted for the control as it stands. Choosing the star afterwards
    // replaces them, so the setters must run before SetShape.
    shape.SetVectors(5);
    shape.SetInVectorPercent(0);
    shape.SetStartingAngle(30);
    shape.SetShape(gstStar);
    // Five vectors are too few for the star and become 10, and the percentage and angle are set to
    // 50 and 90 along with them.
    EXPECT_EQ(shape.Vectors(), 10);
    EXPECT_EQ(shape.InVectorPercent(), 50);
    EXPECT_EQ(shape.StartingAngle(), 90);

    // Twelve vectors stay twelve.
    TManyShape twelve(nullptr);
    twelve.SetVectors(12);
    twelve.SetShape(gstStar);
    EXPECT_EQ(twelve.Vectors(), 12);
}

TEST(ShapeSquares, ACircleIsSquaredAtItsFirstPaint)
{
    ShapeOnHost wide(40, 30);
    wide.shape->SetShape(gstCircle);
    // The result is dropped; the call is made for the painting, which is what changes the size.
    // Until then the control keeps its 40 x 30.
    wide.Grab();
    // Only a control wider than it is high is squared, by cutting the width to the height: 40 x 30
    // becomes 30 x 30.
    EXPECT_EQ(wide.shape->Width(), 30);
    EXPECT_EQ(wide.shape->Height(), 30);

    // The opposite case: 30 x 40 keeps its size after painting, and the circle is drawn stretched
    // to the control.
    ShapeOnHost tall(30, 40);
    tall.shape->SetShape(gstCircle);
    tall.shape->SetBackColor(clRed);
    const QImage image = tall.Grab();
    EXPECT_EQ(tall.shape->Width(), 30);
    EXPECT_EQ(tall.shape->Height(), 40);
    // An ellipse: the corners show the host, the middle and the ends of the
    // long axis are filled.
    EXPECT_EQ(PixelColor(image, 0, 0), clWhite);
    // The last pixel of a 30 x 40 image is (29, 39), the corner opposite (0, 0).
    EXPECT_EQ(PixelColor(image, 29, 39), clWhite);
    EXPECT_EQ(PixelColor(image, 15, 20), clRed);
    EXPECT_EQ(PixelColor(image, 15, 3), clRed);
    EXPECT_EQ(PixelColor(image, 15, 36), clRed);
}

TEST(ShapeSquares, AnAlignedSquareFigureLosesItsSquareness)
{
    ShapeOnHost aligned;
    // The figure is set before the alignment because choosing a square figure resets the
    // alignment, as the end of this test shows. In the other order the control would no longer be
    // aligned when it is painted.
    aligned.shape->SetShape(gstRoundSquare);
    aligned.shape->SetAlign(alTop);
    // The figure changes during painting, so the Grab has to come before the check.
    aligned.Grab();
    EXPECT_EQ(aligned.shape->Shape(), gstRoundRect);
    // Taking the alignment away and painting again must not bring the square figure back, since
    // the change is stored in the property itself.
    aligned.shape->SetAlign(alNone);
    aligned.Grab();
    EXPECT_EQ(aligned.shape->Shape(), gstRoundRect) << "for good";

    // Choosing a square figure takes the control off its alignment.
    aligned.shape->SetAlign(alLeft);
    aligned.shape->SetShape(gstSquare);
    EXPECT_EQ(aligned.shape->Align(), alNone);
}

// The frame is inset by 1, half of the outline's 3 rounded down, which gives {1, 1, 99, 59}
// without a shadow. A shadow to the lower right takes 5 off the figure's right and bottom, leaving
// {1, 1, 94, 54}, and the shadow is that rectangle moved by (5, 5). A diamond's shadow moves
// sideways only, so upper and lower orientations give the same frames and the full height is kept.
TEST(ShapeGeometry, FigureAndShadowFrames)
{
    struct Case
    {
        TGPShapeType shape;
        TShadowOrient orient;
        TRect figure;
        TRect shadow;
    };
    // 100 x 60, outline 3 (h = 1), depth 5.
    const Case cases[] = {
        {gstRectangle, soNone, {1, 1, 99, 59}, {}},
        {gstRectangle, soLowerRight, {1, 1, 94, 54}, {6, 6, 99, 59}},
        {gstRectangle, soUpperRight, {1, 6, 94, 59}, {6, 1, 99, 54}},
        {gstRectangle, soUpperLeft, {6, 6, 99, 59}, {1, 1, 94, 54}},
        {gstRectangle, soLowerLeft, {6, 1, 99, 54}, {1, 6, 94, 59}},
        {gstDiamond, soLowerRight, {1, 1, 94, 59}, {6, 1, 99, 59}},
        {gstDiamond, soUpperRight, {1, 1, 94, 59}, {6, 1, 99, 59}},
        {gstDiamond, soUpperLeft, {6, 1, 99, 59}, {1, 1, 94, 59}},
        {gstDiamond, soLowerLeft, {6, 1, 99, 59}, {1, 1, 94, 59}},
        {gstDiamond, soNone, {1, 1, 99, 59}, {}},
    };
    for (const Case &c : cases) {
        const TShapeFrames frames = ShapeFrames(c.shape, c.orient, 3, 5, 100, 60);
        EXPECT_EQ(frames.Figure, c.figure) << c.shape << "/" << c.orient;
        EXPECT_EQ(frames.Shadow, c.shadow) << c.shape << "/" << c.orient;
        // Figure and shadow must have the same size, since one is the other displaced. Without a
        // shadow its frame is empty, so the comparison is left out.
        if (c.orient != soNone) {
            EXPECT_EQ(frames.Figure.Width(), frames.Shadow.Width());
            EXPECT_EQ(frames.Figure.Height(), frames.Shadow.Height());
        }
    }
}

TEST(ShapeGeometry, CornersOfDiamondsAndTriangles)
{
    // Right and bottom lie just outside the rectangle, so corners on those sides fall on 49 and
    // 39. The middles are (10 + 50) / 2 = 30 and (20 + 40) / 2 = 30.
    const TRect r{10, 20, 50, 40};
    using Points = std::vector<QPoint>;
    EXPECT_EQ(FigureCorners(gstDiamond, r), (Points{{30, 20}, {49, 30}, {30, 39}, {10, 30}}));
    EXPECT_EQ(FigureCorners(gstTriangleLeft, r), (Points{{49, 20}, {49, 39}, {10, 30}}));
    EXPECT_EQ(FigureCorners(gstTriangleRight, r), (Points{{10, 20}, {49, 30}, {10, 39}}));
    EXPECT_EQ(FigureCorners(gstTriangleUp, r), (Points{{30, 20}, {10, 39}, {49, 39}}));
    EXPECT_EQ(FigureCorners(gstTriangleDown, r), (Points{{10, 20}, {30, 39}, {49, 20}}));
    // A figure without straight corners gives an empty list.
    EXPECT_TRUE(FigureCorners(gstEllipse, r).empty());
}

TEST(ShapeGeometry, StarPoints)
{
    using Points = std::vector<QPoint>;
    // Radius 46 round (50, 50); point 0 straight above the centre.
    EXPECT_EQ(StarPoints({0, 0, 100, 100}, 4, 0, 90), (Points{{50, 4}, {96, 50}, {50, 96}, {4, 50}}));
    // The percentage pulls in every second point: at 50 the odd points lie at radius 23 instead of
    // 46, so they fall on 50 + 23 = 73 and 50 - 23 = 27. At 0, above, they stay on the full
    // radius.
    EXPECT_EQ(StarPoints({0, 0, 100, 100}, 4, 50, 90), (Points{{50, 4}, {73, 50}, {50, 96}, {27, 50}}));
    // Starting angle 0 puts point 0 to the right; the radius follows the
    // shorter side and the centre the rectangle's middle.
    EXPECT_EQ(StarPoints({10, 0, 110, 60}, 4, 0, 0), (Points{{86, 30}, {60, 56}, {34, 30}, {60, 4}}));
    // Ten points are 36 degrees apart, so point 5 lies 5 x 36 = 180 degrees from point 0. Its
    // number is odd, so it is an inner point at 50 + 23 = 73.
    const Points star = StarPoints({0, 0, 100, 100}, 10, 50, 90);
    // Stops here on a wrong size, because the lines below index into the list.
    ASSERT_EQ(star.size(), 10u);
    EXPECT_EQ(star[0], QPoint(50, 4));
    EXPECT_EQ(star[5], QPoint(50, 73)) << "an inner point straight below";
}

TEST(ShapeGeometry, RoundCornerDiameterFollowsTheLongerSide)
{
    struct Case
    {
        int perc, width, height, diameter;
    };
    // The diameter is the percentage of the longer side, whichever side that is. 29 of 100 guards
    // against a rounding slip: 0.29 * 100 in doubles comes out just below 29, and cutting off the
    // fraction would give 28. 50 percent of 33 is 16.5 and gives 16.
    const Case cases[] = {{25, 100, 40, 25}, {25, 40, 100, 25}, {29, 100, 100, 29}, {50, 33, 10, 16}, {0, 100, 40, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(RoundCornerDiameter(c.perc, c.width, c.height), c.diameter) << c.perc << " " << c.width;
}

TEST(ShapeGeometry, CaptionBox)
{
    struct Case
    {
        const char *what;
        TCaptionBoxSettings settings;
        TRect box;
    };
    // With line settings the box is the 100 x 50 control less its buffers: left 5, top 2, right
    // 100 - 3 = 97, bottom 50 - 4 = 46. The spacing of 9 is set only to show that it is then
    // ignored.
    TCaptionBoxSettings lines;
    lines.UseLineSettings = true;
    lines.LineBuffer = {2, 4, 5, 3}; // top, bottom, left, right
    lines.CaptionSpacingLR = 9;
    lines.WordWrap = true;
    TCaptionBoxSettings spacing;
    spacing.CaptionSpacingLR = 6;
    spacing.CaptionSpacingTB = 4;
    // Works on a copy, so the shared spacing stays unwrapped for the "one line" case.
    auto wrapped = [&](TVertAlignment alignment) {
        TCaptionBoxSettings s = spacing;
        s.WordWrap = true;
        s.VerticalAlignment = alignment;
        return s;
    };
    // A wrapped caption keeps the vertical spacing only at the edge it leans on. At the top the
    // box starts at 4 but runs down to 50, at the bottom it ends at 46 but starts at 0, and
    // centred it keeps both.
    const Case cases[] = {
        {"line buffers", lines, {5, 2, 97, 46}},
        {"spacing, one line", spacing, {6, 4, 94, 46}},
        {"spacing, wrapped, top", wrapped(vaTop), {6, 4, 94, 50}},
        {"spacing, wrapped, centre", wrapped(vaCenter), {6, 4, 94, 46}},
        {"spacing, wrapped, bottom", wrapped(vaBottom), {6, 0, 94, 46}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CaptionBox(100, 50, c.settings), c.box) << c.what;
}

TEST(ShapeGeometry, WrappedCaptionsMoveDownWhenShorterThanTheBox)
{
    // The box is 40 high. Text 10 high set at the bottom starts at 50 - 10 = 40. Text 11 high in
    // the centre leaves 29 free and starts at 25, so the odd pixel goes above it. Only the top
    // edge moves.
    const TRect box{0, 10, 100, 50};
    EXPECT_EQ(PlaceWrappedCaption(box, 10, vaTop), box);
    EXPECT_EQ(PlaceWrappedCaption(box, 10, vaBottom), (TRect{0, 40, 100, 50}));
    EXPECT_EQ(PlaceWrappedCaption(box, 11, vaCenter), (TRect{0, 25, 100, 50}));
    // A height of 60 would put the top at -10, above the box, so the top is left where it was.
    EXPECT_EQ(PlaceWrappedCaption(box, 60, vaBottom), box) << "taller text keeps the box";
}

TEST(ShapeGeometry, GradientBandsCoverTheControl)
{
    struct Case
    {
        TFillDirection direction;
        int width, height;
        TColor first, last;
    };
    // The end colour has three different components, so swapped channels would show up in the
    // comparison.
    const TColor back = RGBColor(0, 0, 0);
    const TColor to = RGBColor(255, 100, 10);
    // Up and left run from the back colour to the other one; down and right run the opposite way.
    const Case cases[] = {
        {gdUp, 30, 300, back, to},
        {gdLeft, 300, 30, back, to},
        {gdDown, 30, 100, to, back},
        {gdRight, 100, 30, to, back},
    };
    for (const Case &c : cases) {
        const std::vector<TColorBand> bands = ShapeGradientBands(c.width, c.height, c.direction, back, to);
        // There are 256 bands whatever the size, so on 30 pixels many of them have length 0. The
        // check stops the test before front() and back() touch an empty list.
        ASSERT_EQ(bands.size(), 256u);
        EXPECT_EQ(bands.front().Color, c.first);
        EXPECT_EQ(bands.back().Color, c.last);
        // Follows the position where the next band must begin. Each band has to start where the
        // previous one ended, which rules out gaps and overlaps.
        int next = 0;
        for (const TColorBand &band : bands) {
            EXPECT_EQ(band.Start, next);
            next += band.Length;
        }
        // The lengths must add up to the extent along the gradient: the width for left and right,
        // the height for up and down.
        EXPECT_EQ(next, c.direction == gdLeft || c.direction == gdRight ? c.width : c.height);
    }
    // Band colours round to nearest: 255 x 1 / 255 and 100 x 128 / 255.
    const std::vector<TColorBand> bands = ShapeGradientBands(256, 10, gdLeft, back, to);
    // For band 1 the other components are 100 / 255 and 10 / 255, which both round to 0.
    EXPECT_EQ(bands[1].Color, RGBColor(1, 0, 0));
    EXPECT_EQ(bands[128].Color, RGBColor(128, 50, 5));
}

TEST(ShapeGeometry, RetainShapeImagePlacement)
{
    struct Case
    {
        int imageWidth, imageHeight, width, height;
        TJustify alignment;
        TVertAlignment vertical;
        TRect rect;
    };
    // The image is scaled by the smaller of the two side ratios. 20 x 10 in 100 x 100 grows 5
    // times to 100 x 50, and the vertical alignment shares out the 50 free rows. 10 x 20 becomes
    // 50 x 100, where the horizontal alignment decides and tFull places it like tLeft. An image of
    // zero width gives an empty rectangle.
    const Case cases[] = {
        {20, 10, 100, 100, tLeft, vaTop, {0, 0, 100, 50}},
        {20, 10, 100, 100, tLeft, vaCenter, {0, 25, 100, 75}},
        {20, 10, 100, 100, tLeft, vaBottom, {0, 50, 100, 100}},
        {10, 20, 100, 100, tRight, vaTop, {50, 0, 100, 100}},
        {10, 20, 100, 100, tCenter, vaTop, {25, 0, 75, 100}},
        {10, 20, 100, 100, tFull, vaTop, {0, 0, 50, 100}},
        {3, 2, 10, 10, tLeft, vaTop, {0, 0, 10, 7}}, // 6.67 rounds to 7
        {0, 10, 100, 100, tLeft, vaTop, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RetainShapeRect(c.imageWidth, c.imageHeight, c.width, c.height, c.alignment, c.vertical), c.rect)
            << c.imageWidth << "x" << c.imageHeight << " " << c.alignment << c.vertical;
}

TEST(ShapePainting, BorderLinesReplaceTheOutline)
{
    ShapeOnHost on(40, 30);
    on.shape->SetUseLineSettings(true);
    on.shape->SetLineWidth(lsTop, 2);
    on.shape->SetLineColor(lsTop, clRed);
    on.shape->SetBackColor(clYellow);
    const QImage image = on.Grab();
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(PixelColor(image, x, 0), clRed) << x;
        EXPECT_EQ(PixelColor(image, x, 1), clRed) << x;
    }
    // The area is all that lies below the two red rows, so a single pixel of the black outline
    // would lower the count.
    EXPECT_EQ(CountPixels(image, QRect(0, 2, 40, 28), clYellow), 40 * 28) << "no outline pixel";

    // Without line settings the outline is there.
    on.shape->SetUseLineSettings(false);
    // The same control is painted again, so this also shows that the switch works in both
    // directions. The outline is one pixel wide: column 0 is black and column 1 already yellow.
    const QImage plain = on.Grab();
    EXPECT_EQ(PixelColor(plain, 0, 15), clBlack);
    EXPECT_EQ(PixelColor(plain, 39, 29), clBlack);
    EXPECT_EQ(PixelColor(plain, 1, 15), clYellow);
}

TEST(ShapePainting, ScreensDarkenPartOfWhatLiesBeneath)
{
    struct Case
    {
        TSurfaceType surface;
        int black;
    };
    // The numbers are black pixels out of the 64 examined: 32 for one half, 16 for one quarter.
    const Case cases[] = {{stBrush50PercentOpaque, 8 * 8 / 2}, {stBrush25PercentOpaque, 8 * 8 / 4}};
    for (const Case &c : cases) {
        ShapeOnHost on(40, 30);
        on.shape->SetSurfaceType(c.surface);
        on.shape->SetBackColor(clBlack);
        // The outline is turned off so that the screen is the only thing painting black.
        on.shape->SetOutlineColor(clNone);
        const QImage image = on.Grab();
        // With a side of 8, a pattern that repeats every 2, 4 or 8 pixels gives the same count
        // wherever it starts.
        const QRect inner(8, 8, 8, 8);
        EXPECT_EQ(CountPixels(image, inner, clBlack), c.black) << c.surface;
        // Black and white must add up to 64, so pixels are either covered or left alone, never
        // mixed to grey.
        EXPECT_EQ(CountPixels(image, inner, clWhite), 64 - c.black) << c.surface;
        if (c.surface == stBrush50PercentOpaque) {
            // The right-hand neighbour of column 15 is column 16, still well inside the 40 columns
            // of the image.
            for (int y = 8; y < 16; ++y)
                for (int x = 8; x < 16; ++x)
                    EXPECT_NE(PixelColor(image, x, y), PixelColor(image, x + 1, y)) << "a checkerboard";
        }
    }
}

TEST(ShapePainting, SolidShadowAndEmptyImage)
{
    ShapeOnHost on(40, 30);
    on.shape->SetShadowOrient(soLowerRight);
    on.shape->SetShadowColor(clBlue);
    // The surface is set to an image but none is supplied, which is the empty case under test.
    on.shape->SetSurfaceType(stBrushImage);
    const QImage image = on.Grab();
    // The shadow lies 5 pixels below and right of the figure, outlined in
    // black; the empty image leaves the figure's inside transparent, so the
    // shadow and the host show through it.
    EXPECT_EQ(PixelColor(image, 39, 29), clBlack);
    EXPECT_EQ(PixelColor(image, 38, 28), clBlue);
    EXPECT_EQ(PixelColor(image, 10, 10), clBlue);
    EXPECT_EQ(PixelColor(image, 2, 2), clWhite);
    EXPECT_EQ(PixelColor(image, 0, 0), clBlack) << "the figure's outline";
    EXPECT_EQ(PixelColor(image, 34, 2), clBlack) << "the figure's outline";
}

TEST(ShapeCaption, AmpersandsShowAsWritten)
{
    // Outline off and text to the left: the caption is then the only ink, and it starts in the
    // same place for both strings.
    auto ink = [](const QString &caption) {
        ShapeOnHost on(120, 30, 200, 60);
        on.shape->SetDrawCaption(true);
        on.shape->SetOutlineColor(clNone);
        on.shape->SetAlignment(tLeft);
        on.shape->SetCaption(caption);
        return InkColumns(on.Grab(), clWhite);
    };
    const auto withAmpersand = ink(QStringLiteral("A&B"));
    const auto without = ink(QStringLiteral("AB"));
    // Measured with a plain widget's default font, so the comparison relies on the shape drawing
    // its caption in that font.
    const int ampersandWidth = QFontMetrics(QWidget().font()).horizontalAdvance(QLatin1Char('&'));
    EXPECT_EQ(withAmpersand.first, without.first);
    // If the ampersand were taken as a shortcut mark, it would not be drawn and both captions
    // would be equally wide. One pixel of difference is allowed.
    EXPECT_GE(withAmpersand.second - without.second, ampersandWidth - 1);
}

TEST(ShapeCaption, FullJustificationWithoutWrappingDrawsLikeLeft)
{
    auto render = [](TJustify alignment) {
        ShapeOnHost on(120, 30, 200, 60);
        on.shape->SetDrawCaption(true);
        on.shape->SetCaption(QStringLiteral("two words"));
        on.shape->SetAlignment(alignment);
        return on.Grab();
    };
    const QImage full = render(tFull);
    EXPECT_EQ(full, render(tLeft));
    // Shows that the alignment does alter the picture. Without this, a render that ignored it
    // would pass the line above.
    EXPECT_NE(full, render(tRight));
}

TEST(ShapeCaption, WrappedCaptionsStayInTheLineBuffers)
{
    // The buffers leave columns 30 to 79 of the 100: 100 - 20 = 80 is the first column of the
    // right buffer.
    ShapeOnHost on(100, 60, 200, 100);
    on.shape->SetDrawCaption(true);
    on.shape->SetWordWrap(true);
    on.shape->SetOutlineColor(clNone);
    on.shape->SetUseLineSettings(true);
    on.shape->SetLineBuffer(lsLeft, 30);
    on.shape->SetLineBuffer(lsRight, 20);
    on.shape->SetAlignment(tRight);
    on.shape->SetCaption(QStringLiteral("a caption long enough to wrap over several lines"));
    const auto [first, last] = InkColumns(on.Grab(), clWhite);
    EXPECT_GE(first, 30);
    EXPECT_LE(last, 79);
    // A few columns of play, since the last letter need not put ink in the final column of the
    // box.
    EXPECT_GE(last, 75) << "right-aligned";
}

TEST(JustifiedText, FreeWidthIsSpreadWordByWord)
{
    using Extras = std::vector<int>;
    // 10 over 3 blanks is 3 each with 1 left over, and the leftover goes to the first blank. The
    // extras add up to the free width exactly.
    EXPECT_EQ(JustifiedBlankExtras(10, 3), (Extras{4, 3, 3}));
    EXPECT_EQ(JustifiedBlankExtras(6, 3), (Extras{2, 2, 2}));
    // Text wider than its box has negative free width, and the blanks then get nothing rather than
    // shrinking.
    EXPECT_EQ(JustifiedBlankExtras(-5, 2), (Extras{0, 0}));
    EXPECT_EQ(JustifiedBlankExtras(5, 0), Extras{});

    // Drawn fully justified, the last word ends at the box's right edge.
    QImage image(200, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter has a block of its own so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        // The box ends at 190, so 189 is the last column that may hold ink. The trailing blank
        // must be trimmed as well, or the last word would stop short of the edge.
        DrawJustifiedText(painter, QStringLiteral("  spread these  words "), {10, 0, 190, 30}, tFull);
    }
    const auto [first, last] = InkColumns(image, clWhite);
    EXPECT_GE(first, 10);
    EXPECT_LE(first, 12) << "the leading blanks are trimmed";
    EXPECT_GE(last, 186);
    EXPECT_LE(last, 189);
}
