// The data source tree on the loopback server: what one expansion loads,
// how columns read, how failures show, and that a table opens only when its
// button is released.

#include "DataTree.h"
#include "QueryWidgetsFixture.h"
#include "ServerFixture.h"
#include "u_CommaText.h"

#include <QMenu>

using namespace qv;
using namespace qv::test;

namespace {

// Builds one entry of a TABLEINFO reply. The owner may be empty, and the tree then shows the bare
// name: "Orders", but "dbo.Items" for an owner dbo.
QString TableEntry(const char *owner, const char *name, const char *type)
{
    return JoinCommaText({QString(), QLatin1String(owner), QLatin1String(name), QLatin1String(type)});
}

// Builds one entry of a COLUMNINFO reply. The order of the fields matters, as the tree reads them
// by position; only the four passed in vary between the cases, the rest are fixed filler.
QString ColumnInfo(const char *name, const char *type, const char *size, const char *nullable)
{
    return JoinCommaText({QString(), QStringLiteral("dbo"), QStringLiteral("T"), QLatin1String(name),
                          QStringLiteral("12"), QLatin1String(type), QLatin1String(size), QStringLiteral("0"),
                          QStringLiteral("0"), QStringLiteral("10"), QLatin1String(nullable)});
}

// Gives each test a tree shown on screen and a profile for the loopback server with one data
// source, "Sample". The tree is not connected yet: a test first sets its overrides and then calls
// SetServer.
class DataTreeTest : public LoopbackServerTest
{
protected:
    DataTreeTest()
    {
        db.AddDataSource(QStringLiteral("Sample"));
        profile = AddProfile(QStringLiteral("Loop"));
        tree.resize(300, 500);
        tree.show();
    }
    // ShowSystemTables outlives the fixture. Resetting it in the destructor also covers a test
    // that an ASSERT ended early, so the next one starts with system tables hidden.
    ~DataTreeTest() override { ShowSystemTables = false; }

    // The node reached by the texts from the root, or none.
    PVirtualNode Find(const QStringList &path)
    {
        // The path starts below the first top level node, the server's own row, so its caption is
        // not part of the path and an empty path gives that row. Nothing is expanded here: only
        // nodes already in the tree can be found.
        PVirtualNode node = tree.GetFirstChild(nullptr);
        for (const QString &text : path) {
            PVirtualNode child = tree.GetFirstChild(node);
            while (child && tree.NodeText(child) != text)
                child = tree.GetNextSibling(child);
            if (!child)
                return nullptr;
            node = child;
        }
        return node;
    }
    // Lists direct children only. A null parent means the top level, so a path that Find cannot
    // follow yields the server's caption and not an empty list.
    QStringList Texts(PVirtualNode parent)
    {
        QStringList texts;
        for (PVirtualNode child = tree.GetFirstChild(parent); child; child = tree.GetNextSibling(child))
            texts << tree.NodeText(child);
        return texts;
    }
    // Counts the DBFUNCS requests whose field 1 is the given command; each comparison adds 0 or 1.
    // Tests use the count to tell a load from the server from one out of the cache.
    int Requests(const char *command)
    {
        int count = 0;
        for (const TPVXTestRequest &request : server.Requests(QStringLiteral("DBFUNCS")))
            count += request.Fields.value(1) == QLatin1String(command);
        return count;
    }
    // Expands the node with its parents, as clicks would.
    void Expand(PVirtualNode node)
    {
        // The node must exist, as its Parent is read at once. Its ancestors are opened too, so the
        // row is really on screen and has a place for later mouse events.
        for (PVirtualNode parent = node->Parent; parent; parent = parent->Parent)
            tree.SetExpanded(parent, true);
        tree.SetExpanded(node, true);
        // Lets pending events run, so that callers see the finished state of the tree.
        RunEvents();
    }
    // Replaces the server's table list with one that has an entry for every category, with and
    // without an owner. It must be set before the first expansion asks for the tables.
    void CannedTables()
    {
        db.SetOverride(
            QStringLiteral("TABLEINFO"),
            TPVXTestReply::Entries({TableEntry("", "Orders", "TABLE"), TableEntry("dbo", "Items", "TABLE"),
                                    TableEntry("", "BigOrders", "VIEW"), TableEntry("dbo", "Ords", "SYNONYM"),
                                    TableEntry("SYS", "Catalog", "SYSTEM TABLE")}));
    }

