/*
 * Builds the page that controls when an element prints and how it flows, and runs the expression
 * editor for its print-when text. The constructor arranges the controls in two groups and connects
 * the one button; the combos get no items here, so they stay empty until the dialog fills them.
 * The other values are set and read through the public pointers.
 */
#include "u_ElementPrintPage.h"

#include "FormQVReportBase.h"
#include "u_Application.h"
#include "u_ElementPageParts.h"
#include "u_ReportItemUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

// The click handler keeps a reference to the task, not a copy, so the task must outlive the page.
// In return it sees the report that is current at the time of the click.
TElementPrintPage::TElementPrintPage(QWidget *parent, const TElementDialogTask &task) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    gbPrintingOptions = NewGroup(this, "gbPrintingOptions", QStringLiteral("Printing Options"));
    auto *options = new QGridLayout(gbPrintingOptions);
    cbRepeatedValues = NewCheck(gbPrintingOptions, "cbRepeatedValues", QStringLiteral("Print repeated values"));
    cbFirstWholeBand = NewCheck(gbPrintingOptions, "cbFirstWholeBand", QStringLiteral("Print in first whole band"));
    cbWhenDetailOverflows =
        NewCheck(gbPrintingOptions, "cbWhenDetailOverflows", QStringLiteral("Print when detail overflows"));
    cbRemoveLine = NewCheck(gbPrintingOptions, "cbRemoveLine", QStringLiteral("Remove line when blank"));
    cbPrintWhenGroupChanges = NewCombo(gbPrintingOptions, "cbPrintWhenGroupChanges");
    edPrintWhen = Named(new QLineEdit(gbPrintingOptions), "edPrintWhen");
    btnPrintWhen = Named(new QPushButton(QStringLiteral("..."), gbPrintingOptions), "btnPrintWhen");
    options->addWidget(cbRepeatedValues, 0, 0, 1, 2);
    options->addWidget(cbFirstWholeBand, 1, 0, 1, 2);
    options->addWidget(cbWhenDetailOverflows, 2, 0, 1, 2);
    options->addWidget(cbRemoveLine, 3, 0, 1, 2);
    options->addWidget(cbPrintWhenGroupChanges, 4, 0, 1, 2);
    options->addWidget(edPrintWhen, 5, 0);
    options->addWidget(btnPrintWhen, 5, 1);
    connect(
        btnPrintWhen, &QPushButton::clicked, this, Guarded(this, [this, &task] {
            // The editor works on a copy; the field changes only when it returns true, so any
            // other outcome leaves the old text.
            QString expression = edPrintWhen->text();
            if (EditExpressionChecked(expression, QStringLiteral("printWhenExpression"), nullptr, false, task.Report))
                edPrintWhen->setText(expression);
        }));
    gbFlowControl = NewGroup(this, "gbFlowControl", QStringLiteral("Flow Control"));
    auto *flow = new QVBoxLayout(gbFlowControl);
    cbPositionType = NewCombo(gbFlowControl, "cbPositionType");
    cbStretchType = NewCombo(gbFlowControl, "cbStretchType");
    flow->addWidget(cbPositionType);
    flow->addWidget(cbStretchType);
    layout->addWidget(gbPrintingOptions);
    layout->addWidget(gbFlowControl);
}

} // namespace qv
