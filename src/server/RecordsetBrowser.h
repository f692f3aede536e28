#pragma once
// The recordset browser: the rows a statement returns on the server, in a
// grid whose columns fit their content.

#include "FormQVReportBase.h"
#include "u_PVX_Types.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>

#include <optional>
#include <vector>

class QTableView;

namespace qv {

// The rows of a "SQLSTMNT" reply: the column names of its entry 0, and each
// further entry split into cells the first time it is asked for.
class TRecordsetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Entry 0 gives the columns (a last empty name none), the rest the rows.
    void SetEntries(QStringList entries);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // A cell beyond its row's end reads empty.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

private:
    const QStringList &Cells(int row) const;

    QStringList m_columns;
    QStringList m_rows; // the raw entries
    mutable std::vector<std::optional<QStringList>> m_cells;
};

class TfrmRecordsetBrowser : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmRecordsetBrowser(QWidget *parent = nullptr);

    // Runs the statement with the profile and fills the grid; false after a
    // failed request, whose error has been shown.
    bool LoadRecords(TServerRecord &profile, const QString &dataSource, const QString &statement);
    // Fills the grid from the reply's entries and fits the columns.
    void ShowEntries(const QStringList &entries);

    QTableView *vsGridResults = nullptr;
    TRecordsetModel *Model() const { return m_model; }

    // Every way of closing saves the window placement.
    void done(int result) override;

protected:
    void FormCreate() override;

private:
    TRecordsetModel *m_model = nullptr;
};

// The statement that shows a whole table: the name as it stands, or, when it
// holds a blank, its owner (before the first ".") and its name each in
// double quotes, inner quotes doubled.
QString TableRecordsStatement(const QString &tableName);

// Opens a modeless browser on the table; it is freed when closed. Returns
// it, or none when the load failed.
TfrmRecordsetBrowser *ShowTableRecords(TServerRecord &profile, const QString &dataSource, const QString &tableName);
// Shows the statement's rows modally when the load succeeds.
void ShowQueryRecords(TServerRecord &profile, const QString &dataSource, const QString &statement);

} // namespace qv
