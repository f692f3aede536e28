/*
 * Shows one box of the query model as a widget and turns mouse, key and drop events into calls on
 * the work area and its model. The functions ahead of the classes work out zones, bounds and row
 * heights and pack the drag data; they keep no state. Presses and moves on the title, the box
 * itself and the list's edges all meet in BoxPressed, BoxMoved and BoxReleased, which share
 * m_dragging, m_zone and m_last, so a press must come before a move can change the bounds.
 * FillFieldList brings the list in line with the model, and GetFieldAxis tells where a field's
 * lines end.
 */
#include "TablePanel.h"

#include "u_Application.h"
#include "u_CommaText.h"
#include "u_Localization.h"
#include "u_Numeric.h"
#include "u_QueryModel.h"
#include "u_ReportItemUtils.h"

#include <QDataStream>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

namespace qv {

QMimeData *FieldDragMimeData(const TFieldDrag &drag)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // ReadFieldDrag reads these three values back in the same order and types, so both must change
    // together. The work area travels as a 64-bit number whatever the pointer size.
    stream << quint64(drag.WorkArea) << drag.Table << drag.Fields;
    auto *data = new QMimeData;
    data->setData(QLatin1String(kFieldDragMimeType), bytes);
    return data;
}

std::optional<TFieldDrag> ReadFieldDrag(const QMimeData *data)
{
    if (!data || !data->hasFormat(QLatin1String(kFieldDragMimeType)))
        return std::nullopt;
    QDataStream stream(data->data(QLatin1String(kFieldDragMimeType)));
    quint64 area = 0;
    TFieldDrag drag;
    stream >> area >> drag.Table >> drag.Fields;
    // Data that ends too early or is damaged sets the stream's status, and the half-read drag is
    // dropped.
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    drag.WorkArea = quintptr(area);
    return drag;
}

// The tests run from special to general, so their order matters. "INTEGER IDENTITY" gives 2
// because the identity test precedes the number list. "TEXT" with size 4 gives 3, but with size 50
// it fails that test and reaches the memo group, 6. A type that no group lists gives 1.
int FieldTypeIconIndex(const QString &typeName, const QString &sizeText)
{
    const QString type = typeName.toUpper();
    const int size = StrToIntDefault(sizeText, 0);
    const auto in = [&type](std::initializer_list<const char *> names) {
        for (const char *name : names)
            if (type == QLatin1String(name))
                return true;
        return false;
    };
    if (type == QLatin1String("COUNTER") || type.contains(QLatin1String("IDENTITY")))
        return 2;
    if ((type == QLatin1String("TEXT") && size < 5) || in({"VARCHAR", "CHAR", "ALPHANUMERIC"}))
        return 3;
    if (type == QLatin1String("BIT"))
        return 9;
    if (in({"NUMBER", "INTEGER", "LONG", "DOUBLE", "LOGICAL", "NUMERIC", "GENERAL", "SHORT", "DECIMAL", "FLOAT", "INT",
            "REAL", "TINYINT", "SMALLINT"}))
        return 4;
    if (in({"DATE", "DATETIME", "SMALLDATETIME", "TIMESTAMP"}))
        return 5;
    if (in({"MEMO", "LONGTEXT", "TEXT"}))
        return 6;
    if (in({"LONGBINARY", "VARBINARY", "BINARY", "IMAGE"}))
        return 7;
    if (in({"CURRENCY", "MONEY", "SMALLMONEY"}))
        return 8;
    return 1;
}

// A centre of exactly 0 or listHeight still counts as inside. For a box at top 100 with height
// 200, a list at 40 and 150 high, a centre of 30 gives 170, one of -5 gives 105 and one of 160
// gives 297. The bottom is taken as top plus height, since QRect::bottom() is one less.
int FieldRowY(int itemCentre, int listTop, int listHeight, const QRect &box)
{
    if (itemCentre < 0)
        return box.top() + 5;
    if (itemCentre > listHeight)
        return box.top() + box.height() - 3;
    return itemCentre + listTop + box.top();
}

