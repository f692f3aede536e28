#pragma once
// The wizard script library: every function and constant the program's
// wizard scripts may call, added by group to a library.

namespace qv {

class TScriptLibrary;
class TfrmWizardTemplate;
struct TScriptCall;

// Adds the whole library: the constants and every group below.
void RegisterWizardScriptApi(TScriptLibrary &library);

// The run of the wizard: AbortWizard, HasAborted, DisableNextButton,
// EnableNextButton, SetNextPageName, GetNextPageName, inherited.
void AddRunFunctions(TScriptLibrary &library);

// The wizard window the calling engine serves; raises qv::Exception when it
// serves none.
TfrmWizardTemplate &CallingWizard(const TScriptCall &call);

} // namespace qv
