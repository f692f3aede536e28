#pragma once
// The units of the application services, in their start-up order.

#include "u_Units.h"

namespace qv {

TUnitList AppUnits();

} // namespace qv
