/*
 * Shows the query model's rows as an editable table and turns mouse, keyboard and drag input into
 * calls on that model. The delegate picks editor and painting by the TCellEditor of the cell's
 * column; flags get no editor, since the view toggles them itself. View and delegate hold the same
 * TQueryGridModel by reference, so it must outlive both. A click on a list cell's arrow passes
 * through both classes: the view sets a one-shot flag in the delegate, then calls edit(), which
 * leads to createEditor. Dropped fields are not inserted by the view but passed on as a signal.
 */
#include "u_QueryGridView.h"

#include "u_Application.h"
#include "u_Localization.h"
#include "u_QueryGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleOption>
#include <QTimer>

namespace qv {

namespace {

// Needs a valid index: an invalid one has column -1, which the cast would turn into a huge
// subscript. The event handlers therefore test isValid() first.
const TGridColumnDef &ColumnDef(const TQueryGridModel &model, const QModelIndex &index)
{
    return model.Columns()[size_t(index.column())];
}

} // namespace

TQueryGridDelegate::TQueryGridDelegate(TQueryGridModel &model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

QWidget *TQueryGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    const TGridColumnDef &column = ColumnDef(m_model, index);
    if (column.Editor == TCellEditor::LineEdit)
        return QStyledItemDelegate::createEditor(parent, option, index);
    if (column.Editor != TCellEditor::List)
        return nullptr;
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setMaxVisibleItems(9);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Filling the list can alter the row itself, since for Update and Delete queries it may move
    // the row to the main table. That is why the delegate holds the model as non-const although
    // this method is const.
    combo->addItems(m_model.FillCellChoices(index.row(), column.Column));
    // The list drops down as wide as its entries, however narrow the cell.
    QAbstractItemView *list = combo->view();
    // Room for the scroll bar is added only when the list scrolls: 9 entries add nothing, 10 add
    // the bar's width.
    const int bar = combo->count() > combo->maxVisibleItems() ? list->verticalScrollBar()->sizeHint().width() : 0;
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + bar);
    if (m_dropDown) {
        // The request is used up by one list editor, so a later one opened by double click or edit
        // key starts closed.
        m_dropDown = false;
        // The popup waits for the event loop, because the view places the editor only after this
        // method returns. With the combo as context object, nothing is called if the editor is
        // gone by then.
        QTimer::singleShot(0, combo, &QComboBox::showPopup);
    }
    return combo;
}

void TQueryGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setEditText(index.data(Qt::EditRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void TQueryGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // An unchanged text is not written back, so merely opening and leaving a cell does not set
        // off the model's editing rules.
        if (combo->currentText() != index.data(Qt::EditRole).toString())
            model->setData(index, combo->currentText(), Qt::EditRole);
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

void TQueryGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TGridColumnDef &column = ColumnDef(m_model, index);
    if (column.Editor != TCellEditor::CheckBox) {
        QStyledItemDelegate::paint(painter, option, index);
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        // The current list cell alone shows the arrow, matching mouseReleaseEvent, where a click
        // opens the list only on a cell that was already current.
        if (column.Editor == TCellEditor::List && view && view->currentIndex() == index) {
            QStyleOptionComboBox button;
            // The + 1 is needed because right() is the last pixel inside the rectangle. For a cell
            // from x = 0 to 99 the arrow covers 83 to 99, the same pixels that pass the test x >
            // 99 - 17 in mouseReleaseEvent.
            button.rect =
                QRect(option.rect.right() - kDropDownZone + 1, option.rect.top(), kDropDownZone, option.rect.height());
            button.state = QStyle::State_Enabled;
            button.subControls = QStyle::SC_ComboBoxArrow;
            QApplication::style()->drawComplexControl(QStyle::CC_ComboBox, &button, painter, option.widget);
        }
        return;
    }
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    // Without its text the item draws just background and selection; otherwise "True" or "False"
    // would appear beside the box.
    plain.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
    QStyleOptionButton check;
    // Uses the size and centring of CheckBoxRect, which decides whether a click hits the box;
    // change both together.
    check.rect =
        QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(kCheckBoxSize, kCheckBoxSize), option.rect);
    check.state = QStyle::State_Enabled |
                  (index.data().toString() == QLatin1String("True") ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, option.widget);
}

