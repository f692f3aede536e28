/*
 * Lets the user enter one label/value pair of a chart series. AddEditSeriesValue fills both combos
 * with expressions from the active report, runs the dialog and copies the texts out after OK. OK
 * closes the dialog only once CheckSeriesText has accepted both texts, because the pair later goes
 * into a string split at ";" and "=".
 */
#include "FormAddEditSeriesValues.h"

#include "OKDialog.h"
#include "u_Application.h"
#include "u_DTDParser.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_QVReport.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"

namespace qv {

namespace {

constexpr int kValueHelpContext = 101;

// The combo shares the label's parent, so the label must already sit on its panel. NoInsert keeps
// typed text out of the drop-down list.
QComboBox *AddValueCombo(QLabel &label, const char *name, int top)
{
    label.setGeometry(8, top + 4, 50, 16);
    auto *combo = Named(new QComboBox(label.parentWidget()), name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setGeometry(64, top, 280, 21);
    label.setBuddy(combo);
    return combo;
}

// The report's query fields, calculations and parameters as expressions.
QStringList ReportExpressions(const TQVReport *report)
{
    QStringList items;
    if (!report)
        return items;
    // This order is the order in the drop-down: fields, calculations, parameters. A calculation
    // named Total becomes "#calc.Total#"; elements without a name of their own are left out.
    static const std::pair<int, const char *> kinds[] = {
        {rkField, "#query.%s#"}, {rkVariable, "#calc.%s#"}, {rkParameter, "#param.%s#"}};
    for (const auto &[kind, format] : kinds)
        for (const auto &element : *report->GetElementList(kind))
            if (const TXMLAttribute *name = OwnAttribute(element.get(), QStringLiteral("name")))
                items << FormatText(QLatin1String(format), {name->Value});
    return items;
}

} // namespace

TfrmAddEditSeriesValues::TfrmAddEditSeriesValues(QWidget *parent) : TfrmQVDialogBase(parent)
{
    setObjectName(QStringLiteral("frmAddEditSeriesValues"));
    setWindowTitle(QStringLiteral("Add Chart Series Value"));
    SetClientSize(374, 117);
    pnlDialog->setGeometry(8, 8, 358, 70);
    lblLabel = Named(new QLabel(QStringLiteral("&Label:"), pnlDialog), "lblLabel");
    cbLabel = AddValueCombo(*lblLabel, "cbLabel", 10);
    lblValue = Named(new QLabel(QStringLiteral("&Value:"), pnlDialog), "lblValue");
    cbValue = AddValueCombo(*lblValue, "cbValue", 38);

    btnHelp = Named(new TDazurBitBtn(QStringLiteral("&Help"), this), "btnHelp");
    // Help takes the place of Cancel, Cancel that of OK, and OK moves 78 pixels left. Each step
    // reads a position the next one changes, so the order matters.
    btnHelp->setGeometry(btnCancel->geometry());
    btnCancel->move(btnOK->pos());
    btnOK->move(btnOK->x() - 78, btnOK->y());
    connect(btnHelp, &QPushButton::clicked, this, Guarded(this, [] { TApplication::HelpContext(kValueHelpContext); }));
    // Without a modal result the click does not close the dialog by itself; btnOKClick does so
    // after its checks.
    btnOK->SetModalResult(mrNone);
    connect(btnOK, &QPushButton::clicked, this, Guarded(this, [this] { btnOKClick(); }));
}

void TfrmAddEditSeriesValues::btnOKClick()
{
    // The pair is written as label=value: a label holds no "=" either.
    if (CheckSeriesText(cbLabel, cbLabel->currentText(), QStringLiteral(";=")) &&
        CheckSeriesText(cbValue, cbValue->currentText(), QStringLiteral(";")))
        done(mrOk);
}

bool AddEditSeriesValue(bool adding, QString &label, QString &value)
{
    const std::unique_ptr<TfrmAddEditSeriesValues> form = CreateForm<TfrmAddEditSeriesValues>();
    const QStringList items = ReportExpressions(ActiveReport());
    form->cbLabel->addItems(items);
    form->cbValue->addItems(items);
    if (adding) {
        form->setWindowTitle(TranslateText(QStringLiteral("Add Chart Series Value")));
    } else {
        form->setWindowTitle(TranslateText(QStringLiteral("Edit Chart Series Value")));
        form->cbLabel->setEditText(label);
        form->cbValue->setEditText(value);
    }
    // Label and value keep the caller's texts unless the dialog ends with OK.
    if (ExecModal(*form) != mrOk)
        return false;
    label = form->cbLabel->currentText();
    value = form->cbValue->currentText();
    return true;
}

bool CheckSeriesText(QWidget *field, const QString &text, const QString &refused)
{
    // The first refused character found ends the check, so one error is shown at most. An empty
    // text passes.
    for (const QChar c : refused) {
        if (!text.contains(c))
            continue;
        ShowErrorBox(FormatText(TranslateText(QStringLiteral("The character \"%s\" cannot be used in a chart series.")),
                                {QString(c)}));
        field->setFocus();
        return false;
    }
    return true;
}

} // namespace qv
