#pragma once
// TToolPalette: a grid of small tool buttons, one per cell, laid out in
// ColCount columns and RowCount rows. A cell shows the picture of index
// cell + ImageOffset; its hint and whether it shows are asked of the owner,
// a click reports the cell and marks it as the chosen one. Changing the
// grid's shape re-flows the same cells.

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QGridLayout;
class QToolButton;

namespace qv {

class TToolPalette : public QWidget
{
    Q_OBJECT

public:
    explicit TToolPalette(QWidget *parent = nullptr);

    int ColCount() const { return m_cols; }
    int RowCount() const { return m_rows; }
    // Lays the cells out anew in that many columns and rows.
    void SetGrid(int cols, int rows);
    int ImageOffset() const { return m_imageOffset; }
    void SetImageOffset(int offset);
    // The pictures the cells take by index.
    void SetImages(const QList<QIcon> &images);

    // The chosen cell, -1 for none.
    int SelectedCell() const { return m_selected; }
    void SetSelectedCell(int cell);
    // The button of that cell; none outside the grid.
    QToolButton *CellButton(int cell) const;

    std::function<void(TToolPalette *sender, int cell)> OnCellClick;
    std::function<void(TToolPalette *sender, int cell, QString &hint)> OnGetCellHint;
    std::function<void(TToolPalette *sender, int cell, bool &visible)> OnGetCellVisible;

    // Asks the owner again for every cell's hint and visibility.
    void RefreshCells();

private:
    void Rebuild();

    QGridLayout *m_layout = nullptr;
    QList<QToolButton *> m_buttons;
    QList<QIcon> m_images;
    int m_cols = 1;
    int m_rows = 1;
    int m_imageOffset = 0;
    int m_selected = -1;
};

} // namespace qv
