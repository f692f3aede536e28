/*
 * Reads the grid's rows and the table map, changing neither, and puts the text of a statement
 * together. A row's condition decides where its criteria go: an empty one or "Where" leads to
 * WHERE, anything else to HAVING, and an aggregate also wraps the column. BuildSelectSql strings
 * the clause functions together with the joins taken from the map. Insert and Update share
 * BuildStatements, which walks the table boxes and hands names and parameter tags to a function
 * that words the statement. Update and Delete share the WHERE line.
 */
#include "u_QuerySql.h"

#include "u_CommaText.h"
#include "u_Joins.h"
#include "u_QueryGrid.h"
#include "u_SqlClauses.h"
#include "u_TableMap.h"

namespace qv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kStar = QStringLiteral("*");

// "SUM", "AVG", "MIN", "MAX" or "COUNT" for an aggregate condition, else empty.
QString Aggregate(const QString &condition)
{
    // The name comes back in capitals however the grid spells it, so callers can write it straight
    // into the SQL.
    const QString lower = condition.toLower();
    for (const char *name : {"sum", "avg", "min", "max", "count"})
        if (lower == QLatin1String(name))
            return lower.toUpper();
    return QString();
}

// A row without a condition filters like one marked "Where".
bool IsWhereCondition(const QString &condition)
{
    return condition.isEmpty() || condition.compare(QLatin1String("Where"), Qt::CaseInsensitive) == 0;
}

bool IsGroupByCondition(const QString &condition)
{
    return condition.compare(QLatin1String("Group By"), Qt::CaseInsensitive) == 0;
}

// The column of a row as the select list and HAVING write it, wrapped in its
// aggregate. An aggregate over "*" counts rows of the whole join, so its "*"
// stays unqualified.
QString ColumnPart(const TTableMap &map, const TQueryGridRow &row)
{
    const QString aggregate = Aggregate(row.Condition);
    if (aggregate.isEmpty())
        return QualifyColumn(map, row.Column, row.Table);
    const QString column = row.Column == kStar ? kStar : QualifyColumn(map, row.Column, row.Table);
    return aggregate + QLatin1Char('(') + column + QLatin1Char(')');
}

// Group 0 is the Criteria cell and groups 1 to 3 are Or[0] to Or[2]. The result refers into the
// row, so it must not outlive it.
const QString &CriteriaCell(const TQueryGridRow &row, int group)
{
    return group == 0 ? row.Criteria : row.Or[group - 1];
}

// The four criteria groups of the rows that pass the filter, each item
// "(" column part + " " + cell + ")".
template <typename Accept, typename Part>
QStringList CriteriaGroups(const TQueryGridModel &grid, Accept accept, Part part)
{
    // Cells are read column by column: within one group the rows are joined by AND, and callers
    // join the groups by OR. If A has "= 1" and "= 2" in its first two cells and B has "> 5" in
    // its first, the groups are "(A = 1) AND (B > 5)" and "(A = 2)".
    QStringList groups;
    for (int group = 0; group < 4; ++group) {
        QStringList items;
        for (const TQueryGridRow &row : grid.Rows()) {
            const QString &cell = CriteriaCell(row, group);
            if (!row.IsEmpty() && !cell.isEmpty() && accept(row))
                items << QLatin1Char('(') + part(row) + QLatin1Char(' ') + cell + QLatin1Char(')');
        }
        // Empty groups are left out, so a position in the result is not the group's number.
        if (!items.isEmpty())
            groups << items.join(QStringLiteral(" AND "));
    }
    return groups;
}

// The server's parameter tag for the value of one column of an Insert or
// Update statement.
QString LocalParameterTag(const TTableBox &box, const QString &column, int number)
{
    const QString local = QStringLiteral("local") + QString::number(number);
    const QString info = box.GetColumnInfo(column);
    // Code 12 has no case of its own in JdbcTypeToSqlTypeName and falls to its default,
    // QV_SQL_VARCHAR. It serves columns the box has no information on.
    QString typeName = JdbcTypeToSqlTypeName(12);
    bool nullable = false;
    if (!info.isEmpty()) {
        const QStringList fields = SplitCommaText(info);
        bool isNumber = false;
        int code = fields.value(ciSqlTypeCode).toInt(&isNumber);
        // A type code that is missing or not a number is treated as 2, QV_SQL_NUMERIC.
        if (!isNumber)
            code = 2;
        typeName = JdbcTypeToSqlTypeName(code);
        // Only number, bit, date and time types get the null attribute; for character types an
        // empty value remains an empty string.
        const bool nullableType =
            (code >= 2 && code <= 8) || code == 16 || (code >= 91 && code <= 93) || (code >= -7 && code <= -5);
        nullable = nullableType && fields.value(ciNullable) == QLatin1String("1");
    }
    QString tag = QStringLiteral("<qvqueryparam value=\"#") + local + QStringLiteral("#\" qvsqltype=\"") + typeName +
                  QLatin1Char('"');
    // The expression gives "yes" when the value is empty, so that an empty entry is sent as NULL
    // instead of as an unusable number or date.
    if (nullable)
        tag += QStringLiteral(" null=\"#iif(") + local + QStringLiteral(" EQ '', DE('yes'), DE('no'))#\"");
    return tag + QStringLiteral("/>");
}

