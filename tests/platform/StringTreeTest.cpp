/*
 * Drives a tree widget through its public calls and checks that its row handles, its Qt model and
 * its view agree. Rows are named by node pointers, and their texts come from a callback that reads
 * the payload attached to each row. The fixture wires that callback and records the nodes that
 * change events report. Tests build a small tree, change it, then compare navigation, model
 * indexes or painted geometry with the expected order. Mouse and geometry checks need the window
 * to be shown and exposed first.
 */
#include "StringTree.h"

#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Payload the tests attach to a row. It is handed over as a unique_ptr, so the test keeps no
// ownership and reads it back through GetNodeData.
struct TNamed : TNodeData
{
    explicit TNamed(QString name) : Name(std::move(name)) {}
    QString Name;
};

class StringTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree.SetColumns({QStringLiteral("Name")});
        tree.OnGetText = [this](PVirtualNode node, int, TVSTTextType, QString &text) {
            // Rows may be inserted without a payload, as the position test does; for these the
            // check leaves the text as the tree passed it in.
            if (const auto *data = tree.GetNodeData<TNamed>(node))
                text = data->Name;
        };
        tree.OnChange = [this](PVirtualNode node) { changes.push_back(node); };
        tree.resize(300, 400);
    }

    PVirtualNode Add(PVirtualNode parent, const char *name)
    {
        return tree.AddChild(parent, std::make_unique<TNamed>(QString::fromLatin1(name)));
    }

    // Walks the visible rows from the top, so one comparison checks the order, the expansion state
    // and the texts. Children of a collapsed row do not appear.
    QStringList VisibleNames() const
    {
        QStringList names;
        for (PVirtualNode node = tree.GetFirstVisible(); node; node = tree.GetNextVisible(node))
            names << tree.GetText(node, 0);
        return names;
    }

    TStringTree tree;
    std::vector<PVirtualNode> changes;
};

} // namespace

TEST_F(StringTreeTest, RowsKeepTheirHandlesAndPayloadThroughInsertsAndMoves)
{
    const PVirtualNode a = Add(nullptr, "a");
    const PVirtualNode c = Add(nullptr, "c");
    // Inserting before c gives the top level order a, b, c, although b was added last.
    const PVirtualNode b = tree.InsertNode(c, amInsertBefore, std::make_unique<TNamed>(QStringLiteral("b")));
    const PVirtualNode a1 = Add(a, "a1");
    EXPECT_EQ(tree.TotalCount(), 4);
    EXPECT_EQ(tree.GetNodeLevel(a1), 1);
    EXPECT_EQ(tree.GetNodeData<TNamed>(b)->Name, QStringLiteral("b"));

    // The handle must survive a change of parent: a1 keeps its address and text, and its model
    // index must lead back to it.
    tree.MoveTo(a1, c, amAddChildLast);
    EXPECT_EQ(a1->Parent, c);
    EXPECT_EQ(tree.GetText(a1, 0), QStringLiteral("a1"));
    EXPECT_EQ(tree.NodeOf(tree.IndexOf(a1)), a1);
    tree.MoveTo(a, a, amAddChildLast); // never into itself
    // c is still at the top level, so an equal Parent shows that a stayed there too.
    EXPECT_EQ(a->Parent, c->Parent);
    // The top level goes from a, b, c to b, c, a. a1 lies below c by now and is not among the
    // three rows counted at the end.
    tree.MoveTo(a, c, amInsertAfter);
    EXPECT_EQ(tree.GetLastChild(nullptr), a);
    EXPECT_EQ(tree.GetFirstChild(nullptr), b);
    EXPECT_EQ(tree.model()->rowCount({}), 3);
}

