#pragma once
// The units of the server connection, in their start-up order.

#include "u_Units.h"

namespace qv {

TUnitList ServerUnits();

} // namespace qv
