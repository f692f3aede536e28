/*
 * Holds the call path shared by template functions. Invoke checks the arguments, runs Execute,
 * which by default passes on to Evaluate, and then checks the length of the result. A function
 * therefore overrides just one of the two and can rely on its argument count.
 */
#include "u_FunctionLibrary.h"

#include "u_Localization.h"
#include "u_TemplateException.h"
#include "u_TemplateLimits.h"

#include <algorithm>

namespace qv {

namespace {

// Only the two sign-limited types can fail; a text that is not a number reads as 0, so it passes
// atNotNegative and fails atPositive.
bool ArgumentFits(TArgumentType type, const TTypelessValue &value)
{
    switch (type) {
    case atNotNegative:
        return value.AsFloat() >= 0;
    case atPositive:
        return value.AsFloat() > 0;
    default:
        return true;
    }
}

} // namespace

TFunctionInfo FixedSignature(const char *name, std::initializer_list<TArgumentType> types)
{
    TFunctionInfo info(QString::fromLatin1(name), int(types.size()), false);
    // Types has four places, so further types are left out here although they still count towards
    // the required number.
    std::copy_n(types.begin(), std::min(types.size(), info.Types.size()), info.Types.begin());
    return info;
}

TTypelessValue TFunction::Invoke(TTemplateRuntimeContext &context, const TValueList &arguments) const
{
    CheckArguments(arguments);
    TTypelessValue result = Execute(context, arguments);
    CheckValueLength(result.AsString().size());
    return result;
}

TTypelessValue TFunction::Execute(TTemplateRuntimeContext &, const TValueList &arguments) const
{
    return Evaluate(arguments);
}

TTypelessValue TFunction::Evaluate(const TValueList &) const
{
    return TTypelessValue();
}

void TFunction::CheckArguments(const TValueList &arguments) const
{
    const int count = int(arguments.size());
    const auto countError = [&](const char *title) {
        return TFunctionCallException(
            TranslateText(QString::fromLatin1(title)),
            MarkupMessage("(%s) arguments were passed to function (%s) ( %s arguments are "
                          "required).",
                          {QString::number(count), m_info.Name, QString::number(m_info.MinimumCount)}));
    };
    if (count < m_info.MinimumCount)
        throw countError("Too few arguments specified");
    // With variable arguments the minimum is only a lower bound; otherwise it is the exact count.
    if (!m_info.VariableArguments && count > m_info.MinimumCount)
        throw countError("Too many arguments specified");
    for (int i = 0; i < count && i < int(m_info.Types.size()); ++i)
        if (!ArgumentFits(m_info.Types[size_t(i)], arguments[size_t(i)]))
            throw TFunctionCallException(
                TranslateText(QStringLiteral("Invalid function argument type")),
                MarkupMessage("Argument number (%s) of function (%s) is not of the correct type",
                              {QString::number(i + 1), m_info.Name}));
}

void TFunctionLibrary::AddFunction(std::unique_ptr<TFunction> function)
{
    // The name is copied first because the function is moved away in the same call that needs it.
    const QString name = function->GetName();
    m_functions.Put(name, std::move(function));
}

} // namespace qv
