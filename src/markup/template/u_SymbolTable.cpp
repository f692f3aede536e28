/*
 * Keeps template variables in one map; setting an empty name or reading an unset one raises, while
 * removing an unset one does nothing.
 */
#include "u_SymbolTable.h"

#include "u_Localization.h"
#include "u_TemplateException.h"

namespace qv {

void TSymbolTable::SetValue(const QString &name, const QString &value)
{
    if (name.isEmpty())
        throw TSymbolTableException(TranslateText(QStringLiteral("Invalid symbol name")),
                                    MarkupMessage("Attempted to set a variable value without a valid variable name."));
    m_values.Put(name, value);
}

QString TSymbolTable::GetValue(const QString &name) const
{
    if (!m_values.Contains(name))
        throw TSymbolTableException(TranslateText(QStringLiteral("Symbol does not exist")),
                                    MarkupMessage("Variable %s not found.", {name}));
    return m_values.Get(name);
}

const QStringList *TSymbolTable::GetObjectParameter(const QString &) const
{
    // A loop with STRINGLIST turns this null into its own "Invalid STRINGLIST attribute" failure,
    // whatever name it asked for.
    return nullptr;
}

void TSymbolTable::RemoveValue(const QString &name)
{
    m_values.Remove(name);
}

} // namespace qv