// One statement per table box with columns in the grid, the last added box
// first; the values are numbered across all statements.
template <typename Statement>
QString BuildStatements(const TQueryGridModel &grid, const TTableMap &map, Statement statement)
{
    QStringList statements;
    // The counter lives outside the loop, so no two tags share a name. If the last added box has
    // two columns and the first has one, the last box gets local1 and local2 and the first gets
    // local3.
    int number = 0;
    const std::vector<TTableBox *> boxes = map.TableBoxes();
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        const QStringList columns = grid.GridColumnsOfTable((*it)->GetTableName());
        // A box without columns yields no statement and uses up no number.
        if (columns.isEmpty())
            continue;
        QStringList names;
        QStringList tags;
        for (const QString &column : columns) {
            names << QuoteIdentifier(column);
            tags << LocalParameterTag(**it, column, ++number);
        }
        statements << statement(QuoteIdentifier((*it)->GetTableName()), names, tags);
    }
    return statements.join(QLatin1Char(';') + kCrLf + kCrLf);
}

// The WHERE line of Update and Delete statements.
QString DeleteStyleWhere(const TQueryGridModel &grid, const TTableMap &map)
{
    // With no criteria the line is left out, and the statement then applies to every row of its
    // table.
    const QString where = GetWhereCriteria(grid, map);
    return where.isEmpty() ? QString() : kCrLf + QStringLiteral("WHERE       ") + where;
}

} // namespace

// Several codes share one name, such as 5 and -6 for QV_SQL_SMALLINT. PrepareSqlForExecution looks
// for some of these names in the tags to choose quotes and dummy values, so a change of spelling
// has to be made there too.
QString JdbcTypeToSqlTypeName(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("QV_SQL_CHAR");
    case 2:
        return QStringLiteral("QV_SQL_NUMERIC");
    case 3:
        return QStringLiteral("QV_SQL_DECIMAL");
    case 4:
        return QStringLiteral("QV_SQL_INTEGER");
    case 5:
    case -6:
        return QStringLiteral("QV_SQL_SMALLINT");
    case 6:
        return QStringLiteral("QV_SQL_FLOAT");
    case 7:
        return QStringLiteral("QV_SQL_REAL");
    case 8:
        return QStringLiteral("QV_SQL_DOUBLE");
    case 16:
    case -7:
        return QStringLiteral("QV_SQL_BIT");
    case 91:
        return QStringLiteral("QV_SQL_DATE");
    case 92:
        return QStringLiteral("QV_SQL_TIME");
    case 93:
        return QStringLiteral("QV_SQL_TIMESTAMP");
    case 2004:
    case -4:
    case -3:
    case -2:
        return QStringLiteral("QV_SQL_BLOB");
    case 2005:
        return QStringLiteral("QV_SQL_CLOB");
    case 2006:
        return QStringLiteral("QV_SQL_REFCURSOR");
    case -5:
        return QStringLiteral("QV_SQL_BIGINT");
    case -1:
        return QStringLiteral("QV_SQL_LONGVARCHAR");
    default:
        return QStringLiteral("QV_SQL_VARCHAR");
    }
}