// Each row knows its position among its siblings; the positions are read
// after every kind of change of the siblings, so that one kept from before
// the change would show.
TEST_F(StringTreeTest, RowPositionsFollowEveryChangeOfTheSiblings)
{
    PVirtualNode rows[4];
    for (int i = 0; i < 4; ++i)
        rows[i] = Add(nullptr, "row");
    // Checks both directions for each top level row: node to index must give the walked position,
    // and position to index must give the node. The step name tells which change broke it.
    const auto checkPositions = [this](const char *step) {
        int position = 0;
        for (PVirtualNode node = tree.GetFirstChild(nullptr); node; node = tree.GetNextSibling(node), ++position) {
            EXPECT_EQ(tree.IndexOf(node).row(), position) << step;
            EXPECT_EQ(tree.NodeOf(tree.model()->index(position, 0, {})), node) << step;
        }
        // The walk must also meet as many rows as the tree counts, else a broken sibling chain
        // that ends early would pass.
        EXPECT_EQ(position, tree.ChildCount(nullptr)) << step;
    };
    checkPositions("added");
    // The steps build on each other and must run in this order. With n and m for the two new rows,
    // the top level becomes n0123, n012m3, 012m3, 12m30, 312m0, and then 31m0 with row 2 below row
    // 1. The new rows have no payload.
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"inserted first", [&] { tree.InsertNode(rows[0], amInsertBefore); }},
        {"inserted inside", [&] { tree.InsertNode(rows[2], amInsertAfter); }},
        {"first deleted", [&] { tree.DeleteNode(tree.GetFirstChild(nullptr)); }},
        {"moved to the end", [&] { tree.MoveTo(rows[0], rows[3], amInsertAfter); }},
        {"moved to the front", [&] { tree.MoveTo(rows[3], rows[1], amInsertBefore); }},
        {"moved below another", [&] { tree.MoveTo(rows[2], rows[1], amAddChildFirst); }},
        {"sorted", [&] { tree.SortTree(0, Qt::DescendingOrder); }},
    };
    for (const auto &[step, change] : steps) {
        change();
        checkPositions(step);
    }
    // Row 2 is the only child of row 1, so it stays at position 0 whatever the sort does to the
    // top level.
    EXPECT_EQ(tree.IndexOf(rows[2]).row(), 0);
    EXPECT_EQ(tree.IndexOf(rows[2]).parent(), tree.IndexOf(rows[1]));
}

TEST_F(StringTreeTest, VisibleNavigationFollowsExpansion)
{
    const PVirtualNode a = Add(nullptr, "a");
    Add(a, "a1");
    Add(a, "a2");
    Add(nullptr, "b");
    EXPECT_EQ(VisibleNames(), (QStringList{"a", "b"}));
    tree.SetExpanded(a, true);
    EXPECT_EQ(VisibleNames(), (QStringList{"a", "a1", "a2", "b"}));
    // The last top level row is b; the row above it on screen is the last child of the expanded a,
    // not its sibling a.
    EXPECT_EQ(tree.GetText(tree.GetPreviousVisible(tree.GetLastChild(nullptr)), 0), QStringLiteral("a2"));
    EXPECT_EQ(tree.GetText(tree.GetLastVisible(), 0), QStringLiteral("b"));
    EXPECT_EQ(tree.GetPreviousVisible(tree.GetFirstChild(a)), a);
    EXPECT_EQ(tree.GetPreviousVisible(a), nullptr);
    tree.SetExpanded(a, false);
    // Collapsing hides the children but does not remove them: GetFirstChild still finds a1.
    EXPECT_FALSE(tree.IsVisible(tree.GetFirstChild(a)));
}

TEST_F(StringTreeTest, ChangeFiresOnceWhenARowBecomesFocusedAndSelected)
{
    const PVirtualNode a = Add(nullptr, "a");
    const PVirtualNode b = Add(nullptr, "b");
    tree.SetFocusedNode(a);
    tree.SetSelected(a, true);
    // Drops the events of the first selection, so that only those caused by moving to b are
    // examined.
    changes.clear();
    tree.SetFocusedNode(b);
    tree.SetSelected(b, true);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), b);
    EXPECT_TRUE(tree.Selected(b));
    // Selecting b has to deselect a without a call for it.
    EXPECT_FALSE(tree.Selected(a));
    const size_t count = changes.size();
    // Selecting a row that is already selected must add no event.
    tree.SetSelected(b, true);
    EXPECT_EQ(changes.size(), count);
}

TEST_F(StringTreeTest, DeletingTheFocusedRowLeavesNoFocusAndNoEventSeesIt)
{
    const PVirtualNode a = Add(nullptr, "a");
    const PVirtualNode b = Add(nullptr, "b");
    const PVirtualNode b1 = Add(b, "b1");
    tree.SetExpanded(b, true);
    tree.SetFocusedNode(b1);
    tree.SetSelected(b1, true);
    changes.clear();
    // The focused row b1 goes away together with its parent, so focus is lost through an ancestor
    // and not by deleting the row itself.
    tree.DeleteNode(b);
    EXPECT_EQ(tree.FocusedNode(), nullptr);
    // The handles b and b1 are dead here. Recorded nodes are only compared with null and the
    // surviving a, and not dereferenced.
    for (PVirtualNode node : changes)
        EXPECT_TRUE(node == nullptr || node == a);
    EXPECT_EQ(tree.TotalCount(), 1);
    tree.DeleteChildren(nullptr);
    EXPECT_EQ(tree.GetFirst(), nullptr);
}

