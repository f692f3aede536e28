// Group management: edits, adds, deletions and the new order reach the
// report on OK as one undo group that undoes and redoes exactly; Cancel
// leaves the report as it was.

#include "FormGroupManagement.h"

#include "FormXMLElementEditor.h"
#include "ModelTestUtils.h"
#include "ReportTestSupport.h"
#include "u_ReportBand.h"
#include "u_ReportGroup.h"
#include "u_ReportReader.h"
#include "u_ReportWriter.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>

namespace qv::test {
namespace {

// The fixture loads a sample report, and the tests drive the group dialog on it through Run. They
// judge the outcome by three views of the report: the group order, the band positions and the
// written XML.
class GroupManagementTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // This expects the very report passed in to come back, so a null or another object ends
        // the set-up here.
        ASSERT_EQ(
            OpenReportFile(Document, FixturesFolder() + QStringLiteral("/reports/groups.qvr"), nullptr, Report.get()),
            Report.get());
    }

    // This is the order by index. StackedGroups gives the order by position, and a reordering has
    // to change both.
    QStringList Groups() const
    {
        QStringList names;
        for (int i = 0; i < Report->GroupCount(); ++i)
            names << Report->GetGroup(i)->GetName();
        return names;
    }

    // The groups as their header bands stand on the surface, top first.
    QStringList StackedGroups() const
    {
        // The position comes first in the pair, so the sort goes by Top and falls back to the name
        // when two tops are equal. A group without a header band gets -1 and so sorts ahead of
        // bands at 0 or below.
        std::vector<std::pair<int, QString>> tops;
        for (int i = 0; i < Report->GroupCount(); ++i) {
            const TReportGroup *group = Report->GetGroup(i);
            tops.emplace_back(group->HeaderBand ? group->HeaderBand->Top() : -1, group->GetName());
        }
        std::sort(tops.begin(), tops.end());
        QStringList names;
        for (const auto &top : tops)
            names << top.second;
        return names;
    }

    // The body is written out as text, so comparing two snapshots also catches differences that
    // the group names alone would not show.
    QString Xml() const
    {
        QStringList lines;
        WriteReportBody(lines, Report.get());
        return lines.join(QLatin1Char('\n'));
    }

    // Runs the dialog: `script` works the list, then the dialog answers
    // `answer`. Each element editor it opens gets the next name of
    // EditorNames (an empty one cancels it).
    bool Run(const std::function<void(TfrmGroupManagement &)> &script, int answer, const QString &expression = {},
             bool useExpression = false, const QString &focusItem = {}, int index = -1)
    {
        // One responder serves both dialogs. While the script is still running inside the list's
        // branch, an editor it opens comes back into this same lambda.
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *editor = dynamic_cast<TfrmXMLElementEditor *>(request.Dialog)) {
                // Names are used up in order. Once the list is empty, a further editor gets an
                // empty name and is cancelled.
                const QString name = EditorNames.isEmpty() ? QString() : EditorNames.takeFirst();
                if (name.isEmpty())
                    return mrCancel;
                qobject_cast<QLineEdit *>(editor->ControlFor(QStringLiteral("name")))->setText(name);
                editor->btnOK->click();
                // The editor's own result decides, so a click on OK that does not leave mrOk
                // counts as a cancel.
                return editor->result() == mrOk ? mrOk : mrCancel;
            }
            if (auto *form = dynamic_cast<TfrmGroupManagement *>(request.Dialog)) {
                script(*form);
                return answer;
            }
            return mrCancel;
        });
        // The default arguments bring up the list. DirectModesEditOrAddWithoutTheList passes an
        // expression or an index with a focus item instead.
        return ShowGroupManagement(Report.get(), expression, useExpression, focusItem, index);
    }

    static void Select(TfrmGroupManagement &form, int row)
    {
        form.lvNameValuePairs->setCurrentItem(form.lvNameValuePairs->topLevelItem(row));
    }

    static void MoveToTop(TfrmGroupManagement &form, int row)
    {
        Select(form, row);
        // The row is selected only once, so this relies on the selection staying with it as it
        // climbs. Row 2 takes two clicks, row 0 none.
        for (int i = 0; i < row; ++i)
            form.btnUpClick();
    }

    TXMLDocument Document;
    QStringList EditorNames;
};

