#pragma once
// The evaluator of template expressions: variables, string and number
// literals, function calls, arithmetic, comparisons written as keywords (EQ,
// LT ...), boolean keywords and text joining with "&". It reads and computes
// in one pass; every operand is computed, there is no short-circuit.

#include "u_FunctionLibrary.h"
#include "u_Map.h"
#include "u_TemplateRuntimeContext.h"
#include "u_TypelessValue.h"

#include <QString>

namespace qv {

class TExpressionParser
{
public:
    // Registers the shared "RuntimeLibrary", then the shared "StringLibrary".
    explicit TExpressionParser(TTemplateRuntimeContext &context);
    TExpressionParser(const TExpressionParser &) = delete;
    TExpressionParser &operator=(const TExpressionParser &) = delete;

    // Functions are looked up in the libraries in the order they were added.
    void AddLibrary(const TFunctionLibrary &library);

    // The value of the expression as text; an empty text gives an empty
    // result. A TExpressionException gets the line "Expression: " and the
    // text; other failures pass unchanged.
    QString Evaluate(const QString &text);
    // The result of the named function; TExpressionException "Function not
    // found" when no library has it.
    TTypelessValue CallFunction(const QString &name, const TValueList &arguments);

    TTemplateRuntimeContext &GetContext() const { return m_context; }

private:
    TTemplateRuntimeContext &m_context;
    TMap<const TFunctionLibrary *> m_libraries = TMap<const TFunctionLibrary *>::CreateUpperCase();
    // Of the expressions being read, through all their nested evaluations.
    int m_depth = 0;
};

// The two libraries every evaluator shares, made at start-up.
const TFunctionLibrary &SharedStringLibrary();
const TFunctionLibrary &SharedRuntimeLibrary();

void InitialiseExpressionParser();
void FinaliseExpressionParser();

} // namespace qv
