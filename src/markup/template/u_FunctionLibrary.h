#pragma once
// The functions that template expressions call: each has a signature that is
// checked before every call, and they are grouped into named libraries.

#include "u_Map.h"
#include "u_TypelessValue.h"

#include <QString>
#include <array>
#include <initializer_list>
#include <memory>

namespace qv {

class TTemplateRuntimeContext;

// Argument type codes of a signature.
enum TArgumentType : int {
    atNone = -1,
    atText = 1,
    atNumber = 2,      // a text that is not a number counts as 0
    atNotNegative = 3, // fails below 0
    atPositive = 4,    // fails at 0 or below
    atBoolean = 5,
};

struct TFunctionInfo
{
    TFunctionInfo(const QString &name, int minimumCount, bool variableArguments, TArgumentType type1 = atNone,
                  TArgumentType type2 = atNone, TArgumentType type3 = atNone, TArgumentType type4 = atNone)
        : Name(name), MinimumCount(minimumCount),
          VariableArguments(variableArguments), Types{type1, type2, type3, type4}
    {
    }

    QString Name;
    int MinimumCount;
    bool VariableArguments;
    // The types of the first four arguments.
    std::array<TArgumentType, 4> Types;
};

// The signature of a function that takes exactly the given arguments.
TFunctionInfo FixedSignature(const char *name, std::initializer_list<TArgumentType> types);

class TFunction
{
public:
    explicit TFunction(const TFunctionInfo &info) : m_info(info) {}
    virtual ~TFunction() = default;
    TFunction(const TFunction &) = delete;
    TFunction &operator=(const TFunction &) = delete;

    const QString &GetName() const { return m_info.Name; }
    const TFunctionInfo &GetInfo() const { return m_info; }

    // Checks the arguments against the signature (TFunctionCallException),
    // then runs the function.
    TTypelessValue Invoke(TTemplateRuntimeContext &context, const TValueList &arguments) const;

protected:
    // Functions that need the context override this; by default it calls
    // Evaluate.
    virtual TTypelessValue Execute(TTemplateRuntimeContext &context, const TValueList &arguments) const;
    // By default an empty value.
    virtual TTypelessValue Evaluate(const TValueList &arguments) const;

private:
    void CheckArguments(const TValueList &arguments) const;

    TFunctionInfo m_info;
};

class TFunctionLibrary
{
public:
    explicit TFunctionLibrary(const QString &name) : m_name(name) {}
    virtual ~TFunctionLibrary() = default;

    const QString &GetName() const { return m_name; }
    // A function of a name already present replaces the first.
    void AddFunction(std::unique_ptr<TFunction> function);
    // None when absent; letter case does not matter.
    const TFunction *FindFunction(const QString &name) const { return m_functions.Get(name).get(); }

private:
    QString m_name;
    TMap<std::unique_ptr<TFunction>> m_functions = TMap<std::unique_ptr<TFunction>>::CreateUpperCase();
};

} // namespace qv