TEST_F(GroupManagementTest, CancelRevertsEditsOfMovedGroups)
{
    ASSERT_EQ(Groups(), (QStringList{QStringLiteral("Region"), QStringLiteral("City")}));
    const QString before = Xml();
    EditorNames = {QStringLiteral("City2")};
    EXPECT_FALSE(Run(
        [](TfrmGroupManagement &form) {
            // The move puts City in list row 0 although it opened at index 1, and only then is it
            // renamed to City2. Cancel therefore has to take back a rename whose row no longer
            // matches the opening order.
            MoveToTop(form, 1);
            form.EditSelected();
        },
        mrCancel));
    EXPECT_EQ(Groups(), (QStringList{QStringLiteral("Region"), QStringLiteral("City")}));
    EXPECT_EQ(Xml().toStdString(), before.toStdString());
    EXPECT_EQ(Report->UndoCount(), 0);
    // Recording must be closed again after a cancel, not just left without an entry.
    EXPECT_FALSE(Report->UndoRecording());
}

TEST_F(GroupManagementTest, AddedGroupMovedToTopUndoesAndRedoes)
{
    const QString before = Xml();
    EditorNames = {QStringLiteral("C")};
    EXPECT_TRUE(Run(
        [](TfrmGroupManagement &form) {
            // A failed ASSERT_TRUE returns from this lambda only. Run still answers the dialog and
            // the checks after it still execute.
            ASSERT_TRUE(form.btnAddClick());
            // The new group is expected behind Region and City, in row 2, so two steps up bring it
            // to the front.
            MoveToTop(form, 2);
        },
        mrOk));
    const QStringList confirmed{QStringLiteral("C"), QStringLiteral("Region"), QStringLiteral("City")};
    EXPECT_EQ(Groups(), confirmed);
    const QString after = Xml();
    // This is an ASSERT because front() below needs an entry. The add and the two moves together
    // must give exactly one.
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().front()), QStringLiteral("Modify Group Settings"));
    Report->Undo();
    EXPECT_EQ(Groups(), (QStringList{QStringLiteral("Region"), QStringLiteral("City")}));
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(Xml().toStdString(), before.toStdString());
    Report->Redo();
    EXPECT_EQ(Groups(), confirmed);
    EXPECT_EQ(Xml().toStdString(), after.toStdString());
}

TEST_F(GroupManagementTest, ReorderingIsOneModifyingStepThatUndoesAndRedoes)
{
    const QStringList opening{QStringLiteral("Region"), QStringLiteral("City")};
    const QStringList reordered{QStringLiteral("City"), QStringLiteral("Region")};
    ASSERT_EQ(Groups(), opening);
    // The report has to start unmodified, otherwise the check after Undo would say nothing about
    // the flag being restored.
    ASSERT_FALSE(Report->IsModified());
    const QString before = Xml();
    EXPECT_TRUE(Run([](TfrmGroupManagement &form) { MoveToTop(form, 1); }, mrOk));
    EXPECT_EQ(Groups(), reordered);
    // The header bands must move along with the groups, not just the index order.
    EXPECT_EQ(StackedGroups(), reordered);
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().front()), QStringLiteral("Modify Group Settings"));
    EXPECT_TRUE(Report->IsModified());
    const QString after = Xml();

    Report->Undo();
    EXPECT_EQ(Groups(), opening);
    EXPECT_EQ(StackedGroups(), opening);
    EXPECT_EQ(Xml().toStdString(), before.toStdString());
    // Undoing the only step leads back to the opening state, so the modified flag has to drop as
    // well, and Redo has to raise it again.
    EXPECT_FALSE(Report->IsModified());
    Report->Redo();
    EXPECT_EQ(Groups(), reordered);
    EXPECT_EQ(StackedGroups(), reordered);
    EXPECT_EQ(Xml().toStdString(), after.toStdString());
    EXPECT_TRUE(Report->IsModified());
}

