#include "u_QueryBuilderUnits.h"

#include "FormAlternatePVXServer.h"

namespace qv {

TUnitList QueryBuilderUnits()
{
    return {
        {"FormAlternatePVXServer", InitialiseAlternateServerDialog, FinaliseAlternateServerDialog},
    };
}

} // namespace qv
