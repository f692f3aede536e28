/*
 * Independent text helpers without shared state: reading booleans from words or numbers, changing
 * the case of ASCII letters, and cutting tags out of HTML by plain text search, without parsing
 * it.
 */
#include "u_MarkupText.h"

#include "u_Text.h"

namespace qv {

bool TextToBoolDef(const QString &text, bool defaultValue)
{
    const QString word = Trim(text).toUpper();
    if (word == QLatin1String("TRUE") || word == QLatin1String("YES") || word == QLatin1String("ON"))
        return true;
    if (word == QLatin1String("FALSE") || word == QLatin1String("NO") || word == QLatin1String("OFF"))
        return false;
    bool isNumber = false;
    // Signs and leading zeros are accepted, so "-1" and "007" are true. Empty text, "1.5" and
    // numbers beyond 64 bits fail to convert and give the default.
    const qlonglong number = word.toLongLong(&isNumber, 10);
    if (isNumber)
        return number != 0;
    return defaultValue;
}

bool TextToBool(const QString &text)
{
    return TextToBoolDef(text, false);
}

// Works on its own copy of the text. QString::toUpper would also change letters such as "é".
QString UpperCaseAscii(QString text)
{
    for (QChar &ch : text)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - ('a' - 'A'));
    return text;
}

QString LowerCaseAscii(QString text)
{
    for (QChar &ch : text)
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            ch = QChar(ch.unicode() + ('a' - 'A'));
    return text;
}

QString RemoveTagBlock(const QString &tag, const QString &text)
{
    // The ">" is part of the search, so a start tag with attributes is not found.
    const qsizetype start = text.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'), 0, Qt::CaseInsensitive);
    const QString endTag = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype end = text.indexOf(endTag, 0, Qt::CaseInsensitive);
    if (start < 0 || end < 0 || start >= end)
        return text;
    QString result = text;
    // For tag "b" in "x<b>y</b>z", start is 1 and end is 5, so 5 + 4 - 1 = 8 characters go and
    // "xz" remains.
    result.remove(start, end + endTag.size() - start);
    return result;
}

QString HtmlToPlainText(const QString &text)
{
    QString result = text;
    // Has to run before the tags are removed, because two of the markers contain tags themselves.
    // The text ends at the earliest marker present.
    for (const char *marker : {"Execution Time", "<B>Parameters</B>", "<B>CGI Variables:</B>"}) {
        const qsizetype at = result.indexOf(QLatin1String(marker), 0, Qt::CaseInsensitive);
        if (at >= 0)
            result.truncate(at);
    }

    struct TTagRule
    {
        const char *name;
        const char *replacement;
    };
    // Order matters, since only the beginning of a tag name is compared: PRE goes before P, or its
    // tag would turn into two line breaks. The space for "/TD" keeps neighbouring cells apart.
    static const TTagRule rules[] = {
        {"HTML", ""},  {"/HTML", ""},     {"BODY", ""},   {"/BODY", ""},  {"A", ""},       {"/A", ""},   {"B", ""},
        {"/B", ""},    {"I", ""},         {"/I", ""},     {"CENTER", ""}, {"/CENTER", ""}, {"PRE", ""},  {"/PRE", ""},
        {"UL", ""},    {"/UL", ""},       {"OL", ""},     {"/OL", ""},    {"XMP", ""},     {"/XMP", ""}, {"LI", ""},
        {"/LI", ""},   {"P", "\r\n\r\n"}, {"/P", ""},     {"H3", "\r\n"}, {"/H3", "\r\n"}, {"H4", ""},   {"/H4", ""},
        {"TABLE", ""}, {"/TABLE", ""},    {"TR", "\r\n"}, {"/TR", ""},    {"TD", ""},      {"/TD", " "}, {"HR", ""},
    };
    for (const TTagRule &rule : rules) {
        const QString start = QLatin1Char('<') + QLatin1String(rule.name);
        const QString replacement = QLatin1String(rule.replacement);
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = result.indexOf(start, from, Qt::CaseInsensitive);
            if (at < 0)
                break;
            // Searching for the ">" takes any attributes along. A tag that is never closed stays
            // in the text and ends its rule.
            const qsizetype close = result.indexOf(QLatin1Char('>'), at + start.size());
            if (close < 0)
                break;
            result.replace(at, close + 1 - at, replacement);
            // Continues behind the replacement, so inserted text is not searched again by the same
            // rule.
            from = at + replacement.size();
        }
    }
    return result;
}

} // namespace qv
