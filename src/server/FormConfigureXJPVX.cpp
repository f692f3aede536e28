/*
 * Shows and edits the connection settings of one server profile in a modal dialog, and can try out
 * a connection with them. EditServerProfile drives it: LoadProfile copies the profile into the
 * controls, the dialog runs, and StoreProfile copies the values back only after OK. In between,
 * done() refuses OK for as long as DescriptionProblem objects to the name. The test button works
 * on a temporary record built from the controls, so trying a connection leaves the profile as it
 * was. The form keeps a pointer to the caller's profile, which must therefore outlive it.
 */
#include "FormConfigureXJPVX.h"

#include "FormPVXPassword.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_Beep.h"
#include "u_CorePVX.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_PVX_IDEDefault.h"
#include "u_Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace qv {

namespace {

constexpr int kLabelWidth = 92;
// Labels start at 8 and are 92 wide, so they end at 100, 4 pixels before the edits.
constexpr int kEditLeft = 104;
constexpr int kEditWidth = 273;

QString TrimmedEntry(const QLineEdit &edit)
{
    return Trim(edit.text());
}

// A label and its edit in one row of a group.
QLineEdit *AddLabelledEdit(QWidget *parent, QLabel *&label, const char *labelName, const QString &caption,
                           const char *editName, int top, int left = 8)
{
    label = Named(new QLabel(caption, parent), labelName);
    label->setGeometry(left, top + 4, kLabelWidth, 16);
    auto *edit = Named(new QLineEdit(parent), editName);
    // With the default left of 8 the edit lands at kEditLeft; another left shifts label and edit
    // together.
    edit->setGeometry(left + kEditLeft - 8, top, kEditWidth, 21);
    // Lets the label's underlined letter move the focus to the edit.
    label->setBuddy(edit);
    return edit;
}

QLabel *AddSmallPrint(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    QFont font = label->font();
    // Scaled from the label's own size, so the small print follows the form's font.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

// Reads a port and falls back to 80 for empty text, for text that is not a whole number, for a
// number too large for 32 bits and for 0. So "8080" gives 8080, while "" and "abc" give 80.
qint32 PortFromText(const QString &text)
{
    bool ok = false;
    const qint32 port = Trim(text).toInt(&ok);
    return ok && port != 0 ? port : 80;
}

TfrmConfigureXJPVX::TfrmConfigureXJPVX(QWidget *parent) : TQVForm<QDialog>(parent)
{
    setWindowTitle(QStringLiteral("Configure PVX Server"));
    SetDialogBorder(true);
    SetPosition(poMainFormCenter);
    setFont(QFont(QStringLiteral("MS Shell Dlg 2"), font().pointSize()));

    lblLQNote = Named(new QLabel(QStringLiteral("Loomcraft sites must be administered from within Loomcraft."), this),
                      "lblLQNote");
    lblLQNote->setGeometry(8, 8, 385, 16);
    // The note lies where the first group box begins, so it stays hidden until LoadProfile moves
    // the groups down to make room for it.
    lblLQNote->hide();

    gbRemoteHost = Named(new QGroupBox(QStringLiteral("Remote Host"), this), "gbRemoteHost");
    gbRemoteHost->setGeometry(8, 8, 385, 196);
    pnlDescription = Named(new QFrame(gbRemoteHost), "pnlDescription");
    pnlDescription->setGeometry(0, 20, 385, 24);
    edDescription = AddLabelledEdit(pnlDescription, lblDescription, "lblDescription", QStringLiteral("&Description:"),
                                    "edDescription", 0);
    edHostName =
        AddLabelledEdit(gbRemoteHost, lblHostName, "lblHostName", QStringLiteral("&Host Name:"), "edHostName", 48);
    edPort = AddLabelledEdit(gbRemoteHost, lblPort, "lblPort", QStringLiteral("P&ort:"), "edPort", 76);
    edPort->resize(66, edPort->height());
    // Sends the edit's key presses through eventFilter, which lets only digits be typed.
    edPort->installEventFilter(this);
    cbSSL = Named(new QCheckBox(QStringLiteral("&Use Secure Socket Layer (SSL) to connect"), gbRemoteHost), "cbSSL");
    cbSSL->setGeometry(kEditLeft, 102, kEditWidth, 17);
    edContextRoot = AddLabelledEdit(gbRemoteHost, lblContextRoot, "lblContextRoot", QStringLiteral("&Context Root:"),
                                    "edContextRoot", 126);
    lblContextRootInformation = AddSmallPrint(
        gbRemoteHost, "lblContextRootInformation",
        QStringLiteral("The context root field should be blank unless you are connecting to a Quavindrel server that "
                       "has been deployed as a J2EE application with a context root."),
        QRect(kEditLeft, 150, kEditWidth, 42));

    gbPVXSecurity = Named(new QGroupBox(QStringLiteral("PVX Security"), this), "gbPVXSecurity");
    gbPVXSecurity->setGeometry(8, 212, 385, 146);
    edPVXUserName = AddLabelledEdit(gbPVXSecurity, lblPVXUserName, "lblPVXUserName", QStringLiteral("User &Name:"),
                                    "edPVXUserName", 20);
    lblUserNameInformation = AddSmallPrint(
        gbPVXSecurity, "lblUserNameInformation",
        QStringLiteral("The user name is ignored by Quavindrel server unless PVX user names are enabled."),
        QRect(kEditLeft, 44, kEditWidth, 30));
    // The password row has a frame of its own so that PromptForPasswordClick can disable it as a
    // whole.
    pnlPasswordDisable = Named(new QFrame(gbPVXSecurity), "pnlPasswordDisable");
    pnlPasswordDisable->setGeometry(0, 78, 385, 24);
    edPVXPassword = AddLabelledEdit(pnlPasswordDisable, lblPVXPassword, "lblPVXPassword", QStringLiteral("&Password:"),
                                    "edPVXPassword", 0);
    edPVXPassword->setEchoMode(QLineEdit::Password);
    cbPromptForPassword =
        Named(new QCheckBox(QStringLiteral("P&rompt for Password"), gbPVXSecurity), "cbPromptForPassword");
    cbPromptForPassword->setGeometry(kEditLeft, 110, 200, 17);
    // toggled is also emitted when LoadProfile changes the check mark from code, which clicked
    // would not be.
    connect(cbPromptForPassword, &QCheckBox::toggled, this, Guarded(this, [this] { PromptForPasswordClick(); }));

    btnTestConnection = Named(new TDazurBitBtn(QStringLiteral("&Test Connection"), this), "btnTestConnection");
    btnTestConnection->setGeometry(8, 368, 110, 25);
    connect(btnTestConnection, &QPushButton::clicked, this, Guarded(this, [this] { btnTestConnectionClick(); }));
    btnOK = Named(new TDazurBitBtn(QStringLiteral("OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnOK->SetModalResult(mrOk);
    btnOK->setGeometry(238, 368, 75, 25);
    btnCancel = Named(new TDazurBitBtn(QStringLiteral("Cancel"), this), "btnCancel");
    btnCancel->SetModalResult(mrCancel);
    btnCancel->setGeometry(318, 368, 75, 25);

    // Both measures leave a margin of 8: the groups end at 8 + 385 = 393 and the buttons at 368 +
    // 25 = 393.
    SetClientSize(401, 401);
    // The test button comes last in the tab order, after OK and Cancel, although it is created
    // before them.
    QWidget *order[] = {edDescription, edHostName,          edPort, cbSSL,     edContextRoot,    edPVXUserName,
                        edPVXPassword, cbPromptForPassword, btnOK,  btnCancel, btnTestConnection};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The check box starts unchecked and has emitted nothing yet, so the password row is given its
    // first state here.
    PromptForPasswordClick();
}

void TfrmConfigureXJPVX::LoadProfile(const TServerRecord &profile)
{
    // Kept for two later uses: DescriptionProblem needs the profile's origin, and must leave the
    // profile itself out when it looks for duplicate names.
    m_profile = &profile;
    edDescription->setText(profile.Name);
    edHostName->setText(profile.Host);
    // A stored port of 0 is shown as 80, the same default that PortFromText applies when the value
    // is read back.
    edPort->setText(profile.Port == 0 ? QStringLiteral("80") : QString::number(profile.Port));
    cbSSL->setChecked(profile.IsSecure);
    edContextRoot->setText(profile.ContextRoot);
    edPVXUserName->setText(profile.UserName);
    edPVXPassword->setText(profile.Password);
    cbPromptForPassword->setChecked(profile.PromptForPassword);
    // A profile from a site file can be viewed but not changed. The settings are disabled one by
    // one while the buttons stay enabled, so the connection can still be tested.
    if (profile.Origin == soSiteFile) {
        for (QWidget *control : {static_cast<QWidget *>(edDescription), static_cast<QWidget *>(edHostName),
                                 static_cast<QWidget *>(edPort), static_cast<QWidget *>(cbSSL),
                                 static_cast<QWidget *>(edContextRoot), static_cast<QWidget *>(edPVXUserName),
                                 static_cast<QWidget *>(edPVXPassword), static_cast<QWidget *>(cbPromptForPassword)})
            control->setEnabled(false);
        lblLQNote->show();
        // The note's height of 16 plus 10 gives 26: the first group moves from 8 to 34 and the
        // form grows from 401 to 427. The shift adds to the current positions, so a form should
        // load such a profile only once.
        const int grown = lblLQNote->height() + 10;
        for (QWidget *control : {static_cast<QWidget *>(gbRemoteHost), static_cast<QWidget *>(gbPVXSecurity),
                                 static_cast<QWidget *>(btnOK), static_cast<QWidget *>(btnCancel),
                                 static_cast<QWidget *>(btnTestConnection)})
            control->move(control->x(), control->y() + grown);
        SetClientSize(width(), height() + grown);
    }
    // setChecked() emits toggled only if the state changes, so the password row is updated here in
    // either case. Enabling its frame does not enable an edit that was disabled by itself above.
    PromptForPasswordClick();
}

void TfrmConfigureXJPVX::StoreProfile(TServerRecord &profile) const
{
    profile.Name = TrimmedEntry(*edDescription);
    profile.Host = TrimmedEntry(*edHostName);
    profile.Port = PortFromText(edPort->text());
    profile.IsSecure = cbSSL->isChecked();
    profile.ContextRoot = TrimmedEntry(*edContextRoot);
    // User name and password are taken as typed, unlike the trimmed fields, since a space at
    // either end may be part of them.
    profile.UserName = edPVXUserName->text();
    profile.Password = edPVXPassword->text();
    profile.PromptForPassword = cbPromptForPassword->isChecked();
    // What was found out under the old settings may not hold for the new host or credentials, so
    // these fields are reset on every store, even if nothing was edited.
    profile.StoredPasswordRejected = false;
    profile.HasSessionPassword = false;
    profile.ProbeDone = false;
    profile.ServerTakesUserNames = false;
}

// Returns the message for the first rule that the description breaks, or an empty string if it may
// be used. done() relies on empty meaning that the dialog can close.
QString TfrmConfigureXJPVX::DescriptionProblem() const
{
    // The name of a site file profile cannot be edited, so an objection to it would leave the user
    // unable to press OK.
    if (m_profile && m_profile->Origin == soSiteFile)
        return QString();
    const QString name = TrimmedEntry(*edDescription);
    if (name.isEmpty())
        return TranslateText(QStringLiteral("You must enter a description for this PVX server."));
    // A backslash separates the levels of a registry path, so a name such as "a\b" would mean a
    // key b below a key a.
    if (name.contains(QLatin1Char('\\')))
        return TranslateText(QStringLiteral("The description of a PVX server cannot contain the character \"\\\"."));
    // The name is a registry key's, written on a line of the store: a
    // pasted line break would cut it.
    if (std::any_of(name.cbegin(), name.cend(), [](QChar ch) { return ch.category() == QChar::Other_Control; }))
        return TranslateText(
            QStringLiteral("The description of a PVX server cannot contain line breaks or other control characters."));
    // Profiles are keyed by name in the registry, where letter case does
    // not count.
    if (const TServerRecordManager *manager = ServerRecordManager()) {
        for (int i = 0; i < manager->Count(); ++i) {
            const std::shared_ptr<TServerRecord> other = manager->GetRecord(i);
            // The profile being edited is recognised by address, not by name. AddRecord has
            // already put its new record in the manager's list, so without this test the record
            // could clash with itself. Changing "Main" to "MAIN" passes, unless another profile is
            // called "main".
            if (other.get() != m_profile && other->Name.compare(name, Qt::CaseInsensitive) == 0)
                return FormatText(TranslateText(QStringLiteral("There is already a PVX server named \"%s\".")),
                                  {other->Name});
        }
    }
    return QString();
}

// QDialog's accept() and reject() both end here, so the check covers each way of confirming.
// Returning without the base call keeps the dialog open with its entries intact; other results,
// such as Cancel, are not checked.
void TfrmConfigureXJPVX::done(int result)
{
    if (result == mrOk) {
        const QString problem = DescriptionProblem();
        if (!problem.isEmpty()) {
            ShowWarningBox(problem);
            edDescription->setFocus();
            return;
        }
    }
    QDialog::done(result);
}

bool TfrmConfigureXJPVX::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edPort && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Keys without text, such as the arrows, and control characters below 32, such as
        // Backspace or Ctrl+V, pass through. Pasted text is therefore not filtered here;
        // PortFromText turns it into 80 if it is not a number.
        if (!text.isEmpty() && text.at(0).unicode() >= 32 &&
            (text.at(0) < QLatin1Char('0') || text.at(0) > QLatin1Char('9'))) {
            MessageBeep();
            // Returning true stops the key from reaching the edit.
            return true;
        }
    }
    return TQVForm<QDialog>::eventFilter(watched, event);
}

// Brings the password row in line with the check box. The text in the edit is not cleared, so
// unchecking the box makes it usable again, and StoreProfile saves it either way.
void TfrmConfigureXJPVX::PromptForPasswordClick()
{
    const bool prompt = cbPromptForPassword->isChecked();
    pnlPasswordDisable->setEnabled(!prompt);
    lblPVXPassword->setEnabled(!prompt);
    QPalette palette = edPVXPassword->palette();
    // Both colours come from the application's palette rather than the edit's own, which this
    // method has already altered, so the normal background can be restored.
    palette.setColor(QPalette::Base, prompt ? QApplication::palette().color(QPalette::Button)
                                            : QApplication::palette().color(QPalette::Base));
    edPVXPassword->setPalette(palette);
}

void TfrmConfigureXJPVX::btnTestConnectionClick()
{
    QString userName = edPVXUserName->text();
    QString password = edPVXPassword->text();
    // The prompt works on local copies, so what is entered there does not appear in the form's
    // edits. Cancelling it ends the test without a message.
    if (cbPromptForPassword->isChecked() && !PromptForPVXPassword(userName, password, this, true, QString()))
        return;
    TServerRecord probe;
    probe.Name = TrimmedEntry(*edDescription);
    probe.Host = TrimmedEntry(*edHostName);
    probe.Port = PortFromText(edPort->text());
    probe.UserName = userName;
    probe.Password = password;
    probe.IsSecure = cbSSL->isChecked();
    probe.ContextRoot = TrimmedEntry(*edContextRoot);
    int status = csUnknown;
    QString errorText;
    bool takesUserNames = false;
    // True means that the server answered, not that the login was accepted; status tells these
    // apart. Any value other than csValid and csInvalid is reported as a server that cannot check
    // credentials.
    if (ProbePVXServer(probe, nullptr, status, errorText, takesUserNames)) {
        const char *message =
            status == csValid ? "Test Connection was successful."
            : status == csInvalid
                ? "The PVX server was successfully contacted, but your security credentials were invalid."
                : "The PVX server was successfully contacted, however the server does not support validating "
                  "security credentials.";
        MessageDlg(TranslateText(QLatin1String(message)), mtCustom, {mbOK});
        return;
    }
    const QString unreachable = TranslateText(QStringLiteral(
        "A connection to the PVX Server could not be established because the webserver was unreachable."));
    const QString noSsl = TranslateText(QStringLiteral("The PVX server could not be contacted using SSL."));
    // These two errors are recognised by their whole translated text and shown as they are. An
    // error worded differently in any way appears below the general heading instead.
    if (errorText == unreachable || errorText == noSsl)
        MessageDlg(errorText, mtCustom, {mbOK});
    else
        MessageDlg(TranslateText(QStringLiteral("The following error occurred while trying to connect to the PVX "
                                                "Server:")) +
                       QStringLiteral("\r\r") + errorText,
                   mtCustom, {mbOK});
}

// Changes the record in memory only, and only after OK. Saving it is left to the caller, as
// AddRecord and EditCurrentRecord do, and after false the caller still has the old values.
bool EditServerProfile(TServerRecord &profile)
{
    const std::unique_ptr<TfrmConfigureXJPVX> form = CreateForm<TfrmConfigureXJPVX>();
    form->LoadProfile(profile);
    if (ExecModal(*form) != mrOk)
        return false;
    form->StoreProfile(profile);
    return true;
}

} // namespace qv
