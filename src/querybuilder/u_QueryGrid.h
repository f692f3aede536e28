#pragma once
// The rows of the field grid under the work area: one row per column
// reference with its alias, output flag, sorting, grouping or aggregate and
// up to four alternative criteria. The grid always ends with one empty row
// and exactly one row carries the key flag. Which cells the grid shows
// depends on the query type; cells of other types stay in the rows.

#include "u_QueryGridRow.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace qv {

class TTableMap;

// The cells a grid column can show.
enum class TGridColumn {
    Table,
    Column,
    Alias,
    Output,
    SortType,
    SortOrder,
    Condition,
    GroupByOrder,
    Criteria,
    Or1,
    Or2,
    Or3,
    AppendTo,
    NewValue
};

// How a view edits a cell: an editable drop-down list filled by
// FillCellChoices, a line edit, a check box, or not at all.
enum class TCellEditor { List, LineEdit, CheckBox, None };

struct TGridColumnDef
{
    TGridColumn Column;
    const char *Caption; // English; shown translated
    int Width;           // pixels
    TCellEditor Editor;
};

// The grid's columns for a query type, left to right.
std::vector<TGridColumnDef> GridColumnsForType(const QString &queryType);

class TQueryGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The grid offers the tables and fields of the work area's boxes.
    explicit TQueryGridModel(const TTableMap &map, QObject *parent = nullptr);

    QString QueryType() const { return m_queryType; }
    // Rebuilds the columns for another type; the rows stay.
    void SetGridQueryType(const QString &queryType);
    const std::vector<TGridColumnDef> &Columns() const { return m_columns; }

    const std::vector<TQueryGridRow> &Rows() const { return m_rows; }
    int RowCount() const { return int(m_rows.size()); }
    const TQueryGridRow &Row(int index) const { return m_rows[index]; }

    // Puts a column of a table before the row at the index, reusing that row
    // when its Column is empty; without such a row (index -1 or beyond the
    // last) the empty last row is reused. Returns the row's index.
    int AddGridRowAt(int index, const QString &column, const QString &table);
    // Replaces the rows with stored ones and an empty last row; of the rows
    // read with the key flag the last keeps it.
    void LoadRows(std::vector<TQueryGridRow> rows);
    // Removes a row; the grid keeps an empty last row.
    void DeleteGridRow(int index);
    // Removes the rows of a table (exact name).
    void RemoveTableRows(const QString &tableName);
    // Gives the key flag to exactly one row: the given row when it has it,
    // else the first row that has it, else the given row. When a row is
    // being added and another row loses the flag to it, that row keeps its
    // place in the select list through its output and display flags.
    void EnsureSingleKey(int index, bool adding = false);

    // The distinct columns of a table's rows in grid order, a "*" row
    // standing for every field of the table's box.
    QStringList GridColumnsOfTable(const QString &tableName) const;

    // A cell as text: orders as numbers above 0 (empty otherwise), flags as
    // "True" or "False".
    QString CellText(int row, TGridColumn column) const;
    // A cell typed or chosen by the author, with the grid's editing rules.
    void SetCellText(int row, TGridColumn column, const QString &text);
    // The items of a cell's drop-down list. For Update and Delete queries
    // the Column list first puts the row on the main table.
    QStringList FillCellChoices(int row, TGridColumn column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // The rows changed in a way the SQL depends on.
    void GridChanged();

private:
    // The highest Sort Order or Group By Order in the grid.
    int HighestOrder(TGridColumn orderColumn) const;
    // Moves the orders of one kind by step from the start value on, while
    // the next value is taken; the row being edited is left alone.
    void ShiftOrders(TGridColumn orderColumn, int step, int start, int editedRow);
    void SetOrder(int index, TGridColumn orderColumn, const QString &text);
    int InsertRow(int index);
    void EnsureEmptyLastRow();
    void RowsEdited();

    const TTableMap &m_map;
    QString m_queryType;
    std::vector<TGridColumnDef> m_columns;
    std::vector<TQueryGridRow> m_rows;
};

} // namespace qv
