/*
 * Checks how colour numbers convert to and from QColor, how the special values behave, and how
 * system colours are looked up in a palette. Plain colours must come through unchanged.
 */
#include "u_Color.h"

#include <QPalette>
#include <gtest/gtest.h>

using namespace qv;

TEST(Color, ValuesKeepTheBlueGreenRedLayout)
{
    // Red is the lowest byte: 255, 128, 0 gives FF at the bottom, 80 above it and 00 for blue.
    EXPECT_EQ(RGBColor(255, 128, 0), TColor(0x000080FF));
    EXPECT_EQ(GetRValue(0x00123456), 0x56);
    EXPECT_EQ(GetGValue(0x00123456), 0x34);
    EXPECT_EQ(GetBValue(0x00123456), 0x12);
    EXPECT_EQ(ToQColor(RGBColor(255, 128, 0)), QColor(255, 128, 0));
    // The alpha of 4 is dropped, as the number holds no transparency.
    EXPECT_EQ(FromQColor(QColor(1, 2, 3, 4)), RGBColor(1, 2, 3));
    EXPECT_EQ(FromQColor(ToQColor(clTeal)), clTeal);
}

TEST(Color, SpecialValues)
{
    EXPECT_EQ(ToQColor(clNone).alpha(), 0);
    EXPECT_FALSE(ToQColor(clDefault).isValid());
    EXPECT_EQ(ColorToRGB(clNone), clBlack);
    EXPECT_EQ(ColorToRGB(clDefault), clBlack);
    EXPECT_FALSE(IsSystemColor(clNone));
    EXPECT_FALSE(IsSystemColor(clDefault));
    EXPECT_TRUE(IsSystemColor(clBtnFace));
    // The unused top byte of a plain colour is not part of it.
    EXPECT_EQ(ColorToRGB(0x02123456), TColor(0x00123456));
}

TEST(Color, SystemColoursResolveThroughThePalette)
{
    QPalette palette;
    // Each role gets its own colour, so a look-up through the wrong role shows.
    palette.setColor(QPalette::Active, QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Button, QColor(7, 8, 9));
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(10, 11, 12));
    EXPECT_EQ(ColorToRGB(clWindow, palette), RGBColor(1, 2, 3));
    EXPECT_EQ(ColorToRGB(clHighlight, palette), RGBColor(4, 5, 6));
    EXPECT_EQ(ColorToRGB(clBtnFace, palette), RGBColor(7, 8, 9));
    EXPECT_EQ(ToQColor(clWindowText, palette), QColor(10, 11, 12));
    EXPECT_EQ(ColorToRGB(clRed, palette), clRed);
}