TDragZone DragZoneAt(QPoint point, QSize size)
{
    // Each strip reaches one pixel outside the box and kDragZoneWidth inside. On a box 100 wide, x
    // from -1 to 3 is left and x from 97 to 101 is right; a point farther out on either side
    // belongs to neither.
    const bool left = point.x() >= -1 && point.x() <= kDragZoneWidth;
    const bool right = point.x() >= size.width() - kDragZoneWidth && point.x() <= size.width() + 1;
    const bool top = point.y() >= -1 && point.y() <= kDragZoneWidth;
    const bool bottom = point.y() >= size.height() - kDragZoneWidth && point.y() <= size.height() + 1;
    // Corners come before edges: the point (2, 2) lies in both the top and the left strip and must
    // give NW, not Left.
    if (top && left)
        return TDragZone::NW;
    if (bottom && right)
        return TDragZone::SE;
    if (top && right)
        return TDragZone::NE;
    if (bottom && left)
        return TDragZone::SW;
    if (left)
        return TDragZone::Left;
    if (right)
        return TDragZone::Right;
    if (top)
        return TDragZone::Top;
    if (bottom)
        return TDragZone::Bottom;
    return TDragZone::Body;
}

// The body moves by the difference between the two points, while an edge goes to the pointer's own
// place and ignores `last`. With bounds at 100, 50 sized 120 x 100, a Left drag to x 150 would
// leave 70 pixels, so the left edge stops at 140 and the width is 80. A Right drag to x 300 gives
// a width of 200.
QRect DraggedBounds(const QRect &bounds, TDragZone zone, QPoint last, QPoint point)
{
    if (zone == TDragZone::Body)
        return bounds.translated(point - last);
    int left = bounds.left();
    int top = bounds.top();
    // Right and bottom are one past the last pixel here, so that a plain difference gives the
    // width and height at the end; QRect's own right() and bottom() would be one short.
    int right = left + bounds.width();
    int bottom = top + bounds.height();
    const bool westward = zone == TDragZone::Left || zone == TDragZone::NW || zone == TDragZone::SW;
    const bool eastward = zone == TDragZone::Right || zone == TDragZone::NE || zone == TDragZone::SE;
    const bool northward = zone == TDragZone::Top || zone == TDragZone::NW || zone == TDragZone::NE;
    const bool southward = zone == TDragZone::Bottom || zone == TDragZone::SW || zone == TDragZone::SE;
    // The right edge stays fixed, so the limit is counted back from it. The top edge below does
    // the same from the bottom: with a bottom of 150 and the pointer at 100, the top stops at 65.
    if (westward)
        left = right - point.x() <= kMinBoxWidth ? right - kMinBoxWidth : point.x();
    if (eastward)
        right = left + std::max(kMinBoxWidth, point.x() - left);
    if (northward)
        top = bottom - point.y() <= kMinBoxHeight ? bottom - kMinBoxHeight : point.y();
    if (southward)
        bottom = top + std::max(kMinBoxHeight, point.y() - top);
    return QRect(left, top, right - left, bottom - top);
}

namespace {

Qt::CursorShape ZoneCursor(TDragZone zone)
{
    switch (zone) {
    case TDragZone::Left:
    case TDragZone::Right:
        return Qt::SizeHorCursor;
    case TDragZone::Top:
    case TDragZone::Bottom:
        return Qt::SizeVerCursor;
    case TDragZone::NW:
    case TDragZone::SE:
        return Qt::SizeFDiagCursor;
    case TDragZone::NE:
    case TDragZone::SW:
        return Qt::SizeBDiagCursor;
    // The body gets the plain arrow, which also takes back a size cursor once the pointer leaves
    // an edge.
    default:
        return Qt::ArrowCursor;
    }
}

// The list's edges within 2 pixels size the box rather than the list.
bool NearListEdge(const QWidget &list, QPoint point)
{
    // The top has no test, because the title and the alias row lie above the list and its upper
    // side is not an edge of the box.
    return point.x() <= 1 || point.x() >= list.width() - 2 || point.y() >= list.height() - 2;
}

} // namespace

