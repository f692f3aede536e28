#pragma once
// The five palettes of the colour picker's swatch grid: 21 columns by 12
// rows of colours, row by row.

#include "u_Color.h"

#include <array>

namespace qv {

inline constexpr int ColorGridColumns = 21;
inline constexpr int ColorGridRows = 12;
inline constexpr int ColorPaletteSize = ColorGridColumns * ColorGridRows;

using TColorPalette = std::array<TColor, ColorPaletteSize>;

enum TColorPaletteNumber : int {
    cpColorCubes = 0,
    cpContinuousTone = 1,
    cpWindowsOS = 2,
    cpMacOS = 3,
    cpGrayscale = 4,
};
inline constexpr int ColorPaletteCount = 5;

// The palette of that number; an unknown number gives Color Cubes.
const TColorPalette &ColorPalette(int number);

// The entry of (column, row), both counted from 1.
inline TColor PaletteEntry(const TColorPalette &palette, int column, int row)
{
    return palette[std::size_t((row - 1) * ColorGridColumns + (column - 1))];
}

} // namespace qv
