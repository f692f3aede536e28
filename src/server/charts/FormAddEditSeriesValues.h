#pragma once
// The dialog of one fixed value of a chart series: its label and its value,
// each typed or chosen from the active report's fields, calculations and
// parameters as "#query.name#", "#calc.name#" and "#param.name#".

#include "FormQVDialogBase.h"

#include <QComboBox>
#include <QLabel>

namespace qv {

class TfrmAddEditSeriesValues : public TfrmQVDialogBase
{
    Q_OBJECT

public:
    explicit TfrmAddEditSeriesValues(QWidget *parent = nullptr);

    QLabel *lblLabel = nullptr;
    QComboBox *cbLabel = nullptr;
    QLabel *lblValue = nullptr;
    QComboBox *cbValue = nullptr;
    TDazurBitBtn *btnHelp = nullptr;

private:
    void btnOKClick();
};

// Shows the dialog; editing starts from the label and value given. True on
// OK, with the two texts in label and value.
bool AddEditSeriesValue(bool adding, QString &label, QString &value);

// A chart series keeps its texts in an attribute string, where ";" ends a
// value. False, after the error "The character "<c>" cannot be used in a
// chart series." and with the focus in the field, when the text holds one
// of the refused characters.
bool CheckSeriesText(QWidget *field, const QString &text, const QString &refused);

} // namespace qv
