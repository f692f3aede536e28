/*
 * Fills a script library with its constants and then its function groups; this has to be done
 * before a host is made on the library, since the host gives the engine the names once, in its
 * constructor.
 */
#include "u_WizardScriptApi.h"

#include "u_WizardChartFunctions.h"
#include "u_WizardChoices.h"
#include "u_WizardGenerator.h"
#include "u_WizardLabelFunctions.h"
#include "u_WizardScriptHost.h"

namespace qv {

void RegisterWizardScriptApi(TScriptLibrary &library)
{
    // The pv values are the kinds GetPreference and SetPreference switch on, so both places must
    // change together.
    static const std::pair<const char *, int> constants[] = {
        {"xmlParameter", 0}, {"xmlDataField", 2},  {"xmlCalcField", 3}, {"etAdd", 0},
        {"etEdit", 1},       {"pvMeasurement", 0}, {"pvPVXServer", 1},  {"pvLocalWebRoot", 2},
        {"pvWWWWebRoot", 3}, {"pvPageHeight", 4},  {"pvPageWidth", 5}};
    for (const auto &[name, value] : constants)
        library.AddConstant(QLatin1String(name), value);
    library.AddConstant(QStringLiteral("True"), true);
    AddRunFunctions(library);
    AddControlFunctions(library);
    AddPreferenceFunctions(library);
    AddFileFunctions(library);
    AddElementFunctions(library);
    AddFieldFunctions(library);
    AddParameterFunctions(library);
    AddChartFunctions(library);
    AddLabelFunctions(library);
    AddChoiceFunctions(library);
    AddGeneratorFunctions(library);
}

} // namespace qv