QString QualifyColumn(const TTableMap &map, const QString &column, const QString &table)
{
    QString result = column;
    // The last dot is used because the table name may hold dots itself: "dbo.Orders.Id" with the
    // table "dbo.Orders" becomes "Id". A prefix naming another table stays.
    const qsizetype dot = column.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && column.left(dot).compare(table, Qt::CaseInsensitive) == 0)
        result = column.mid(dot + 1);
    // Text that is no field of a box, such as an expression, gets no alias. With two boxes,
    // "Orders.Id" of a table with the alias "o" is first cut to "Id" and then becomes "o.Id"; a
    // "*" becomes "o.*" in the same way.
    if (map.TableBoxCount() >= 2 && map.IsFieldOfAnyTable(result)) {
        const TTableBox *box = map.FindTableBox(table);
        if (box && !box->IsParameterBox())
            result = box->GetTableAlias() + QLatin1Char('.') + result;
    }
    // Quoting comes last so that an alias or table name with a blank is bracketed as well.
    return QuoteIdentifier(result);
}

// One item per row marked Output, Key or Display, in grid order. Rows with none of these marks can
// still filter, group or sort through the other clauses.
QStringList GetSelectList(const TQueryGridModel &grid, const TTableMap &map)
{
    QStringList items;
    for (const TQueryGridRow &row : grid.Rows()) {
        if (row.IsEmpty() || !(row.Output || row.Key || row.Display))
            continue;
        QString item = ColumnPart(map, row);
        const QString aggregate = Aggregate(row.Condition);
        // A plain "*" stands for many columns and cannot carry an alias, so an alias set on such a
        // row is ignored.
        if (row.Column != kStar || !aggregate.isEmpty()) {
            if (!row.Alias.isEmpty()) {
                item += QStringLiteral(" AS ") + QuoteIdentifier(row.Alias);
            } else if (!aggregate.isEmpty()) {
                // An aggregate without an alias would have no dependable column name, so one is
                // made from condition and column: "Count" over "*" gives "COUNT(*) AS Count_All".
                const QString column = row.Column == kStar ? QStringLiteral("All") : row.Column;
                item += QStringLiteral(" AS ") + QuoteIdentifier(row.Condition + QLatin1Char('_') + column);
            }
        }
        items << item;
    }
    return items;
}

// Rows with "*" are passed over, since a comparison needs a single column.
QStringList GetWhereGroups(const TQueryGridModel &grid, const TTableMap &map)
{
    return CriteriaGroups(
        grid, [](const TQueryGridRow &row) { return row.Column != kStar && IsWhereCondition(row.Condition); },
        [&map](const TQueryGridRow &row) { return QualifyColumn(map, row.Column, row.Table); });
}

QString GetWhereCriteria(const TQueryGridModel &grid, const TTableMap &map)
{
    return GetWhereGroups(grid, map).join(QStringLiteral(" OR "));
}

QString GetHavingCriteria(const TQueryGridModel &grid, const TTableMap &map)
{
    return CriteriaGroups(
               grid,
               [](const TQueryGridRow &row) {
                   // Grouped columns are filtered here too, not just aggregates. A "*" is let
                   // through only inside an aggregate: "Count" with the cell "> 5" gives
                   // "(COUNT(*) > 5)".
                   return !IsWhereCondition(row.Condition) &&
                          (row.Column != kStar || !Aggregate(row.Condition).isEmpty());
               },
               [&map](const TQueryGridRow &row) { return ColumnPart(map, row); })
        .join(QStringLiteral(" OR "));
}

QString GetGroupByList(const TQueryGridModel &grid, const TTableMap &map)
{
    // Rows are gathered by ascending GroupByOrder, starting at 0. Rows that share a number are all
    // kept, in grid order.
    int highest = 0;
    for (const TQueryGridRow &row : grid.Rows())
        highest = std::max(highest, row.GroupByOrder);
    QStringList items;
    for (int order = 0; order <= highest; ++order)
        for (const TQueryGridRow &row : grid.Rows())
            if (!row.IsEmpty() && row.Column != kStar && IsGroupByCondition(row.Condition) && row.GroupByOrder == order)
                items << QualifyColumn(map, row.Column, row.Table);
    return items.join(QStringLiteral(", "));
}

QString GetOrderByList(const TQueryGridModel &grid, const TTableMap &map)
{
    // Positions start at 1, so a row with SortOrder 0 is not sorted by. Gaps are harmless: the
    // orders 0, 3 and 1 give the third row, then the second.
    int highest = 0;
    for (const TQueryGridRow &row : grid.Rows())
        highest = std::max(highest, row.SortOrder);
    QStringList items;
    for (int position = 1; position <= highest; ++position) {
        for (const TQueryGridRow &row : grid.Rows()) {
            if (row.IsEmpty() || row.SortOrder != position)
                continue;
            QString item = QualifyColumn(map, row.Column, row.Table);
            // Only this exact spelling sorts downwards; any other text leaves the database's
            // default, ascending.
            if (row.SortType == QLatin1String("Descending"))
                item += QStringLiteral(" DESC");
            items << item;
            // The first row with a position wins; a second one with the same number is dropped,
            // unlike in GetGroupByList.
            break;
        }
    }
    return items.join(QStringLiteral(", "));
}

