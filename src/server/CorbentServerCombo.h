#pragma once
// The server combo box: the profiles of the chosen types, each with a server
// icon, and an item "Add PVX Server..." at the end that adds a profile.

#include "u_BetterWideComboBox.h"
#include "u_PVX_Types.h"

namespace qv {

class TCorbentServerCombo : public TBetterWideComboBox
{
    Q_OBJECT

public:
    explicit TCorbentServerCombo(QWidget *parent = nullptr);

    // The text of the add item that every list ends with.
    static QString AddItemText();

    // The selected item's text, empty when none. Writing reloads the items
    // and selects the first one equal to the value, ignoring case.
    QString CurrentServer() const;
    void SetCurrentServer(const QString &name);

    // The profile types listed; writing reloads the items.
    TServerTypes ServerTypes() const { return m_serverTypes; }
    void SetServerTypes(TServerTypes types);

    // The caption of the add item; writing does not reload the items.
    QString AddServerCaption() const { return m_addServerCaption; }
    void SetAddServerCaption(const QString &caption) { m_addServerCaption = caption; }

    // Reloads the items and keeps the selected one when it is still there.
    void RefreshItems();

    // Each true when the profile list changed; ServerChanged was emitted.
    bool AddRecord();
    bool EditCurrentRecord();
    bool DeleteCurrentRecord();

    // Reloads the items before the list opens.
    void showPopup() override;

Q_SIGNALS:
    // The user chose a profile (or none), or one of the three methods above
    // changed the list. Never by RefreshItems or SetCurrentServer.
    void ServerChanged();
    // The user clicked a profile (not the add item).
    void ServerClicked();

private:
    void ItemActivated(int index);
    void Settle();

    TServerTypes m_serverTypes = TServerTypes(stPVX) | stFTP;
    QString m_addServerCaption;
    QString m_settledText; // the selection before the user's last choice
};

} // namespace qv
