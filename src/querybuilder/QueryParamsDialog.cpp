/*
 * Asks for a test value for each query parameter in a two-column grid, names on the left and
 * values on the right. AskQueryParameterValues fills the grid from the caller's list, runs the
 * dialog modally and copies the values back only on mrOk, so cancelling leaves the list untouched.
 * Entries and rows are matched by position alone: entry i lives in row i + 1, below the headings
 * in row 0.
 */
#include "QueryParamsDialog.h"

#include "DazurButton.h"
#include "OKDialog.h"
#include "spread.h"
#include "u_Application.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_Numeric.h"

#include <QLabel>

namespace qv {

TfrmQueryParamsDialog::TfrmQueryParamsDialog(QWidget *parent) : TQVForm<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmQueryParamsDialog"));
    setWindowTitle(QStringLiteral("Enter Query Parameters"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    SetDialogBorder(true);
    SetPosition(poMainFormCenter);
    SetClientSize(450, 176);

    lblExplanation = Named(new QLabel(QStringLiteral("The query you are trying to run contains dynamic query "
                                                     "parameters. You need to supply test values for each query "
                                                     "parameter in order to run the query."),
                                      this),
                           "lblExplanation");
    lblExplanation->setWordWrap(true);
    lblExplanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblExplanation->setGeometry(9, 8, 434, 48);

    btnCancel = Named(new TDazurButton(QStringLiteral("&Cancel"), this), "btnCancel");
    btnCancel->setGeometry(284, 145, 75, 25);
    btnRun = Named(new TDazurButton(QStringLiteral("&Run"), this), "btnRun");
    btnRun->setGeometry(367, 145, 75, 25);
    btnRun->setDefault(true);

    Grid = Named(new TSpread(this), "Grid");
    const int left = lblExplanation->x();
    const int top = lblExplanation->y() + lblExplanation->height();
    // The grid fills the space between the explanation and the buttons, less a gap of 10. At a
    // client width of 450 it gets top 56, width 432 and height 79, and each column below becomes
    // 432 / 2 - 1 = 215 wide.
    Grid->setGeometry(left, top, width() - 2 * left, btnRun->y() - 10 - top);
    Grid->DefaultCellType = xctnone;
    // Accepts text that violates the cell's type instead of rejecting it during editing;
    // btnRunClick later stops on any value cell that carries a message.
    Grid->OnCellTypeViol = [](int, int, bool &accept, QString &, const QString &, TCellType, TCellType) {
        accept = true;
    };
    Grid->CreateCells();
    const int columnWidth = RoundHalfEven(Grid->width() / 2.0) - 1;
    Grid->setColumnWidth(0, columnWidth);
    Grid->setColumnWidth(1, columnWidth);
    Grid->SetCellText(0, 0, QStringLiteral("  ") + TranslateText(QStringLiteral("Parameter Expression:")));
    Grid->SetCellText(1, 0, QStringLiteral("  ") + TranslateText(QStringLiteral("Test Value:")));

    connect(btnRun, &QPushButton::clicked, this, Guarded(this, &TfrmQueryParamsDialog::btnRunClick));
    connect(Grid, &TSpread::EnterPressed, this, Guarded(this, &TfrmQueryParamsDialog::btnRunClick));
    connect(btnCancel, &QPushButton::clicked, this, Guarded(this, [this] { done(mrCancel); }));
}

void TfrmQueryParamsDialog::FillGrid(const std::vector<TQueryParamValue> &names)
{
    // Leaves the heading row and one value row, which FormShow needs for its cell even when the
    // list is empty. Three names use the existing row 1 and add rows 2 and 3.
    Grid->SetRowCount(2);
    Grid->SetCellText(1, 1, QString());
    for (size_t i = 0; i < names.size(); ++i) {
        const int row = int(i) + 1;
        if (row >= Grid->RowCount())
            Grid->AddRow();
        Grid->SetCellText(0, row, names[i].Name);
        Grid->SetCellText(1, row, names[i].Value.value_or(QString()));
    }
}

// Every entry has a value afterwards: one that came in without any returns as an empty string if
// its cell was left blank.
void TfrmQueryParamsDialog::ReadValues(std::vector<TQueryParamValue> &names) const
{
    for (size_t i = 0; i < names.size(); ++i)
        names[i].Value = Grid->Cells(1, int(i) + 1);
}

// Opens the first value cell for editing, so the user can type at once. The cell must be made
// current first, because edit() is given the current index.
void TfrmQueryParamsDialog::FormShow()
{
    Grid->setFocus();
    Grid->setCurrentIndex(Grid->model()->index(1, 1));
    Grid->edit(Grid->currentIndex());
}

void TfrmQueryParamsDialog::btnRunClick()
{
    // Text still in the open editor has to reach the grid before the check below and ReadValues
    // look at it. If the commit fails, the dialog stays open.
    if (!Grid->CommitCurrentCell())
        return;
    // A value that reads as no date or time is never sent: its cell says why.
    for (int row = 1; row < Grid->RowCount(); ++row) {
        const TCell *cell = Grid->Cell(1, row);
        if (!cell || cell->Message.isEmpty())
            continue;
        // Moves to the first offending cell and keeps the dialog open, so errors are dealt with
        // one at a time. The model's index takes row then column, the reverse of Cell and
        // SetCellText.
        Grid->setCurrentIndex(Grid->model()->index(row, 1));
        MessageDlg(cell->Message, mtError, {mbOK});
        return;
    }
    done(mrOk);
}

bool AskQueryParameterValues(std::vector<TQueryParamValue> &names)
{
    const std::unique_ptr<TfrmQueryParamsDialog> form = CreateForm<TfrmQueryParamsDialog>(MainWindow());
    form->FillGrid(names);
    if (ExecModal(*form, form->lblExplanation->text()) != mrOk)
        return false;
    form->ReadValues(names);
    return true;
}

} // namespace qv
