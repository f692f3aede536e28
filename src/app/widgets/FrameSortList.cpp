/*
 * One list is reordered by moving its current item a row at a time. Buttons and keys both end in
 * MoveItem, which leaves the move to MoveCurrentItem and calls OnSortChange only when that returns
 * true.
 */
#include "FrameSortList.h"

#include "DazurButton.h"
#include "FormQVReportBase.h"
#include "u_Application.h"

#include <QKeyEvent>

namespace qv {

TfrmSortList::TfrmSortList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSortList"));
    setFocusPolicy(Qt::TabFocus);
    lbItems = Named(new QListWidget(this), "lbItems");
    lbItems->setSelectionMode(QAbstractItemView::SingleSelection);
    // Key presses reach eventFilter before the list can use them to change its current row.
    lbItems->installEventFilter(this);
    Order = MakeOrderButtons(*this);
    connect(Order.btnMoveUp, &QPushButton::clicked, this, Guarded(this, &TfrmSortList::btnMoveUpClick));
    connect(Order.btnMoveDown, &QPushButton::clicked, this, Guarded(this, &TfrmSortList::btnMoveDownClick));
    resize(320, 240);
}

void TfrmSortList::MoveItem(int delta)
{
    if (MoveCurrentItem(*lbItems, delta) && OnSortChange)
        OnSortChange(this);
}

void TfrmSortList::btnMoveUpClick()
{
    MoveItem(-1);
}

void TfrmSortList::btnMoveDownClick()
{
    MoveItem(1);
}

bool TfrmSortList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbItems && event->type() == QEvent::KeyPress)
        if (const int step = MoveStepOfKey(static_cast<const QKeyEvent &>(*event)); step != 0) {
            MoveItem(step);
            // The key is used up here; passed on, it would also reach the list's own navigation.
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

void TfrmSortList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceOrderButtons(Order, 0);
    // The list gets the width left beside the order buttons, and 0 when the frame is narrower than
    // they are.
    lbItems->setGeometry(0, 0, std::max(0, width() - Order.pnlRight->width()), height());
}

} // namespace qv
