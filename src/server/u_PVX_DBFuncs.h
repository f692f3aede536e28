#pragma once
// The data-source questions of the remote development service ("DBFUNCS"):
// the data source names, the tables of a data source, a table's columns and
// primary keys, a statement's result columns and rows, and the commands the
// server supports. Each request takes the profile, an HTTP client or null
// for the shared one, and an error text; it returns true when the error
// text is empty and leaves the caller's list as it was on failure.

#include "u_HTTP_Authentication.h"
#include "u_PVX_Types.h"

#include <QString>
#include <QStringList>

namespace qv {

// The most comma-text fields one entry of a reply may hold (a row's columns,
// the server's commands); an entry with more fails its request with a
// message that names the limit.
inline constexpr int kMaxEntryFields = 100000;

// One table of a "TABLEINFO" entry: its first four comma-text fields, all
// empty when the entry has fewer.
struct TDBTableDef
{
    QString Catalog;
    QString Owner;
    QString TableName;
    QString TableType;

    explicit TDBTableDef(const QStringList &fields);
};

// The name a table is asked for by: owner, "." and name when it has an owner.
QString QualifiedTableName(const QString &owner, const QString &tableName);

// True for a statement that may be sent as "SELECT"; else the error text.
bool CheckSelectStatement(const QString &statement, QString &errorText);

// Field 0 of each entry.
bool GetDataSourceNames(TServerRecord &profile, const TPVXHTTP *http, QStringList &list, QString &errorText);
// The entries of tables, views and synonyms, and of system tables when asked.
bool GetTableList(TServerRecord &profile, const TPVXHTTP *http, const QString &dataSource, bool includeSystemTables,
                  QStringList &list, QString &errorText);
// The raw entries (3 column name, 5 type name, 6 size, 10 nullable).
bool GetColumnList(TServerRecord &profile, const TPVXHTTP *http, const QString &dataSource, QStringList &list,
                   const QString &table, QString &errorText);
// The raw entries (1 owner, 2 table name, 3 column name).
bool GetPrimaryKeys(TServerRecord &profile, const TPVXHTTP *http, const QString &dataSource, QStringList &list,
                    const QString &table, QString &errorText);
// One entry per result column: its name, a second field and its Java class.
bool GetSqlMetadata(TServerRecord &profile, const TPVXHTTP *http, const QString &dataSource, QStringList &list,
                    const QString &statement, QString &errorText);
// Entry 0 is the column names as comma text, then one entry per row.
bool RunSqlStatement(TServerRecord &profile, const TPVXHTTP *http, const QString &dataSource, QStringList &list,
                     const QString &statement, QString &errorText);
// The comma-text fields of the reply's first entry; empty when it has none.
bool GetSupportedCommands(TServerRecord &profile, const TPVXHTTP *http, QStringList &list, QString &errorText);

} // namespace qv