// ---- TFieldListbox ----------------------------------------------------------

TFieldListbox::TFieldListbox(TTablePanel *box) : QListWidget(box), m_box(box)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With no frame the viewport starts at the list's own corner, so event points can go through
    // mapTo as they are.
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setUniformItemSizes(true);
    // Moves with no button down must arrive as well, since mouseMoveEvent sets the edge cursors
    // from them.
    setMouseTracking(true);
    QFont listFont(QStringLiteral("Arial Unicode MS"));
    listFont.setPixelSize(11);
    setFont(listFont);
}

QStringList TFieldListbox::mimeTypes() const
{
    return {QLatin1String(kFieldDragMimeType)};
}

QMimeData *TFieldListbox::mimeData(const QList<QListWidgetItem *> &) const
{
    // The rows are walked instead of the items handed in, whose order need not be that of the
    // list.
    QStringList fields;
    for (int row = 0; row < count(); ++row)
        if (item(row)->isSelected())
            fields << item(row)->text();
    return FieldDragMimeData({quintptr(m_box->WorkArea()), m_box->Box()->GetTableName(), fields});
}

// Besides testing the drag, this selects the field under the pointer, so a call changes the list.
// It runs for each move over the list and once more on the drop.
bool TFieldListbox::AcceptsJoinDrag(const QMimeData *data, QPoint position)
{
    const std::optional<TFieldDrag> drag = ReadFieldDrag(data);
    // Work areas are told apart by the address in the drag, which is compared and not followed. A
    // drag of several fields is refused, as a join here pairs one field with one field.
    if (!drag || drag->WorkArea != quintptr(m_box->WorkArea()) || drag->Fields.size() != 1)
        return false;
    const TTableBox *source = m_box->WorkArea()->Model().WorkArea().FindTableBox(drag->Table);
    QListWidgetItem *target = itemAt(position);
    if (!source || source == m_box->Box() || !target)
        return false;
    // The selection marks the field that would be joined, as the drop indicator is off. The source
    // is another box with its own list, so the fields being dragged keep their selection.
    clearSelection();
    target->setSelected(true);
    return true;
}

