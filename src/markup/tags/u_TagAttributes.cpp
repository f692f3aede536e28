/*
 * Reads attribute values as text, truth values or whole numbers, with a default or an error when
 * they are absent. Names without "=" are stored with a value like the others and also listed in
 * upper case, which only GetBoolDef makes use of here.
 */
#include "u_TagAttributes.h"

#include "u_Localization.h"
#include "u_MarkupText.h"
#include "u_TagParseException.h"
#include "u_Text.h"

namespace qv {

void TTagAttributes::AddAttribute(const QString &name, const QString &value)
{
    SetValue(name, value);
    const QString upper = name.toUpper();
    if (!m_bareNames.contains(upper))
        m_bareNames.append(upper);
}

bool TTagAttributes::IsBareAttribute(const QString &name) const
{
    return m_bareNames.contains(name.toUpper());
}

QString TTagAttributes::GetValueDef(const QString &name, const QString &defaultValue) const
{
    return HasAttribute(name) ? GetValue(name) : defaultValue;
}

QString TTagAttributes::GetRequiredValue(const QString &name) const
{
    if (!HasAttribute(name))
        throw TTagParseException(
            TranslateText(QStringLiteral("Missing attribute")),
            FormatText(TranslateText(QStringLiteral("The required attribute (%s) was not specified for the tag "
                                                    "named (%s) .")),
                       {name, m_tagName}));
    return GetValue(name);
}

bool TTagAttributes::GetBoolDef(const QString &name, bool defaultValue) const
{
    const QString value = GetValue(name);
    // The value is checked as well because a later SetValue leaves the bare mark in place; the new
    // value must then decide.
    if (HasAttribute(name) && IsBareAttribute(name) && value.isEmpty())
        return true;
    return TextToBoolDef(value, defaultValue);
}

int TTagAttributes::GetIntDef(const QString &name, int defaultValue) const
{
    bool ok = false;
    // Text such as "12px" or a number too large for an int fails the conversion and gives the
    // default.
    const int value = Trim(GetValue(name)).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

} // namespace qv
