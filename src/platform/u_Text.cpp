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

QString FormatText(const QString &format, const QStringList &args)
{
    QString result;
    result.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        if (ch == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar kind = format[i + 1];
            if (kind == QLatin1Char('%')) {
                result += QLatin1Char('%');
                ++i;
                continue;
            }
            if (kind == QLatin1Char('s') && next < args.size()) {
                result += args[next++];
                ++i;
                continue;
            }
        }
        result += ch;
    }
    return result;
}

} // namespace qv