void TFieldListbox::dragEnterEvent(QDragEnterEvent *event)
{
    // Any field drag is let in, even one that cannot join here: Qt sends no move events after a
    // refused enter, and whether a join is possible depends on the field under the pointer.
    if (ReadFieldDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFieldListbox::dragMoveEvent(QDragMoveEvent *event)
{
    if (AcceptsJoinDrag(event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFieldListbox::dropEvent(QDropEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (!AcceptsJoinDrag(event->mimeData(), position)) {
        event->ignore();
        return;
    }
    // Both the drag and the item at the position are known to exist here, because AcceptsJoinDrag
    // has just checked them. The base class is not called, so no row is inserted into the list.
    const TFieldDrag drag = *ReadFieldDrag(event->mimeData());
    event->acceptProposedAction();
    m_box->WorkArea()->Model().WorkArea().AddJoin(drag.Table, drag.Fields.front(), m_box->Box()->GetTableName(),
                                                  itemAt(position)->text(), false);
}

void TFieldListbox::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // A press on the edge goes to the box alone. If the list saw it too, it would change its
    // selection and could start a field drag while the box is being sized.
    if (NearListEdge(*this, point)) {
        m_box->BoxPressed(event->button(), mapTo(m_box, point));
        return;
    }
    m_box->WorkArea()->SelectTableBox(m_box->Box());
    m_box->raise();
    if (event->button() == Qt::RightButton) {
        // A right click narrows the selection to the field under the pointer; over empty space the
        // selection stays as it was.
        if (QListWidgetItem *under = itemAt(point)) {
            clearSelection();
            under->setSelected(true);
            setCurrentItem(under);
        }
        return;
    }
    QListWidget::mousePressEvent(event);
}

void TFieldListbox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // A running drag goes to the box even after the pointer has left the edge strip. The list then
    // gets no move, or it would stretch its selection along the way.
    if (m_box->m_dragging || NearListEdge(*this, point)) {
        m_box->BoxMoved(mapTo(m_box, point));
        if (m_box->m_dragging)
            return;
    } else {
        // BoxMoved leaves a size cursor on the viewport, which has to be taken back once the
        // pointer is inside the list.
        viewport()->setCursor(Qt::ArrowCursor);
    }
    QListWidget::mouseMoveEvent(event);
}

void TFieldListbox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_box->m_dragging) {
        m_box->BoxReleased();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
    m_box->WorkArea()->update();
}

void TFieldListbox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class goes first; ListDoubleClicked then compares the item with the current one.
    // Empty space gives a null item, which it ignores.
    QListWidget::mouseDoubleClickEvent(event);
    m_box->ListDoubleClicked(itemAt(event->position().toPoint()));
}

void TFieldListbox::keyReleaseEvent(QKeyEvent *event)
{
    QListWidget::keyReleaseEvent(event);
    // On the parameter box Delete falls through to the plain selection below, so this key cannot
    // remove it.
    if (event->key() == Qt::Key_Delete && !m_box->Box()->IsParameterBox()) {
        m_box->WorkArea()->QueueTableRemoval(m_box->Box());
        return;
    }
    m_box->WorkArea()->SelectTableBox(m_box->Box());
    m_box->WorkArea()->update();
}

void TFieldListbox::focusInEvent(QFocusEvent *event)
{
    QListWidget::focusInEvent(event);
    m_box->WorkArea()->SelectTableBox(m_box->Box());
    m_box->WorkArea()->update();
}

void TFieldListbox::scrollContentsBy(int dx, int dy)
{
    // Scrolling changes what GetFieldAxis returns for the fields, so the work area has to repaint
    // after the rows have moved.
    QListWidget::scrollContentsBy(dx, dy);
    m_box->WorkArea()->update();
}

// ---- TTablePanel ------------------------------------------------------------

TTablePanel::TTablePanel(TWorkAreaHost *area, TTableBox *box)
    : QFrame(area), m_area(area), m_box(box), m_title(new QLabel(this)), m_aliasRow(new QWidget(this)),
      m_list(new TFieldListbox(this)), m_menu(new QMenu(this))
{
    setFrameShape(QFrame::NoFrame);
    setLineWidth(2);
    setAutoFillBackground(true);
    setMouseTracking(true);

    QFont titleFont(QStringLiteral("Arial Unicode MS"));
    titleFont.setPixelSize(11);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    QPalette titleColours = m_title->palette();
    titleColours.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(titleColours);
    const QString title = box->IsParameterBox() ? TranslateText(QStringLiteral("Parameters")) : box->GetTableName();
    m_title->setText(title);
    m_title->setToolTip(title);
    // The title covers the box where it is, so its presses and moves reach the box through
    // eventFilter; tracking brings the moves with no button down, for the cursors.
    m_title->setMouseTracking(true);
    m_title->installEventFilter(this);

    auto *aliasLayout = new QHBoxLayout(m_aliasRow);
    aliasLayout->setContentsMargins(3, 2, 2, 2);
    aliasLayout->setSpacing(5);
    m_aliasRow->installEventFilter(this);
    // The parameter box gets no close button, alias field or menu entries. m_closeButton and
    // m_aliasEdit stay null for it, so code that uses them has to test them first.
    if (!box->IsParameterBox()) {
        m_closeButton = new QToolButton(this);
        m_closeButton->setText(QStringLiteral("X"));
        QFont closeFont(QStringLiteral("Small Fonts"));
        closeFont.setPointSize(6);
        closeFont.setBold(true);
        m_closeButton->setFont(closeFont);
        // A child without a cursor of its own shows its parent's, so the button would otherwise
        // take on the size cursors that BoxMoved sets on the box.
        m_closeButton->setCursor(Qt::ArrowCursor);
        m_closeButton->setToolTip(TranslateText(QStringLiteral("Remove Table")));
        connect(m_closeButton, &QToolButton::clicked, this,
                Guarded(this, [this] { m_area->QueueTableRemoval(m_box); }));

        auto *aliasLabel = new QLabel(TranslateText(QStringLiteral("Alias:")), m_aliasRow);
        aliasLayout->addWidget(aliasLabel);
        m_aliasEdit = new QLineEdit(box->GetAliasText(), m_aliasRow);
        aliasLayout->addWidget(m_aliasEdit, 1);
        m_aliasEdit->installEventFilter(this);
        // textEdited reports typing but not setText, so FillFieldList can refresh the alias
        // without writing it back to the model.
        connect(m_aliasEdit, &QLineEdit::textEdited, this,
                Guarded(this, [this](const QString &text) { m_area->Model().WorkArea().SetTableAlias(m_box, text); }));

        // Removal waits for the queue: the menu's own event is still running.
        connect(m_menu->addAction(TranslateText(QStringLiteral("Remove Table"))), &QAction::triggered, this,
                Guarded(this, [this] { m_area->QueueTableRemoval(m_box); }));
        m_menu->addSeparator();
        connect(m_menu->addAction(TranslateText(QStringLiteral("Select All Fields"))), &QAction::triggered, this,
                Guarded(this, &TTablePanel::SelectAllFields));
    }
    ApplyGeometry();
}

void TTablePanel::ApplyGeometry()
{
    // After a drag the two already agree, since BoxMoved sets both, and nothing happens here.
    if (geometry() != m_box->Geometry())
        setGeometry(m_box->Geometry());
}

// Stacks title, alias row and list from the top. With a title height of 14 and a box 120 wide, the
// title is 98 wide and 15 high, the close button stands at x 105, and the alias row starts at 16.
// If that row is 24 high, the list starts at 41.
void TTablePanel::LayoutParts()
{
    const int titleHeight = m_title->sizeHint().height();
    const int closeWidth = m_closeButton ? titleHeight + 2 : 0;
    m_title->setGeometry(4, 0, width() - 8 - (m_closeButton ? titleHeight : 0), titleHeight + 1);
    if (m_closeButton)
        m_closeButton->setGeometry(width() - titleHeight - 1, -1, closeWidth, closeWidth);
    const int rowTop = m_title->geometry().bottom() + 2;
    const int rowHeight = m_aliasEdit ? m_aliasEdit->sizeHint().height() + 4 : m_aliasRow->sizeHint().height();
    m_aliasRow->setGeometry(1, rowTop, width() - 2, rowHeight);
    const int listTop = rowTop + rowHeight + 1;
    // A box too short for its list gets a list of height 0 rather than a negative one.
    m_list->setGeometry(1, listTop, width() - 2, std::max(0, height() - listTop - 1));
}

void TTablePanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    LayoutParts();
}

