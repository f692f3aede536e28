#include "u_ServerUnits.h"

#include "u_CorePVX.h"
#include "u_RemoteGraphingProvider.h"

namespace qv {

TUnitList ServerUnits()
{
    return {
        {"u_CorePVX", InitialiseCorePVX, FinaliseCorePVX},
        {"u_RemoteGraphingProvider", InitialiseRemoteGraphing, FinaliseRemoteGraphing},
    };
}

} // namespace qv
