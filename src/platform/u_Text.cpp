/*
 * Works on UTF-16 text by index and keeps no state between calls. Trimming and line breaking move
 * indexes to find a range, then copy it out; placeholder filling builds its result in one forward
 * pass. Code points are read on either side of an index, joining a surrogate pair where one is
 * found.
 */
#include "u_Text.h"

namespace qv {

QString Trim(const QString &text)
{
    return TrimLeft(TrimRight(text));
}

QString TrimLeft(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].unicode() <= 0x20)
        ++start;
    return text.mid(start);
}

QString TrimRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= 0x20)
        --end;
    return text.left(end);
}

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // Skipping the LF makes CR LF one break: "a\r\nb" gives "a" and "b" with no empty line
        // between.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // For "a\n" start ends at 2, equal to n, so no empty last line is added.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString LinesText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");
    return text;
}

QString FormatText(const QString &text, const QStringList &values)
{
    QString result;
    result.reserve(text.size());
    auto next = values.begin();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('%') && i + 1 < text.size()) {
            const QChar kind = text[i + 1];
            if (kind == QLatin1Char('%')) {
                result += QLatin1Char('%');
                ++i;
                continue;
            }
            // Once the values run out, the percent sign is copied as ordinary text: "%s %d" with
            // the one value "x" gives "x %d".
            if ((kind == QLatin1Char('s') || kind == QLatin1Char('d')) && next != values.end()) {
                result += *next++;
                ++i;
                continue;
            }
        }
        result += ch;
    }
    return result;
}

bool IsLetterOrDigit(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
        return true;
    default:
        return false;
    }
}

char32_t CodePointAt(const QString &text, qsizetype i)
{
    const QChar c = text[i];
    // An unpaired surrogate comes back as its own value.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

char32_t CodePointBefore(const QString &text, qsizetype i)
{
    const QChar c = text[i - 1];
    // With a pair at 0 and 1, i = 2 gives the joined code point, i = 1 just the high surrogate.
    if (c.isLowSurrogate() && i >= 2 && text[i - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[i - 2], c);
    return c.unicode();
}

} // namespace qv