void TTablePanel::FillFieldList()
{
    const QStringList items = m_box->FieldItems();
    bool same = m_list->count() == items.size();
    for (int row = 0; same && row < items.size(); ++row)
        same = m_list->item(row)->text() == items[row];
    // The rows are rebuilt only when the names or their order differ, so a refresh otherwise keeps
    // the selection and the scroll position.
    if (!same) {
        m_list->clear();
        for (const QString &name : items) {
            auto *item = new QListWidgetItem(name, m_list);
            // Parts 5 and 7, counted from 0, serve as the type name and the size. value() gives an
            // empty text for a part that is not there, so a short entry is no error.
            const QStringList entry = SplitCommaText(m_box->GetColumnInfo(name));
            item->setData(Qt::UserRole, FieldTypeIconIndex(entry.value(5), entry.value(7)));
        }
    }
    const QPalette &colours = palette();
    const QSet<QString> joinedFields = m_area->JoinedFields(m_box);
    // The marks are set on each call, even when the rows stayed, because joins can change while
    // the fields do not. An empty brush takes an old mark away.
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        const bool joined = joinedFields.contains(item->text());
        item->setBackground(joined ? colours.brush(QPalette::Button) : QBrush());
        item->setForeground(joined ? colours.brush(QPalette::ButtonText) : QBrush());
    }
    // setText moves the cursor to the end, which would disturb an author typing in the middle of
    // the alias, so an equal text is left alone.
    if (m_aliasEdit && m_aliasEdit->text() != m_box->GetAliasText())
        m_aliasEdit->setText(m_box->GetAliasText());
}

