#pragma once
// The password prompt of the remote development service: a message, the
// user name and the password, both masked.

#include "FormQVDialogBase.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qv {

class TfrmPVXPassword : public TfrmQVDialogBase
{
    Q_OBJECT

public:
    explicit TfrmPVXPassword(QWidget *parent = nullptr);

    // Translates the message; an empty one asks for the password.
    void SetMessage(const QString &message);
    void SetUserNameEnabled(bool enabled);

    QFrame *pnlMessageAlign = nullptr;
    QPlainTextEdit *lblMessage = nullptr;
    QLabel *lblUserName = nullptr;
    QLineEdit *edUserName = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *edPassword = nullptr;

protected:
    // The message area grows to one label height per message line, and the
    // focus goes to the first enabled edit.
    void FormShow() override;
};

// Shows the prompt (owner may be null). On OK gives the entries, untrimmed,
// in userName and password and returns true.
bool PromptForPVXPassword(QString &userName, QString &password, QWidget *owner, bool enableUserName,
                          const QString &message);

} // namespace qv