    std::shared_ptr<TServerRecord> profile;
    TDataTree tree;
};

TEST_F(DataTreeTest, ExpandingViewsFillsEveryCategoryWithOneRequest)
{
    CannedTables();
    ASSERT_TRUE(tree.SetServer(profile));
    EXPECT_EQ(Texts(nullptr), QStringList{QStringLiteral("System Data Sources on Loop")});
    EXPECT_EQ(Texts(Find({QStringLiteral("Sample")})),
              QStringList({QStringLiteral("Tables"), QStringLiteral("Views"), QStringLiteral("Synonyms")}));
    // Only Views is expanded, yet Tables and Synonyms must be filled from the same reply.
    Expand(Find({QStringLiteral("Sample"), QStringLiteral("Views")}));
    EXPECT_EQ(Requests("TABLEINFO"), 1);
    const PVirtualNode tables = Find({QStringLiteral("Sample"), QStringLiteral("Tables")});
    EXPECT_EQ(Texts(tables), QStringList({QStringLiteral("Orders"), QStringLiteral("dbo.Items")}));
    // A table whose columns are not loaded holds one placeholder child, which gives it a button to
    // expand. The first expansion replaces it with the columns.
    EXPECT_EQ(Texts(tree.GetFirstChild(tables)), QStringList{QStringLiteral("Retrieving Fields ...")});
    EXPECT_EQ(Texts(Find({QStringLiteral("Sample"), QStringLiteral("Views")})),
              QStringList{QStringLiteral("BigOrders")});
    EXPECT_EQ(Texts(Find({QStringLiteral("Sample"), QStringLiteral("Synonyms")})),
              QStringList{QStringLiteral("dbo.Ords")});
    // The open folder belongs to the expanded state; a synonym has no image of its own and takes
    // the one for views.
    EXPECT_EQ(tree.NodeImage(Find({QStringLiteral("Sample"), QStringLiteral("Views")})), diFolderOpen);
    EXPECT_EQ(tree.NodeImage(Find({QStringLiteral("Sample"), QStringLiteral("Synonyms"), QStringLiteral("dbo.Ords")})),
              diView);

    // Collapsing and expanding again comes from the cache; a refresh asks
    // anew and keeps the synonyms.
    tree.SetExpanded(Find({QStringLiteral("Sample"), QStringLiteral("Views")}), false);
    Expand(Find({QStringLiteral("Sample"), QStringLiteral("Views")}));
    EXPECT_EQ(Requests("TABLEINFO"), 1);
    tree.RefreshNode(Find({QStringLiteral("Sample")}));
    EXPECT_EQ(Requests("TABLEINFO"), 2);
    EXPECT_EQ(Texts(Find({QStringLiteral("Sample"), QStringLiteral("Synonyms")})),
              QStringList{QStringLiteral("dbo.Ords")});
}

TEST_F(DataTreeTest, SystemTablesShowOnlyWhenAskedFor)
{
    CannedTables();
    for (const bool show : {false, true}) {
        ShowSystemTables = show;
        // The second pass loads the same tables as the first and must again count exactly one
        // request, so each pass starts with this call and an empty request log.
        FinalisePopulateTables();
        server.ClearRequests();
        ASSERT_TRUE(tree.SetServer(profile));
        // Listing the data sources asks for no tables.
        EXPECT_EQ(Requests("TABLEINFO"), 0);
        Expand(Find({QStringLiteral("Sample"), QStringLiteral("Tables")}));
        EXPECT_EQ(Requests("TABLEINFO"), 1);
        const PVirtualNode system = Find({QStringLiteral("Sample"), QStringLiteral("System Tables")});
        // The category itself must be missing when system tables are off, not merely be empty.
        ASSERT_EQ(system != nullptr, show);
        if (show) {
            EXPECT_EQ(Texts(system), QStringList{QStringLiteral("SYS.Catalog")});
        } else {
            // Walks the whole tree and not just one category, so a system table filed under Tables
            // or Views by mistake would show.
            for (PVirtualNode node = tree.GetFirst(); node; node = tree.GetNext(node))
                EXPECT_NE(tree.NodeText(node), QStringLiteral("SYS.Catalog"));
        }
    }
}

TEST_F(DataTreeTest, AnEmptyCategoryLosesItsPlaceholder)
{
    ASSERT_TRUE(tree.SetServer(profile));
    // The server's own table list is used here and holds no synonyms. Expanding Tables fills
    // Synonyms too, which must then end up without any child.
    Expand(Find({QStringLiteral("Sample"), QStringLiteral("Tables")}));
    EXPECT_EQ(Texts(Find({QStringLiteral("Sample"), QStringLiteral("Synonyms")})), QStringList());
    EXPECT_TRUE(Texts(Find({QStringLiteral("Sample"), QStringLiteral("Tables")})).contains(QStringLiteral("Orders")));
}

// The first four members go into the reply through ColumnInfo; Text and Image are what the tree
// must make of them.
struct TColumnCase
{
    const char *Name;
    const char *Type;
    const char *Size;
    const char *Nullable;
    const char *Text;
    TDataTreeImage Image;
};

TEST_F(DataTreeTest, ColumnsShowTypeSizeAndRequiredWithTheImageOfTheirType)
{
    // A size of "0" is left out of the text, and only a Nullable of "0" adds "required"; an empty
    // value does not. So ID, COUNTER, 10, 0 reads "ID (COUNTER 10) required". Type names match in
    // any case, a text of 255 gets the text image while 10000 already counts as a memo, and a type
    // without an image of its own, such as XML, gets the general one.
    const TColumnCase cases[] = {
        {"ID", "COUNTER", "10", "0", "ID (COUNTER 10) required", diFieldKey},
        {"Note", "text", "255", "1", "Note (text 255)", diFieldText},
        {"Body", "TEXT", "2147483647", "1", "Body (TEXT 2147483647)", diFieldMemo},
        {"Mid", "TEXT", "10000", "1", "Mid (TEXT 10000)", diFieldMemo},
        {"When", "DATETIME", "0", "1", "When (DATETIME)", diFieldDate},
        {"Flag", "BIT", "1", "1", "Flag (BIT 1)", diFieldNumeric},
        {"Pic", "IMAGE", "0", "1", "Pic (IMAGE)", diFieldBinary},
        {"Cost", "MONEY", "19", "", "Cost (MONEY 19)", diFieldCurrency},
        {"Doc", "XML", "0", "1", "Doc (XML)", diField},
    };
    QStringList entries;
    for (const TColumnCase &c : cases)
        entries << ColumnInfo(c.Name, c.Type, c.Size, c.Nullable);
    // The override answers for whichever table is expanded; Orders itself still comes from the
    // server's normal table list.
    db.SetOverride(QStringLiteral("COLUMNINFO"), TPVXTestReply::Entries(entries));
    ASSERT_TRUE(tree.SetServer(profile));
    Expand(Find({QStringLiteral("Sample"), QStringLiteral("Tables")}));
    const PVirtualNode orders = Find({QStringLiteral("Sample"), QStringLiteral("Tables"), QStringLiteral("Orders")});
    tree.ExpandNode(orders);
    RunEvents();
    // Ends the test on a wrong count, because the loop below steps through cases and columns
    // together and would run past the last node. The exact count also shows that the placeholder
    // is gone.
    ASSERT_EQ(tree.ChildCount(orders), int(std::size(cases)));
    PVirtualNode column = tree.GetFirstChild(orders);
    for (const TColumnCase &c : cases) {
        EXPECT_EQ(tree.NodeText(column), QLatin1String(c.Text));
        EXPECT_EQ(tree.NodeImage(column), c.Image) << c.Name;
        // The bare name has to stay available apart from the caption with type and size.
        EXPECT_EQ(tree.ColumnName(column), QLatin1String(c.Name));
        column = tree.GetNextSibling(column);
    }
}

TEST_F(DataTreeTest, FailuresShowTheirMessageAndLeaveTheNodeEmpty)
{
    db.SetOverride(QStringLiteral("DSNINFO"), TPVXTestReply::Bytes("-1:0:"));
    // SetServer succeeds although there is nothing to list: the message tells the user, and the
    // tree stays empty.
    EXPECT_TRUE(tree.SetServer(profile));
    EXPECT_EQ(shown, QStringList{QStringLiteral("There were no datasources defined for this PVX server.")});
    EXPECT_EQ(tree.TotalCount(), 0);

    db.SetOverride(QStringLiteral("DSNINFO"), TPVXTestReply::Bytes("-1:<html><body>Gateway down</body></html>"));
    shown.clear();
    // Asks the same server again, so a reload without a new SetServer must report its failure as
    // well.
    tree.LoadDatasources();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("An error occurred accessing PVX server : ")));
    EXPECT_TRUE(shown[0].contains(QLatin1String("Gateway down")));

    // The data sources have to list normally again, else there would be no Tables node whose
    // expansion could fail.
    db.ClearOverrides();
    db.SetOverride(QStringLiteral("TABLEINFO"), TPVXTestReply::Bytes("-1:No catalogue"));
    tree.LoadDatasources();
    // Cleared after the reload, so the single message expected below can only come from the
    // expansion.
    shown.clear();
    Expand(Find({QStringLiteral("Sample"), QStringLiteral("Tables")}));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("The database objects could not be retrieved due to an error: ")));
    // The placeholder must go after a failure too, or the node would seem to be loading still.
    EXPECT_EQ(tree.ChildCount(Find({QStringLiteral("Sample"), QStringLiteral("Tables")})), 0);

    // A record with nothing filled in is refused, in contrast to the failed listings above.
    EXPECT_FALSE(tree.SetServer(std::make_shared<TServerRecord>()));
}

