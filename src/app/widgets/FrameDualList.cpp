/*
 * Two list boxes exchange items, and one of them is kept in the order of the items' sequence
 * numbers. Buttons, double clicks, Space and drops all end in btnSelectClick or btnUnSelectClick,
 * which hand the lists to MoveSelectedItems in one direction or the other. A drag carries no
 * items, only the identity of its source list; the drop then moves whatever is highlighted there.
 * Both lists draw on one counter, and SortAvailable rebuilds its list from those numbers after a
 * transfer. Reordering runs separately through MoveSelected, which reports to OnSortChange.
 */
#include "FrameDualList.h"

#include "DazurButton.h"
#include "FormQVReportBase.h"
#include "u_Application.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>

#include <algorithm>

namespace qv {

namespace {

const QString kDragMimeType = QStringLiteral("application/x-qvreportbuilder-duallist");

// Names one list of this process.
QByteArray ListIdentity(const QListWidget *list)
{
    // An address is unique only within its process, so the process id goes in front: process 1234
    // and address 4096 give "1234:4096".
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(reinterpret_cast<quintptr>(list));
}

constexpr int kSpacerWidth = 38;
constexpr int kTopHeight = 29;

} // namespace

TDualListBox::TDualListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // With a move as the result, Qt's item view would delete the dragged rows itself once the drag
    // ends, on top of the transfer that already took them out.
    setDefaultDropAction(Qt::CopyAction);
}

QMimeData *TDualListBox::DragData() const
{
    auto *data = new QMimeData;
    data->setData(kDragMimeType, ListIdentity(this));
    return data;
}

bool TDualListBox::AcceptsDrop(const QMimeData *data) const
{
    // Without a sibling every drop is refused. Data lacking this format yields an empty array,
    // which cannot equal an identity because that contains a colon. A list also refuses its own
    // drags, since they name itself and not its sibling.
    return m_sibling && data && data->data(kDragMimeType) == ListIdentity(m_sibling);
}

QStringList TDualListBox::mimeTypes() const
{
    return {kDragMimeType};
}

QMimeData *TDualListBox::mimeData(const QList<QListWidgetItem *> &) const
{
    // The items passed in are ignored, because the drop handler works from the highlight of the
    // source list.
    return DragData();
}

void TDualListBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (AcceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDualListBox::dragMoveEvent(QDragMoveEvent *event)
{
    // Qt asks again while the drag moves over the list, so the answer must match the one given on
    // entry.
    if (AcceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDualListBox::dropEvent(QDropEvent *event)
{
    // The base class handler is not called, so Qt inserts nothing from the MIME data; OnDrop does
    // the whole transfer.
    if (!AcceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // The transfer moves the items; the source must not remove them again.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Calling an empty std::function would throw, so a list without a handler accepts the drop and
    // does nothing.
    if (OnDrop)
        OnDrop();
}

// ---------------------------------------------------------------------------

TfrmDualList::TfrmDualList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDualList"));
    pnlTop = Named(new QWidget(this), "pnlTop");
    lblAvailable = Named(new QLabel(QStringLiteral("&Available"), pnlTop), "lblAvailable");
    lblSelected = Named(new QLabel(QStringLiteral("&Selected:"), pnlTop), "lblSelected");
    pnlAlign = Named(new QWidget(this), "pnlAlign");
    lbAvailable = Named(new TDualListBox(pnlAlign), "lbAvailable");
    lbSelected = Named(new TDualListBox(pnlAlign), "lbSelected");
    // Each list must know the other before it accepts a drop.
    lbAvailable->SetSibling(lbSelected);
    lbSelected->SetSibling(lbAvailable);
    // The ampersand in a label's text makes a shortcut key that moves the focus to its buddy list.
    lblAvailable->setBuddy(lbAvailable);
    lblSelected->setBuddy(lbSelected);
    pnlSpacer = Named(new QWidget(pnlAlign), "pnlSpacer");

    const auto transferButton = [this](const char *name, const char *caption, const char *hint,
                                       void (TfrmDualList::*handler)()) {
        auto *button = Named(new TDazurBitBtn(QLatin1String(caption), pnlSpacer), name);
        // resizeEvent reads this size back to centre and stack the buttons.
        button->resize(24, 23);
        button->setToolTip(QLatin1String(hint));
        connect(button, &QPushButton::clicked, this, Guarded(this, handler));
        return button;
    };
    btnSelect = transferButton("btnSelect", ">", "Select", &TfrmDualList::btnSelectClick);
    btnSelectAll = transferButton("btnSelectAll", ">>", "Select All", &TfrmDualList::btnSelectAllClick);
    btnUnSelect = transferButton("btnUnSelect", "<", "Unselect", &TfrmDualList::btnUnSelectClick);
    btnUnSelectAll = transferButton("btnUnSelectAll", "<<", "Unselect All", &TfrmDualList::btnUnSelectAllClick);

    Order = MakeOrderButtons(*this);
    connect(Order.btnMoveUp, &QPushButton::clicked, this, Guarded(this, &TfrmDualList::btnMoveUpClick));
    connect(Order.btnMoveDown, &QPushButton::clicked, this, Guarded(this, &TfrmDualList::btnMoveDownClick));

    connect(lbAvailable, &QListWidget::itemDoubleClicked, this, Guarded(this, &TfrmDualList::btnSelectClick));
    connect(lbSelected, &QListWidget::itemDoubleClicked, this, Guarded(this, &TfrmDualList::btnUnSelectClick));
    // Items dropped on Available come from Selected, so the drop is an unselect; the other list
    // mirrors this.
    lbAvailable->OnDrop = [this] { btnUnSelectClick(); };
    lbSelected->OnDrop = [this] { btnSelectClick(); };
    // The filter sees key presses before the lists do, so Space and the move keys can be taken
    // from them.
    lbAvailable->installEventFilter(this);
    lbSelected->installEventFilter(this);

    resize(320, 240);
}

int TfrmDualList::AddItem(QListWidget &list, const QString &text)
{
    auto *item = new QListWidgetItem(text);
    // Both lists share the counter, which starts at 1. With A added to Available, B to Selected
    // and C to Available, they get 1, 2 and 3, so an unselected B lands between A and C.
    item->setData(kSequenceRole, ++m_sequence);
    list.addItem(item);
    return list.count() - 1;
}

int TfrmDualList::AddAvailableItem(const QString &text)
{
    return AddItem(*lbAvailable, text);
}

int TfrmDualList::AddSelectedItem(const QString &text)
{
    return AddItem(*lbSelected, text);
}

void TfrmDualList::SetAvailableCaption(const QString &text)
{
    lblAvailable->setText(text);
}

void TfrmDualList::SetSelectedCaption(const QString &text)
{
    lblSelected->setText(text);
}

namespace {

// The current row again, or the last one when the list became shorter.
int ClampedRow(const QListWidget &list, int row)
{
    // Row 4 of a list left with 3 items becomes 2. An empty list gives -1, which Qt takes as no
    // current row.
    return row < list.count() ? row : list.count() - 1;
}

} // namespace

// Copies the highlighted items in row order, then deletes the originals and picks a new current
// row. With nothing highlighted no item moves, yet the highlight of the target is still cleared.
void TfrmDualList::MoveSelectedItems(QListWidget &from, QListWidget &to)
{
    const int firstCurrent = from.currentRow();
    to.clearSelection();
    QList<QListWidgetItem *> moving;
    for (int i = 0; i < from.count(); ++i)
        if (from.item(i)->isSelected())
            moving << from.item(i);
    for (QListWidgetItem *item : moving) {
        // The copy keeps everything the item carries, not only its text.
        QListWidgetItem *copy = item->clone();
        // The copy must be in the list before it is selected, as selection is kept by the list and
        // not by the item.
        to.addItem(copy);
        copy->setSelected(true);
        // NoUpdate leaves the highlight alone; the default would reduce it to this last item.
        to.setCurrentItem(copy, QItemSelectionModel::NoUpdate);
    }

    const int current = from.currentRow();
    // Deleting an item also takes it out of its list. Rows shift meanwhile, which is why the
    // current row was read beforehand.
    for (auto it = moving.crbegin(); it != moving.crend(); ++it)
        delete *it;
    from.setCurrentRow(ClampedRow(from, current), QItemSelectionModel::NoUpdate);
    from.clearSelection();

    if (m_dontAutoSort)
        return;
    SortAvailable();
    const int row = ClampedRow(from, firstCurrent);
    // Sorting may have emptied and refilled this list, so its current row is set again.
    // Highlighting one item lets repeated clicks move items one after another: with row 3 current
    // and two items left, row 1 is highlighted.
    from.setCurrentRow(row, QItemSelectionModel::NoUpdate);
    if (row >= 0)
        from.item(row)->setSelected(true);
}

// Takes every item out, which hands ownership to this method, and adds them back in order. This
// drops the highlight and current row of Available. An item without a sequence number reads as 0
// and sorts first.
void TfrmDualList::SortAvailable()
{
    QList<QListWidgetItem *> items;
    while (lbAvailable->count() > 0)
        items << lbAvailable->takeItem(0);
    std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem *a, const QListWidgetItem *b) {
        return a->data(kSequenceRole).toInt() < b->data(kSequenceRole).toInt();
    });
    for (QListWidgetItem *item : items)
        lbAvailable->addItem(item);
}

void TfrmDualList::btnSelectClick()
{
    MoveSelectedItems(*lbAvailable, *lbSelected);
}

void TfrmDualList::btnUnSelectClick()
{
    MoveSelectedItems(*lbSelected, *lbAvailable);
}

void TfrmDualList::btnSelectAllClick()
{
    // Highlighting everything first lets the ordinary transfer do the work, sorting included.
    lbAvailable->selectAll();
    btnSelectClick();
}

void TfrmDualList::btnUnSelectAllClick()
{
    lbSelected->selectAll();
    btnUnSelectClick();
}

void TfrmDualList::MoveSelected(int delta)
{
    // The handler is called only when MoveCurrentItem returns true.
    if (MoveCurrentItem(*lbSelected, delta) && OnSortChange)
        OnSortChange(this);
}

void TfrmDualList::btnMoveUpClick()
{
    MoveSelected(-1);
}

void TfrmDualList::btnMoveDownClick()
{
    MoveSelected(1);
}

bool TfrmDualList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto &key = static_cast<const QKeyEvent &>(*event);
    // The keypad flag is masked out, while Space with Ctrl, Shift or Alt goes on to the list.
    // Returning true keeps the list from also acting on the key.
    if (key.key() == Qt::Key_Space && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (watched == lbAvailable)
            btnSelectClick();
        else
            btnUnSelectClick();
        return true;
    }
    // The move keys act on Selected only; in Available they keep their normal effect.
    if (const int step = MoveStepOfKey(key); step != 0 && watched == lbSelected) {
        MoveSelected(step);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmDualList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    pnlTop->setGeometry(0, 0, width(), kTopHeight);
    PlaceOrderButtons(Order, kTopHeight);
    pnlAlign->setGeometry(0, kTopHeight, std::max(0, width() - Order.pnlRight->width()),
                          std::max(0, height() - kTopHeight));

    const int w = pnlAlign->width(), h = pnlAlign->height();
    // The lists share what the spacer leaves, and an odd pixel goes to the spacer: a width of 301
    // gives lists of 131, the right one at 170, and a spacer of 39.
    const int listWidth = std::max(0, (w - kSpacerWidth) / 2);
    lbAvailable->setGeometry(0, 0, listWidth, h);
    lbSelected->setGeometry(w - listWidth, 0, listWidth, h);
    pnlSpacer->setGeometry(listWidth, 0, std::max(0, w - 2 * listWidth), h);
    lblAvailable->move(0, 8);
    lblSelected->move(listWidth + kSpacerWidth, 8);

    const int left = (pnlSpacer->width() - btnSelect->width()) / 2;
    const int buttonHeight = btnSelect->height();
    // The two pairs sit 5 pixels above and below the middle. With a height of 200 and buttons of
    // 23, the tops are at 49, 72, 105 and 128.
    btnSelect->move(left, h / 2 - 2 * buttonHeight - 5);
    btnSelectAll->move(left, btnSelect->y() + buttonHeight);
    btnUnSelect->move(left, h / 2 + 5);
    btnUnSelectAll->move(left, btnUnSelect->y() + buttonHeight);
}

} // namespace qv
