/*
 * Asks the user for a replacement PVX server and, in the derived form, for one of its data sources
 * too. Execute and ShowAlternateDatasourceDialog each create a form, set its note, run it modally
 * and write the choice back to the caller's arguments only on OK. dxDBServerComboChange brings the
 * controls in line with the chosen server, and the derived form's version also lists that server's
 * data sources. It is called directly as well as on the combo's signal, so the controls are right
 * from the start.
 */
#include "FormAlternatePVXServer.h"

#include "CorbentServerCombo.h"
#include "OKDialog.h"
#include "TextUtils.h"
#include "u_Application.h"
#include "u_BetterWideComboBox.h"
#include "u_CorePVX.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_PVX_DBFuncs.h"
#include "u_QueryBuilderServices.h"
#include "u_Settings.h"
#include "u_Text.h"

#include <QFrame>
#include <QLabel>

namespace qv {

TfrmAlternatePVXServer::TfrmAlternatePVXServer(QWidget *parent) : TfrmQVDialogBase(parent)
{
    setObjectName(QStringLiteral("frmAlternatePVXServer"));
    setWindowTitle(QStringLiteral("Alternate PVX Server"));
    SetDialogBorder(true);
    SetClientSize(339, 157);
    pnlDialog->setGeometry(8, 8, 323, 105);

    lblNote = Named(new QLabel(pnlDialog), "lblNote");
    lblNote->setWordWrap(true);
    lblNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblNote->setGeometry(8, 8, 305, 49);

    lblServer = Named(new QLabel(QStringLiteral("PVX Server:"), pnlDialog), "lblServer");
    lblServer->setGeometry(8, 68, 76, 16);
    dxDBServerCombo = Named(new TCorbentServerCombo(pnlDialog), "dxDBServerCombo");
    dxDBServerCombo->SetServerTypes(TServerTypes(stPVX) | stFTP);
    dxDBServerCombo->setToolTip(QStringLiteral(
        "The preferred PVX server to use for server operation like the Query Builder and to preview charts."));
    dxDBServerCombo->setGeometry(88, 64, 161, 22);
    lblServer->setBuddy(dxDBServerCombo);

    // The buttons stand in one row with the combo, 22 wide and 23 apart, so the last one ends at
    // 298 + 22 = 320, inside the panel's 323.
    const auto addButton = [this](const char *name, const char *glyph, const char *hint, int left) {
        auto *button = Named(new TDazurBitBtn(QString::fromLatin1(glyph), pnlDialog), name);
        button->setToolTip(QString::fromLatin1(hint));
        button->setGeometry(left, 64, 22, 22);
        return button;
    };
    btnAddPVX = addButton("btnAddPVX", "+", "Add an PVX server mapping.", 252);
    btnEditPVX = addButton("btnEditPVX", "...", "Edit the currently selected PVX server mapping.", 275);
    btnDeletePVX = addButton("btnDeletePVX", "x", "Delete the currently selected PVX server mapping.", 298);

    connect(dxDBServerCombo, &TCorbentServerCombo::ServerChanged, this,
            Guarded(this, [this] { dxDBServerComboChange(); }));
    // The combo carries out add, edit and delete itself; the form only decides when the buttons
    // are enabled.
    connect(btnAddPVX, &QPushButton::clicked, dxDBServerCombo,
            Guarded(dxDBServerCombo, &TCorbentServerCombo::AddRecord));
    connect(btnEditPVX, &QPushButton::clicked, dxDBServerCombo,
            Guarded(dxDBServerCombo, &TCorbentServerCombo::EditCurrentRecord));
    connect(btnDeletePVX, &QPushButton::clicked, dxDBServerCombo,
            Guarded(dxDBServerCombo, &TCorbentServerCombo::DeleteCurrentRecord));
}

void TfrmAlternatePVXServer::FormCreate()
{
    dxDBServerCombo->SetCurrentServer(GetSetting(siDefaultPVXServer).toString());
    // Called directly, so that the buttons match whether or not SetCurrentServer raised
    // ServerChanged.
    dxDBServerComboChange();
    // Uses the panel's left margin on both sides: 8 * 2 + 323 gives the 339 set in the
    // constructor.
    resize(pnlDialog->x() * 2 + pnlDialog->width(), height());
}

// Editing needs a real record, so an empty choice, the list's add item or an unknown name disables
// both buttons. A record whose Origin is soSiteFile can be edited but not deleted. The lookup
// fills record, which is read only when listed is true.
void TfrmAlternatePVXServer::dxDBServerComboChange()
{
    const QString name = dxDBServerCombo->CurrentServer();
    std::shared_ptr<TServerRecord> record;
    const bool listed = !name.isEmpty() && name != TCorbentServerCombo::AddItemText() && FindServerByName(name, record);
    btnEditPVX->setEnabled(listed);
    btnDeletePVX->setEnabled(listed && record->Origin != soSiteFile);
}

// With configure set, serverName is the starting choice. Otherwise it only names the missing
// server in the note, and the combo stays as the form was created.
bool TfrmAlternatePVXServer::Execute(QString &serverName, bool configure)
{
    const std::unique_ptr<TfrmAlternatePVXServer> form = CreateForm<TfrmAlternatePVXServer>(MainWindow());
    if (configure) {
        form->setWindowTitle(TranslateText(QStringLiteral("Configure PVX Servers")));
        form->lblNote->setText(
            TranslateText(QStringLiteral("Select your default PVX Server below.  This will be used with the Charting "
                                         "Wizard and as the default connection for the SQL Query Builder.")));
        form->dxDBServerCombo->SetCurrentServer(serverName);
        form->dxDBServerComboChange();
    } else {
        form->lblNote->setText(
            FormatText(TranslateText(QStringLiteral("The PVX Server that was originally used with this report (%s) "
                                                    "cannot be found.  Please select a different server to use in "
                                                    "its place.")),
                       {serverName}));
    }
    if (ExecModal(*form, form->lblNote->text()) != mrOk)
        return false;
    serverName = form->dxDBServerCombo->CurrentServer();
    return true;
}

TfrmAlternateDSN::TfrmAlternateDSN(QWidget *parent) : TfrmAlternatePVXServer(parent)
{
    setObjectName(QStringLiteral("frmAlternateDSN"));
    setWindowTitle(QStringLiteral("Alternate Datasource"));
    // Form and panel grow to take a second row, which ends at 100 + 22 = 122, inside the panel's
    // 133.
    SetClientSize(width(), 191);
    pnlDialog->resize(pnlDialog->width(), 133);

    lblDataSource = Named(new QLabel(QStringLiteral("Datasource:"), pnlDialog), "lblDataSource");
    lblDataSource->setGeometry(8, 104, 76, 16);
    cbSelectedDataSource = Named(new TBetterWideComboBox(pnlDialog), "cbSelectedDataSource");
    cbSelectedDataSource->setGeometry(88, 100, 161, 22);
    lblDataSource->setBuddy(cbSelectedDataSource);

    // Keeps the button from closing the form by itself; btnOKClick decides and calls done.
    btnOK->SetModalResult(mrNone);
    connect(btnOK, &QPushButton::clicked, this, Guarded(this, &TfrmAlternateDSN::btnOKClick));
}

void TfrmAlternateDSN::FormCreate()
{
    TfrmAlternatePVXServer::FormCreate();
    const int bottom = cbSelectedDataSource->y() + cbSelectedDataSource->height();
    // With the constructor's sizes the bottom is 122, below 133 + 10, so the form keeps its
    // height. It grows only when the combo has ended up lower or taller than that.
    if (bottom > pnlDialog->height() + 10)
        resize(width(), height() + bottom + 10);
}

void TfrmAlternateDSN::dxDBServerComboChange()
{
    TfrmAlternatePVXServer::dxDBServerComboChange();
    // Read before the list is cleared, so a data source that the new server also has stays chosen.
    // If "Sales" was selected and is listed again, it is found by an exact match with case; if
    // not, findText gives -1 and nothing is selected.
    const QString remembered = cbSelectedDataSource->currentText();
    cbSelectedDataSource->clear();
    // Reset before the lookup, so the record of the previous server is not kept when no server is
    // chosen.
    Profile.reset();
    // Names are looked up as they stand: a profile named in any script
    // lists its data sources.
    const QString name = dxDBServerCombo->CurrentServer();
    if (name.isEmpty() || !FindServerByName(name, Profile))
        return;
    QStringList names;
    QString errorText;
    try {
        GetDataSourceNames(*Profile, nullptr, names, errorText);
    } catch (const EPVXLogonCancelled &) {
        // A cancelled logon is the user's own choice, so the list stays empty and no message
        // appears.
        return;
    }
    // "0:" is a server without data sources.
    if (!errorText.isEmpty() && errorText != QLatin1String("0:")) {
        MessageDlg(FormatText(TranslateText(QStringLiteral("An error occurred accessing PVX server : %s")),
                              {ErrorPageToPlainText(errorText)}),
                   mtError, {mbOK});
        return;
    }
    names.sort();
    cbSelectedDataSource->addItems(names);
    cbSelectedDataSource->setCurrentIndex(
        remembered.isEmpty() ? -1
                             : cbSelectedDataSource->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// An empty choice is accepted once the user confirms the warning, so a caller can get an empty
// data source name back. Any other answer leaves the form open.
void TfrmAlternateDSN::btnOKClick()
{
    if (!cbSelectedDataSource->currentText().isEmpty() ||
        MessageDlg(TranslateText(QStringLiteral("You have not selected a datasource.  This will cause the query "
                                                "builder to not load the stored table information correctly.\\n\\n"
                                                "Are you sure you want to continue?")),
                   mtWarning, {mbYes, mbNo}) == mrYes)
        done(mrOk);
}

// A cancelled dialog leaves all three reference arguments as they were. An empty note is replaced
// by a standard text that names the missing data source.
bool ShowAlternateDatasourceDialog(QString &serverName, QString &dataSourceName,
                                   std::shared_ptr<TServerRecord> &profile, const QString &note)
{
    const std::unique_ptr<TfrmAlternateDSN> form = CreateForm<TfrmAlternateDSN>(MainWindow());
    form->lblNote->setText(
        !note.isEmpty()
            ? note
            : FormatText(TranslateText(QStringLiteral("The Datasource that was originally used with this report (%s) "
                                                      "cannot be found.  Please select a different datasource to use "
                                                      "in its place.")),
                         {dataSourceName}));
    form->dxDBServerCombo->SetCurrentServer(serverName);
    // The named data source stays chosen when the profile lists it.
    form->cbSelectedDataSource->clear();
    // Put in as the only item so that dxDBServerComboChange reads it as the remembered text. This
    // has to come after SetCurrentServer, whose change signal may refill the list, and before the
    // direct call below.
    form->cbSelectedDataSource->addItem(dataSourceName);
    form->cbSelectedDataSource->setCurrentIndex(0);
    form->dxDBServerComboChange();
    if (ExecModal(*form, form->lblNote->text()) != mrOk)
        return false;
    serverName = form->dxDBServerCombo->CurrentServer();
    dataSourceName = form->cbSelectedDataSource->currentText();
    // Reset first, so that without a manager the caller gets a null profile and not the one it
    // passed in.
    profile.reset();
    if (TServerRecordManager *manager = ServerRecordManager())
        profile = manager->FindRecord(serverName);
    return true;
}

// Has to run before other code asks for the dialog through the registered function.
void InitialiseAlternateServerDialog()
{
    SetShowAlternateServerDialog(&TfrmAlternatePVXServer::Execute);
}

// Registers an empty function in place of Execute, so that no later call reaches the form that
// way.
void FinaliseAlternateServerDialog()
{
    SetShowAlternateServerDialog({});
}

} // namespace qv
