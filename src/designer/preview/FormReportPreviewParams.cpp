/*
 * Moves the values of a report's input parameters from its preview URL into a dialog and back.
 * AskPreviewParameters takes each named parameter out of a copy of the URL, fills one edit with
 * its value or its default, and after OK appends all the edits to what remains. Both directions
 * encode names alike, so an appended parameter can be found again.
 */
#include "FormReportPreviewParams.h"

#include "u_DTDParser.h"
#include "u_Modal.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

namespace qv {

namespace {

// Each edit carries its parameter's bare name, as the label's text has a colon added.
constexpr const char *kParameterNameProperty = "parameterName";

// Encoded text is pure ASCII, so Latin-1 loses nothing. "a&b" becomes "a%26b" and cannot split the
// query.
QString PercentEncoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

bool TakeQueryParameter(const QString &name, QString &value, QString &url)
{
    value.clear();
    const QString key = PercentEncoded(name) + QLatin1Char('=');
    // The leading separator keeps "id" from matching inside "grid=".
    qsizetype at = url.indexOf(QLatin1Char('?') + key, 0, Qt::CaseInsensitive);
    if (at < 0)
        at = url.indexOf(QLatin1Char('&') + key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    // The separator before the name stays. Taking a from "p?a=1&b=2" leaves "p?b=2"; taking b
    // leaves "p?a=1&", an ending that AppendQueryParameter accepts.
    const qsizetype start = at + 1;
    const qsizetype valueStart = start + key.size();
    const qsizetype next = url.indexOf(QLatin1Char('&'), valueStart);
    const qsizetype valueEnd = next < 0 ? url.size() : next;
    // Only percent codes are decoded; a "+" stays a plus.
    value = QUrl::fromPercentEncoding(url.mid(valueStart, valueEnd - valueStart).toUtf8());
    url.remove(start, (next < 0 ? valueEnd : next + 1) - start);
    return true;
}

void AppendQueryParameter(QString &url, const QString &name, const QString &value)
{
    // "p" gets a "?", "p?a=1" gets an "&", and a URL already ending in either gets nothing more.
    if (!url.endsWith(QLatin1Char('?')) && !url.endsWith(QLatin1Char('&')))
        url += url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    url += PercentEncoded(name) + QLatin1Char('=') + PercentEncoded(value);
}

TfrmReportPreviewParams::TfrmReportPreviewParams(QWidget *parent) : TfrmQVDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Parameters"));
    pnlDialog->setGeometry(8, 8, 429, 27);
    TfrmQVReportBase::SetClientSize(446, 86);
}

QLineEdit *TfrmReportPreviewParams::AddParameter(const QString &name, const QString &text)
{
    // With the panel's 429 pixels each column is 174 wide: the label starts at 15, the edit at
    // 199.
    const int width = pnlDialog->width() / 2 - 40;
    auto *label = new QLabel(name + QLatin1Char(':'), pnlDialog);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(15, m_nextTop + 2, width, label->sizeHint().height());
    auto *edit = new QLineEdit(text, pnlDialog);
    edit->setProperty(kParameterNameProperty, name);
    edit->setGeometry(label->x() + label->width() + 10, m_nextTop, width, edit->sizeHint().height());
    label->setBuddy(edit);
    m_nextTop += edit->height() + 10;
    // The dialog grows with the panel, which ends 10 pixels below the edit.
    const int growth = edit->y() + edit->height() - pnlDialog->height() + 10;
    if (growth > 0)
        SetClientSize(this->width(), height() + growth);
    // The order of adding is the order in which the values return to the URL.
    m_edits << edit;
    return edit;
}

bool AskPreviewParameters(TQVReport *report, QString &url)
{
    if (!report || report->ReportElementCount(rkParameter) <= 0)
        return true;
    // Work goes on in a copy, so a cancelled dialog leaves the caller's URL untouched.
    QString remaining = url;
    const std::unique_ptr<TfrmReportPreviewParams> form = CreateForm<TfrmReportPreviewParams>(MainWindow());
    for (int i = 0; i < report->ReportElementCount(rkParameter); ++i) {
        TXMLElement *parameter = report->GetReportElement(rkParameter, i);
        if (!OwnAttribute(parameter, QStringLiteral("name")))
            continue;
        const QString name = OwnAttributeValue(parameter, QStringLiteral("name"));
        QString text;
        // A parameter present but empty in the URL counts as found and stays empty; the default's
        // text, not evaluated here, serves only an absent one.
        if (!TakeQueryParameter(name, text, remaining)) {
            const TXMLElement *expression = FindElementByName(QStringLiteral("defaultValueExpression"), parameter);
            text = expression ? expression->Text : QString();
        }
        form->AddParameter(name, text);
    }
    if (ExecModal(*form) != mrOk)
        return false;
    // Emptied edits are written too, as "name=".
    for (const QLineEdit *edit : form->Edits())
        AppendQueryParameter(remaining, edit->property(kParameterNameProperty).toString(), edit->text());
    url = remaining;
    return true;
}

} // namespace qv
