/*
 * Gives one unit: its first function fills the shared script library, its second empties it.
 */
#include "u_WizardUnits.h"

#include "u_WizardScriptApi.h"
#include "u_WizardScriptHost.h"

namespace qv {

TUnitList WizardUnits()
{
    return {{"WizardScriptLibrary", [] { RegisterWizardScriptApi(WizardScriptLibrary()); },
             [] { WizardScriptLibrary() = TScriptLibrary(); }}};
}

} // namespace qv
