/*
 * Shows a grid of checkable tool buttons, where a button's index in m_buttons is its cell number.
 * Rebuild brings the number of buttons and their places in line with the grid, then RefreshCells
 * sets pictures, hints, visibility and the checked state. The constructor already builds the first
 * cell, before an owner can set the hint and visibility callbacks, so those take effect at the
 * next refresh.
 */
#include "u_ToolPalette.h"
#include "u_Application.h"

#include <QGridLayout>
#include <QToolButton>

namespace qv {

TToolPalette::TToolPalette(QWidget *parent) : QWidget(parent)
{
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    Rebuild();
}

void TToolPalette::SetGrid(int cols, int rows)
{
    cols = std::max(1, cols);
    rows = std::max(1, rows);
    if (cols == m_cols && rows == m_rows)
        return;
    m_cols = cols;
    m_rows = rows;
    Rebuild();
}

void TToolPalette::SetImageOffset(int offset)
{
    m_imageOffset = offset;
    RefreshCells();
}

void TToolPalette::SetImages(const QList<QIcon> &images)
{
    m_images = images;
    RefreshCells();
}

void TToolPalette::SetSelectedCell(int cell)
{
    m_selected = cell >= 0 && cell < m_buttons.size() ? cell : -1;
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == m_selected);
}

QToolButton *TToolPalette::CellButton(int cell) const
{
    return cell >= 0 && cell < m_buttons.size() ? m_buttons[cell] : nullptr;
}

void TToolPalette::Rebuild()
{
    const int count = m_cols * m_rows;
    // Surplus buttons go from the end, so the ones that stay keep the cell number their click
    // handler captured.
    while (m_buttons.size() > count)
        delete m_buttons.takeLast();
    while (m_buttons.size() < count) {
        auto *button = new QToolButton(this);
        const int cell = int(m_buttons.size());
        button->setObjectName(QStringLiteral("cell%1").arg(cell));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        // A checkable button toggles itself when clicked. SetSelectedCell checks it again, so a
        // second click on the chosen cell does not clear it, and OnCellClick already sees the new
        // selection.
        connect(button, &QToolButton::clicked, this, Guarded(this, [this, cell] {
                    SetSelectedCell(cell);
                    if (OnCellClick)
                        OnCellClick(this, cell);
                }));
        m_buttons << button;
    }
    // Kept buttons are placed again too, as a new column count moves them: cell 4 is at row 1,
    // column 1 with three columns, but at row 2, column 0 with two.
    for (int cell = 0; cell < count; ++cell)
        m_layout->addWidget(m_buttons[cell], cell / m_cols, cell % m_cols);
    if (m_selected >= count)
        m_selected = -1;
    RefreshCells();
}

void TToolPalette::RefreshCells()
{
    for (int cell = 0; cell < m_buttons.size(); ++cell) {
        QToolButton *button = m_buttons[cell];
        const int image = cell + m_imageOffset;
        button->setIcon(image >= 0 && image < m_images.size() ? m_images[image] : QIcon());
        QString hint;
        if (OnGetCellHint)
            OnGetCellHint(this, cell, hint);
        button->setToolTip(hint);
        bool visible = true;
        if (OnGetCellVisible)
            OnGetCellVisible(this, cell, visible);
        button->setVisible(visible);
        button->setChecked(cell == m_selected);
    }
}

} // namespace qv
