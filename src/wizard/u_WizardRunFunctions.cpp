// The library's functions that steer the run of the wizard window.

#include "FormWizardTemplate.h"
#include "u_WizardScriptApi.h"
#include "u_WizardScriptHost.h"

namespace qv {

void AddRunFunctions(TScriptLibrary &library)
{
    using K = TScriptResultKind;
    // Wraps a window method without arguments as a library function. The method pointer is
    // captured by value because the function runs long after this registration has returned. The
    // wizard is looked up at each call, so one library can serve several windows.
    const auto none = [](void (TfrmWizardTemplate::*action)()) {
        return [action](const TScriptCall &call) {
            (CallingWizard(call).*action)();
            return QVariant();
        };
    };
    library.AddFunction({QStringLiteral("AbortWizard"), {}, K::None, none(&TfrmWizardTemplate::AbortWizard)});
    // The flag is read when the script calls, so it shows the window's state at that moment.
    library.AddFunction({QStringLiteral("HasAborted"), {}, K::Boolean, [](const TScriptCall &call) {
                             return QVariant(CallingWizard(call).Aborted);
                         }});
    library.AddFunction(
        {QStringLiteral("DisableNextButton"), {}, K::None, none(&TfrmWizardTemplate::DisableNextButton)});
    library.AddFunction({QStringLiteral("EnableNextButton"), {}, K::None, none(&TfrmWizardTemplate::EnableNextButton)});
    library.AddFunction({QStringLiteral("SetNextPageName"),
                         {TScriptArgument::Required(TScriptArgKind::Text)},
                         K::None,
                         [](const TScriptCall &call) {
                             CallingWizard(call).SetNextPageName(call.Text(0));
                             return QVariant();
                         }});
    library.AddFunction({QStringLiteral("GetNextPageName"), {}, K::Text, [](const TScriptCall &call) {
                             return QVariant(CallingWizard(call).NextPageName);
                         }});
    // The calling script's host is passed on. A section run on that host while this call is still
    // open counts as nested, and shares the outer run's time and memory limits.
    library.AddFunction({QStringLiteral("inherited"), {}, K::None, [](const TScriptCall &call) {
                             CallingWizard(call).RunInherited(call.Host);
                             return QVariant();
                         }});
}

} // namespace qv
