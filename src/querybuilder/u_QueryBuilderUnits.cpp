#include "u_QueryBuilderUnits.h"

namespace qv {

TUnitList QueryBuilderUnits()
{
    return {};
}

} // namespace qv
