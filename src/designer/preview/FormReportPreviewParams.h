#pragma once
// The values of a report's input parameters for one preview: a dialog with
// one edit per parameter, filled from the preview URL's query string or the
// parameter's default, and the query-string rules that carry them to the
// server. Names and values travel percent-encoded as UTF-8, so that no
// "&", "#" or blank in a value can break the query.

#include "FormQVDialogBase.h"

#include <QList>
#include <QString>

class QLabel;
class QLineEdit;

namespace qv {

class TQVReport;

// Takes the first pair "name=value" that follows a "?" or "&" out of the
// URL (the name compared without regard to case): the value runs to the
// next "&" or the end and is percent-decoded as UTF-8; the name, "=", the
// value and the "&" after it leave the URL, the "?" or "&" before it stays.
// False, with an empty value, when the URL holds no such pair.
bool TakeQueryParameter(const QString &name, QString &value, QString &url);

// Appends "name=value", both percent-encoded as UTF-8, after a "?" when the
// URL has none yet, else after a "&"; a URL that ends in "?" or "&" gets
// no further separator.
void AppendQueryParameter(QString &url, const QString &name, const QString &value);

class TfrmReportPreviewParams : public TfrmQVDialogBase
{
    Q_OBJECT

public:
    explicit TfrmReportPreviewParams(QWidget *parent = nullptr);

    // One row: a right-aligned label "name:" and an edit holding the text.
    QLineEdit *AddParameter(const QString &name, const QString &text);
    // The edits in the panel's order; each holds its parameter's name in
    // the property "parameterName".
    const QList<QLineEdit *> &Edits() const { return m_edits; }

private:
    int m_nextTop = 10;
    QList<QLineEdit *> m_edits;
};

// Asks the values of the report's input parameters (those with a name, in
// report order) and appends them to the URL. A report without input
// parameters asks nothing. False, with the URL as it was, when the dialog
// was cancelled.
bool AskPreviewParameters(TQVReport *report, QString &url);

} // namespace qv
