/*
 * Supplies one table that pairs the name of each markup unit with the routine that starts it and
 * the routine that finishes it.
 */
#include "u_MarkupUnits.h"

#include "FormFunctionEditor.h"
#include "u_EditorControlHooks.h"
#include "u_ExpBuilder.h"
#include "u_ExpressionParser.h"
#include "u_StyleEditorIntegration.h"
#include "u_TagDataProvider.h"
#include "u_TagEditorHooks.h"

namespace qv {

TUnitList MarkupUnits()
{
    // A null second entry marks a unit without a start routine; it still has something to release
    // at the end.
    return {
        {"ExpressionParser", InitialiseExpressionParser, FinaliseExpressionParser},
        {"u_EditorControlHooks", nullptr, FreeEditorHookObjects},
        {"u_TagDataProvider", InitialiseTagDataProvider, FinaliseTagDataProvider},
        {"u_StyleEditorIntegration", nullptr, UnloadStyleEditorHook},
        {"ExpBuilder", InitialiseExpBuilder, FinaliseExpBuilder},
        {"FormFunctionEditor", InitialiseFunctionEditor, FinaliseFunctionEditor},
        {"u_TagEditorHooks", InitialiseTagEditorHooks, FinaliseTagEditorHooks},
    };
}

} // namespace qv
