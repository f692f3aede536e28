/*
 * Gives expressions access to the variables of the run and to its evaluator. Each function is a
 * plain executor wrapped in a TRuntimeFunction, which overrides Execute because that is the call
 * that receives the context.
 */
#include "u_RuntimeFunctionLibrary.h"

#include "u_Localization.h"
#include "u_TemplateException.h"
#include "u_TemplateRuntimeContext.h"

namespace qv {

namespace {

using TExecutor = std::function<TTypelessValue(TTemplateRuntimeContext &, const TValueList &)>;

// A function that works on the run's context.
class TRuntimeFunction : public TFunction
{
public:
    TRuntimeFunction(const TFunctionInfo &info, TExecutor executor) : TFunction(info), m_executor(std::move(executor))
    {
    }

protected:
    TTypelessValue Execute(TTemplateRuntimeContext &context, const TValueList &arguments) const override
    {
        return m_executor(context, arguments);
    }

private:
    TExecutor m_executor;
};

// These executors index their arguments without a test, since Invoke has already checked the
// count.
TTypelessValue ParameterExists(TTemplateRuntimeContext &context, const TValueList &a)
{
    return TTypelessValue::CreateBoolean(context.GetSymbolTable().ValueExists(a[0].AsString()));
}

TTypelessValue SafeValue(TTemplateRuntimeContext &context, const TValueList &a)
{
    const TSymbolTable &symbols = context.GetSymbolTable();
    const QString &name = a[0].AsString();
    // Testing first keeps an absent name from raising the symbol table's exception. The default in
    // a[1] was computed before the call, whether needed or not.
    return symbols.ValueExists(name) ? TTypelessValue(symbols.GetValue(name)) : a[1];
}

// An empty name is ignored. The empty result adds nothing to a joined text, and operands are read
// from the left, so SetVariable("x", "1") & x gives 1.
TTypelessValue SetVariable(TTemplateRuntimeContext &context, const TValueList &a)
{
    if (!a[0].AsString().isEmpty())
        context.GetSymbolTable().SetValue(a[0].AsString(), a[1].AsString());
    return TTypelessValue();
}

TTypelessValue Evaluate(const TContextEvaluator &evaluate, TTemplateRuntimeContext &context, const TValueList &a)
{
    const QString &expression = a[0].AsString();
    try {
        return TTypelessValue(evaluate(context, expression));
    } catch (const TExpressionException &) {
        throw TFunctionCallException(TranslateText(QStringLiteral("Invalid expression passed to Evaluate function")),
                                     MarkupMessage("The expression \"%s\" is invalid", {expression}));
    }
}

} // namespace

TRuntimeFunctionLibrary::TRuntimeFunctionLibrary(TContextEvaluator evaluate)
    : TFunctionLibrary(QStringLiteral("RuntimeLibrary"))
{
    AddFunction(std::make_unique<TRuntimeFunction>(FixedSignature("ParameterExists", {atText}), ParameterExists));
    AddFunction(std::make_unique<TRuntimeFunction>(FixedSignature("SafeValue", {atText, atText}), SafeValue));
    AddFunction(std::make_unique<TRuntimeFunction>(FixedSignature("SetVariable", {atText, atText}), SetVariable));
    // The closure owns the evaluator, so it lives as long as the library.
    AddFunction(std::make_unique<TRuntimeFunction>(
        FixedSignature("Evaluate", {atText}),
        [evaluate = std::move(evaluate)](TTemplateRuntimeContext &context, const TValueList &a) {
            return Evaluate(evaluate, context, a);
        }));
}

} // namespace qv
