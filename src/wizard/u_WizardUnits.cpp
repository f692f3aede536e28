#include "u_WizardUnits.h"

namespace qv {

TUnitList WizardUnits()
{
    return {};
}

} // namespace qv