void TTablePanel::ShowSelected(bool selected)
{
    QPalette colours = palette();
    // The unselected colour is read from the Dark role, which stays untouched here, so it is still
    // there after the box was black.
    colours.setColor(QPalette::Window, selected ? QColor(Qt::black) : colours.color(QPalette::Dark));
    setPalette(colours);
    if (!selected)
        m_list->clearSelection();
}

std::optional<TFieldAxis> TTablePanel::GetFieldAxis(const QString &field) const
{
    const QList<QListWidgetItem *> found = m_list->findItems(field, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty())
        return std::nullopt;
    // The rectangle is in viewport coordinates and lies above 0 or below the viewport for a row
    // scrolled out of sight; FieldRowY then holds the line at the box's edge.
    const QRect itemRect = m_list->visualItemRect(found.front());
    const int centre = RoundHalfEven(itemRect.top() + itemRect.height() / 2.0);
    const QRect bounds = geometry();
    // List and viewport offsets give the list's start within the box; FieldRowY adds the box's own
    // top to reach work-area pixels.
    const int listTop = m_list->y() + m_list->viewport()->y();
    return TFieldAxis{bounds.left(), bounds.left() + bounds.width(),
                      FieldRowY(centre, listTop, m_list->viewport()->height(), bounds)};
}

void TTablePanel::SelectAllFields()
{
    // "*" is left out only as the first row. Clearing the selection below also drops it if it was
    // selected before.
    const int first = m_list->count() > 0 && m_list->item(0)->text() == QLatin1String("*") ? 1 : 0;
    m_list->clearSelection();
    for (int row = first; row < m_list->count(); ++row)
        m_list->item(row)->setSelected(true);
}

void TTablePanel::PickField(const QString &field)
{
    const QList<QListWidgetItem *> found = m_list->findItems(field, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty())
        return;
    // The field must become the current one first, because ListDoubleClicked ignores an item that
    // is not.
    m_list->setCurrentItem(found.front());
    ListDoubleClicked(found.front());
}

void TTablePanel::ListDoubleClicked(QListWidgetItem *item)
{
    if (item && item == m_list->currentItem())
        m_area->Model().AddGridRow(item->text(), m_box->GetTableName());
}

void TTablePanel::TitleDoubleClicked()
{
    SelectAllFields();
}

// A press with any button selects the box and brings it to the front; the left one also starts a
// drag. The zone is fixed here for the whole drag, however the pointer moves later.
void TTablePanel::BoxPressed(Qt::MouseButton button, QPoint point)
{
    m_area->SelectTableBox(m_box);
    raise();
    if (button != Qt::LeftButton)
        return;
    m_dragging = true;
    m_zone = DragZoneAt(point, size());
    // While an edge is pulled the list must not start a field drag of its own; BoxReleased allows
    // it again.
    m_list->setDragEnabled(m_zone == TDragZone::Body);
    // Kept in work-area coordinates, since box coordinates shift as soon as the box itself moves.
    m_last = point + pos();
}

