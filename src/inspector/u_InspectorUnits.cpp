/*
 * Builds the inspector's table of units, each row pairing a name with a start and a finish
 * function. Nothing runs here; the caller gets the functions.
 */
#include "u_InspectorUnits.h"

#include "u_InspectorPropertyEditing.h"
#include "u_PropertyTreeFilling.h"
#include "u_ReportPropertyEditors.h"

namespace qv {

TUnitList InspectorUnits()
{
    return {
        {"u_ReportPropertyEditors", InitialiseReportPropertyEditors, FinaliseReportPropertyEditors},
        {"u_PropertyTreeFilling", LoadPropertyGrouping, FinalisePropertyGrouping},
        {"u_InspectorPropertyEditing", InitialiseInspectorPropertyEditing, FinaliseInspectorPropertyEditing},
    };
}

} // namespace qv
