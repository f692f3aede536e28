#include "u_ServerUnits.h"

#include "u_CorePVX.h"

namespace qv {

TUnitList ServerUnits()
{
    return {
        {"u_CorePVX", InitialiseCorePVX, FinaliseCorePVX},
    };
}

} // namespace qv
