/*
 * Asks for a user name and password in a modal dialog and hands both back on OK.
 * PromptForPVXPassword creates the form, sets the message, the name and its enabled state, and
 * only then runs it. That order matters because FormShow measures the message text and chooses the
 * focus from what was set before.
 */
#include "FormPVXPassword.h"

#include "u_Localization.h"
#include "u_Modal.h"
#include "u_Text.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qv {

namespace {

// A masked edit in the label's row, which the label's mnemonic focuses.
QLineEdit *AddMaskedEdit(QLabel &label, const char *name, int top)
{
    // The edit becomes a child of the label's parent, so the label must already have one. Its top
    // is 4 pixels below the edit's, which centres its text beside the 21 pixel edit.
    label.setGeometry(8, top + 4, 80, 16);
    auto *edit = Named(new QLineEdit(label.parentWidget()), name);
    edit->setGeometry(92, top, 195, 21);
    edit->setEchoMode(QLineEdit::Password);
    label.setBuddy(edit);
    return edit;
}

} // namespace

TfrmPVXPassword::TfrmPVXPassword(QWidget *parent) : TfrmQVDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Prompt For Password"));

    pnlMessageAlign = Named(new QFrame(pnlDialog), "pnlMessageAlign");
    pnlMessageAlign->setGeometry(8, 8, 279, 16);
    lblMessage = Named(new QPlainTextEdit(pnlMessageAlign), "lblMessage");
    lblMessage->setReadOnly(true);
    lblMessage->setFrameStyle(QFrame::NoFrame);
    lblMessage->setFocusPolicy(Qt::NoFocus);
    lblMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lblMessage->document()->setDocumentMargin(0);
    // The text area takes the button colour as its background, so this read-only edit looks like a
    // label while it can still hold several lines.
    QPalette palette = lblMessage->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    lblMessage->setPalette(palette);

    lblUserName = Named(new QLabel(QStringLiteral("User name:"), pnlDialog), "lblUserName");
    edUserName = AddMaskedEdit(*lblUserName, "edUserName", 32);
    lblPassword = Named(new QLabel(QStringLiteral("Password:"), pnlDialog), "lblPassword");
    edPassword = AddMaskedEdit(*lblPassword, "edPassword", 60);

    SetClientSize(311, 131);
    pnlDialog->setGeometry(8, 8, 295, 90);
}

void TfrmPVXPassword::SetMessage(const QString &message)
{
    const QString text = message.isEmpty() ? QStringLiteral("Please enter your password.") : message;
    lblMessage->setPlainText(TranslateText(text));
}

void TfrmPVXPassword::SetUserNameEnabled(bool enabled)
{
    lblUserName->setEnabled(enabled);
    edUserName->setEnabled(enabled);
}

void TfrmPVXPassword::FormShow()
{
    // An empty message still counts as one line. Growth is measured from the panel's present
    // height: three lines at a label height of 16 need 48, so a 16 pixel panel grows by 32 and the
    // controls below it move down by 32. Showing the form again with the same message then gives
    // 0.
    const int lines = std::max<int>(1, int(SplitLines(lblMessage->toPlainText()).size()));
    const int grown = lines * lblPassword->height() - pnlMessageAlign->height();
    pnlMessageAlign->resize(pnlMessageAlign->width(), pnlMessageAlign->height() + grown);
    lblMessage->setGeometry(pnlMessageAlign->rect());
    pnlDialog->resize(pnlDialog->width(), pnlDialog->height() + grown);
    for (QWidget *control : {static_cast<QWidget *>(lblUserName), static_cast<QWidget *>(edUserName),
                             static_cast<QWidget *>(lblPassword), static_cast<QWidget *>(edPassword)})
        control->move(control->x(), control->y() + grown);
    TfrmQVDialogBase::FormShow();
    (edUserName->isEnabled() ? edUserName : edPassword)->setFocus();
}

bool PromptForPVXPassword(QString &userName, QString &password, QWidget *owner, bool enableUserName,
                          const QString &message)
{
    const std::unique_ptr<TfrmPVXPassword> form = CreateForm<TfrmPVXPassword>(owner);
    form->SetMessage(message);
    form->edUserName->setText(userName);
    form->SetUserNameEnabled(enableUserName);
    if (ExecModal(*form, form->lblMessage->toPlainText()) != mrOk)
        return false;
    // The caller's strings are written only here, after OK, so any other result leaves both as
    // they were.
    userName = form->edUserName->text();
    password = form->edPassword->text();
    return true;
}

} // namespace qv
