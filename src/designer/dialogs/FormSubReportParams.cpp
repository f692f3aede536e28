/*
 * Lets the user add, edit and delete the parameters of a subreport on copies, so that Cancel costs
 * the caller nothing. EditSubreportParameters drives it: Setup clones the caller's elements into
 * rows, the buttons change the rows, and after OK TakeParameters moves the elements out into the
 * caller's list. An element has one owner at a time, first a local pointer, then its row, then the
 * list.
 */
#include "FormSubReportParams.h"

#include "FormXMLElementEditor.h"
#include "u_Application.h"
#include "u_DTDParser.h"
#include "u_Modal.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTreeWidget>

namespace qv {

namespace {

constexpr int kSubReportParamsHelpContext = 115;

// A row of the list: it owns its parameter element, so deleting the row or
// closing the dialog frees it.
class TSubReportParameterRow : public QTreeWidgetItem
{
public:
    explicit TSubReportParameterRow(std::unique_ptr<TXMLElement> parameter) : Parameter(std::move(parameter))
    {
        // The cells are filled from the member, since the constructor's argument has been moved
        // from by now.
        ShowParameter();
    }

    // The name and the value expression as the parameter holds them.
    void ShowParameter()
    {
        const TXMLElement *expression =
            FindElementByName(QStringLiteral("subreportParameterExpression"), Parameter.get());
        setText(0, OwnAttributeValue(Parameter.get(), QStringLiteral("name")));
        // A parameter without an expression element is listed with an empty value.
        setText(1, expression ? expression->Text : QString());
    }

    std::unique_ptr<TXMLElement> Parameter;
};

} // namespace

TfrmSubReportParams::TfrmSubReportParams(QWidget *parent) : TfrmQVNameValueBase(parent)
{
    setObjectName(QStringLiteral("frmSubReportParams"));
    setWindowTitle(QStringLiteral("Subreport Parameters"));
    lblNameLabel->setText(QStringLiteral("&Parameters:"));
    connect(btnAdd, &QAbstractButton::clicked, this, Guarded(this, [this] { btnAddClick(); }));
    connect(btnDelete, &QAbstractButton::clicked, this, Guarded(this, &TfrmSubReportParams::btnDeleteClick));
    connect(brnHelp, &QAbstractButton::clicked, this,
            Guarded(this, [] { TApplication::HelpContext(kSubReportParamsHelpContext); }));
}

void TfrmSubReportParams::Setup(TQVReport *report, const TParameterList &parameters)
{
    m_report = report;
    // AddRow makes each new row current, so the last parameter is the selected one when the dialog
    // opens.
    for (const auto &parameter : parameters)
        AddRow(CloneElement(parameter.get(), {}, true));
    UpdateButtons();
}

void TfrmSubReportParams::AddRow(std::unique_ptr<TXMLElement> parameter)
{
    auto *row = new TSubReportParameterRow(std::move(parameter));
    // The tree widget owns the row from here on and deletes it, and the parameter with it, when it
    // is destroyed.
    lvNameValuePairs->addTopLevelItem(row);
    lvNameValuePairs->setCurrentItem(row);
}

bool TfrmSubReportParams::EditParameter(TXMLElement *parameter, int editMode)
{
    // The editor works on our copy, which belongs to no list of the report:
    // it must neither record its changes nor rename the report's items, and
    // a group the caller has open keeps exactly its own records.
    if (m_report)
        m_report->SuspendUndo(true);
    // The guard resumes recording on every way out, an exception included, and tests m_report just
    // as the suspension did, so the two calls stay paired.
    const auto resume = qScopeGuard([this] {
        if (m_report)
            m_report->SuspendUndo(false);
    });
    constexpr int kNoReportKind = -1;
    return ShowXMLElementEditor(kNoReportKind, -1, parameter, nullptr, QString(), nullptr, nullptr, true, m_report,
                                editMode);
}

bool TfrmSubReportParams::btnAddClick()
{
    std::unique_ptr<TXMLElement> parameter = CreateElementInstance(QStringLiteral("subreportParameter"));
    // Without an element the editor is not opened and nothing is added. After Cancel the new
    // element is freed when the function returns.
    const bool added = parameter && EditParameter(parameter.get(), emAdd);
    if (added)
        AddRow(std::move(parameter));
    UpdateButtons();
    return added;
}

bool TfrmSubReportParams::EditSelected()
{
    auto *row = dynamic_cast<TSubReportParameterRow *>(lvNameValuePairs->currentItem());
    if (!row || !EditParameter(row->Parameter.get(), emEdit))
        return false;
    // The cells hold copies of the texts, so they have to be read again after an edit.
    row->ShowParameter();
    return true;
}

void TfrmSubReportParams::btnDeleteClick()
{
    // Deleting an item also takes it out of its tree; with no current row this deletes null, which
    // does nothing.
    delete lvNameValuePairs->currentItem();
    UpdateButtons();
}

TfrmSubReportParams::TParameterList TfrmSubReportParams::TakeParameters()
{
    TParameterList parameters;
    // Taking row 0 until none is left keeps the order: rows A, B, C give the list A, B, C. A taken
    // row belongs to the caller, so the unique_ptr frees it once its parameter has been moved out.
    while (lvNameValuePairs->topLevelItemCount() > 0) {
        const std::unique_ptr<QTreeWidgetItem> item(lvNameValuePairs->takeTopLevelItem(0));
        if (auto *row = dynamic_cast<TSubReportParameterRow *>(item.get()))
            parameters.push_back(std::move(row->Parameter));
    }
    return parameters;
}

bool EditSubreportParameters(TQVReport *report, TfrmSubReportParams::TParameterList *parameters)
{
    if (!parameters)
        return false;
    const std::unique_ptr<TfrmSubReportParams> form = CreateForm<TfrmSubReportParams>(MainWindow());
    form->Setup(report, *parameters);
    if (ExecModal(*form, form->windowTitle()) != mrOk)
        return false;
    *parameters = form->TakeParameters();
    return true;
}

} // namespace qv