QString BuildSelectSql(const TQueryGridModel &grid, const TTableMap &map)
{
    QString sql = QStringLiteral("SELECT   ");
    const QStringList select = GetSelectList(grid, map);
    for (qsizetype i = 0; i < select.size(); ++i)
        sql += (i > 0 ? QStringLiteral(", ") : QStringLiteral(" ")) + select[i];

    sql += kCrLf + QStringLiteral("FROM     ");
    const QStringList from = GetFromTables(map);
    for (qsizetype i = 0; i < from.size(); ++i)
        sql += (i > 0 ? QStringLiteral(", ") : QStringLiteral(" ")) + from[i];
    // The comma is needed only if plain tables and outer joins both occur; with just one of them a
    // blank is enough.
    const QString outer = GetOuterJoinClause(map);
    sql += (!from.isEmpty() && !outer.isEmpty() ? QStringLiteral(", ") : QStringLiteral(" ")) + outer;

    // With join conditions beside it, OR groups are bracketed so that every
    // branch keeps the joins.
    QStringList where = GetJoinConditions(map);
    const QStringList groups = GetWhereGroups(grid, map);
    if (groups.size() > 1 && !where.isEmpty())
        where << QLatin1Char('(') + groups.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    else if (!groups.isEmpty())
        where << groups.join(QStringLiteral(" OR "));
    // Join conditions come first and the criteria last, each on a line of its own: the first opens
    // WHERE and the rest follow with AND.
    for (qsizetype i = 0; i < where.size(); ++i)
        sql +=
            kCrLf + (i == 0 ? QStringLiteral("WHERE    ") : QStringLiteral("  AND    ")) + QLatin1Char(' ') + where[i];

    const QString groupBy = GetGroupByList(grid, map);
    if (!groupBy.isEmpty())
        sql += kCrLf + QStringLiteral("GROUP BY ") + groupBy;
    const QString having = GetHavingCriteria(grid, map);
    if (!having.isEmpty())
        sql += kCrLf + QStringLiteral("HAVING   ") + having;
    const QString orderBy = GetOrderByList(grid, map);
    if (!orderBy.isEmpty())
        sql += kCrLf + QStringLiteral("ORDER BY ") + orderBy;
    return sql;
}

QString BuildInsertSql(const TQueryGridModel &grid, const TTableMap &map)
{
    // Column names and tags come in the same order, which is what pairs each value with its
    // column.
    return BuildStatements(
        grid, map, [](const QString &table, const QStringList &columns, const QStringList &tags) -> QString {
            QStringList values;
            for (const QString &tag : tags)
                values << QLatin1Char('\t') + tag;
            return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                   QLatin1Char(')') + kCrLf + QStringLiteral("VALUES (") + kCrLf +
                   values.join(QLatin1Char(',') + kCrLf) + kCrLf + QLatin1Char(')');
        });
}

QString BuildUpdateSql(const TQueryGridModel &grid, const TTableMap &map)
{
    // Built once and appended to each statement, so all updated tables are filtered by the same
    // criteria. The lambda may hold it by reference because it is only called inside
    // BuildStatements.
    const QString where = DeleteStyleWhere(grid, map);
    return BuildStatements(
        grid, map, [&where](const QString &table, const QStringList &columns, const QStringList &tags) -> QString {
            QString sql = QStringLiteral("UPDATE ") + table + kCrLf;
            for (qsizetype i = 0; i < columns.size(); ++i)
                sql += (i == 0 ? QStringLiteral("set ") : QLatin1Char(',') + kCrLf + QStringLiteral("    ")) +
                       columns[i] + QStringLiteral(" = ") + tags[i];
            return sql + where;
        });
}

// The table is the map's main table and not one read from the grid, so the map must have been
// given one through SetWorkAreaQueryType.
QString BuildDeleteSql(const TQueryGridModel &grid, const TTableMap &map)
{
    return QStringLiteral("DELETE FROM ") + QuoteIdentifier(map.MainTable()) + DeleteStyleWhere(grid, map);
}

} // namespace qv
