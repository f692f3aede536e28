#include "u_MarkupUnits.h"

namespace qv {

TUnitList MarkupUnits()
{
    return {};
}

} // namespace qv
