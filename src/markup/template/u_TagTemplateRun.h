#pragma once
// One run of the tag editor's templates: its variables, a runtime context,
// an evaluator, the dollar filter and a processor with the standard
// elements under "WIZ", blank text beside tags skipped and comments of four
// dashes ("<!----") dropped.

#include "u_DollarExpressionFilter.h"
#include "u_ExpressionParser.h"
#include "u_SymbolTable.h"
#include "u_TemplateParser.h"
#include "u_TemplateRuntimeContext.h"

namespace qv {

struct TTagTemplateRun
{
    // With textOnly, WIZSET, WIZIF and WIZELSEIF read their text up to ">"
    // as their assignment or condition.
    explicit TTagTemplateRun(bool textOnly = true);
    TTagTemplateRun(const TTagTemplateRun &) = delete;
    TTagTemplateRun &operator=(const TTagTemplateRun &) = delete;

    TSymbolTable symbols;
    TTemplateRuntimeContext context{symbols};
    TExpressionParser evaluator{context};
    TDollarExpressionFilter filter;
    TTemplateParser processor{context, evaluator, filter};
};

} // namespace qv
