#include "u_ColorBox.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(ColorBox, HoldsOneColourOrNone)
{
    TColorBox box;
    EXPECT_EQ(box.count(), 16);
    EXPECT_EQ(box.Selected(), clNone);
    box.SetSelected(clRed);
    EXPECT_EQ(box.Selected(), clRed);
    EXPECT_EQ(box.count(), 16);
    // A colour that is not listed is added under its hexadecimal value.
    box.SetSelected(RGBColor(0x12, 0x34, 0x56));
    EXPECT_EQ(box.Selected(), RGBColor(0x12, 0x34, 0x56));
    EXPECT_EQ(box.currentText(), QLatin1String("#123456"));
    EXPECT_EQ(box.count(), 17);
    box.SetSelected(clNone);
    EXPECT_EQ(box.Selected(), clNone);
}
