/*
 * Paints the preview into a small image with a fixed palette and reads single pixels back, to pin
 * where ticks, border sides, paddings and content land. Paint() and PlainLook() supply the common
 * scene, so a painting test changes just the look fields it is about. The last two tests paint
 * nothing and check how a panel's setters tie padding and colour to the border width.
 */
#include "u_PaintPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

using namespace qv;

namespace {

// The inset rectangle covers columns 14 to 65 and rows 14 to 45, both ends included; kW - kM - 1
// and kH - kM - 1 below are its last column and row.
constexpr int kW = 80;
constexpr int kH = 60;
constexpr int kM = 14;

// A fixed palette, so that window and shadow colours are known.
QPalette PreviewPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    return palette;
}

QImage Paint(const TPreviewLook &look)
{
    QImage image(kW, kH, QImage::Format_RGB32);
    // A pixel the painter leaves untouched stays magenta, which matches none of the colours the
    // tests expect.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    TPanelLook frame;
    frame.BevelInner = bvRaised;
    frame.BevelOuter = bvLowered;
    PaintPreview(painter, image.size(), look, frame, PreviewPalette());
    return image;
}

TPreviewLook PlainLook()
{
    TPreviewLook look;
    look.Inset = kM;
    look.Background = clYellow;
    return look;
}

QColor Pixel(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

} // namespace

