#pragma once
// The visual query without a window: the work area's boxes and joins, the
// field grid, the query type and main table, and the SQL text regenerated
// from them after every change. The query builder window shows it; the
// report generator drives it bare.

#include "u_QueryGrid.h"
#include "u_TableMap.h"

#include <QObject>
#include <memory>

namespace qv {

struct TServerRecord;

// What the query builder window shows around a query model: the model reads
// and drives these when it saves or loads a document. A model without an
// owner keeps its own values.
class TQueryModelOwner
{
public:
    virtual ~TQueryModelOwner() = default;

    // The server chosen in the window's server box.
    virtual QString SelectedServerName() const = 0;
    // The window is in advanced mode and its text was edited since it was
    // last filled from the visual query.
    virtual bool IsAdvancedEdited() const = 0;
    // The query variable's name box.
    virtual QString QueryVariable() const = 0;
    virtual void SetQueryVariable(const QString &name) = 0;
    // The server box shows the name and the window changes to that server.
    virtual void SelectServer(const QString &name) = 0;
    // The data-source box selects the name and applies it.
    virtual void SelectDataSource(const QString &name) = 0;
    // The parameter box's entries changed.
    virtual void ParametersChanged() = 0;
};

class TQueryModel : public QObject
{
    Q_OBJECT

public:
    // A Select query with an empty work area (the parameter box only).
    explicit TQueryModel(QObject *parent = nullptr);

    TTableMap &WorkArea() { return m_map; }
    const TTableMap &WorkArea() const { return m_map; }
    TQueryGridModel &Grid() { return m_grid; }
    const TQueryGridModel &Grid() const { return m_grid; }

    QString QueryType() const { return m_grid.QueryType(); }
    // The table of an Update or Delete query, and the table added first when
    // the type is set.
    QString MainTable() const { return m_map.MainTable(); }

    // Sets the type, and the main table when one is given. Without a table
    // only a Select query is accepted, and only while the work area holds a
    // table box; otherwise nothing changes and the result is false.
    bool SetQueryType(const QString &queryType, const QString &table);

    // Appends a grid row for a column of a table; returns its index.
    int AddGridRow(const QString &column, const QString &table);
    // Adds grid rows for fields of a table: before the row at the index,
    // ending in the given order, or appended when the index is -1.
    void AddFieldsFromList(int rowIndex, const QString &table, const QStringList &fields);
    void RemoveTableRows(const QString &tableName);

    // While loading, changes regenerate nothing; the loader regenerates once
    // at its end.
    bool IsLoading() const { return m_loading; }
    void SetLoading(bool loading) { m_loading = loading; }

    // Makes the SQL text afresh from the model for the query type; an empty
    // Select query gives an empty text.
    void RegenerateSql();
    QString SqlText() const { return m_sql; }
    // A stored or typed text, kept until the next change regenerates it.
    void SetSqlText(const QString &sql) { m_sql = sql; }

    // The window around the model, or none.
    TQueryModelOwner *Owner() const { return m_owner; }
    void SetOwner(TQueryModelOwner *owner) { m_owner = owner; }

    // The server profile the data source is reached on.
    std::shared_ptr<TServerRecord> getServerRecord() const { return m_serverRecord.lock(); }
    void setServerRecord(std::weak_ptr<TServerRecord> profile) { m_serverRecord = std::move(profile); }
    QString DataSourceName() const { return m_dataSourceName; }
    void SetDataSourceName(const QString &name) { m_dataSourceName = name; }
    QString UserName() const { return m_userName; }
    QString Password() const { return m_password; }
    // The error of the last table fetch; empty when it succeeded.
    QString ErrorText() const { return m_errorText; }
    bool IsWaiting() const { return m_waiting; }
    bool IsQuiet() const { return m_quiet; }

    // Fetches the tables of a data source into the work area's catalogue
    // behind the please-wait box, with the credentials, which are handed
    // back. A failure keeps the old catalogue and shows its message unless
    // quiet; the box closed before the fetch ran counts as no answer. True
    // when the fetch succeeded.
    bool SetDataSource(const QString &dataSource, QString &userName, bool quiet, QString &password);

    // The query as a query definition document.
    QString SaveQueryDef() const;
    // Rebuilds the model from a document, fetching the tables of its data
    // source (the given one when not empty) with the credentials, which
    // are handed back. False, with a message, when the document cannot be
    // read or the fetch fails; what was read so far stays. The stored SQL
    // text shows until the next change.
    bool LoadQueryDef(const QString &text, QString &userName, const QString &dataSource, bool quiet, QString &password);

Q_SIGNALS:
    // The SQL text was regenerated after a change to the query.
    void QueryChanged();

private:
    TTableMap m_map;
    TQueryGridModel m_grid;
    bool m_loading = false;
    QString m_sql;
    TQueryModelOwner *m_owner = nullptr;
    std::weak_ptr<TServerRecord> m_serverRecord;
    QString m_dataSourceName;
    QString m_userName;
    QString m_password;
    QString m_errorText;
    bool m_waiting = false;
    bool m_quiet = false;
};

} // namespace qv
