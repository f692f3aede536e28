/*
 * Fills a list with report elements and reads them back in whatever order the list then shows.
 * SetElements stores the element of an entry as a QObject pointer under Qt::UserRole, so the list
 * itself is the record of the order and moving entries is all that reordering takes. SetElements
 * comes first, the two buttons rearrange the entries through SortByPosition, and Elements reads
 * the result; the elements themselves are not changed here.
 */
#include "FormAdjustZOrder.h"

#include "DazurButton.h"
#include "FrameSortList.h"
#include "u_Application.h"
#include "u_ReportControls.h"
#include "u_ReportItemUtils.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

// The cast yields null for a null pointer or an object of another class, and both callers test for
// that.
TReportComponent *ZOrderEntryElement(const QListWidgetItem *item)
{
    return qobject_cast<TReportComponent *>(item->data(Qt::UserRole).value<QObject *>());
}

} // namespace

TfrmAdjustZOrder::TfrmAdjustZOrder(QWidget *parent) : TfrmQVDialogBase(parent)
{
    setObjectName(QStringLiteral("frmAdjustZOrder"));
    setWindowTitle(QStringLiteral("Adjust Z-Order"));
    SetClientSize(360, 330);

    frmSelectList = Named(new TfrmSortList(pnlDialog), "frmSelectList");
    btnSortX = Named(new TDazurBitBtn(QStringLiteral("Sort based on X position"), pnlDialog), "btnSortX");
    btnSortY = Named(new TDazurBitBtn(QStringLiteral("Sort based on Y position"), pnlDialog), "btnSortY");
    auto *sorting = new QHBoxLayout;
    for (TDazurBitBtn *button : {btnSortX, btnSortY}) {
        button->setMinimumHeight(25);
        sorting->addWidget(button);
    }
    auto *layout = new QVBoxLayout(pnlDialog);
    layout->addWidget(frmSelectList, 1);
    layout->addLayout(sorting);

    connect(btnSortX, &QPushButton::clicked, this, Guarded(this, [this] { SortByPosition(true); }));
    connect(btnSortY, &QPushButton::clicked, this, Guarded(this, [this] { SortByPosition(false); }));
}

void TfrmAdjustZOrder::SetElements(const std::vector<TReportComponent *> &elements)
{
    QListWidget &list = *frmSelectList->lbItems;
    list.clear();
    for (TReportComponent *element : elements) {
        // Passing the list as parent appends the item and hands it over to the list.
        auto *item = new QListWidgetItem(GetElementDescription(element, true, -1), &list);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(element)));
    }
}

std::vector<TReportComponent *> TfrmAdjustZOrder::Elements() const
{
    const QListWidget &list = *frmSelectList->lbItems;
    std::vector<TReportComponent *> elements;
    for (int row = 0; row < list.count(); ++row)
        if (TReportComponent *element = ZOrderEntryElement(list.item(row)))
            elements.push_back(element);
    return elements;
}

void TfrmAdjustZOrder::SortByPosition(bool byX)
{
    QListWidget &list = *frmSelectList->lbItems;
    std::vector<QListWidgetItem *> items;
    // takeItem gives up ownership, so until the last loop adds them back the items are held by
    // this vector alone.
    while (list.count() > 0)
        items.push_back(list.takeItem(0));
    // An element at left 10, top 50 gives (10, 50) by X and (50, 10) by Y; an entry without an
    // element sorts as (0, 0).
    const auto key = [byX](const QListWidgetItem *item) {
        const TReportComponent *element = ZOrderEntryElement(item);
        if (!element)
            return std::pair(0, 0);
        return byX ? std::pair(element->Left(), element->Top()) : std::pair(element->Top(), element->Left());
    };
    std::stable_sort(items.begin(), items.end(),
                     [&key](const QListWidgetItem *a, const QListWidgetItem *b) { return key(a) < key(b); });
    for (QListWidgetItem *item : items)
        list.addItem(item);
}

} // namespace qv
