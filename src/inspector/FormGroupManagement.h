#pragma once
// "Group Management": a report's groups with their expressions. Attribute
// edits go through the element editor and reach the report at once; adds,
// deletions and the new order wait for OK. OK records everything as one
// undo group "Modify Group Settings"; Cancel reverts the attribute edits.

#include "FormQVNameValueBase.h"

#include <QStringList>

#include <vector>

class QTreeWidgetItem;

namespace qv {

class TQVReport;
class TReportGroup;

class TfrmGroupManagement : public TfrmQVNameValueBase
{
    Q_OBJECT

public:
    explicit TfrmGroupManagement(QWidget *parent = nullptr);
    ~TfrmGroupManagement() override;

    // Lists the report's groups and opens the silent undo group the element
    // editor's records collect in.
    void Setup(TQVReport *report);

    // Adds a group through the element editor (starting from the pending
    // expression, when there is one); true when it was confirmed.
    bool btnAddClick();
    // Edits the selected group's attributes; true when confirmed.
    bool EditSelected();
    void btnEditClick() override { EditSelected(); }
    void btnDeleteClick();

    // The report's groups take the list: deletions, order and additions,
    // recorded as one undo group.
    void ApplyConfirmed();
    // Reverts the attribute edits and frees the groups added here.
    void RevertCancelled();

    void SetPendingExpression(const QString &expression) { m_pendingExpression = expression; }
    void SetFocusItem(const QString &itemName) { m_focusItem = itemName; }

    static TReportGroup *ItemGroup(const QTreeWidgetItem *item);

private:
    struct TDeleted
    {
        QString PendingText;
        TReportGroup *Group;
    };

    void ReplayBackwards(const QString &pendingText);
    void FreeIfNotInReport(TReportGroup *group);

    TQVReport *m_report = nullptr;
    std::vector<TDeleted> m_deleted;
    QString m_focusItem;
    QString m_pendingExpression;
    QStringList m_openingNames;
};

// Opens the dialog on the report: with useExpression and an expression,
// edits the group of that expression (or adds one for it) without the list;
// with an index and a focus item, edits that group; else shows the list.
// True when the changes were confirmed.
bool ShowGroupManagement(TQVReport *report, const QString &expression, bool useExpression, const QString &focusItem,
                         int index);

} // namespace qv
