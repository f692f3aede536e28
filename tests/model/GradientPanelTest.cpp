/*
 * Tests the gradient panel on two levels: SegmentBands, which divides a length into coloured
 * bands, and the pixels a TGradientPanel paints from its colours, percentage and fill area. The
 * paint tests put a yellow panel on a host window and grab it, so yellow marks the places the
 * gradient did not reach. Expected colours come from whole-number arithmetic, so a change in
 * rounding shows up as a failure.
 */
#include "GPanel.h"
#include "SurfaceTestSupport.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::PixelColor;
using qv::test::TSurfaceHost;

namespace {

// The host is 20 larger than the panel each way, which leaves a margin of 10 all round. Grab cuts
// the panel out again, so tests count pixels from the panel's own corner.
struct PanelOnHost
{
    PanelOnHost(int width, int height) : host(width + 20, height + 20), panel(new TGradientPanel(nullptr))
    {
        panel->SetParent(&host);
        panel->SetBounds(10, 10, width, height);
        panel->SetColor(clYellow);
    }

    QImage Grab() { return host.Grab().copy(panel->geometry()); }

    TSurfaceHost host;
    TGradientPanel *panel;
};

} // namespace

TEST(GradientPanel, PercentIsKeptWithinOneToHundred)
{
    TGradientPanel panel(nullptr);
    struct Case
    {
        int set, stored;
    };
    const Case cases[] = {{0, 1}, {150, 100}, {-7, 1}, {42, 42}, {100, 100}};
    for (const Case &c : cases) {
        panel.SetPercent(c.set);
        EXPECT_EQ(panel.Percent(), c.stored) << c.set;
    }
}

TEST(GradientPanel, SegmentBands)
{
    // Each of the 100 pixels gets a band, plus an empty one at the end. The level at x is 255 * x
    // / 100 with the fraction dropped: 127 at 50 and 252 at 99.
    const std::vector<TColorBand> grey = SegmentBands(clBlack, clWhite, 100);
    ASSERT_EQ(grey.size(), 101u);
    EXPECT_EQ(grey.back().Start, 100);
    EXPECT_EQ(grey.back().Length, 0) << "the last band is empty";
    struct Sample
    {
        int x, level;
    };
    for (const Sample &s : {Sample{0, 0}, Sample{50, 127}, Sample{99, 252}}) {
        EXPECT_EQ(grey[std::size_t(s.x)].Start, s.x);
        EXPECT_EQ(grey[std::size_t(s.x)].Length, 1);
        EXPECT_EQ(grey[std::size_t(s.x)].Color, RGBColor(s.level, s.level, s.level)) << s.x;
    }

    // Falling channels count down from the start colour.
    const std::vector<TColorBand> falling = SegmentBands(clWhite, clBlack, 100);
    // 255 - 2.55 = 252.45 becomes 252. Dropping the fraction of the step before subtracting would
    // give 253.
    EXPECT_EQ(falling[1].Color, RGBColor(252, 252, 252));

    // Fewer colour levels than pixels: wider bands that still cover the length.
    const std::vector<TColorBand> wide = SegmentBands(RGBColor(0, 0, 0), RGBColor(10, 0, 4), 100);
    int covered = 0;
    // A band must start where the one before ended, which rules out both gaps and overlaps.
    for (const TColorBand &band : wide) {
        EXPECT_EQ(band.Start, covered);
        covered += band.Length;
    }
    EXPECT_EQ(covered, 100);
    EXPECT_GT(wide.front().Length, 1);
    EXPECT_EQ(wide.front().Color, clBlack);

    // Nothing to paint, or nothing that changes.
    EXPECT_TRUE(SegmentBands(clBlack, clWhite, 0).empty());
    EXPECT_TRUE(SegmentBands(clBlack, clWhite, -4).empty());
    // Equal colours give a single band over the whole length, not 30 bands of one pixel.
    const std::vector<TColorBand> flat = SegmentBands(clRed, clRed, 30);
    EXPECT_EQ(flat, (std::vector<TColorBand>{{0, 30, clRed}}));
}

