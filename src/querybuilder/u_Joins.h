#pragma once
// The text of the joins between fields of two boxes of the work area (the
// work area's model keeps them): the condition and the square's caption as
// the author sees them, and the parts of a SELECT statement made from them:
// the plain FROM list, the outer-join text and the join conditions of the
// WHERE clause. Between two table boxes a join is an inner join (a WHERE
// condition) or, when all rows of a side are kept, an outer join in the FROM
// clause; between the parameter box and a table box it is a condition on a
// parameter.

#include <QString>
#include <QStringList>

namespace qv {

class TTableBox;
class TTableMap;
struct TJoinPanel;

// An outer join keeps all rows of one side; a parameter condition never does.
bool IsOuterJoin(const TJoinPanel &join);

// "#param." + field + "#": a parameter as an operand of the condition text.
QString ParameterReference(const QString &field);
// The join as the author sees it, names unquoted: "Orders.CustomerID = Customers.ID".
QString JoinConditionText(const TJoinPanel &join);
// The caption of the join's square. The comparisons point the other way
// when mirrored (the square lies left of side 1's box).
QString JoinOperatorSymbol(const TJoinPanel &join, bool mirrored);
// LEFT, RIGHT or FULL OUTER JOIN, seen from the given side's table.
QString JoinKeyword(const TJoinPanel &join, const TTableBox *fromBox);

// The tables of the FROM list that no outer join involves.
QStringList GetFromTables(const TTableMap &map);
// The outer-joined tables with their JOIN ... ON texts; empty without outer joins.
QString GetOuterJoinClause(const TTableMap &map);
// One WHERE condition per join that is not outer, in join order.
QStringList GetJoinConditions(const TTableMap &map);

} // namespace qv
