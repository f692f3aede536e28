#pragma once
// The tables of a data source: the cache of table lists by server and data
// source, the receivers that take a table list in batches, and the tables the query
// builder and the data source tree hold with their columns.

#include "u_PVX_DBFuncs.h"
#include "u_PVX_Types.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace qv {

// Whether the lists of tables include the data source's system tables; the
// main window loads and stores it with its settings.
extern bool ShowSystemTables;

// The kinds a table is delivered as.
enum TTableKind { tkTable = 0, tkView = 1, tkSynonym = 3, tkSystemTable = 4 };

// One table of a data source with its columns, fetched once.
class TODBCTableInfo
{
public:
    TODBCTableInfo(const QString &tableName, std::weak_ptr<TServerRecord> profile, const QString &dataSource,
                   const QString &extra1, const QString &extra2, const QString &owner, const QString &tableType);

    QString TableName;
    QString Owner;
    QString DataSource;
    QString Extra1; // copied from the data-source descriptor
    QString Extra2;
    QString TableType; // upper case

    // The bare name, or owner "." name; a synonym of "PUBLIC" shows bare.
    QString GetDisplayName() const;
    // The raw "COLUMNINFO" entries, asked for until a request succeeds. A
    // failure is shown to the user and gives the empty list.
    const QStringList &GetColumns();
    // The raw entry of that column (exact name), empty when there is none.
    QString GetColumnInfo(const QString &columnName) const;
    // Field 3 of each raw entry, once the columns were fetched.
    const QStringList &ColumnNames() const { return m_columnNames; }
    std::shared_ptr<TServerRecord> Profile() const { return m_profile.lock(); }

private:
    QStringList m_columnInfo;
    QStringList m_columnNames;
    std::weak_ptr<TServerRecord> m_profile;
};

// The receiver of a table list. AddTable counts and calls Progress after
// every BatchSize tables; the others do nothing here.
class TTableHolder
{
public:
    virtual ~TTableHolder() = default;

    virtual void Progress() {}
    virtual void BeginLoad() {}
    virtual void EndLoad() {}
    virtual void ClearTables() {}
    // `definition` is valid for this call only.
    virtual void AddTable(const QString &displayName, TTableKind kind, const TDBTableDef &definition);

    int BatchSize = 250;
    int BatchCount = 0;
    int ExpectedTables = 0;
    int DeliveredTables = 0;
};

// The data source a TInsertTableHolder makes its tables for.
struct TDBInfo
{
    QString DataSource;
    QString Extra1;
    QString Extra2;
    std::weak_ptr<TServerRecord> Profile;
};

// A table and the name it was listed under.
struct TListedTable
{
    QString DisplayName;
    std::shared_ptr<TODBCTableInfo> Table;
};
using TListedTables = std::vector<TListedTable>;

// Keeps every delivered table as a TODBCTableInfo, by kind; shows the busy
// cursor while a list loads.
class TInsertTableHolder : public TTableHolder
{
public:
    explicit TInsertTableHolder(TDBInfo info);
    ~TInsertTableHolder() override;

    void BeginLoad() override;
    void EndLoad() override;
    void ClearTables() override;
    void AddTable(const QString &displayName, TTableKind kind, const TDBTableDef &definition) override;

    const TDBInfo &Info() const { return m_info; }
    // Tables, views, synonyms, then system tables when ShowSystemTables;
    // rebuilt on each call.
    const TListedTables &GetAllTables();
    const TListedTables &Tables(TTableKind kind) const;

private:
    TDBInfo m_info;
    TListedTables m_all;
    std::array<TListedTables, 4> m_kinds; // tables, views, synonyms, system tables
    int m_cursorDepth = 0;
};

// One cache entry: a data source's raw "TABLEINFO" entries and its tables
// by kind. Data sources of one name on different servers are different
// entries.
struct TDSTableInfo
{
    QString Server; // the service URL of the profile it was fetched with
    QString DataSource;
    QStringList Entries;
    std::array<std::vector<TDBTableDef>, 4> Kinds; // tables, views, synonyms, system tables
};

// Delivers the tables of a data source to the holder: from the cache, or
// from the server when refresh is asked or the data source was not loaded.
// Returns false with the error text when the request fails (the holder is
// then not called). While one delivery runs, another returns at once.
bool PopulateTableHolder(TTableHolder &holder, TServerRecord &profile, const QString &dataSource, bool refresh,
                         QString &errorText);

// Drops every cached table list.
void FinalisePopulateTables();

} // namespace qv
