#pragma once
// Lengths are kept in points (1/72 inch). The user sees and types them in
// inches, centimetres or pixels; these functions convert between the two.
// The decimal point is always ".", whatever the locale.

#include <QString>

namespace qv {

enum TMeasurementUnit { muInches, muMetric, muDPI };

// The unit of the user interface, set from the preferences.
extern TMeasurementUnit GlobalMeasurementUnit;

// Inches and centimetres with up to four decimals and at least one
// ('1.0 in', '3.5278 cm'); pixels as the integer ('36 px').
QString FormatMeasurement(TMeasurementUnit unit, int points);

// The points a typed length stands for. A trailing "in", "cm" or "px" (any
// case) overrides `unit`. The number is read from the start: digits, the
// first "." (later ones are skipped), a leading "-" or "+"; anything else
// ends it. An unreadable number gives 0; halves round to even and results
// beyond the integer range are clamped to it.
int ParseMeasurement(TMeasurementUnit unit, const QString &text);

} // namespace qv
