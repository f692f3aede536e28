#include "u_TagCase.h"

namespace qv {

namespace {

// Character by character, so that every position keeps its place (full
// case mapping may turn one character into two, as "ß" into "SS").
QString MapCase(const QString &text, bool upper)
{
    QString result = text;
    for (QChar &ch : result)
        ch = upper ? ch.toUpper() : ch.toLower();
    return result;
}

} // namespace

QString ApplyTagCase(const QString &text)
{
    if (text.isEmpty())
        return text;
    return KeepQuotedParts(text, MapCase(text, TagCaseUpper));
}

QString ApplyTagCaseToName(const QString &text)
{
    if (text.isEmpty())
        return text;
    qsizetype i = 0;
    while (i < text.size() && text[i] >= QLatin1Char('a') && text[i] <= QLatin1Char('z'))
        ++i;
    if (i < text.size() && text[i].toUpper() != text[i])
        return text;
    return ApplyTagCase(text);
}

QString KeepQuotedParts(const QString &text, const QString &changed)
{
    QString result = text;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
            continue;
        }
        if (i < changed.size())
            result[i] = changed[i];
    }
    return result;
}

} // namespace qv
