/*
 * Lists the model's units, each with its initialise and finalise functions.
 */
#include "u_ModelUnits.h"

#include "u_QueryOptions.h"

namespace qv {

TUnitList ModelUnits()
{
    return {
        {"u_QueryOptions", InitialiseQueryOptions, FinaliseQueryOptions},
    };
}

} // namespace qv
