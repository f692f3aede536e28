#pragma once
// The units of this subsystem, in their start-up order.

#include "u_Units.h"

namespace qv {

TUnitList WizardUnits();

} // namespace qv
