#pragma once
// The dialogs that pick a server profile, or a profile and one of its data
// sources, in place of those a report's stored query names when they can no
// longer be found. The server dialog also chooses the default server. Both
// add, edit and delete profiles through the server combo box.

#include "FormQVDialogBase.h"

#include <memory>

class QLabel;

namespace qv {

class TBetterWideComboBox;
class TCorbentServerCombo;
struct TServerRecord;

class TfrmAlternatePVXServer : public TfrmQVDialogBase
{
    Q_OBJECT

public:
    explicit TfrmAlternatePVXServer(QWidget *parent = nullptr);

    // Asks for a profile: in configure mode to choose the default server,
    // with the given one selected; otherwise to replace the named one,
    // starting from the default server. True on OK; the name then holds the
    // selected profile (empty when none is).
    static bool Execute(QString &serverName, bool configure);

    QLabel *lblNote = nullptr;
    QLabel *lblServer = nullptr;
    TCorbentServerCombo *dxDBServerCombo = nullptr;
    TDazurBitBtn *btnAddPVX = nullptr;
    TDazurBitBtn *btnEditPVX = nullptr;
    TDazurBitBtn *btnDeletePVX = nullptr;

    // Edit needs a listed profile, Delete one that is not the web editor's.
    virtual void dxDBServerComboChange();

protected:
    void FormCreate() override;
};

class TfrmAlternateDSN : public TfrmAlternatePVXServer
{
    Q_OBJECT

public:
    explicit TfrmAlternateDSN(QWidget *parent = nullptr);

    QLabel *lblDataSource = nullptr;
    TBetterWideComboBox *cbSelectedDataSource = nullptr;
    // The profile whose data sources are listed.
    std::shared_ptr<TServerRecord> Profile;

    // Closes with OK when a data source is chosen, or when the author
    // confirms going on without one.
    void btnOKClick();
    // Lists the selected profile's data sources, sorted, keeping the chosen
    // name selected when the new list has it.
    void dxDBServerComboChange() override;

protected:
    void FormCreate() override;
};

// Asks for a profile and a data source, the named ones selected where the
// profile lists them; the note says why (without one: in place of the named
// data source, which cannot be found). True on OK, with the names chosen and
// the profile of that name (none when there is no such profile).
bool ShowAlternateDatasourceDialog(QString &serverName, QString &dataSourceName,
                                   std::shared_ptr<TServerRecord> &profile, const QString &note = QString());

// Installs the server dialog as the model's server-choice dialog.
void InitialiseAlternateServerDialog();
void FinaliseAlternateServerDialog();

} // namespace qv
