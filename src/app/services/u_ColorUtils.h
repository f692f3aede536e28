#pragma once
// Colours written as text: six hexadecimal digits with or without "#", and
// the colour names that reports and tag files may use.

#include "u_Color.h"

#include <QString>

namespace qv {

// Empty for clNone; otherwise the colour (system colours resolved) as six
// upper-case hexadecimal digits, blue-green-red when blueFirst, else
// red-green-blue, after a "#" when withHash.
QString ColorToHex(TColor color, bool blueFirst, bool withHash);

// The first "$" removed, padded on the left with "0" to six characters; the
// first six are read as the red, green and blue pairs. A pair that is not
// hexadecimal counts as 0.
TColor HexToColor(const QString &text);

// One leading "#" removed. Without resolveNames the text lower-cased.
// With it: a colour name (any case) or six hexadecimal digits red-green-blue
// come back as their pairs in blue-green-red order, so that "$" and the
// result read as a colour value; any other text comes back as it was.
QString ColorNameToHex(const QString &text, bool resolveNames);

// The colour value six hexadecimal digits blue-green-red stand for (as
// ColorNameToHex gives them); raises EConvertError "'<text>' is not a valid
// colour" for any other text.
TColor ColorFromHex(const QString &hex);

// The colour (system colours resolved) with delta added to each of its red,
// green and blue channels, each kept to 0..255.
TColor ShiftColorChannels(TColor color, int delta);

} // namespace qv
