#pragma once
// A small spreadsheet grid: every cell is a TCell with a type, the formula
// as typed and the text it shows, and its own brush, font, alignment,
// indent and borders, by which it is drawn. A cell's input is classified
// when the cell is left: text, or the formulas "@date(" (day, month and year
// between commas) and "@time(" (hours, minutes and seconds between colons),
// which become a date or time written with the user's separators; an input
// that reads as neither stays as typed, with the reason as the cell's
// message (its tool tip); with
// CalcOnChange every cell is classified again from its formula. The first
// row and the first column are fixed headers; where the grid allows it,
// dragging a header cell moves its row or column with its cells.

#include "u_Color.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QFont>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

namespace qv {

enum TCellType : quint8 { xctnone = 0, xctdate = 1, xcttime = 2, xcttext = 3, xctobject = 4 };
enum TCellAlignment : quint8 { caLeft = 0, caRight = 1, caCenter = 2 };
// The order of a full recalculation: row by row, or column by column.
enum TCalcOrder : quint8 { coRows, coCols };

// The sides a cell's border is drawn on.
inline constexpr quint8 cbAll = 1;
inline constexpr quint8 cbLeft = 2;
inline constexpr quint8 cbTop = 4;
inline constexpr quint8 cbRight = 8;
inline constexpr quint8 cbBottom = 16;
inline constexpr quint8 cbNone = 32;

struct TCell
{
    TCellType Type = xcttext;
    bool Modified = false; // edited and not yet classified
    QString Formula;       // the input as typed
    QString Display;       // the text the cell shows once classified
    QString Message;       // why the input reads as no date or time; empty when it reads
    quint8 BorderFlags = cbNone;
    TColor BorderColor = clBlack;
    int Indent = 0; // text indent in pixels; also the border's width (1 or 2)
    Qt::PenStyle BorderStyle = Qt::NoPen;
    int Column = 0;
    int Row = 0;
    QBrush Brush;
    TCellAlignment Alignment = caLeft;
    QFont Font;
    TColor FontColor = clWindowText;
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
    // Every cell is classified again from its formula whenever a cell is
    // left, in this order.
    bool CalcOnChange = false;
    TCalcOrder CalcOrder = coRows;
    // The user may drag a row's (a column's) header cell to move it.
    bool RowMoving = false;
    bool ColMoving = false;

    // While false the grid paints nothing.
    bool CanPaint() const { return m_canPaint; }
    void SetCanPaint(bool canPaint);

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
    // Moves a row (a column) that is no header to another place; the rows
    // between close up, and every cell goes with its text.
    void MoveRow(int from, int to);
    void MoveColumn(int from, int to);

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
    void paintEvent(QPaintEvent *event) override;
    // A press on a header cell starts a row or column move where allowed;
    // the release places it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Enter in a cell's editor.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TSpreadModel;
    void ResizeCells(int columns, int rows);
    // A cell with the defaults: the header colour for header cells.
    TCell NewCell(int column, int row) const;
    // Puts every cell's position back after cells moved in the list.
    void RenumberCells();
    // Moves a row (vertical) or a column with its texts and cells.
    void MoveLineOfCells(Qt::Orientation orientation, int from, int to);
    // The grid text of the cell, shown at once.
    void SetGridText(int column, int row, const QString &text);
    // The cell that counts as current: the one being left while the
    // current cell moves.
    QModelIndex CurrentCell() const { return m_leaving.isValid() ? m_leaving : currentIndex(); }
    // Ends the editing of a cell and classifies it as leaving it does;
    // false when a type violation was refused.
    bool LeaveCell(const QModelIndex &cell);
    // Classifies the current cell and then every cell that is no header
    // from its formula, in CalcOrder.
    void Recalculate();

    TSpreadModel *m_model;
    std::vector<TCell> m_cells;
    bool m_cellsMade = false;
    bool m_moving = false;
    bool m_canPaint = true;
    bool m_recalculating = false;
    QModelIndex m_leaving;
    // A row (vertical) or column move under way, from the header cell
    // pressed.
    std::optional<Qt::Orientation> m_drag;
    int m_dragFrom = -1;
};

} // namespace qv
