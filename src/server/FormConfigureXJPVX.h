#pragma once
// The server profile dialog: description, host, port, secure connection,
// context root, user name, password and the password prompt of one profile,
// with a connection test. Site-file profiles open read-only.

#include "DazurButton.h"
#include "FormQVReportBase.h"
#include "u_PVX_Types.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace qv {

class TfrmConfigureXJPVX : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmConfigureXJPVX(QWidget *parent = nullptr);

    // Fills the controls from the profile, which OK checks the description
    // against; a site-file profile makes the dialog read-only.
    void LoadProfile(const TServerRecord &profile);
    // Writes the entries into the profile and clears what the server said
    // of the old ones.
    void StoreProfile(TServerRecord &profile) const;

    // OK closes only for a description that can be a profile's name.
    void done(int result) override;

    QLabel *lblLQNote = nullptr;
    QGroupBox *gbRemoteHost = nullptr;
    QFrame *pnlDescription = nullptr;
    QLabel *lblDescription = nullptr;
    QLineEdit *edDescription = nullptr;
    QLabel *lblHostName = nullptr;
    QLineEdit *edHostName = nullptr;
    QLabel *lblPort = nullptr;
    QLineEdit *edPort = nullptr;
    QCheckBox *cbSSL = nullptr;
    QLabel *lblContextRoot = nullptr;
    QLineEdit *edContextRoot = nullptr;
    QLabel *lblContextRootInformation = nullptr;
    QGroupBox *gbPVXSecurity = nullptr;
    QLabel *lblPVXUserName = nullptr;
    QLineEdit *edPVXUserName = nullptr;
    QLabel *lblUserNameInformation = nullptr;
    QFrame *pnlPasswordDisable = nullptr;
    QLabel *lblPVXPassword = nullptr;
    QLineEdit *edPVXPassword = nullptr;
    QCheckBox *cbPromptForPassword = nullptr;
    TDazurBitBtn *btnOK = nullptr;
    TDazurBitBtn *btnCancel = nullptr;
    TDazurBitBtn *btnTestConnection = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PromptForPasswordClick();
    void btnTestConnectionClick();
    // The refusal of the description, empty when it is acceptable.
    QString DescriptionProblem() const;

    const TServerRecord *m_profile = nullptr;
};

// Shows the dialog for the profile; true when the user pressed OK (the
// profile then holds the entries). The caller saves the profile.
bool EditServerProfile(TServerRecord &profile);

// The port the entries stand for: the trimmed text as a number, 80 when it
// is none or 0.
qint32 PortFromText(const QString &text);

} // namespace qv