TEST(GradientPanel, PaintsTheGradientInsideTheBevelsOnly)
{
    PanelOnHost on(50, 20);
    on.panel->SetColor_1(clRed);
    on.panel->SetColor_2(clBlue);
    // The coordinates below rest on these defaults: a bevel of 1 leaves an area of 48 by 18
    // starting at (1, 1).
    ASSERT_EQ(on.panel->BevelOuter(), bvRaised);
    ASSERT_EQ(on.panel->BevelWidth(), 1);
    const QImage image = on.Grab();
    EXPECT_EQ(PixelColor(image, 1, 1), clRed) << "the gradient starts at (1, 1)";
    EXPECT_EQ(PixelColor(image, 1, 18), clRed);
    // 48 pixels wide: band 47 has (25500 div 48) x 47 div 100 = 249.
    EXPECT_EQ(GetBValue(PixelColor(image, 48, 1)), 249);
    EXPECT_EQ(PixelColor(image, 0, 0), clYellow) << "no bevel is drawn";
    EXPECT_EQ(PixelColor(image, 49, 19), clYellow);

    // Inactive, it paints as a plain panel, with its bevel.
    on.panel->SetActive(false);
    const QImage plain = on.Grab();
    // System colours are resolved through the panel's palette first, since a grabbed pixel holds
    // plain RGB.
    EXPECT_EQ(PixelColor(plain, 0, 0), ColorToRGB(clBtnHighlight, on.panel->palette()));
    EXPECT_EQ(PixelColor(plain, 49, 19), ColorToRGB(clBtnShadow, on.panel->palette()));
    EXPECT_EQ(PixelColor(plain, 10, 10), clYellow);
}

TEST(GradientPanel, ThreeColoursSplitAtThePercent)
{
    PanelOnHost on(100, 40);
    on.panel->SetBevelOuter(bvNone);
    on.panel->SetHorizontal(false);
    // 25 percent of the 40 rows puts the change from the first segment to the second at row 10.
    // Without a bevel the rows count from 0.
    on.panel->SetPercent(25);
    on.panel->SetColor_1(clBlack);
    on.panel->SetColor_2(clWhite);
    on.panel->SetColor_3(clRed);
    const QImage image = on.Grab();
    EXPECT_EQ(PixelColor(image, 50, 0), clBlack);
    EXPECT_EQ(PixelColor(image, 50, 10), clWhite) << "the second segment starts at 10 of 40";
    EXPECT_EQ(GetRValue(PixelColor(image, 99, 39)), 255);
    // Going from white to red, green falls along the second segment, so row 20 must still have
    // more of it than row 39.
    EXPECT_GT(GetGValue(PixelColor(image, 99, 20)), GetGValue(PixelColor(image, 99, 39)));

    // A fill area placed and sized inside the panel.
    on.panel->SetPercent(100);
    on.panel->SetHorizontal(true);
    // The fill covers columns 60 to 79, so 59 and 80 keep the panel's colour.
    on.panel->SetFillStartLeft(60);
    on.panel->SetFillWidth(20);
    const QImage placed = on.Grab();
    EXPECT_EQ(PixelColor(placed, 59, 5), clYellow);
    EXPECT_EQ(PixelColor(placed, 60, 5), clBlack);
    EXPECT_EQ(PixelColor(placed, 80, 5), clYellow);
}

TEST(GradientPanel, DegenerateFillsPaintWithoutFailing)
{
    struct Case
    {
        const char *what;
        int width;
        TColor color1, color2;
        TColor shown;
    };
    const TColor face = ColorToRGB(clBtnFace);
    // Two identical colour values leave the panel's own yellow showing. A system colour and its
    // RGB differ as values though they look the same, so that pair is painted.
    const Case cases[] = {
        {"no width", 0, clBlack, clWhite, clYellow},
        {"no room inside the bevel", 2, clBlack, clWhite, clYellow},
        {"equal colours", 30, clRed, clRed, clYellow},
        {"a system colour and its RGB", 30, clBtnFace, face, face},
    };
    for (const Case &c : cases) {
        PanelOnHost on(c.width, 20);
        on.panel->SetColor_1(c.color1);
        on.panel->SetColor_2(c.color2);
        // Grabs the whole host, because a panel of width 0 has no pixels to cut out. The sample
        // point therefore includes the margin of 10.
        const QImage image = on.host.Grab();
        // The two narrow panels have no inner pixel to look at; for them it is enough that
        // painting returns.
        if (c.width > 2) {
            EXPECT_EQ(PixelColor(image, 10 + c.width / 2, 20), c.shown) << c.what;
        }
    }
}
