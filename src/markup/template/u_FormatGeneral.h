#pragma once
// The one rule by which the markup reader and the template language turn a
// number into text, always with "." as the decimal separator.

#include <QString>

namespace qv {

// The value rounded to `digits` significant digits (1 to 17). Fixed notation
// when the integer digits fit and |value| >= 0.00001; otherwise the mantissa,
// "E" and the exponent ("-" only for a negative one, no "+", no leading
// zeros). Trailing zeros and a trailing "." are dropped; -0 gives "0".
// Not-a-number gives "NAN" and the infinities "INF" and "-INF".
QString FormatGeneral(double value, int digits);

} // namespace qv
