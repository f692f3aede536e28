#include "u_ModelUnits.h"

namespace qv {

TUnitList ModelUnits()
{
    return {};
}

} // namespace qv
