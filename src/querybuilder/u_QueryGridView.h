#pragma once
// The field grid of the visual query: a table view over the grid rows of
// the query model, with drop-down lists filled afresh at each opening,
// check-box cells, and the keys Space, Insert and Delete. It accepts fields
// dragged from the work area's boxes.

#include "TablePanel.h"

#include <QStyledItemDelegate>
#include <QTableView>

class QMenu;

namespace qv {

class TQueryGridModel;

// The width of the zone at a list cell's right edge that opens its list.
inline constexpr int kDropDownZone = 17;
inline constexpr int kCheckBoxSize = 16;

// Edits a cell by its column's editor: an editable drop-down list showing 9
// items, a line edit, or none (check boxes toggle).
class TQueryGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TQueryGridDelegate(TQueryGridModel &model, QObject *parent = nullptr);

    // The next list editor opens with its list dropped down.
    void DropDownNextEditor() { m_dropDown = true; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TQueryGridModel &m_model;
    mutable bool m_dropDown = false;
};

class TQueryGrid : public QTableView
{
    Q_OBJECT

public:
    explicit TQueryGrid(TQueryGridModel &model, QWidget *parent = nullptr);

    TQueryGridModel &GridModel() const { return m_model; }
    QMenu *PopupMenu() const { return m_menu; }
    // The 16 x 16 check box of a check-box cell, in viewport coordinates.
    QRect CheckBoxRect(const QModelIndex &index) const;
    void InsertRow();
    void DeleteRow();

Q_SIGNALS:
    // Fields of a box were dropped on the row (-1: below the rows).
    void FieldsDropped(const TFieldDrag &drag, int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void ApplyColumns();
    void ToggleFlag(const QModelIndex &index);

    TQueryGridModel &m_model;
    TQueryGridDelegate *m_delegate;
    QMenu *m_menu;
    bool m_pressedOnCurrent = false;
};

} // namespace qv
