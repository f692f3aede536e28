/*
 * Builds the table of service units, pairing the name of each with its start-up and shut-down
 * routines.
 */
#include "u_AppUnits.h"

#include "FormSearch.h"
#include "u_ExceptionLog.h"
#include "u_Localization.h"
#include "u_ReportTextUtils.h"
#include "u_Settings.h"
#include "u_TemplateCipher.h"
#include "u_ZQColorPickerForm.h"

namespace qv {

TUnitList AppUnits()
{
    // An entry's position is its place in the start-up order, so moving a line changes when that
    // unit starts.
    return {
        {"u_Settings", InitialiseSettings, FinaliseSettings},
        {"u_Localization", InitialiseLocalization, FinaliseLocalization},
        {"u_ExceptionLog", InitialiseExceptionLog, FinaliseExceptionLog},
        {"u_TemplateCipher", InitialiseTemplateCipher, FinaliseTemplateCipher},
        {"u_ReportTextUtils", InitialiseReportTextUtils, FinaliseReportTextUtils},
        {"u_ZQColorPickerForm", nullptr, FinaliseColorPicker},
        {"FormSearch", InitialiseSearchForm, FinaliseSearchForm},
    };
}

} // namespace qv