TEST_F(DataTreeTest, ATableOpensWhenItsButtonIsReleased)
{
    ASSERT_TRUE(tree.SetServer(profile));
    Expand(Find({QStringLiteral("Sample"), QStringLiteral("Tables")}));
    const PVirtualNode orders = Find({QStringLiteral("Sample"), QStringLiteral("Tables"), QStringLiteral("Orders")});
    const QRect cell = tree.GetDisplayRect(orders, 0);
    const QPoint button(cell.left() - tree.indentation() / 2, cell.center().y());
    // Guards the computed point: if it missed the button, the checks after the press would pass
    // without testing anything.
    ASSERT_EQ(tree.GetHitTestInfoAt(button).Position, hiOnItemButton);

    // A press alone must neither expand the table nor send a request; both wait for the release
    // below.
    SendMouse(tree.viewport(), QEvent::MouseButtonPress, button, Qt::LeftButton, Qt::LeftButton);
    RunEvents();
    EXPECT_FALSE(tree.Expanded(orders));
    EXPECT_EQ(Requests("COLUMNINFO"), 0);
    SendMouse(tree.viewport(), QEvent::MouseButtonRelease, button, Qt::LeftButton, Qt::NoButton);
    RunEvents();
    EXPECT_TRUE(tree.Expanded(orders));
    EXPECT_EQ(Requests("COLUMNINFO"), 1);
    EXPECT_TRUE(Texts(orders).contains(QStringLiteral("OrderID (INTEGER)")));

    // Keys of the view itself do not open another table; Right does.
    const PVirtualNode customers =
        Find({QStringLiteral("Sample"), QStringLiteral("Tables"), QStringLiteral("Customers")});
    tree.SetFocusedNode(customers);
    // Qt's tree view expands the current row on plus, which would load a table's columns, so the
    // tree has to swallow that key.
    SendKeyUpAndDown(tree.viewport(), Qt::Key_Plus, QStringLiteral("+"));
    RunEvents();
    EXPECT_FALSE(tree.Expanded(customers));
    SendKeyUpAndDown(&tree, Qt::Key_Right);
    RunEvents();
    EXPECT_TRUE(tree.Expanded(customers));
    // The counter runs on from the mouse part: one request for Orders and one for Customers.
    EXPECT_EQ(Requests("COLUMNINFO"), 2);
}

