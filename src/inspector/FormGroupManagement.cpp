/*
 * Lets the user edit, add, delete and reorder the groups of a report and turns the outcome into
 * one undo step. ShowGroupManagement builds the form, calls Setup to list the groups and open a
 * silent undo group, then runs one edit, one add or the whole list. Attribute edits change the
 * report's groups directly, and their undo text is kept on the list item; additions wait on list
 * items and deletions in m_deleted. The run ends in ApplyConfirmed or RevertCancelled, which also
 * settle who frees the groups the report does not hold.
 */
#include "FormGroupManagement.h"

#include "FormXMLElementEditor.h"
#include "u_Application.h"
#include "u_DTDParser.h"
#include "u_Modal.h"
#include "u_QVReport.h"
#include "u_ReportGroup.h"
#include "u_ReportWriter.h"
#include "u_UndoJournal.h"

#include <QLabel>
#include <QTreeWidget>

namespace qv {

namespace {

// What a list item keeps beside its captions.
enum TGroupItemRole {
    grGroup = Qt::UserRole,
    grPendingText, // the undo records of the attribute edits made here
    grAdded,       // added in this dialog
    grOpeningName, // the name at opening; empty for added groups
};

constexpr int kGroupHelpTopic = 26;

// The element's attribute or child of that name, for the editor's focus.
const void *FocusItemOf(TXMLElement *element, const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    // An attribute wins over a child of the same name. The pointer serves as an identity: the
    // element editor compares it with the item behind each control.
    if (const int attribute = element->IndexOfAttribute(name); attribute >= 0)
        return element->GetAttribute(attribute);
    const int child = element->IndexOfChild(name);
    return child >= 0 ? element->Children[size_t(child)].Element.get() : nullptr;
}

} // namespace

TfrmGroupManagement::TfrmGroupManagement(QWidget *parent) : TfrmQVNameValueBase(parent)
{
    setWindowTitle(QStringLiteral("Group Management"));
    lblNameLabel->setText(QStringLiteral("&Groups"));
    lvNameValuePairs->setColumnWidth(0, 100);
    connect(btnAdd, &QAbstractButton::clicked, this, Guarded(this, [this] { btnAddClick(); }));
    connect(btnDelete, &QAbstractButton::clicked, this, Guarded(this, &TfrmGroupManagement::btnDeleteClick));
    connect(brnHelp, &QAbstractButton::clicked, this,
            Guarded(this, [] { TApplication::HelpContext(kGroupHelpTopic); }));
}

TfrmGroupManagement::~TfrmGroupManagement() = default;

TReportGroup *TfrmGroupManagement::ItemGroup(const QTreeWidgetItem *item)
{
    return item ? static_cast<TReportGroup *>(item->data(0, grGroup).value<void *>()) : nullptr;
}

void TfrmGroupManagement::Setup(TQVReport *report)
{
    m_report = report;
    // Items are appended in report order, so a row's index equals the group's index until the list
    // changes; ShowGroupManagement relies on that for its index argument.
    for (int i = 0; i < report->GroupCount(); ++i) {
        TReportGroup *group = report->GetGroup(i);
        auto *item = new QTreeWidgetItem(lvNameValuePairs, {group->GetName(), group->GetGroupExpression()});
        item->setData(0, grGroup, QVariant::fromValue(static_cast<void *>(group)));
        item->setData(0, grAdded, false);
        // Kept apart from the caption, which follows a rename, so ApplyConfirmed can still match
        // the item with m_openingNames.
        item->setData(0, grOpeningName, group->GetName());
        m_openingNames << group->GetName();
    }
    UpdateButtons();
    report->BeginUndoGroup(QStringLiteral("Modify Group Settings"), true);
}

bool TfrmGroupManagement::btnAddClick()
{
    auto group = std::make_unique<TReportGroup>();
    if (!m_pendingExpression.isEmpty()) {
        group->SetGroupExpression(m_pendingExpression);
        m_pendingExpression.clear();
    }
    // Index -1 because the group has no place in the report yet. With emAdd the editor writes no
    // records; ApplyConfirmed records the whole group later. After a cancel the unique_ptr frees
    // the group.
    const bool added = EditReportElement(rkGroup, -1, group->Element(), nullptr, m_report, emAdd);
    if (added) {
        auto *item = new QTreeWidgetItem(lvNameValuePairs, {group->GetName(), group->GetGroupExpression()});
        // From here on the list item carries the raw pointer. ApplyConfirmed gives the group to
        // the report; after a cancel or a deletion in the dialog it has to be freed.
        item->setData(0, grGroup, QVariant::fromValue(static_cast<void *>(group.release())));
        item->setData(0, grAdded, true);
        lvNameValuePairs->setCurrentItem(item);
    }
    UpdateButtons();
    return added;
}

bool TfrmGroupManagement::EditSelected()
{
    QTreeWidgetItem *item = lvNameValuePairs->currentItem();
    TReportGroup *group = ItemGroup(item);
    if (!group)
        return false;
    // The result is dropped: this take clears out earlier text, so the one after the edit holds
    // just this edit's records.
    m_report->TakeUndoText();
    // Records name the group by its place in the report, which the list's
    // order may no longer be; added groups have none and record nothing.
    if (!EditReportElement(rkGroup, m_report->IndexOfGroup(group), group->Element(),
                           FocusItemOf(group->Element(), m_focusItem), m_report, emEdit))
        return false;
    item->setText(0, group->GetName());
    item->setText(1, group->GetGroupExpression());
    // A group edited twice keeps both texts, oldest first, which a backwards replay needs to
    // return to the opening values.
    item->setData(0, grPendingText, QString(item->data(0, grPendingText).toString() + m_report->TakeUndoText()));
    return true;
}

void TfrmGroupManagement::btnDeleteClick()
{
    QTreeWidgetItem *item = lvNameValuePairs->currentItem();
    if (!item)
        return;
    // Text and pointer are read before the item goes, since they live in it. A group from the
    // report stays in the report until ApplyConfirmed, so a cancel need not put it back.
    m_deleted.push_back({item->data(0, grPendingText).toString(), ItemGroup(item)});
    delete item;
    UpdateButtons();
}

void TfrmGroupManagement::ReplayBackwards(const QString &pendingText)
{
    if (pendingText.isEmpty())
        return;
    // The replay visits the children of one root element.
    ApplyUndoGroup(
        m_report, QStringLiteral("<object type=\"%s\" name=\"%s\">") + pendingText + QStringLiteral("</object>"), true);
}

void TfrmGroupManagement::FreeIfNotInReport(TReportGroup *group)
{
    if (m_report->IndexOfGroup(group) < 0)
        delete group;
}

void TfrmGroupManagement::ApplyConfirmed()
{
    // The silent group goes first: a group opened inside it would only
    // raise the depth and be cancelled with it.
    m_report->CancelUndoGroup();
    m_report->BeginUndoGroup(QStringLiteral("Modify Group Settings"));
    try {
        // 1. The attribute edits of the surviving groups, at the places
        // they had at opening, which are still theirs.
        for (int i = 0; i < lvNameValuePairs->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = lvNameValuePairs->topLevelItem(i);
            if (!item->data(0, grAdded).toBool())
                m_report->AppendUndoText(item->data(0, grPendingText).toString());
        }
        // 2. The deletions, at their places when deleted.
        for (const TDeleted &deleted : m_deleted) {
            // Looked up afresh, because earlier deletions shift the places: with A, B, C and both
            // A and C deleted, A is recorded at 0 and then C at 1, not 2.
            const int index = m_report->IndexOfGroup(deleted.Group);
            if (index < 0) {
                // Added and deleted within this dialog: the report never held it, so it is freed
                // without a record.
                delete deleted.Group;
                continue;
            }
            // The group goes back to its opening attributes before the deletion is recorded, so
            // the record carries its opening name. Suspending keeps the replay itself out of the
            // undo text.
            m_report->SuspendUndo(true);
            try {
                ReplayBackwards(deleted.PendingText);
            } catch (...) {
                m_report->SuspendUndo(false);
                throw;
            }
            m_report->SuspendUndo(false);
            m_report->AppendUndoText(QStringLiteral("<delete type=\"Group\" name=\"%1\" band=\"%2\">")
                                         .arg(deleted.Group->GetName().toHtmlEscaped())
                                         .arg(index));
            m_report->DeleteGroup(index);
            m_report->AppendUndoText(QStringLiteral("</delete>"));
        }
        m_deleted.clear();

        // 3. The order of the surviving groups, by their current names.
        std::vector<std::unique_ptr<TReportGroup>> taken = m_report->ClearGroups(false);
        // Without the release, taken would free the groups at the end of the block while the list
        // still points to them.
        for (auto &group : taken)
            static_cast<void>(group.release()); // the list items hold them now
        QStringList newOrder;
        QStringList oldOrder;
        std::vector<std::pair<int, TReportGroup *>> added;
        for (int i = 0; i < lvNameValuePairs->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lvNameValuePairs->topLevelItem(i);
            TReportGroup *group = ItemGroup(item);
            // Additions enter the report here too, in list order, so a row number is now also the
            // group's index; the add records below use it as the band.
            m_report->AddGroup(group, false);
            if (item->data(0, grAdded).toBool())
                added.emplace_back(i, group);
            else
                newOrder << group->GetName();
        }
        // Builds the opening order with current names, so both lists hold the same names. Opened
        // as A, B, C, with B deleted, A renamed to X and C moved to the front, newOrder is C, X
        // and oldOrder is X, C.
        for (const QString &opening : m_openingNames)
            for (int i = 0; i < lvNameValuePairs->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = lvNameValuePairs->topLevelItem(i);
                if (!item->data(0, grAdded).toBool() && item->data(0, grOpeningName).toString() == opening)
                    oldOrder << ItemGroup(item)->GetName();
            }
        WriteGroupOrderRecord(m_report, oldOrder, newOrder);

        // 4. The additions at their final places, ascending.
        for (const auto &[position, group] : added)
            m_report->AppendUndoText(QStringLiteral("<add type=\"Group\" name=\"%1\" band=\"%2\">")
                                         .arg(group->GetName().toHtmlEscaped())
                                         .arg(position) +
                                     GetGroupXml(group) + QStringLiteral("</add>"));

        m_report->RestackBands();
        for (int i = 0; i < m_report->GroupCount(); ++i)
            m_report->GetGroup(i)->SetName(m_report->GetGroup(i)->GetName());
    } catch (...) {
        // Ended, not cancelled, so what was recorded before the error can still be undone.
        m_report->EndUndoGroup();
        m_report->update();
        throw;
    }
    m_report->EndUndoGroup();
    m_report->update();
}

void TfrmGroupManagement::RevertCancelled()
{
    m_report->IncUndoDepth();
    m_report->SuspendUndo(true);
    try {
        for (int i = 0; i < lvNameValuePairs->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = lvNameValuePairs->topLevelItem(i);
            if (item->data(0, grAdded).toBool())
                FreeIfNotInReport(ItemGroup(item));
            else
                ReplayBackwards(item->data(0, grPendingText).toString());
        }
        for (const TDeleted &deleted : m_deleted) {
            // Not in the report means added here and then deleted, so the group has to be freed.
            // Otherwise the deletion was merely queued, and reverting the edits is enough.
            if (m_report->IndexOfGroup(deleted.Group) < 0)
                delete deleted.Group;
            else
                ReplayBackwards(deleted.PendingText);
        }
    } catch (...) {
        m_deleted.clear();
        m_report->SuspendUndo(false);
        m_report->DecUndoDepth();
        throw;
    }
    m_deleted.clear();
    m_report->SuspendUndo(false);
    m_report->DecUndoDepth();
}

bool ShowGroupManagement(TQVReport *report, const QString &expression, bool useExpression, const QString &focusItem,
                         int index)
{
    if (!report)
        return false;
    const std::unique_ptr<TfrmGroupManagement> form = CreateForm<TfrmGroupManagement>(MainWindow());
    form->Setup(report);
    bool confirmed = false;
    try {
        if (useExpression && !expression.isEmpty()) {
            QTreeWidgetItem *found = nullptr;
            for (int i = 0; i < form->lvNameValuePairs->topLevelItemCount() && !found; ++i)
                if (form->lvNameValuePairs->topLevelItem(i)->text(1).compare(expression, Qt::CaseInsensitive) == 0)
                    found = form->lvNameValuePairs->topLevelItem(i);
            if (found) {
                form->lvNameValuePairs->setCurrentItem(found);
                confirmed = form->EditSelected();
            } else {
                form->SetPendingExpression(expression);
                confirmed = form->btnAddClick();
            }
        } else if (index >= 0 && !focusItem.isEmpty()) {
            // An index past the end gives a null item; EditSelected then returns false, and the
            // call ends like a cancel.
            form->lvNameValuePairs->setCurrentItem(form->lvNameValuePairs->topLevelItem(index));
            form->SetFocusItem(focusItem);
            confirmed = form->EditSelected();
        } else {
            confirmed = ExecModal(*form, form->windowTitle()) == mrOk;
        }
        if (confirmed)
            form->ApplyConfirmed();
        else {
            form->RevertCancelled();
            report->CancelUndoGroup();
        }
    } catch (...) {
        // When confirmed, ApplyConfirmed has already cancelled the silent group and closed its
        // own, so another cancel would unbalance the undo groups.
        if (!confirmed)
            report->CancelUndoGroup();
        throw;
    }
    return confirmed;
}

} // namespace qv