TEST_F(StringTreeTest, SortTreeOrdersEveryLevelAndKeepsExpansionAndFocus)
{
    const PVirtualNode c = Add(nullptr, "c");
    Add(c, "z");
    Add(c, "y");
    Add(nullptr, "a");
    const PVirtualNode b = Add(nullptr, "b");
    tree.SetExpanded(c, true);
    tree.SetFocusedNode(b);
    tree.SetSelected(b, true);
    tree.SortTree(0, Qt::AscendingOrder);
    // y and z are sorted inside c and show only because c is still expanded.
    EXPECT_EQ(VisibleNames(), (QStringList{"a", "b", "c", "y", "z"}));
    EXPECT_TRUE(tree.Expanded(c));
    EXPECT_EQ(tree.FocusedNode(), b);
    EXPECT_TRUE(tree.Selected(b));

    int compared = 0;
    tree.OnCompareNodes = [&](PVirtualNode x, PVirtualNode y, int, int &result) {
        ++compared;
        // Negating the comparison reverses the order while the call still asks for ascending, so
        // the new order can only come from the handler.
        result = -tree.GetText(x, 0).compare(tree.GetText(y, 0));
    };
    tree.SortTree(0, Qt::AscendingOrder);
    // How many comparisons a sort needs is not fixed, so the test asks only that the handler ran.
    EXPECT_GT(compared, 0);
    EXPECT_EQ(VisibleNames(), (QStringList{"c", "z", "y", "b", "a"}));
}

TEST_F(StringTreeTest, UpdatesNestAndTheViewPaintsOnlyAfterTheLast)
{
    tree.BeginUpdate();
    tree.BeginUpdate();
    EXPECT_FALSE(tree.updatesEnabled());
    // The count drops from 2 to 1, so painting must stay off until the second EndUpdate.
    tree.EndUpdate();
    EXPECT_FALSE(tree.updatesEnabled());
    tree.EndUpdate();
    EXPECT_TRUE(tree.updatesEnabled());
    tree.EndUpdate(); // unbalanced: ignored
    EXPECT_EQ(tree.UpdateCount(), 0);
}

TEST_F(StringTreeTest, ViewShowsOwnerTextsAndImagesAndAPressOnTheButtonToggles)
{
    const PVirtualNode a = Add(nullptr, "alpha");
    Add(a, "child");
    QPixmap image(8, 8);
    image.fill(Qt::red);
    tree.Images = {QIcon(image)};
    // Index 0 picks the only entry of Images; -1 means no image, which the model must report as an
    // invalid decoration.
    tree.OnGetImageIndex = [a](PVirtualNode node, int, int &index) { index = node == a ? 0 : -1; };
    EXPECT_EQ(tree.model()->data(tree.IndexOf(a), Qt::DisplayRole).toString(), QStringLiteral("alpha"));
    EXPECT_TRUE(tree.model()->data(tree.IndexOf(a), Qt::DecorationRole).isValid());
    EXPECT_FALSE(tree.model()->data(tree.IndexOf(tree.GetFirstChild(a)), Qt::DecorationRole).isValid());

    tree.SetDefaultNodeHeight(19);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const QRect cell = tree.GetDisplayRect(a, 0);
    EXPECT_EQ(cell.height(), 19);
    // The button lies in the indentation to the left of the cell, so half an indentation back from
    // the cell's edge hits its middle.
    const QPoint button(cell.left() - tree.indentation() / 2, cell.center().y());
    EXPECT_EQ(tree.GetHitTestInfoAt(button).Position, hiOnItemButton);
    EXPECT_EQ(tree.GetHitTestInfoAt(cell.center()).Position, hiOnItem);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, button);
    EXPECT_TRUE(tree.Expanded(a));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, button);
    EXPECT_FALSE(tree.Expanded(a));
}

TEST_F(StringTreeTest, HeaderMeasuresCaptionsInTheFontItDrawsThem)
{
    // Qt's header measures in bold, which only a highlighted caption is drawn
    // in; a long caption shows the difference.
    const QString caption(30, QLatin1Char('W'));
    tree.SetColumns({caption, QStringLiteral("Value")});
    QHeaderView *header = tree.header();
    EXPECT_TRUE(header->sectionsMovable());
    EXPECT_EQ(header->defaultAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    // Repeats the style's size calculation for section 0 with a chosen weight, giving a reference
    // width for this platform and font instead of a fixed number.
    auto measured = [header, &caption](bool bold) {
        QStyleOptionHeader option;
        option.initFrom(header);
        option.section = 0;
        option.text = caption;
        QFont font = header->font();
        font.setBold(bold);
        option.fontMetrics = QFontMetrics(font);
        return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
    };
    // If bold were no wider than normal here, the checks below could not tell the two fonts apart.
    ASSERT_LT(measured(false), measured(true));
    EXPECT_EQ(header->sectionSizeHint(0), measured(false));
    // A header that highlights the selected column's caption measures it as
    // Qt does.
    header->setHighlightSections(true);
    EXPECT_EQ(header->sectionSizeHint(0), measured(true));
}
