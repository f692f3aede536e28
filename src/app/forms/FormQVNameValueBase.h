#pragma once
// The base of editors of a list of name and value pairs (group management,
// subreport parameters): the list, Add, Edit and Delete, Up and Down to
// reorder, OK, Cancel and Help. Derived editors fill the list and give Add,
// Edit and Delete their work.

#include "DazurButton.h"
#include "FormQVReportBase.h"

#include <QDialog>

class QFrame;
class QLabel;
class QTreeWidget;

namespace qv {

class TfrmQVNameValueBase : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmQVNameValueBase(QWidget *parent = nullptr);

    // Selects the first pair when none is selected; Edit and Delete are
    // enabled when there are pairs; Up and Down show with two or more.
    void UpdateButtons();
    // Move the selected pair one place up or down; it stays selected.
    void btnUpClick();
    void btnDownClick();
    // The Edit button and a double click on the list; nothing here.
    virtual void btnEditClick() {}

    QFrame *pnlMain = nullptr;
    QLabel *lblNameLabel = nullptr;
    QFrame *pnlAlign = nullptr;
    // Columns "Name" and "Expression".
    QTreeWidget *lvNameValuePairs = nullptr;
    TDazurBitBtn *btnAdd = nullptr;
    TDazurBitBtn *btnEdit = nullptr;
    TDazurBitBtn *btnDelete = nullptr;
    TDazurBitBtn *btnUp = nullptr;
    TDazurBitBtn *btnDown = nullptr;
    TDazurBitBtn *btnOK = nullptr;
    TDazurBitBtn *btnCancel = nullptr;
    TDazurBitBtn *brnHelp = nullptr;

protected:
    void FormShow() override;

private:
    void MoveSelected(int step);
};

} // namespace qv
