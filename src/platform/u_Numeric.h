#pragma once
// The platform's integer arithmetic, as the drawing and layout code expects.

#include <cstdint>

namespace qv {

// a * b / c in 64 bits, rounded to nearest with halves away from zero;
// -1 when c is 0.
int MulDiv(int a, int b, int c);

// Rounds halves to even, as the platform's Round does.
int RoundHalfEven(double value);

} // namespace qv
