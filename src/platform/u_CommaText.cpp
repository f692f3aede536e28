#include "u_CommaText.h"

namespace qv {

namespace {

bool IsBlank(QChar ch)
{
    return ch.unicode() >= 1 && ch.unicode() <= 0x20;
}

} // namespace

QStringList SplitCommaText(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n && IsBlank(text[p]))
        ++p;
    while (p < n && text[p].unicode() != 0) {
        QString item;
        if (text[p] == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (text[p] == QLatin1Char('"')) {
                    if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && text[p].unicode() > 0x20 && text[p] != QLatin1Char(','))
                ++p;
            item = text.mid(start, p - start);
        }
        items << item;
        while (p < n && IsBlank(text[p]))
            ++p;
        if (p < n && text[p] == QLatin1Char(',')) {
            if (p + 1 >= n)
                items << QString();
            do
                ++p;
            while (p < n && IsBlank(text[p]));
        }
    }
    return items;
}

QString JoinCommaText(const QStringList &items)
{
    QStringList parts;
    for (const QString &item : items) {
        bool quote = false;
        for (const QChar ch : item)
            if (ch.unicode() <= 0x20 || ch == QLatin1Char('"') || ch == QLatin1Char(','))
                quote = true;
        if (quote) {
            QString quoted = item;
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            parts << QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            parts << item;
        }
    }
    return parts.join(QLatin1Char(','));
}

} // namespace qv
