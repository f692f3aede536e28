/*
 * Writes a double as short decimal text, the same in every locale. The number is first rounded to
 * scientific form, then taken apart into bare digits and an exponent, from which either plain or
 * exponent notation is built.
 */
#include "u_FormatGeneral.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qv {

QString FormatGeneral(double value, int digits)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    digits = std::clamp(digits, 1, 17);

    // to_chars rounds correctly and, unlike printf, ignores the C locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, digits - 1);
    const char *end = result.ptr;
    const char *e = std::find(static_cast<const char *>(buffer), end, 'e');
    QString mantissa;
    for (const char *p = buffer; p < e; ++p)
        if (*p != '.')
            mantissa.append(QLatin1Char(*p));
    const char *exponentStart = e + 1;
    // from_chars reads "-05" but not "+05", so the plus has to go first.
    if (exponentStart < end && *exponentStart == '+')
        ++exponentStart;
    int exponent = 0;
    std::from_chars(exponentStart, end, exponent);
    while (mantissa.size() > 1 && mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);

    QString text = value < 0 ? QStringLiteral("-") : QString();
    // With 15 digits, 1E14 is still written out while 1E15 becomes "1E15"; at the lower end
    // 0.00001 has exponent -5 and gets four zeros after the point.
    if (exponent >= -5 && exponent < digits) {
        if (exponent < 0) {
            text += QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + mantissa;
        } else {
            const int integerDigits = exponent + 1;
            // 1200 has the digits "12" and exponent 3, so two zeros are added; 1234.5 has "12345"
            // and is split after four digits.
            if (mantissa.size() <= integerDigits) {
                text += mantissa + QString(integerDigits - mantissa.size(), QLatin1Char('0'));
            } else {
                text += mantissa.left(integerDigits) + QLatin1Char('.') + mantissa.mid(integerDigits);
            }
        }
        return text;
    }
    text += mantissa.left(1);
    if (mantissa.size() > 1)
        text += QLatin1Char('.') + mantissa.mid(1);
    text += QLatin1Char('E') + QString::number(exponent);
    return text;
}

} // namespace qv
