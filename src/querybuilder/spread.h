#pragma once
// A small spreadsheet grid: every cell is a TCell with a type, the formula
// as typed and the text it shows. A cell's input is classified when the
// cell is left: text, or the formulas "@date(" and "@time(", which become a
// date or time written with the user's separators. The first row and the
// first column are fixed headers.

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <vector>

namespace qv {

enum TCellType : quint8 { xctnone = 0, xctdate = 1, xcttime = 2, xcttext = 3, xctobject = 4 };
enum TCellAlignment : quint8 { caLeft = 0, caRight = 1, caCenter = 2 };

struct TCell
{
    TCellType Type = xcttext;
    bool Modified = false; // edited and not yet classified
    QString Formula;       // the input as typed
    QString Display;       // the text the cell shows once classified
    int Column = 0;
    int Row = 0;
    TCellAlignment Alignment = caLeft;
    bool ReadOnly = false;
};

// The date a "@date(" formula or a plain input names, written with the
// locale's date separator in the order typed; empty when it is no valid
// date in the locale's field order. Likewise for "@time(" and times.
QString DateFormulaText(const QString &input, const QLocale &locale);
QString TimeFormulaText(const QString &input, const QLocale &locale);

class TSpread;

// The grid's texts and cells.
class TSpreadModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TSpreadModel(TSpread &grid);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    friend class TSpread;
    TSpread &m_grid;
    int m_rows = 2;
    int m_columns = 2;
    std::vector<QString> m_texts; // the grid texts, row-major
};

class TSpread : public QTableView
{
    Q_OBJECT

public:
    explicit TSpread(QWidget *parent = nullptr);

    // The type new cells get.
    TCellType DefaultCellType = xcttext;
    TCellAlignment DefaultCellAlignment = caLeft;

    // Offered a cell whose input is of another type than the cell: the
    // column, row, whether to accept (false), the text to put back when not
    // accepted, the input, the detected and the cell's type. Without a
    // handler the cell keeps its type.
    std::function<void(int column, int row, bool &accept, QString &replacement, const QString &input,
                       TCellType detected, TCellType cellType)>
        OnCellTypeViol;

    int ColCount() const { return m_model->m_columns; }
    int RowCount() const { return m_model->m_rows; }
    // Grows or shrinks the grid; new cells take the defaults.
    void SetColCount(int count);
    void SetRowCount(int count);
    void AddRow();
    void DeleteRow(int row);
    void DeleteColumn(int column);

    // One cell per grid cell with the defaults; once.
    void CreateCells();
    int CellIndex(int column, int row) const { return column + row * ColCount(); }
    TCell *Cell(int column, int row);

    // The text the grid shows.
    QString Cells(int column, int row) const;
    // Sets the text as though typed and classifies the cell at once;
    // nothing outside the grid.
    void SetCellText(int column, int row, const QString &text);
    // Classifies a cell's input as the Part of leaving it does. False when
    // a type violation was refused: the grid then stays on the cell.
    bool ClassifyCell(int column, int row);
    // Ends the editing of the current cell and classifies it, as leaving
    // it would.
    bool CommitCurrentCell();

Q_SIGNALS:
    // Enter without Shift, Ctrl or Alt.
    void EnterPressed();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Enter in a cell's editor.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TSpreadModel;
    void ResizeCells(int columns, int rows);
    // The grid text of the cell, shown at once.
    void SetGridText(int column, int row, const QString &text);

    TSpreadModel *m_model;
    std::vector<TCell> m_cells;
    bool m_cellsMade = false;
    bool m_moving = false;
};

} // namespace qv
