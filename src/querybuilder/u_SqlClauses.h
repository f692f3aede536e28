#pragma once
// Cuts the text of a SELECT statement into its clauses without parsing it,
// so that a caller can replace or extend one clause and join the text again;
// and quotes the names written into statements.

#include <QString>
#include <QStringList>

namespace qv {

// The stretch of text each clause occupies, from its keyword up to the next
// clause keyword (blanks and line breaks included); empty when the clause
// does not occur. A HAVING clause stays inside the group part.
struct TSqlClauses
{
    QString Select;
    QString From;
    QString Where;
    QString Group;
    QString Order;
};

// Clause keywords count only outside parentheses, quotes and "[...]" names,
// in any letter case; text before the first keyword belongs to the first part.
TSqlClauses SplitSqlClauses(const QString &sql);

// The items of a comma-separated list (the keys of an ORDER BY, the columns
// of a SELECT), trimmed, empty ones left out. Only commas outside
// parentheses, quotes and "[...]" names separate items.
QStringList SplitSqlList(const QString &list);

// The kind of a clause keyword: 0 select, 1 from, 2 where, 3 group, 4 order;
// -1 for any other word. Letter case does not matter.
int ClassifyClauseKeyword(const QString &word);

// Puts "[" "]" around each "."-separated part of a name that holds a blank:
// "My Table.Order Id" gives "[My Table].[Order Id]".
QString QuoteIdentifier(const QString &name);

} // namespace qv
