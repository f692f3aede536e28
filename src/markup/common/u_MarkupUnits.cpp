#include "u_MarkupUnits.h"

#include "u_EditorControlHooks.h"
#include "u_ExpressionParser.h"

namespace qv {

TUnitList MarkupUnits()
{
    return {
        {"ExpressionParser", InitialiseExpressionParser, FinaliseExpressionParser},
        {"u_EditorControlHooks", nullptr, FreeEditorHookObjects},
    };
}

} // namespace qv
