/*
 * Turns whole points into text for the user and typed text back into points. Both directions use
 * the same points-per-unit constants, so a formatted length parses back to its points: 100 points
 * show as "3.5278 cm", which rounds to 100 again. The unit comes in as an argument; neither
 * function reads GlobalMeasurementUnit.
 */
#include "u_MeasurementUnit.h"

#include "u_Numeric.h"
#include "u_Text.h"

namespace qv {

TMeasurementUnit GlobalMeasurementUnit = muInches;

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kPointsPerCentimetre = 72.0 / 2.54;

// The decimal part of a number text loses its trailing zeros but keeps one.
QString TrimDecimals(QString text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return text;
    // The bound keeps the point and one digit: "0.5000" becomes "0.5" and "1.0000" becomes "1.0".
    while (text.size() > point + 2 && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString CollectNumber(const QString &text)
{
    QString number;
    bool hasPoint = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            number += c;
        } else if (c == QLatin1Char('.')) {
            if (!hasPoint)
                number += c;
            hasPoint = true;
        } else if (i == 0 && c == QLatin1Char('-')) {
            number += c;
        } else if (i != 0 || c != QLatin1Char('+')) {
            break;
        }
    }
    return number;
}

} // namespace

QString FormatMeasurement(TMeasurementUnit unit, int points)
{
    switch (unit) {
    case muInches:
        return TrimDecimals(QString::number(points / kPointsPerInch, 'f', 4)) + QStringLiteral(" in");
    case muMetric:
        return TrimDecimals(QString::number(points / kPointsPerCentimetre, 'f', 4)) + QStringLiteral(" cm");
    case muDPI:
        break;
    }
    return QString::number(points) + QStringLiteral(" px");
}

int ParseMeasurement(TMeasurementUnit unit, const QString &text)
{
    const QString trimmed = Trim(text);
    // The suffix need not be cut off, since CollectNumber stops before it. "2.54 cm" gives 72 even
    // when the unit passed is muInches.
    const QString suffix = trimmed.right(2).toLower();
    if (suffix == QLatin1String("in"))
        unit = muInches;
    else if (suffix == QLatin1String("cm"))
        unit = muMetric;
    else if (suffix == QLatin1String("px"))
        unit = muDPI;

    bool ok = false;
    const double value = CollectNumber(trimmed).toDouble(&ok); // QString reads "." whatever the locale
    if (!ok)
        return 0;
    switch (unit) {
    case muInches:
        return RoundHalfEven(value * kPointsPerInch);
    case muMetric:
        return RoundHalfEven(value * kPointsPerCentimetre);
    case muDPI:
        break;
    }
    return RoundHalfEven(value);
}

} // namespace qv
