#pragma once
// "RuntimeLibrary": the functions of template expressions that reach the
// run's variables and its evaluator.

#include "u_FunctionLibrary.h"

#include <functional>

namespace qv {

// The value of an expression text in a run's context; raises
// TExpressionException for an invalid expression. The evaluator's unit
// gives it, so that "Evaluate" reaches the evaluator this unit does not
// know.
using TContextEvaluator = std::function<QString(TTemplateRuntimeContext &context, const QString &expression)>;

class TRuntimeFunctionLibrary : public TFunctionLibrary
{
public:
    // "Evaluate" evaluates its argument through `evaluate`.
    explicit TRuntimeFunctionLibrary(TContextEvaluator evaluate);
};

} // namespace qv
