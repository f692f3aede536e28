// The visual query's panel and its field grid: pane heights, the SQL editor
// against the model, the grid's columns, lists, check boxes and keys.

#include "QueryWidgetsFixture.h"
#include "u_QueryFunction.h"
#include "u_Scintilla.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSplitterHandle>

namespace qv::test {
namespace {

using G = TGridColumn;

TEST_F(QueryWidgetsTest, PaneHeightsAreShareOfThePanel)
{
    panel.resize(700, 400);
    // Lets the new size reach the layout before the heights are worked out from it.
    RunEvents();
    panel.SetPaneHeights(50, 25);
    // The shares are percentages of the panel's full height: 50 percent of 400 is 200, and 25
    // percent is 100.
    EXPECT_EQ(Area().height(), 200);
    EXPECT_EQ(Grid().height(), 100);
    EXPECT_EQ(panel.PanelGridSplitter()->height(), 10);
    // The second splitter lies below the work area, the first splitter and the grid: 200 + 10 +
    // 100 = 310.
    EXPECT_EQ(panel.GridMemoSplitter()->y(), 310);
}

TEST_F(QueryWidgetsTest, TheEditorShowsTheModelsSqlAndTypedSqlIsWhatIsStored)
{
    QsciScintilla *editor = panel.SqlEditor();
    EXPECT_EQ(editor->text(), "");
    Add("Orders");
    Model().AddGridRow("OrderID", "Orders");
    EXPECT_EQ(editor->text(), Model().SqlText());
    // Text put in by the model leaves the editor unmodified; the flag is set only by typed text,
    // as below.
    EXPECT_FALSE(editor->isModified());

    // Replacing the selection acts like typing, so the model takes the text over as it stands, and
    // saving stores that text and not the one built from the grid.
    editor->selectAll();
    editor->replaceSelectedText("SELECT 1 FROM Orders");
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(Model().SqlText(), "SELECT 1 FROM Orders");
    EXPECT_EQ(ReadGeneratedSql(Model().SaveQueryDef()), "SELECT 1 FROM Orders");

    // A change in the grid builds the SQL anew and overwrites the typed text. OrderID is still in
    // it because typing did not touch the grid's rows.
    Model().AddGridRow("Total", "Orders");
    EXPECT_TRUE(editor->text().startsWith("SELECT    OrderID, Total")) << editor->text().toStdString();
}

TEST_F(QueryWidgetsTest, GridColumnsFollowTheQueryType)
{
    Add("Orders");
    for (const QString type : {qtSelect, qtInsert, qtUpdate, qtDelete}) {
        SCOPED_TRACE(type.toStdString());
        // A select query has no main table, while the other three types need one.
        ASSERT_TRUE(Model().SetQueryType(type, type == qtSelect ? QString() : QStringLiteral("Orders")));
        const std::vector<TGridColumnDef> columns = GridColumnsForType(type);
        // The loop below indexes both sides by the same number, so a different count has to end
        // the test here.
        ASSERT_EQ(Grid().model()->columnCount(), int(columns.size()));
        for (int i = 0; i < int(columns.size()); ++i) {
            EXPECT_EQ(Grid().columnWidth(i), columns[size_t(i)].Width) << i;
            EXPECT_EQ(Grid().model()->headerData(i, Qt::Horizontal).toString(), columns[size_t(i)].Caption) << i;
        }
    }
}

TEST_F(QueryWidgetsTest, ListCellsOfferTheirChoicesAtEachOpening)
{
    Add("Orders");
    Add("Customers");
    const int row = Model().AddGridRow("OrderID", "Orders");
    Model().Grid().SetCellText(row, G::SortOrder, "1");
    // The last row is the empty one, with no table of its own.
    const int other = Model().Grid().RowCount() - 1;
    // Creates the cell's editor through the delegate, as the view does when a cell is opened, and
    // returns the entries of its list.
    const auto choices = [this](int gridRow, G column) {
        const std::vector<TGridColumnDef> &columns = Model().Grid().Columns();
        // Finds where the column stands in the current layout. The column must be part of the
        // current query type, as nothing else ends the search.
        int at = 0;
        while (columns[size_t(at)].Column != column)
            ++at;
        const QModelIndex index = Model().Grid().index(gridRow, at);
        // The viewport is the editor's parent, but deleting the editor here takes it off the
        // parent, so it is not deleted twice.
        std::unique_ptr<QWidget> editor(
            Grid().itemDelegate()->createEditor(Grid().viewport(), QStyleOptionViewItem(), index));
        auto *combo = qobject_cast<QComboBox *>(editor.get());
        // The lambda returns a value, so an ASSERT cannot be used; the lines below check the
        // pointer themselves.
        EXPECT_NE(combo, nullptr);
        EXPECT_TRUE(combo && combo->isEditable());
        EXPECT_EQ(combo ? combo->maxVisibleItems() : 0, 9);
        QStringList items;
        for (int i = 0; combo && i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    };
    EXPECT_EQ(choices(row, G::Column), QStringList({"*", "OrderID", "CustomerID", "Total"}));
    EXPECT_EQ(choices(other, G::Column),
              QStringList({"Orders.*", "Orders.OrderID", "Orders.CustomerID", "Orders.Total", "Customers.*",
                           "Customers.ID", "Customers.Name", "Customers.Age"}));
    // Order 1 is the only one in use, so the list ends at 2.
    EXPECT_EQ(choices(other, G::SortOrder), QStringList({"", "1", "2"}));
    const QStringList criteria = choices(other, G::Criteria);
    EXPECT_EQ(criteria.size(), 14);
    // value() gives an empty text for an index out of range, so a shorter list fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(criteria.value(3), "= #QVvariable#");
    EXPECT_EQ(criteria.value(13), "IN ()");
    // A new order shows at the next opening.
    Model().Grid().SetCellText(other, G::Column, "Orders.Total");
    Model().Grid().SetCellText(other, G::SortOrder, "2");
    EXPECT_EQ(choices(row, G::SortOrder), QStringList({"", "1", "2", "3"}));
}

TEST_F(QueryWidgetsTest, OutputTogglesByClickAndSpaceAndTheKeyRowStaysSelected)
{
    Add("Orders");
    Model().AddGridRow("OrderID", "Orders"); // the key row
    const int total = Model().AddGridRow("Total", "Orders");
    RunEvents();
    const QModelIndex output = Model().Grid().index(total, 3);
    // The fixed column number 3 holds only for the select layout, so it is checked before the
    // clicks rely on it.
    ASSERT_EQ(Model().Grid().Columns()[3].Column, G::Output);

    TChangeCounter changes(Model());
    const QPoint box = Grid().CheckBoxRect(output).center();
    // Mouse events go to the viewport, because that is the widget an item view gets them from.
    // Press and release together make one toggle and one change.
    SendMouse(Grid().viewport(), QEvent::MouseButtonPress, box, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Grid().viewport(), QEvent::MouseButtonRelease, box, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(Model().Grid().Row(total).Output);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(Model().SqlText().contains("Orders.Total"));

    Grid().setCurrentIndex(output);
    // The key goes to the grid itself and acts on the current cell, which is why the cell is made
    // current first.
    SendKeyUpAndDown(&Grid(), Qt::Key_Space, " ");
    EXPECT_TRUE(Model().Grid().Row(total).Output);
    EXPECT_EQ(changes.count(), 2);

    // The key row keeps its place in the select list.
    const QModelIndex keyOutput = Model().Grid().index(0, 3);
    Grid().setCurrentIndex(keyOutput);
    SendKeyUpAndDown(&Grid(), Qt::Key_Space, " ");
    EXPECT_FALSE(Model().Grid().Row(0).Output);
    EXPECT_TRUE(Model().SqlText().startsWith("SELECT    OrderID, Total")) << Model().SqlText().toStdString();
}

TEST_F(QueryWidgetsTest, AClickInTheDropDownZoneOfTheFocusedListCellOpensItsList)
{
    Add("Orders");
    Model().AddGridRow("OrderID", "Orders");
    RunEvents();
    const QModelIndex sortType = Model().Grid().index(0, 4);
    // The cell has to be current before the clicks, since the drop-down zone works on the focused
    // cell.
    Grid().setCurrentIndex(sortType);
    const QRect cell = Grid().visualRect(sortType);
    // Outside the zone nothing opens; inside it the list drops down.
    for (const int x : {cell.left() + 5, cell.right() - 5}) {
        // The first click lands 5 pixels inside the left edge and the second 5 pixels inside the
        // right edge, at the same height.
        const QPoint at(x, cell.center().y());
        SendMouse(Grid().viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(Grid().viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        RunEvents();
    }
    const QList<QComboBox *> editors = Grid().viewport()->findChildren<QComboBox *>();
    // Open editors are children of the viewport, so this also shows that two clicks left no second
    // editor behind.
    ASSERT_EQ(editors.size(), 1);
    EXPECT_TRUE(editors.front()->view()->isVisible());
    // The entries are the empty choice, Ascending and Descending.
    EXPECT_EQ(editors.front()->count(), 3);
    editors.front()->hidePopup();
}

TEST_F(QueryWidgetsTest, InsertAndDeleteKeysKeepOneEmptyRowLast)
{
    Add("Orders");
    Model().AddGridRow("OrderID", "Orders");
    Model().AddGridRow("Total", "Orders");
    RunEvents();
    ASSERT_EQ(Model().Grid().RowCount(), 3);
    // Insert works on the row after the current one. After row 1 comes the empty last row, so
    // nothing is added.
    Grid().setCurrentIndex(Model().Grid().index(1, 1));
    SendKeyUpAndDown(&Grid(), Qt::Key_Insert);
    EXPECT_EQ(Model().Grid().RowCount(), 3) << "the empty last row is reused";
    // After row 0 comes the filled Total row, so a new empty row is put between them and the count
    // goes to 4.
    Grid().setCurrentIndex(Model().Grid().index(0, 1));
    SendKeyUpAndDown(&Grid(), Qt::Key_Insert);
    ASSERT_EQ(Model().Grid().RowCount(), 4);
    EXPECT_TRUE(Model().Grid().Row(1).IsEmpty());

    // Each deletion takes the first row: the count goes 4, 3, 2, 1, and the fourth deletion leaves
    // the single empty row in place.
    for (int i = 0; i < 4; ++i) {
        Grid().setCurrentIndex(Model().Grid().index(0, 1));
        SendKeyUpAndDown(&Grid(), Qt::Key_Delete);
    }
    ASSERT_EQ(Model().Grid().RowCount(), 1);
    EXPECT_TRUE(Model().Grid().Row(0).IsEmpty());
}

} // namespace
} // namespace qv::test
