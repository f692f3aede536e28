#pragma once
// The whole program run over the loopback server, whose DBFUNCS requests a
// SQLite database answers, with the store's profile "Loop" on that server as
// the default server; and the steps by which a user builds a query in the
// query builder window: data source nodes opened, tables double-clicked out
// of the tree, fields double-clicked out of a table's box.

#include "DataTree.h"
#include "FormQueryBuilder.h"
#include "PVXTestServer.h"
#include "PopulateTables.h"
#include "ProgramRunTest.h"
#include "SqliteDBFuncs.h"
#include "u_CorePVX.h"
#include "u_QueryBuilderPanel.h"
#include "u_QueryModel.h"
#include "u_Registry.h"
#include "u_TableMapPanel.h"

#include <QListWidget>

namespace qv::test {

class TLoopbackRunTest : public TProgramRunTest
{
protected:
    void SetUp() override
    {
        TProgramRunTest::SetUp();
        server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
        FinalisePopulateTables();
        TRegistry registry(HKEY_CURRENT_USER);
        SaveServerProfile(Profile(QStringLiteral("Loop")), registry);
        SetSetting(siDefaultPVXServer, QStringLiteral("Loop"));
        LoadSaveSettings(1);
    }
    void TearDown() override
    {
        ServerRecordManager()->ClearAll();
        FinalisePopulateTables();
        TProgramRunTest::TearDown();
    }

    // A profile of that name on the loopback server.
    TServerRecord Profile(const QString &name) const
    {
        TServerRecord profile;
        profile.Name = name;
        profile.Host = QStringLiteral("127.0.0.1");
        profile.Port = server.Port();
        profile.Password = QStringLiteral("pw");
        return profile;
    }

    TPVXTestServer server;
    TSqliteDBFuncs db{server};
};

// The node of that text under the parent, waiting for a deferred load.
inline PVirtualNode WaitForNode(TDataTree &tree, PVirtualNode parent, const QString &text)
{
    PVirtualNode found = nullptr;
    (void)QTest::qWaitFor([&] {
        for (found = tree.GetFirstChild(parent); found; found = tree.GetNextSibling(found))
            if (tree.NodeText(found) == text)
                return true;
        return false;
    });
    return found;
}

inline QPoint NodeCentre(TDataTree &tree, PVirtualNode node)
{
    tree.scrollTo(tree.IndexOf(node));
    return tree.GetDisplayRect(node, 0).center();
}

// Selects the node with a click and opens it with the Right key.
inline void OpenNode(TDataTree &tree, PVirtualNode node)
{
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, NodeCentre(tree, node));
    QTest::keyClick(&tree, Qt::Key_Right);
}

inline void DoubleClickNode(TDataTree &tree, PVirtualNode node)
{
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, NodeCentre(tree, node));
}

// Opens the data source and its tables in the tree and double-clicks each
// table into the work area; false when a node never shows.
inline bool AddTables(TfrmQueryBuilder &form, const QString &dataSource, const QStringList &tables)
{
    TDataTree &tree = *form.Tree;
    PVirtualNode source = WaitForNode(tree, tree.GetFirstChild(nullptr), dataSource);
    if (!source)
        return false;
    OpenNode(tree, source);
    PVirtualNode folder = WaitForNode(tree, source, QStringLiteral("Tables"));
    if (!folder)
        return false;
    OpenNode(tree, folder);
    for (const QString &table : tables) {
        PVirtualNode node = WaitForNode(tree, folder, table);
        if (!node)
            return false;
        DoubleClickNode(tree, node);
    }
    return true;
}

// Double-clicks a field of a table's box into the grid.
inline void PickField(TfrmQueryBuilder &form, const QString &table, const QString &field)
{
    TTableMapPanel &area = *form.Panel->WorkAreaPanel();
    TTablePanel *box = area.BoxPanel(form.Model().WorkArea().FindTableBox(table));
    ASSERT_NE(box, nullptr);
    const QList<QListWidgetItem *> items = box->FieldList()->findItems(field, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << field.toStdString();
    QListWidget &list = *box->FieldList();
    list.scrollToItem(items.first());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(items.first()).center());
}

} // namespace qv::test
