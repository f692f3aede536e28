#include "u_QueryModel.h"

#include "u_QuerySql.h"
#include "u_Text.h"

namespace qv {

TQueryModel::TQueryModel(QObject *parent) : QObject(parent), m_grid(m_map)
{
    m_grid.SetGridQueryType(qtSelect);
    connect(&m_grid, &TQueryGridModel::GridChanged, this, &TQueryModel::RegenerateSql);
    connect(&m_map, &TTableMap::WorkAreaChanged, this, &TQueryModel::RegenerateSql);
    connect(&m_map, &TTableMap::TableRemoved, this, &TQueryModel::RemoveTableRows);
}

bool TQueryModel::SetQueryType(const QString &queryType, const QString &table)
{
    if (table.isEmpty() && (queryType != qtSelect || m_map.TableBoxCount() == 0))
        return false;
    m_map.SetWorkAreaQueryType(queryType, table.isEmpty() ? m_map.MainTable() : table);
    m_grid.SetGridQueryType(queryType);
    RegenerateSql();
    return true;
}

int TQueryModel::AddGridRow(const QString &column, const QString &table)
{
    return m_grid.AddGridRowAt(-1, column, table);
}

void TQueryModel::AddFieldsFromList(int rowIndex, const QString &table, const QStringList &fields)
{
    if (rowIndex == -1) {
        for (const QString &field : fields)
            m_grid.AddGridRowAt(-1, field, table);
    } else {
        for (auto it = fields.rbegin(); it != fields.rend(); ++it)
            m_grid.AddGridRowAt(rowIndex, *it, table);
    }
}

void TQueryModel::RemoveTableRows(const QString &tableName)
{
    m_grid.RemoveTableRows(tableName);
}

void TQueryModel::RegenerateSql()
{
    if (m_loading)
        return;
    const QString type = QueryType();
    QString sql;
    if (type == qtSelect)
        sql = BuildSelectSql(m_grid, m_map);
    else if (type == qtInsert)
        sql = BuildInsertSql(m_grid, m_map);
    else if (type == qtUpdate)
        sql = BuildUpdateSql(m_grid, m_map);
    else if (type == qtDelete)
        sql = BuildDeleteSql(m_grid, m_map);
    const QStringList lines = sql.split(QStringLiteral("\r\n"));
    if (lines.size() == 2 && Trim(lines[0]) == QLatin1String("SELECT") && Trim(lines[1]) == QLatin1String("FROM"))
        sql.clear();
    m_sql = sql;
    Q_EMIT QueryChanged();
}

} // namespace qv
