/*
 * Drops every occurrence of a character from a copy of the text, so the caller's string stays
 * unchanged.
 */
#include "u_CSSReader.h"

namespace qv {

QString RemoveChar(const QString &text, QChar character)
{
    QString result = text;
    result.remove(character);
    return result;
}

QString RemoveQuoteChars(const QString &text)
{
    return RemoveChar(RemoveChar(text, QLatin1Char('"')), QLatin1Char('\''));
}

} // namespace qv
