/*
 * Returns the query builder's list of units, each a name with its initialise and finalise
 * routines.
 */
#include "u_QueryBuilderUnits.h"

#include "FormAlternatePVXServer.h"
#include "FormQueryBuilder.h"

namespace qv {

TUnitList QueryBuilderUnits()
{
    return {
        {"FormAlternatePVXServer", InitialiseAlternateServerDialog, FinaliseAlternateServerDialog},
        {"FormQueryBuilder", InitialiseQueryBuilderWindow, FinaliseQueryBuilderWindow},
    };
}

} // namespace qv
