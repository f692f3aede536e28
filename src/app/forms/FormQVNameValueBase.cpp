/*
 * Lays out a fixed-size editor for an ordered list of pairs and handles selection, button states
 * and reordering. The list widget itself holds the pairs and their order; there is no second copy
 * to keep in step. FormShow calls UpdateButtons, so pairs filled in before the dialog is shown are
 * taken into account. Code that adds or removes pairs later has to call UpdateButtons itself.
 */
#include "FormQVNameValueBase.h"

#include "u_Application.h"
#include "u_Modal.h"
#include "u_ReportTextUtils.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace qv {

namespace {

constexpr int kButtonColumn = 412;

TDazurBitBtn *Button(QWidget *parent, const char *name, const char *caption, const QRect &geometry)
{
    auto *button = Named(new TDazurBitBtn(QString::fromLatin1(caption), parent), name);
    button->setGeometry(geometry);
    return button;
}

} // namespace

TfrmQVNameValueBase::TfrmQVNameValueBase(QWidget *parent) : TQVForm<QDialog>(parent)
{
    SetDialogBorder(true);
    SetPosition(poMainFormCenter);
    setWindowTitle(QStringLiteral("Name Value Base"));
    SetClientSize(499, 320);

    pnlMain = Named(new QFrame(this), "pnlMain");
    // Takes the whole client area, so the client size has to be set first.
    pnlMain->setGeometry(rect());
    lblNameLabel = Named(new QLabel(pnlMain), "lblNameLabel");
    lblNameLabel->setGeometry(8, 8, 396, 16);

    pnlAlign = Named(new QFrame(pnlMain), "pnlAlign");
    pnlAlign->setGeometry(8, 26, 396, 286);
    lvNameValuePairs = Named(new QTreeWidget(pnlAlign), "lvNameValuePairs");
    lvNameValuePairs->setGeometry(pnlAlign->rect());
    lvNameValuePairs->setRootIsDecorated(false);
    lvNameValuePairs->setSelectionMode(QAbstractItemView::SingleSelection);
    lvNameValuePairs->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Turns off editing in place, so a double click only leads to btnEditClick.
    lvNameValuePairs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvNameValuePairs->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Expression")});
    lvNameValuePairs->header()->setSectionsClickable(false);
    lvNameValuePairs->header()->setStretchLastSection(true);
    lvNameValuePairs->setColumnWidth(0, 100);
    lblNameLabel->setBuddy(lvNameValuePairs);

    btnAdd = Button(pnlMain, "btnAdd", "&Add", QRect(kButtonColumn, 26, 75, 25));
    btnEdit = Button(pnlMain, "btnEdit", "&Edit", QRect(kButtonColumn, 58, 75, 25));
    btnDelete = Button(pnlMain, "btnDelete", "&Delete", QRect(kButtonColumn, 90, 75, 25));
    btnUp = Button(pnlMain, "btnUp", "", QRect(kButtonColumn, 130, 23, 22));
    btnDown = Button(pnlMain, "btnDown", "", QRect(kButtonColumn, 156, 23, 22));
    btnOK = Button(pnlMain, "btnOK", "&OK", QRect(kButtonColumn, 223, 75, 25));
    btnOK->SetModalResult(mrOk);
    btnOK->setDefault(true);
    btnCancel = Button(pnlMain, "btnCancel", "&Cancel", QRect(kButtonColumn, 255, 75, 25));
    btnCancel->SetModalResult(mrCancel);
    brnHelp = Button(pnlMain, "brnHelp", "&Help", QRect(kButtonColumn, 287, 75, 25));
    SetButtonGlyph(*btnUp, 7, false);
    SetButtonGlyph(*btnDown, 6, false);

    // btnEditClick is virtual, so the button and the double click both reach a derived editor's
    // override. Add, Delete and Help are not connected here.
    connect(btnEdit, &QPushButton::clicked, this, Guarded(this, [this] { btnEditClick(); }));
    connect(lvNameValuePairs, &QTreeWidget::itemDoubleClicked, this, Guarded(this, [this] { btnEditClick(); }));
    connect(btnUp, &QPushButton::clicked, this, Guarded(this, &TfrmQVNameValueBase::btnUpClick));
    connect(btnDown, &QPushButton::clicked, this, Guarded(this, &TfrmQVNameValueBase::btnDownClick));
}

void TfrmQVNameValueBase::FormShow()
{
    UpdateButtons();
}

void TfrmQVNameValueBase::UpdateButtons()
{
    const int count = lvNameValuePairs->topLevelItemCount();
    // Gives Edit and Delete a pair to work on whenever they are enabled; an existing selection is
    // kept.
    if (count > 0 && lvNameValuePairs->selectedItems().isEmpty())
        lvNameValuePairs->setCurrentItem(lvNameValuePairs->topLevelItem(0));
    btnEdit->setEnabled(count > 0);
    btnDelete->setEnabled(btnEdit->isEnabled());
    btnUp->setVisible(count >= 2);
    btnDown->setVisible(count >= 2);
}

void TfrmQVNameValueBase::btnUpClick()
{
    MoveSelected(-1);
}

void TfrmQVNameValueBase::btnDownClick()
{
    MoveSelected(1);
}

void TfrmQVNameValueBase::MoveSelected(int step)
{
    const QList<QTreeWidgetItem *> selected = lvNameValuePairs->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem *item = selected.first();
    const int index = lvNameValuePairs->indexOfTopLevelItem(item);
    const int target = index + step;
    // Stops at both ends instead of wrapping round: with three pairs, moving index 2 down gives
    // target 3, and nothing changes.
    if (index < 0 || target < 0 || target >= lvNameValuePairs->topLevelItemCount())
        return;
    // Taking the item out does not delete it, so the same item can go back in with its contents.
    // The target also fits the shortened list: moving B down in A, B, C, D leaves A, C, D, and
    // inserting at 2 gives A, C, B, D.
    lvNameValuePairs->takeTopLevelItem(index);
    lvNameValuePairs->insertTopLevelItem(target, item);
    // Removal loses the item's selection; restoring it lets repeated clicks carry the same pair
    // further.
    lvNameValuePairs->setCurrentItem(item);
}

} // namespace qv
