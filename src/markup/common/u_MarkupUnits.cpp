#include "u_MarkupUnits.h"

#include "u_ExpressionParser.h"

namespace qv {

TUnitList MarkupUnits()
{
    return {
        {"ExpressionParser", InitialiseExpressionParser, FinaliseExpressionParser},
    };
}

} // namespace qv