TEST_F(DataTreeTest, TheMenuFollowsTheLevelUnderTheMouse)
{
    ASSERT_TRUE(tree.SetServer(profile));
    Expand(Find({QStringLiteral("Sample"), QStringLiteral("Tables")}));
    // Presses the right button on the middle of the row and reads the menu that this leaves
    // behind, with "-" for a separator. The row must be on screen, so its parents have to be
    // expanded first.
    const auto menuFor = [&](PVirtualNode node) {
        SendMouse(tree.viewport(), QEvent::MouseButtonPress, tree.GetDisplayRect(node, 0).center(), Qt::RightButton,
                  Qt::RightButton);
        QStringList captions;
        for (QAction *action : tree.PopupMenu()->actions())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return captions;
    };
    EXPECT_EQ(menuFor(Find({QStringLiteral("Sample")})), QStringList{QStringLiteral("&Refresh")});
    const PVirtualNode orders = Find({QStringLiteral("Sample"), QStringLiteral("Tables"), QStringLiteral("Orders")});
    EXPECT_EQ(menuFor(orders), QStringList({QStringLiteral("&Refresh"), QStringLiteral("-"),
                                            QStringLiteral("&View Data..."), QStringLiteral("&Add to Work Area")}));
    int added = 0;
    QObject::connect(&tree, &TDataTree::AddTableRequested, [&] { ++added; });
    // The menu is still the one made for orders, as that was the last press; its last entry is
    // "&Add to Work Area".
    tree.PopupMenu()->actions().last()->trigger();
    EXPECT_EQ(added, 1);
    // The right press also moved the focus to the row, so the menu's commands act on the row under
    // the mouse.
    EXPECT_EQ(tree.FocusedNode(), orders);
}

} // namespace
