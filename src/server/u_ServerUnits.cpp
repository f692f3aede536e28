/*
 * Builds the fixed list that pairs each server unit's name with its start and finish functions;
 * the last entry has only a finish function.
 */
#include "u_ServerUnits.h"

#include "FormSeriesEditor.h"
#include "PopulateTables.h"
#include "u_CorePVX.h"
#include "u_RemoteGraphingProvider.h"

namespace qv {

TUnitList ServerUnits()
{
    return {
        {"u_CorePVX", InitialiseCorePVX, FinaliseCorePVX},
        {"u_RemoteGraphingProvider", InitialiseRemoteGraphing, FinaliseRemoteGraphing},
        {"FormSeriesEditor", InitialiseSeriesEditor, FinaliseSeriesEditor},
        {"PopulateTables", nullptr, FinalisePopulateTables},
    };
}

} // namespace qv
