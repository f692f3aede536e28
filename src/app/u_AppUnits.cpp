/*
 * Lists the units with paired initialise and finalise functions, u_Settings before
 * u_TemplateCipher.
 */
#include "u_AppUnits.h"

#include "u_Settings.h"
#include "u_TemplateCipher.h"

namespace qv {

TUnitList AppUnits()
{
    return {
        {"u_Settings", InitialiseSettings, FinaliseSettings},
        {"u_TemplateCipher", InitialiseTemplateCipher, FinaliseTemplateCipher},
    };
}

} // namespace qv
