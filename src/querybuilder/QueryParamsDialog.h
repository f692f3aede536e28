#pragma once
// The dialog in which the author types test values for the dynamic parts of
// a query ("#" expressions) before the query is tested on the server.

#include "FormQVReportBase.h"
#include "u_QueryParams.h"

#include <QDialog>

class QLabel;

namespace qv {

class TDazurButton;
class TSpread;

class TfrmQueryParamsDialog : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmQueryParamsDialog(QWidget *parent = nullptr);

    // One row per expression: its text and its value so far.
    void FillGrid(const std::vector<TQueryParamValue> &names);
    // The typed values into the list, the current cell's included.
    void ReadValues(std::vector<TQueryParamValue> &names) const;

    QLabel *lblExplanation = nullptr;
    TSpread *Grid = nullptr;
    TDazurButton *btnCancel = nullptr;
    TDazurButton *btnRun = nullptr;

protected:
    void FormShow() override;

private:
    void btnRunClick();
};

// Asks for the test values of the expressions; true on Run, with each
// expression's value the text typed for it.
bool AskQueryParameterValues(std::vector<TQueryParamValue> &names);

} // namespace qv