TEST_F(GroupManagementTest, RenameDeleteAndAddUndoExactly)
{
    const QString before = Xml();
    // The first name goes to the edit of City, the second to the added group, so the order must
    // follow the script.
    EditorNames = {QStringLiteral("Town"), QStringLiteral("D")};
    EXPECT_TRUE(Run(
        [](TfrmGroupManagement &form) {
            // The list goes from Region, City to Region, Town by the rename, to Town by the
            // delete, to Town, D by the add, and to D, Town by the move. Deleting row 0 shifts
            // Town up, which is why D is moved from row 1.
            Select(form, 1);
            form.EditSelected();
            Select(form, 0);
            form.btnDeleteClick();
            ASSERT_TRUE(form.btnAddClick());
            MoveToTop(form, 1);
        },
        mrOk));
    EXPECT_EQ(Groups(), (QStringList{QStringLiteral("D"), QStringLiteral("Town")}));
    const TReportGroup *town = Report->GetGroup(1);
    // The renamed group must still have its header band after its neighbour was deleted and it was
    // itself reordered.
    ASSERT_NE(town->HeaderBand, nullptr);
    const QString after = Xml();
    Report->Undo();
    EXPECT_EQ(Groups(), (QStringList{QStringLiteral("Region"), QStringLiteral("City")}));
    EXPECT_EQ(Xml().toStdString(), before.toStdString());
    Report->Redo();
    EXPECT_EQ(Xml().toStdString(), after.toStdString());
}

TEST_F(GroupManagementTest, OkWithoutChangesRecordsNothing)
{
    // The result reports the OK answer, not whether anything changed, so an empty script still
    // returns true.
    EXPECT_TRUE(Run([](TfrmGroupManagement &) {}, mrOk));
    EXPECT_EQ(Report->UndoCount(), 0);
    EXPECT_FALSE(Report->UndoRecording());
}

TEST_F(GroupManagementTest, DirectModesEditOrAddWithoutTheList)
{
    struct Case
    {
        const char *Expression;
        bool UseExpression;
        const char *FocusItem;
        int Index;
        QStringList Result;
    };
    // The first case expects City to be edited, the second a third group to be appended, and the
    // last the group at index 0, Region, to be edited.
    const Case cases[] = {
        {"QUERY.CITY", true, "", -1, {QStringLiteral("Region"), QStringLiteral("Place")}},
        {"query.country", true, "", -1, {QStringLiteral("Region"), QStringLiteral("City"), QStringLiteral("Place")}},
        {"", false, "name", 0, {QStringLiteral("Place"), QStringLiteral("City")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Expression);
        // The framework has already run this once. Calling it again reloads the report, so a case
        // does not start from the groups the previous one left.
        SetUp();
        EditorNames = {QStringLiteral("Place")};
        bool listShown = false;
        // The script runs only if the list dialog opens, so the flag staying false shows that the
        // editor was reached directly.
        EXPECT_TRUE(Run([&](TfrmGroupManagement &) { listShown = true; }, mrOk, QLatin1String(c.Expression),
                        c.UseExpression, QLatin1String(c.FocusItem), c.Index));
        EXPECT_FALSE(listShown);
        EXPECT_EQ(Groups(), c.Result);
        // Only this case creates a group, so only here must the given expression arrive in a new
        // one, at index 2.
        if (QLatin1String(c.Expression) == QLatin1String("query.country")) {
            EXPECT_EQ(Report->GetGroup(2)->GetGroupExpression(), QStringLiteral("query.country"));
        }
    }
}

} // namespace
} // namespace qv::test
