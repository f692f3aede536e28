#pragma once
// The attributes of one tag: values by name (looked up without regard to
// letter case, kept in the order of first insertion) and the names that were
// written without "=".

#include "u_Map.h"

#include <QString>
#include <QStringList>

namespace qv {

class TTagAttributes
{
public:
    // The owning tag's name, for error messages.
    void SetTagName(const QString &name) { m_tagName = name; }
    const QString &GetTagName() const { return m_tagName; }

    // An existing name keeps its place and its first letter case.
    void SetValue(const QString &name, const QString &value) { m_values.Put(name, value); }
    // As SetValue, and marks the name as written without "=".
    void AddAttribute(const QString &name, const QString &value);

    bool HasAttribute(const QString &name) const { return m_values.Contains(name); }
    bool IsBareAttribute(const QString &name) const;

    // Empty when absent.
    QString GetValue(const QString &name) const { return m_values.Get(name); }
    // The default only when the name is absent; a present empty value stays empty.
    QString GetValueDef(const QString &name, const QString &defaultValue) const;
    // Raises TTagParseException "Missing attribute" when absent.
    QString GetRequiredValue(const QString &name) const;
    // True for a bare attribute without value; otherwise TextToBoolDef.
    bool GetBoolDef(const QString &name, bool defaultValue) const;
    // The default when absent or not a whole number.
    int GetIntDef(const QString &name, int defaultValue) const;

    // In the order of first insertion, each as first written.
    const QStringList &GetNames() const { return m_values.GetKeys(); }
    qsizetype Count() const { return m_values.Count(); }

private:
    QString m_tagName;
    TStringMap m_values;
    QStringList m_bareNames; // upper-cased
};

} // namespace qv
