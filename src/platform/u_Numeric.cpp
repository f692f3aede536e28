/*
 * Scales and rounds numbers without leaving the range of int: MulDiv answers -1 when the quotient
 * does not fit, while RoundHalfEven clamps to the nearest limit.
 */
#include "u_Numeric.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace qv {

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * std::int64_t(b);
    const std::int64_t divisor = c;
    std::int64_t quotient = product / divisor;
    const std::int64_t remainder = product % divisor;
    // For 7 * 1 / 2 the quotient 3 leaves 1, and 2 >= 2 moves it to 4; -7 gives -4.
    if (std::llabs(remainder) * 2 >= std::llabs(divisor))
        quotient += ((product < 0) != (divisor < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
        return -1;
    return int(quotient);
}

int RoundHalfEven(double value)
{
    const double rounded = std::nearbyint(value);
    // The negated comparison also catches NaN.
    if (!(rounded > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (!(rounded < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return int(rounded);
}

} // namespace qv
