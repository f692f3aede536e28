/*
 * Computes the five swatch palettes as flat arrays of 252 colours. ColorPalette builds them all on
 * its first call and then hands out references to the same static arrays. ColorCubes and
 * ContinuousTone work out a colour from its row and column and share their three left columns; the
 * other builders fill the entries in running order.
 */
#include "u_ZQColorConstants.h"

namespace qv {

namespace {

// The six levels of the web-safe colour cube.
constexpr int CubeLevel(int level)
{
    // Levels 0 to 5 give 0, 51, 102, 153, 204 and 255; a higher level would no longer fit a colour
    // byte.
    return level * 0x33;
}

TColor Grey(int level)
{
    return RGBColor(level, level, level);
}

// Columns 1 to 3 of the first two palettes: black, a column of greys and
// primaries, black.
void FillLeftColumns(TColorPalette &palette)
{
    constexpr TColor middle[ColorGridRows] = {
        RGBColor(0x00, 0x00, 0x00), RGBColor(0x33, 0x33, 0x33), RGBColor(0x66, 0x66, 0x66), RGBColor(0x99, 0x99, 0x99),
        RGBColor(0xCC, 0xCC, 0xCC), RGBColor(0xFF, 0xFF, 0xFF), RGBColor(0xFF, 0x00, 0x00), RGBColor(0x00, 0xFF, 0x00),
        RGBColor(0x00, 0x00, 0xFF), RGBColor(0xFF, 0xFF, 0x00), RGBColor(0x00, 0xFF, 0xFF), RGBColor(0xFF, 0x00, 0xFF)};
    for (int row = 0; row < ColorGridRows; ++row) {
        palette[std::size_t(row * ColorGridColumns + 0)] = clBlack;
        palette[std::size_t(row * ColorGridColumns + 1)] = middle[row];
        palette[std::size_t(row * ColorGridColumns + 2)] = clBlack;
    }
}

TColorPalette ColorCubes()
{
    TColorPalette palette{};
    FillLeftColumns(palette);
    for (int row = 0; row < ColorGridRows; ++row)
        for (int column = 3; column < ColorGridColumns; ++column) {
            // The 18 columns form three blocks of six, one red level each, and the lower six rows
            // hold the next three reds. Green follows the column within the block, blue the row.
            // Row 7, column 10 has red 1 + 3 = 4, green 1 and blue 1, which is CC3333.
            const int red = (column - 3) / 6 + (row >= 6 ? 3 : 0);
            palette[std::size_t(row * ColorGridColumns + column)] =
                RGBColor(CubeLevel(red), CubeLevel((column - 3) % 6), CubeLevel(row % 6));
        }
    return palette;
}

TColorPalette ContinuousTone()
{
    TColorPalette palette{};
    FillLeftColumns(palette);
    for (int row = 0; row < ColorGridRows; ++row) {
        const bool lower = row >= 6;
        // Green falls from FF to 00 over the upper six rows and climbs back over the lower six, so
        // rows 5 and 6 meet at 00 without a jump.
        const int green = lower ? CubeLevel(row - 6) : CubeLevel(5 - row);
        for (int column = 3; column < ColorGridColumns; ++column) {
            const int block = (column - 3) / 6, step = (column - 3) % 6;
            int red = 0, blue = 0;
            // Blue runs down, up and down again through the blocks, so neighbouring blocks meet at
            // the same blue. Row 2, column 10 is block 1, step 1: red 66, green 99, blue 33.
            switch (block) {
            case 0:
                red = lower ? 0xFF : 0xCC, blue = CubeLevel(5 - step);
                break;
            case 1:
                red = lower ? 0x99 : 0x66, blue = CubeLevel(step);
                break;
            default:
                red = lower ? 0x33 : 0x00, blue = CubeLevel(5 - step);
                break;
            }
            palette[std::size_t(row * ColorGridColumns + column)] = RGBColor(red, green, blue);
        }
    }
    return palette;
}

// The platform's 256-colour system palette: its twenty static colours
// around the colour cube and a ramp of greys.
TColorPalette WindowsOS()
{
    TColorPalette palette{};
    // The parts add up to 10 + 216 + 20 + 6 = 252, exactly the palette's size. Nothing checks n
    // against it, so a colour added to one part must be taken from another.
    std::size_t n = 0;
    for (const TColor color : {RGBColor(0xFF, 0xFF, 0xFF), RGBColor(0x00, 0xFF, 0xFF), RGBColor(0xFF, 0x00, 0xFF),
                               RGBColor(0x00, 0x00, 0xFF), RGBColor(0xFF, 0xFF, 0x00), RGBColor(0x00, 0xFF, 0x00),
                               RGBColor(0xFF, 0x00, 0x00), RGBColor(0x80, 0x80, 0x80), RGBColor(0xA0, 0xA0, 0xA4),
                               RGBColor(0xFF, 0xFB, 0xF0)})
        palette[n++] = color;
    for (int red = 0; red < 6; ++red)
        for (int green = 0; green < 6; ++green)
            for (int blue = 0; blue < 6; ++blue)
                palette[n++] = RGBColor(CubeLevel(red), CubeLevel(green), CubeLevel(blue));
    // Greys from 12 to 240 in steps of 12, without repeating the cube's black and white.
    for (int k = 1; k <= 20; ++k)
        palette[n++] = Grey(0x0C * k);
    for (const TColor color : {RGBColor(0xA6, 0xCA, 0xF0), RGBColor(0xC0, 0xDC, 0xC0), RGBColor(0x80, 0x80, 0x80),
                               RGBColor(0x00, 0x80, 0x80), RGBColor(0x80, 0x00, 0x80), RGBColor(0x00, 0x00, 0x80)})
        palette[n++] = color;
    return palette;
}

// The classic Macintosh system palette: greys and ramps of single channels
// first, then the colour cube from 000033 up to FFFF33.
TColorPalette MacOS()
{
    TColorPalette palette{};
    std::size_t n = 0;
    // Multiples of 0x11 without those divisible by 0x33, which are the cube's own levels and would
    // appear twice.
    constexpr int ramp[] = {0x11, 0x22, 0x44, 0x55, 0x77, 0x88, 0xAA, 0xBB, 0xDD, 0xEE};
    palette[n++] = Grey(0x00);
    for (const int level : ramp)
        palette[n++] = Grey(level);
    for (const int level : ramp)
        palette[n++] = RGBColor(0, 0, level);
    for (const int level : ramp)
        palette[n++] = RGBColor(0, level, 0);
    for (const int level : ramp)
        palette[n++] = RGBColor(level, 0, 0);
    // The number is read as three base-6 digits for red, green and blue. It starts at 1 because
    // black is already the first entry. After 41 entries 211 places remain, and 211 = 5 * 36 + 5 *
    // 6 + 1 gives FFFF33 as the last.
    for (int cube = 1; n < palette.size(); ++cube)
        palette[n++] = RGBColor(CubeLevel(cube / 36), CubeLevel(cube / 6 % 6), CubeLevel(cube % 6));
    return palette;
}

TColorPalette Grayscale()
{
    TColorPalette palette{};
    // Goes from white at 255 down to 4, the 252nd step.
    for (int k = 0; k < ColorPaletteSize; ++k)
        palette[std::size_t(k)] = Grey(255 - k);
    return palette;
}

} // namespace

const TColorPalette &ColorPalette(int number)
{
    // The order must match TColorPaletteNumber, whose values index this array.
    static const std::array<TColorPalette, ColorPaletteCount> palettes = {ColorCubes(), ContinuousTone(), WindowsOS(),
                                                                          MacOS(), Grayscale()};
    return palettes[std::size_t(number >= 0 && number < ColorPaletteCount ? number : cpColorCubes)];
}

} // namespace qv
