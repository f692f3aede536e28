/*
 * Cuts SQL text by scanning characters once, with no grammar behind it. Both splitters remember
 * whether they are inside quotes, brackets or parentheses and act only on the outer level:
 * SplitSqlClauses at clause keywords, SplitSqlList at commas. The clause kinds are plain numbers
 * that index the keyword table and the parts of the result alike. Pieces are copied as they stand,
 * so clause parts keep their spacing, while list items are trimmed.
 */
#include "u_SqlClauses.h"

#include <algorithm>
#include <array>

namespace qv {

namespace {

// The values index the arrays in PartOf and ClassifyClauseKeyword, so all three must keep the same
// order. The comparison with ckWhere in SplitSqlClauses depends on it too.
enum TClauseKind { ckNone = -1, ckSelect = 0, ckFrom, ckWhere, ckGroup, ckOrder };

bool IsWordChar(char32_t ch)
{
    if (ch < 0x80)
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    return QChar::isLetter(ch);
}

// The whole character at pos and its length in UTF-16 units.
char32_t CharAt(const QString &text, qsizetype pos, qsizetype &length)
{
    // A surrogate without its partner is returned alone with length 1, so a scan still moves
    // forward on broken text.
    const QChar first = text[pos];
    if (first.isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate()) {
        length = 2;
        return QChar::surrogateToUcs4(first, text[pos + 1]);
    }
    length = 1;
    return first.unicode();
}

// The kind must be 0 to 4; ckNone would index outside the array.
QString &PartOf(TSqlClauses &clauses, int kind)
{
    std::array<QString *, 5> parts = {&clauses.Select, &clauses.From, &clauses.Where, &clauses.Group, &clauses.Order};
    return *parts[kind];
}

} // namespace

int ClassifyClauseKeyword(const QString &word)
{
    static const std::array<QString, 5> keywords = {QStringLiteral("select"), QStringLiteral("from"),
                                                    QStringLiteral("where"), QStringLiteral("group"),
                                                    QStringLiteral("order")};
    const QString lower = word.toLower();
    for (int kind = 0; kind < int(keywords.size()); ++kind)
        if (lower == keywords[kind])
            return kind;
    return ckNone;
}

TSqlClauses SplitSqlClauses(const QString &sql)
{
    TSqlClauses clauses;
    int depth = 0;
    bool inSingle = false;
    bool inDouble = false;
    bool inBracket = false;
    int current = ckNone;
    qsizetype partStart = 0;
    qsizetype pos = 0;
    const qsizetype n = sql.size();
    while (pos < n) {
        qsizetype length = 0;
        if (!IsWordChar(CharAt(sql, pos, length))) {
            const QChar ch = sql[pos];
            // A mark of one kind inside another is plain text, as the apostrophe in "it's". A
            // doubled quote switches the state off and on again, which leaves it as it was.
            if (ch == QLatin1Char('"') && !inSingle && !inBracket)
                inDouble = !inDouble;
            else if (ch == QLatin1Char('\'') && !inDouble && !inBracket)
                inSingle = !inSingle;
            else if (ch == QLatin1Char('[') && !inSingle && !inDouble)
                inBracket = true;
            else if (ch == QLatin1Char(']') && inBracket)
                inBracket = false;
            else if (ch == QLatin1Char('('))
                ++depth;
            else if (ch == QLatin1Char(')'))
                --depth;
            pos += length;
            continue;
        }
        const qsizetype wordStart = pos;
        // The word is taken whole before it is compared, so "order_id" or "fromDate" is not
        // mistaken for a keyword.
        while (pos < n && IsWordChar(CharAt(sql, pos, length)))
            pos += length;
        if (depth != 0 || inSingle || inDouble || inBracket)
            continue;
        const int kind = ClassifyClauseKeyword(sql.mid(wordStart, pos - wordStart));
        if (kind == ckNone)
            continue;
        // A part is stored once the next keyword shows where it ends. At the first keyword nothing
        // is stored and partStart stays 0, which is how leading text joins the first part. "SELECT
        // a FROM t" gives "SELECT a " and "FROM t".
        if (current != ckNone) {
            PartOf(clauses, current) = sql.mid(partStart, wordStart - partStart);
            const bool groupOrOrder = kind == ckGroup || kind == ckOrder;
            if (current <= ckWhere || groupOrOrder)
                partStart = wordStart;
        }
        current = kind;
    }
    // The last part has no keyword behind it and runs to the end. Text without a clause keyword
    // leaves all parts empty.
    if (current != ckNone)
        PartOf(clauses, current) = sql.mid(partStart);
    return clauses;
}

QStringList SplitSqlList(const QString &list)
{
    QStringList items;
    int depth = 0;
    QChar quote; // the quote or bracket the position is inside of, if any
    qsizetype itemStart = 0;
    // The start moves behind the comma even if the item was empty and left out. "a,, f(b, c)"
    // gives "a" and "f(b, c)".
    auto take = [&](qsizetype end) {
        const QString item = list.mid(itemStart, end - itemStart).trimmed();
        if (!item.isEmpty())
            items << item;
        itemStart = end + 1;
    };
    for (qsizetype pos = 0; pos < list.size(); ++pos) {
        const QChar ch = list[pos];
        // Inside quotes or brackets only the closing mark counts, so parentheses and commas there
        // change nothing.
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (ch == QLatin1Char('(')) {
            ++depth;
        } else if (ch == QLatin1Char(')')) {
            // Stopping at zero lets later commas still separate items after a stray closing
            // parenthesis.
            depth = std::max(0, depth - 1);
        } else if (ch == QLatin1Char(',') && depth == 0) {
            take(pos);
        }
    }
    take(list.size());
    return items;
}

QString QuoteIdentifier(const QString &name)
{
    // Each part is judged alone, so in "Orders.Order Id" only the second is bracketed:
    // "Orders.[Order Id]".
    QStringList parts = name.split(QLatin1Char('.'));
    for (QString &part : parts)
        if (part.contains(QLatin1Char(' ')))
            part = QLatin1Char('[') + part + QLatin1Char(']');
    return parts.join(QLatin1Char('.'));
}

} // namespace qv
