/*
 * Checks a bevelled panel by grabbing it to an image and reading single pixels: the bevel lines,
 * the fill inside them and the centred caption. One panel serves the whole table of bevels, so
 * each row sets the outer cut, inner cut and width anew.
 */
#include "u_BevelPanel.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

TColor PixelColour(const QImage &image, int x, int y)
{
    return FromQColor(image.pixelColor(x, y));
}

} // namespace

TEST(BevelPanel, BevelsFrameTheColourAndNarrowTheContents)
{
    TBevelPanel<QWidget> panel;
    panel.resize(40, 30);
    panel.SetColor(clYellow);
    const TColor light = ColorToRGB(clBtnHighlight, panel.palette());
    const TColor dark = ColorToRGB(clBtnShadow, panel.palette());
    // Were the shades equal, the samples would pass with light and dark edges swapped.
    ASSERT_NE(light, dark);
    EXPECT_EQ(panel.contentsMargins(), QMargins(1, 1, 1, 1)) << "a raised outer bevel of width 1";

    struct Sample
    {
        int x, y;
        TColor colour;
    };
    struct Case
    {
        TBevelCut outer, inner;
        int width;
        int margin;
        std::vector<Sample> pixels;
    };
    // The margin is the width times the bevels shown: two at width 1 give 2, none at width 3 give
    // 0.
    const Case cases[] = {
        {bvRaised,
         bvNone,
         2,
         2,
         {{0, 0, light}, {1, 1, light}, {39, 0, dark}, {0, 29, dark}, {38, 28, dark}, {2, 2, clYellow}}},
        {bvLowered, bvNone, 1, 1, {{0, 0, dark}, {39, 29, light}, {1, 1, clYellow}}},
        {bvRaised, bvLowered, 1, 2, {{0, 0, light}, {1, 1, dark}, {38, 28, light}, {39, 29, dark}, {2, 2, clYellow}}},
        {bvNone, bvNone, 3, 0, {{0, 0, clYellow}, {39, 29, clYellow}}},
    };
    for (const Case &c : cases) {
        panel.SetBevelOuter(c.outer);
        panel.SetBevelInner(c.inner);
        panel.SetBevelWidth(c.width);
        EXPECT_EQ(panel.BevelExtent(), c.margin);
        EXPECT_EQ(panel.contentsMargins(), QMargins(c.margin, c.margin, c.margin, c.margin));
        const QImage image = panel.grab().toImage();
        for (const Sample &p : c.pixels)
            EXPECT_EQ(PixelColour(image, p.x, p.y), p.colour)
                << c.outer << "/" << c.inner << " at " << p.x << "," << p.y;
    }
}

TEST(BevelPanel, CaptionIsCentred)
{
    TBevelPanel<QWidget> panel;
    panel.resize(120, 30);
    panel.SetColor(clWhite);
    panel.SetCaption(QStringLiteral("Caption"));
    const QImage image = panel.grab().toImage();
    int first = 120, last = -1;
    // Two pixels on each side are left out, so the default bevel of width 1 is not taken for
    // caption.
    for (int y = 2; y < 28; ++y)
        for (int x = 2; x < 118; ++x)
            if (PixelColour(image, x, y) != clWhite) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    // Without a caption pixel, first stays 120 and last -1, and the test ends here.
    ASSERT_LT(first, last);
    // Columns run from 0 to 119, so a caption from 40 to 79 sums to exactly 119.
    EXPECT_LE(std::abs((first + last) - 119), 3) << first << ".." << last;
}
