#pragma once
// The "Print Control" page of the element properties dialog: when an
// element prints (repeated values, first whole band, detail overflow, blank
// lines, group changes, its print-when expression) and how it flows.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qv {

struct TElementDialogTask;

class TElementPrintPage : public QWidget
{
public:
    TElementPrintPage(QWidget *parent, const TElementDialogTask &task);

    QGroupBox *gbPrintingOptions = nullptr;
    QCheckBox *cbRepeatedValues = nullptr;
    QCheckBox *cbFirstWholeBand = nullptr;
    QCheckBox *cbWhenDetailOverflows = nullptr;
    QCheckBox *cbRemoveLine = nullptr;
    QComboBox *cbPrintWhenGroupChanges = nullptr;
    QLineEdit *edPrintWhen = nullptr;
    // Edits the print-when expression in the expression builder.
    QPushButton *btnPrintWhen = nullptr;
    QGroupBox *gbFlowControl = nullptr;
    QComboBox *cbPositionType = nullptr;
    QComboBox *cbStretchType = nullptr;
};

} // namespace qv
