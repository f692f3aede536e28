/*
 * Keeps the SQL text in step with the work area and the grid. Changes in either arrive as signals
 * and lead to RegenerateSql, which picks the builder for the query type, stores the text and
 * announces it. Removing a table box also removes that table's grid rows. SetDataSource is a
 * separate path that refills the catalogue of tables the work area draws on.
 */
#include "u_QueryModel.h"

#include "OKDialog.h"
#include "PleaseWaitDialog.h"
#include "PopulateTables.h"
#include "u_Localization.h"
#include "u_QuerySql.h"
#include "u_Text.h"

namespace qv {

// The grid keeps a reference to m_map, so m_map must stay declared before m_grid. The type is set
// before the signals are connected, so construction builds no SQL.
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
    // An empty table name keeps the present main table, so switching back to Select does not lose
    // it.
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
        // Each field is put before the same index, so going backwards yields the given order: A,
        // B, C at a filled row 2 are added as C, B, A and end in rows 2, 3 and 4.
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
    // With no fields and no tables just the two bare keywords remain, as in "SELECT\r\nFROM", and
    // the text is emptied. Anything more on either line, or a third line, keeps it.
    if (lines.size() == 2 && Trim(lines[0]) == QLatin1String("SELECT") && Trim(lines[1]) == QLatin1String("FROM"))
        sql.clear();
    m_sql = sql;
    Q_EMIT QueryChanged();
}

} // namespace qv

namespace qv {

bool TQueryModel::SetDataSource(const QString &dataSource, QString &userName, bool quiet, QString &password)
{
    m_dataSourceName = dataSource;
    m_userName = userName;
    m_password = password;
    m_quiet = quiet;
    // Stays true unless the callback reaches its end, which is how the code after the box tells a
    // finished fetch from one that never ran.
    m_waiting = true;
    ShowPleaseWait(QString(), [this](TfrmPleaseWaitDialog &) {
        m_errorText.clear();
        // The model holds the profile weakly; this shared pointer keeps it alive during the fetch.
        const std::shared_ptr<TServerRecord> profile = getServerRecord();
        TInsertTableHolder holder(TDBInfo{m_dataSourceName, QString(), QString(), m_serverRecord});
        if (!profile)
            m_errorText = TranslateText(QStringLiteral("No server profile is selected."));
        else
            PopulateTableHolder(holder, *profile, m_dataSourceName, false, m_errorText);
        if (!m_errorText.isEmpty() && !m_quiet) {
            ShowOkDialog(TranslateText(QStringLiteral("An Error occured retrieving database tables:")) +
                         QLatin1Char(' ') + m_errorText);
        } else if (m_errorText.isEmpty()) {
            std::vector<TTableSource> catalogue;
            for (const TListedTable &table : holder.GetAllTables())
                catalogue.push_back({table.DisplayName, {}, {}, table.Table});
            // Replaced only after a fetch without error. The data source name and credentials set
            // above remain even when it fails.
            m_map.SetCatalogue(catalogue);
        }
        m_waiting = false;
    });
    if (m_waiting) {
        m_waiting = false;
        // This message is stored without a dialog, whatever the quiet setting; callers get it from
        // ErrorText().
        m_errorText = TranslateText(QStringLiteral("The PVX server did not respond in a timely manner."));
    }
    userName = m_userName;
    password = m_password;
    return m_errorText.isEmpty();
}

} // namespace qv
