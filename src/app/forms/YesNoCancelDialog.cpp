/*
 * Asks a question with three fixed buttons. Each button carries its modal result, ExecModal hands
 * back the outcome, and AskYesNoCancel narrows it to three values.
 */
#include "YesNoCancelDialog.h"

#include "FormQVReportBase.h"
#include "u_Modal.h"

#include <QLabel>

namespace qv {

namespace {

TDazurBitBtn *Button(QWidget *parent, const char *name, const char *caption, int left, int result)
{
    auto *button = Named(new TDazurBitBtn(QString::fromLatin1(caption), parent), name);
    // The left edges 66, 151 and 236 leave 10 pixels between buttons 75 wide: 66 + 75 + 10 = 151.
    button->setGeometry(left, 80, 75, 25);
    button->SetModalResult(result);
    return button;
}

} // namespace

TfrmYesNoCancelDialog::TfrmYesNoCancelDialog(QWidget *parent)
    : QDialog(parent, DialogWindowFlags(true) | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Save Query ?"));
    setFixedSize(378, 114);
    lblMessage = Named(new QLabel(this), "lblMessage");
    lblMessage->setGeometry(8, 8, 362, 64);
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setWordWrap(true);
    lblMessage->setTextFormat(Qt::PlainText);
    btnYes = Button(this, "btnYes", "&Yes", 66, mrYes);
    btnYes->setDefault(true);
    btnNo = Button(this, "btnNo", "&No", 151, mrNo);
    btnCancel = Button(this, "btnCancel", "&Cancel", 236, mrCancel);
}

void TfrmYesNoCancelDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as after minimising; skipping it leaves a
    // box the user has moved where it is.
    if (!event->spontaneous())
        CentreWindowOn(*this, nullptr);
}

int AskYesNoCancel(const QString &message, const QString &caption)
{
    TfrmYesNoCancelDialog dialog;
    dialog.setWindowTitle(caption);
    dialog.lblMessage->setText(message);
    const int result = ExecModal(dialog, message);
    // Any result but Yes and No, such as the 0 of QDialog::reject, becomes mrCancel.
    return result == mrYes || result == mrNo ? result : int(mrCancel);
}

} // namespace qv
