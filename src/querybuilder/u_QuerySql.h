#pragma once
// SQL text made from the visual query: the clauses read from the field grid
// and the four kinds of statement. Names with blanks are bracketed; lines
// end with CR LF.

#include <QString>
#include <QStringList>

namespace qv {

class TQueryGridModel;
class TTableMap;

// The server's SQL type name of a JDBC type code ("QV_SQL_VARCHAR" for
// codes it does not know).
QString JdbcTypeToSqlTypeName(int code);

// A grid column as the clauses write it: a "table." prefix naming the row's
// own table is dropped; with two or more table boxes a field of a box is
// prefixed with the alias of the row's table; then quoted.
QString QualifyColumn(const TTableMap &map, const QString &column, const QString &table);

// The clauses the grid contributes.
QStringList GetSelectList(const TQueryGridModel &grid, const TTableMap &map);
// The criteria groups (Criteria, then the "Or..." columns), each the
// group's items joined by " AND ".
QStringList GetWhereGroups(const TQueryGridModel &grid, const TTableMap &map);
// The groups joined by " OR "; empty when no row has criteria.
QString GetWhereCriteria(const TQueryGridModel &grid, const TTableMap &map);
QString GetHavingCriteria(const TQueryGridModel &grid, const TTableMap &map);
QString GetGroupByList(const TQueryGridModel &grid, const TTableMap &map);
QString GetOrderByList(const TQueryGridModel &grid, const TTableMap &map);

// The statements. Insert and Update write one statement per table box with
// columns in the grid, the last added box first, separated by ";" and an
// empty line; their values are the server's parameter tags #local1#,
// #local2#, ... numbered across the whole text.
QString BuildSelectSql(const TQueryGridModel &grid, const TTableMap &map);
QString BuildInsertSql(const TQueryGridModel &grid, const TTableMap &map);
QString BuildUpdateSql(const TQueryGridModel &grid, const TTableMap &map);
QString BuildDeleteSql(const TQueryGridModel &grid, const TTableMap &map);

} // namespace qv