void TTablePanel::BoxMoved(QPoint point)
{
    if (!m_dragging) {
        const Qt::CursorShape shape = ZoneCursor(DragZoneAt(point, size()));
        // The title and the viewport are set as well, because each has a cursor of its own that
        // would hide the box's.
        setCursor(shape);
        m_title->setCursor(shape);
        m_list->viewport()->setCursor(shape);
        return;
    }
    const QPoint at = point + pos();
    // Points outside the work area are skipped without touching m_last. When the pointer comes
    // back, the whole distance is made up at once and the box sits under it as before.
    if (at.x() < 0 || at.x() >= m_area->width() || at.y() <= 0 || at.y() >= m_area->height())
        return;
    const QRect bounds = DraggedBounds(geometry(), m_zone, m_last, at);
    m_last = at;
    // An edge already at its minimum size gives the same bounds again, so the model and the joins
    // are left alone.
    if (bounds == geometry())
        return;
    // The model box gets the bounds before the widget, and the joins are refreshed last, when
    // GetFieldAxis already sees the new place.
    m_box->SetGeometry(bounds);
    setGeometry(bounds);
    m_area->SelectTableBox(m_box);
    m_area->RefreshJoins();
}

void TTablePanel::BoxReleased()
{
    m_dragging = false;
    m_list->setDragEnabled(true);
}

void TTablePanel::mousePressEvent(QMouseEvent *event)
{
    BoxPressed(event->button(), event->position().toPoint());
}

void TTablePanel::mouseMoveEvent(QMouseEvent *event)
{
    BoxMoved(event->position().toPoint());
}

void TTablePanel::mouseReleaseEvent(QMouseEvent *)
{
    BoxReleased();
}

void TTablePanel::contextMenuEvent(QContextMenuEvent *event)
{
    // The parameter box adds no entries, so no empty menu opens for it.
    if (!m_menu->isEmpty())
        m_menu->popup(event->globalPos());
}

// Accepting a key here means swallowing it: eventFilter returns the flag, and an ignored key goes
// on to the edit field. Letters A to Z pass in either case, and digits once there is some text. In
// an empty field "1" is swallowed, after "a" it passes; a space or "_" is swallowed at any point.
void TTablePanel::AcceptAliasKey(QKeyEvent *event)
{
    const QString text = event->text();
    const bool control = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Tab ||
                         event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (control || text.isEmpty() || !text[0].isPrint()) {
        event->ignore();
        return;
    }
    const QChar c = text[0];
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    const bool digit = c >= u'0' && c <= u'9';
    if (letter || (digit && !m_aliasEdit->text().isEmpty()))
        event->ignore();
    else
        event->accept();
}

bool TTablePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_aliasEdit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        AcceptAliasKey(key);
        return key->isAccepted();
    }
    // Focus and the press on the alias row below only select and raise the box; the event then
    // goes on to the base class and the widget as usual.
    if (watched == m_aliasEdit && event->type() == QEvent::FocusIn) {
        m_area->SelectTableBox(m_box);
        raise();
    }
    if (watched == m_aliasRow && event->type() == QEvent::MouseButtonPress) {
        m_area->SelectTableBox(m_box);
        raise();
    }
    const QEvent::Type type = event->type();
    if (watched == m_title && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                               type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The box's methods expect box coordinates, while the event is in the title's.
        const QPoint point = m_title->mapTo(this, mouse->position().toPoint());
        switch (type) {
        case QEvent::MouseButtonPress:
            BoxPressed(mouse->button(), point);
            return true;
        case QEvent::MouseMove:
            BoxMoved(point);
            return true;
        case QEvent::MouseButtonRelease:
            BoxReleased();
            // With the focus on the list, Delete after a click on the title reaches this box's
            // keyReleaseEvent.
            m_list->setFocus();
            return true;
        case QEvent::MouseButtonDblClick:
            TitleDoubleClicked();
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace qv
