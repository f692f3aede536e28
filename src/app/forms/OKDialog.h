#pragma once
// The information box: a message and an OK button, 300 pixels wide for
// short messages and 500 for long ones, as high as the wrapped message.

#include "DazurButton.h"
#include "FormQVReportBase.h"

#include <QDialog>

class QLabel;

namespace qv {

class TfrmOkDialog : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmOkDialog(QWidget *parent = nullptr);

    // Shows the message and fits the box to it: 300 pixels wide below 101
    // characters, else 500; the button 10 pixels under the text.
    void SetMessage(const QString &message);

    QLabel *lblMessage = nullptr;
    TDazurBitBtn *btnOK = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ArrangeControls();
};

// Shows the message modally (callers translate it first). An empty caption
// keeps "Information".
void ShowOkDialog(const QString &message, const QString &caption = QString());

// The platform's error and warning message boxes with an OK button
// (callers translate the message first).
void ShowErrorBox(const QString &message);
void ShowWarningBox(const QString &message);

} // namespace qv
