/*
 * Takes the rounded digits and the exponent from to_chars in scientific form, then places the
 * point, the zeros and the sign itself.
 */
#include "u_FormatGeneral.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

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
    // The precision counts digits after the point, hence one less: 1234.5 with 6 digits arrives as
    // 1.23450e+03.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, digits - 1);
    const char *end = result.ptr;
    const char *e = std::find(static_cast<const char *>(buffer), end, 'e');
    const char *exponentStart = e + 1;
    // from_chars accepts a minus sign but no plus.
    if (exponentStart < end && *exponentStart == '+')
        ++exponentStart;
    int exponent = 0;
    std::from_chars(exponentStart, end, exponent);

    // The significant digits without the point and without trailing zeros.
    char digitsBuffer[20];
    int count = 0;
    for (const char *p = buffer; p < e; ++p)
        if (*p != '.')
            digitsBuffer[count++] = *p;
    // Keeps at least one digit; 123450 shrinks to 12345.
    while (count > 1 && digitsBuffer[count - 1] == '0')
        --count;
    const std::string_view mantissa(digitsBuffer, size_t(count));

    std::string text = value < 0 ? "-" : "";
    // The exponent is the one after rounding: 999999.7 with 6 digits has become 1.00000e+06, so it
    // gives 1E6.
    if (exponent >= -5 && exponent < digits) {
        if (exponent < 0) {
            // Exponent -3 with digits 12 adds two zeros: 0.0012.
            text.append("0.").append(size_t(-exponent - 1), '0').append(mantissa);
        } else {
            const size_t integerDigits = size_t(exponent) + 1;
            if (mantissa.size() <= integerDigits) {
                // Puts back zeros dropped above: digits 12 with exponent 3 give 1200.
                text.append(mantissa).append(integerDigits - mantissa.size(), '0');
            } else {
                text.append(mantissa.substr(0, integerDigits)).append(".").append(mantissa.substr(integerDigits));
            }
        }
    } else {
        text.append(mantissa.substr(0, 1));
        if (mantissa.size() > 1)
            text.append(".").append(mantissa.substr(1));
        text.append("E").append(std::to_string(exponent));
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace qv
