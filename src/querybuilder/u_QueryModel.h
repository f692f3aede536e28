#pragma once
// The visual query without a window: the work area's boxes and joins, the
// field grid, the query type and main table, and the SQL text regenerated
// from them after every change. The query builder window shows it; the
// report generator drives it bare.

#include "u_QueryGrid.h"
#include "u_TableMap.h"

#include <QObject>

namespace qv {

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

Q_SIGNALS:
    // The SQL text was regenerated after a change to the query.
    void QueryChanged();

private:
    TTableMap m_map;
    TQueryGridModel m_grid;
    bool m_loading = false;
    QString m_sql;
};

} // namespace qv
