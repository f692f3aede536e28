/*
 * Splits, counts and joins comma text. Splitting and counting share one walker, which hands out
 * ranges instead of strings, so counting copies nothing and both agree on where an item begins and
 * ends.
 */
#include "u_CommaText.h"

namespace qv {

namespace {

bool IsBlank(QChar ch)
{
    // NUL is no blank: outside quotes it ends the whole text.
    return ch.unicode() >= 1 && ch.unicode() <= 0x20;
}

// Hands each item of the comma text to `take` as the range of its characters
// [from, to) and whether it was quoted (its doubled quotes then stand for
// one); stops early when `take` returns false.
template <class TTake> void WalkCommaText(const QString &text, TTake take)
{
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n && IsBlank(text[p]))
        ++p;
    while (p < n && text[p].unicode() != 0) {
        qsizetype from = p;
        qsizetype to = p;
        const bool quoted = text[p] == QLatin1Char('"');
        if (quoted) {
            from = ++p;
            // Without a closing quote the item runs to the end of the text.
            to = n;
            while (p < n) {
                if (text[p] == QLatin1Char('"')) {
                    if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
                        // Both quotes stay in the range; SplitCommaText makes them one.
                        p += 2;
                        continue;
                    }
                    to = p++;
                    break;
                }
                ++p;
            }
        } else {
            while (p < n && text[p].unicode() > 0x20 && text[p] != QLatin1Char(','))
                ++p;
            // At a comma the range is empty, which is how ",," yields its empty item.
            to = p;
        }
        if (!take(from, to, quoted))
            return;
        while (p < n && IsBlank(text[p]))
            ++p;
        if (p < n && text[p] == QLatin1Char(',')) {
            // A comma that ends the text leaves an empty item after it.
            if (p + 1 >= n && !take(n, n, false))
                return;
            // In "a,,b" this stops at the second comma, where the next round takes the empty item.
            do
                ++p;
            while (p < n && IsBlank(text[p]));
        }
    }
}

} // namespace

QStringList SplitCommaText(const QString &text)
{
    QStringList items;
    WalkCommaText(text, [&](qsizetype from, qsizetype to, bool quoted) {
        QString item = text.mid(from, to - from);
        if (quoted)
            item.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        items << item;
        return true;
    });
    return items;
}

qsizetype CountCommaTextItems(const QString &text, qsizetype limit)
{
    qsizetype count = 0;
    // Returning false at one past the limit ends the walk: with limit 2 and five items the result
    // is 3.
    WalkCommaText(text, [&](qsizetype, qsizetype, bool) { return ++count <= limit; });
    return count;
}

QString JoinCommaText(const QStringList &items)
{
    QStringList parts;
    for (const QString &item : items) {
        bool quote = false;
        // These characters would end an unquoted item or open a quoted one.
        for (const QChar ch : item)
            if (ch.unicode() <= 0x20 || ch == QLatin1Char('"') || ch == QLatin1Char(','))
                quote = true;
        if (quote) {
            QString quoted = item;
            // Doubling comes before the enclosing quotes are added, or those would be doubled too:
            // a"b becomes "a""b".
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            parts << QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            parts << item;
        }
    }
    return parts.join(QLatin1Char(','));
}

} // namespace qv