TEST(PaintPreview, CornerTicksPointOutwardsFromTheInsetRectangle)
{
    const QImage image = Paint(PlainLook());
    const QColor kShadow = ToQColor(cl3DDkShadow, PreviewPalette());
    const QColor kWindow = ToQColor(clWindow, PreviewPalette());
    // With equal colours the comparison below would take plain background for a tick.
    ASSERT_NE(kShadow, kWindow);
    // A tick covers the pixels 1 to 5 away from its corner: the top-left vertical one fills rows 9
    // to 13 of column 14, and row 8 is clear again.
    const int r = kW - kM - 1;
    const int b = kH - kM - 1;
    struct Case
    {
        const char *name;
        int x, y;
        bool tick;
    };
    const Case cases[] = {
        {"top-left vertical, far end", kM, kM - 5, true},   {"top-left vertical, near end", kM, kM - 1, true},
        {"top-left vertical, beyond", kM, kM - 6, false},   {"top-left horizontal", kM - 5, kM, true},
        {"top-left horizontal, beyond", kM - 6, kM, false}, {"top-right vertical", r, kM - 5, true},
        {"top-right horizontal", r + 5, kM, true},          {"top-right horizontal, beyond", r + 6, kM, false},
        {"bottom-left vertical", kM, b + 5, true},          {"bottom-left horizontal", kM - 1, b, true},
        {"bottom-right vertical", r, b + 1, true},          {"bottom-right horizontal", r + 1, b, true},
        {"outside every tick", kM - 3, kM - 3, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Pixel(image, c.x, c.y) == kShadow, c.tick) << c.name;
    EXPECT_EQ(Pixel(image, 3, 3), kWindow);
}

TEST(PaintPreview, ASideOfWidthThreeGivesThreeRowsFromTheInsetEdge)
{
    TPreviewLook look = PlainLook();
    look.BorderWidth[psTop] = 3;
    look.BorderColor[psTop] = clRed;
    // Content starts at the padding, so an equal padding keeps the yellow fill off the three
    // border rows.
    look.Padding[psTop] = 3;
    const QImage image = Paint(look);
    const QColor red(Qt::red);
    for (int y = kM; y < kM + 3; ++y) {
        EXPECT_EQ(Pixel(image, kM, y), red) << y;
        EXPECT_EQ(Pixel(image, kW - kM - 1, y), red) << y;
        EXPECT_NE(Pixel(image, kW - kM, y), red) << "the end point is exclusive";
    }
    // Rows 14, 15 and 16 are red while 13 and 17 are not: the width grows inwards from the edge.
    EXPECT_NE(Pixel(image, kM + 10, kM + 3), red);
    EXPECT_NE(Pixel(image, kM + 10, kM - 1), red);
}

TEST(PaintPreview, EachSideIsDrawnAtItsOwnEdge)
{
    struct Case
    {
        TPreviewSide side;
        int x, y;
    };
    const Case cases[] = {
        {psBottom, kW / 2, kH - kM - 1},
        {psLeft, kM, kH / 2},
        {psRight, kW - kM - 1, kH / 2},
    };
    for (const Case &c : cases) {
        TPreviewLook look = PlainLook();
        look.BorderWidth[c.side] = 1;
        look.BorderColor[c.side] = clBlue;
        const QImage image = Paint(look);
        EXPECT_EQ(Pixel(image, c.x, c.y), QColor(Qt::blue)) << c.side;
    }
}

TEST(PaintPreview, ADottedSideLeavesEveryOtherPixel)
{
    TPreviewLook look = PlainLook();
    look.BorderWidth[psLeft] = 1;
    look.BorderColor[psLeft] = clRed;
    look.BorderPen[psLeft] = ppDotted;
    const QImage image = Paint(look);
    const QColor red(Qt::red);
    int painted = 0;
    // Each row is compared with the next one, so the loop stops at row 44 and still reaches 45.
    // Whether the first row is painted is left open.
    for (int y = kM; y < kH - kM - 1; ++y) {
        const bool on = Pixel(image, kM, y) == red;
        EXPECT_NE(on, Pixel(image, kM, y + 1) == red) << y;
        painted += on ? 1 : 0;
    }
    EXPECT_GT(painted, 0);
}

TEST(PaintPreview, ContentIsFilledInsideThePaddings)
{
    TPreviewLook look = PlainLook();
    // The checks read these as top 2, bottom 3, left 4, right 5, so the content covers columns 18
    // to 60 and rows 16 to 42.
    look.Padding = {2, 3, 4, 5};
    const QImage image = Paint(look);
    const QColor yellow(Qt::yellow);
    EXPECT_EQ(Pixel(image, kM + 4, kM + 2), yellow);
    EXPECT_EQ(Pixel(image, kW - kM - 6, kH - kM - 4), yellow);
    EXPECT_NE(Pixel(image, kM + 3, kM + 2), yellow);
    EXPECT_NE(Pixel(image, kM + 4, kM + 1), yellow);
    EXPECT_NE(Pixel(image, kW - kM - 5, kH - kM - 4), yellow);
    EXPECT_NE(Pixel(image, kW - kM - 6, kH - kM - 3), yellow);
}

TEST(PaintPanel, PaddingFollowsTheWidthOnlyWhileItEqualledIt)
{
    TPaintPanel panel;
    panel.SetBorderWidth(psTop, 3);
    EXPECT_EQ(panel.Padding(psTop), 3);
    panel.SetBorderWidth(psTop, 1);
    EXPECT_EQ(panel.Padding(psTop), 1);
    // A negative width brings the padding to 0, not to -2.
    panel.SetBorderWidth(psTop, -2);
    EXPECT_EQ(panel.Padding(psTop), 0);

    // Padding 7 differs from the width, which breaks the tie, so the later width of 2 leaves it
    // alone.
    panel.SetPadding(psLeft, 7);
    panel.SetBorderWidth(psLeft, 2);
    EXPECT_EQ(panel.Padding(psLeft), 7);
}

TEST(PaintPanel, ASideWithoutWidthHasNoColour)
{
    TPaintPanel panel;
    // The colour is stored but reads as clNone until the side gets a width, so it may be set
    // first.
    panel.SetBorderColor(psRight, clRed);
    EXPECT_EQ(panel.BorderColor(psRight), clNone);
    panel.SetBorderWidth(psRight, 1);
    EXPECT_EQ(panel.BorderColor(psRight), clRed);
}