TQueryGrid::TQueryGrid(TQueryGridModel &model, QWidget *parent)
    : QTableView(parent), m_model(model), m_delegate(new TQueryGridDelegate(model, this)), m_menu(new QMenu(this))
{
    setModel(&model);
    setItemDelegate(m_delegate);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A single click or ordinary typing opens no editor. This leaves Space, Insert and Delete free
    // for keyReleaseEvent, and clicks for mouseReleaseEvent.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    verticalHeader()->hide();
    // A temporary line edit supplies the row height, so that an editor fits into its cell under
    // the current style.
    verticalHeader()->setDefaultSectionSize(QLineEdit().sizeHint().height());
    QFont headerFont(QStringLiteral("Arial Unicode MS"));
    horizontalHeader()->setFont(headerFont);
    horizontalHeader()->setSectionsMovable(false);
    // The text after the tab is only displayed as a key hint; the keys themselves are handled in
    // keyReleaseEvent.
    connect(m_menu->addAction(TranslateText(QStringLiteral("&Insert Row\tIns"))), &QAction::triggered, this,
            Guarded(this, &TQueryGrid::InsertRow));
    connect(m_menu->addAction(TranslateText(QStringLiteral("&Delete Row\tDel"))), &QAction::triggered, this,
            Guarded(this, &TQueryGrid::DeleteRow));
    // A reset can bring a different set of columns, so the widths are applied again each time. The
    // direct call below covers the columns the model already has.
    connect(&model, &QAbstractItemModel::modelReset, this, &TQueryGrid::ApplyColumns);
    ApplyColumns();
}

void TQueryGrid::ApplyColumns()
{
    const std::vector<TGridColumnDef> &columns = m_model.Columns();
    for (size_t i = 0; i < columns.size(); ++i)
        setColumnWidth(int(i), columns[i].Width);
}

QRect TQueryGrid::CheckBoxRect(const QModelIndex &index) const
{
    return QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, QSize(kCheckBoxSize, kCheckBoxSize),
                               visualRect(index));
}

void TQueryGrid::ToggleFlag(const QModelIndex &index)
{
    const TGridColumn column = ColumnDef(m_model, index).Column;
    const bool set = m_model.CellText(index.row(), column) == QLatin1String("True");
    // Writing through SetCellText rather than into the row applies the grid's editing rules to the
    // flag as well.
    m_model.SetCellText(index.row(), column, set ? QStringLiteral("False") : QStringLiteral("True"));
}

void TQueryGrid::InsertRow()
{
    // A key release that an open editor leaves unhandled can reach the grid, so rows stay
    // untouched during editing.
    if (state() == QAbstractItemView::EditingState)
        return;
    const QModelIndex current = currentIndex();
    // The new row goes below the current one: with row 2 current, index 3 is passed. Without a
    // current cell, -1 selects the empty last row, and max() turns the invalid column -1 into 0.
    const int row = m_model.AddGridRowAt(current.isValid() ? current.row() + 1 : -1, QString(), QString());
    setCurrentIndex(m_model.index(row, std::max(0, current.column())));
}

void TQueryGrid::DeleteRow()
{
    const QModelIndex current = currentIndex();
    if (state() == QAbstractItemView::EditingState || !current.isValid())
        return;
    m_model.DeleteGridRow(current.row());
    // The index is a plain value and keeps its old row number after the removal. If row 4 was
    // deleted and four rows remain, min(4, 3) selects the new last row.
    const int row = std::min(current.row(), m_model.RowCount() - 1);
    setCurrentIndex(m_model.index(row, current.column()));
}

void TQueryGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Must be noted before the base class handles the press, which makes the clicked cell current.
    // Thus the first click on a list cell selects it and a further click on its arrow opens the
    // list.
    m_pressedOnCurrent = index.isValid() && index == currentIndex();
    QTableView::mousePressEvent(event);
}

void TQueryGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || event->button() != Qt::LeftButton)
        return;
    const TCellEditor editor = ColumnDef(m_model, index).Editor;
    if (editor == TCellEditor::CheckBox && CheckBoxRect(index).contains(point)) {
        ToggleFlag(index);
    } else if (editor == TCellEditor::List && m_pressedOnCurrent && state() != QAbstractItemView::EditingState &&
               point.x() > visualRect(index).right() - kDropDownZone) {
        // The flag has to be set before edit(), because createEditor runs inside that call.
        m_delegate->DropDownNextEditor();
        edit(index);
    }
}

void TQueryGrid::keyReleaseEvent(QKeyEvent *event)
{
    QTableView::keyReleaseEvent(event);
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Space:
        if (current.isValid() && ColumnDef(m_model, current).Editor == TCellEditor::CheckBox)
            ToggleFlag(current);
        break;
    case Qt::Key_Insert:
        InsertRow();
        break;
    case Qt::Key_Delete:
        DeleteRow();
        break;
    default:
        break;
    }
}

void TQueryGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once; the chosen action later works on the current cell through InsertRow
    // or DeleteRow.
    m_menu->popup(event->globalPos());
}

void TQueryGrid::dragEnterEvent(QDragEnterEvent *event)
{
    if (ReadFieldDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TQueryGrid::dragMoveEvent(QDragMoveEvent *event)
{
    // Answered again for each move without the base class, which would judge the drag by the item
    // model's own drop support.
    if (ReadFieldDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TQueryGrid::dropEvent(QDropEvent *event)
{
    const std::optional<TFieldDrag> drag = ReadFieldDrag(event->mimeData());
    if (!drag) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Below the rows indexAt() gives an invalid index, whose row is -1, the value with which
    // TQueryModel::AddFieldsFromList appends.
    Q_EMIT FieldsDropped(*drag, indexAt(event->position().toPoint()).row());
}

} // namespace qv
