/*
 * Gathers the model's units in one table of name, start function and finish function; Handles has
 * nothing to finish, so whoever walks the table must expect a null there.
 */
#include "u_ModelUnits.h"

#include "Handles.h"
#include "u_Controls.h"
#include "u_DTDParser.h"
#include "u_QueryOptions.h"
#include "u_ReportStyles.h"
#include "u_SharedRegistry.h"

namespace qv {

TUnitList ModelUnits()
{
    return {
        {"u_Controls", InitialiseControls, FinaliseControls},
        {"Handles", InitialiseHandles, nullptr},
        {"u_DTDParser", InitialiseDTDParser, FinaliseDTDParser},
        {"u_SharedRegistry", InitialiseSharedRegistry, FinaliseSharedRegistry},
        {"u_QueryOptions", InitialiseQueryOptions, FinaliseQueryOptions},
        {"u_ReportStyles", InitialiseReportStyles, FinaliseReportStyles},
    };
}

} // namespace qv
