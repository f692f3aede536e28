#pragma once
// The variables of one template run, by name without regard to letter case.

#include "u_Map.h"

#include <QString>
#include <QStringList>

namespace qv {

class TSymbolTable
{
public:
    TSymbolTable() = default;
    virtual ~TSymbolTable() = default;
    TSymbolTable(const TSymbolTable &) = delete;
    TSymbolTable &operator=(const TSymbolTable &) = delete;

    // An empty name raises TSymbolTableException "Invalid symbol name".
    virtual void SetValue(const QString &name, const QString &value);
    // A name that is not set raises TSymbolTableException "Symbol does not
    // exist".
    virtual QString GetValue(const QString &name) const;
    // The named list of texts a loop's STRINGLIST attribute refers to; none
    // in this table, which keeps texts only.
    virtual const QStringList *GetObjectParameter(const QString &name) const;
    // Nothing happens for a name that is not set.
    virtual void RemoveValue(const QString &name);

    bool ValueExists(const QString &name) const { return m_values.Contains(name); }

private:
    TStringMap m_values = TStringMap::CreateUpperCase();
};

} // namespace qv
