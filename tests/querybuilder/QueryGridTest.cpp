/*
 * Tests the query's field grid mostly through its model: how rows are added, reused and deleted,
 * how an edit in one cell changes other cells and rows, and which texts and choices the cells
 * give. Most tests start with Orders and Customers on the work area, add rows, set cell texts, and
 * then read back the row fields, the cell texts or the generated SQL. Rows are addressed by index,
 * so an index taken earlier holds only until a row above it is inserted or deleted. An order of 0
 * stands for no sorting or grouping.
 */
#include "QueryFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

class QueryGridTest : public QueryModelTest
{
protected:
    // Orders goes in first because the choice lists are expected to give the tables, and the
    // fields of a row without a table, in this order.
    QueryGridTest()
    {
        Add(QStringLiteral("Orders"));
        Add(QStringLiteral("Customers"));
    }

    // Column and table of every row, "table/column", in grid order.
    QStringList Cells() const
    {
        QStringList cells;
        for (const TQueryGridRow &row : model.Grid().Rows())
            cells << row.Table + QLatin1Char('/') + row.Column;
        return cells;
    }
    // Anything other than SortOrder reads the group-by order. The empty last row is included, so
    // three filled rows give four numbers, the last of them 0.
    std::vector<int> Orders(TGridColumn column) const
    {
        std::vector<int> orders;
        for (const TQueryGridRow &row : model.Grid().Rows())
            orders.push_back(column == TGridColumn::SortOrder ? row.SortOrder : row.GroupByOrder);
        return orders;
    }
    // Gives -1 when no row holds the key. The search goes on after the first hit so that a second
    // key row fails the test.
    int KeyRow() const
    {
        int key = -1;
        for (int i = 0; i < model.Grid().RowCount(); ++i)
            if (model.Grid().Row(i).Key) {
                // An ASSERT needs a function returning void, so this check records the failure and
                // the loop goes on.
                EXPECT_EQ(key, -1) << "second key row " << i;
                key = i;
            }
        return key;
    }
};

} // namespace

TEST_F(QueryGridTest, NewGridHoldsOneEmptyKeyRow)
{
    // The map is declared before the grid built on it, so it is destroyed after the grid.
    TTableMap map;
    TQueryGridModel grid(map);
    ASSERT_EQ(grid.RowCount(), 1);
    EXPECT_TRUE(grid.Row(0).IsEmpty());
    EXPECT_TRUE(grid.Row(0).Key);
    EXPECT_TRUE(grid.Row(0).Output);
}

TEST_F(QueryGridTest, AddingReusesEmptyRowsAndKeepsOneEmptyRowLast)
{
    Row("Orders", "OrderID");
    Row("Orders", "Total");
    EXPECT_EQ(Cells(), QStringList({"Orders/OrderID", "Orders/Total", "/"}));
    EXPECT_EQ(KeyRow(), 0);

    // Before a filled row a new row is made; on an empty row that row is used.
    EXPECT_EQ(Grid().AddGridRowAt(1, "Name", "Customers"), 1);
    EXPECT_EQ(Cells(), QStringList({"Orders/OrderID", "Customers/Name", "Orders/Total", "/"}));
    // Row 3 is the empty last row: it is filled in place and a new empty row follows it, so four
    // rows become five.
    EXPECT_EQ(Grid().AddGridRowAt(3, "ID", "Customers"), 3);
    EXPECT_EQ(Cells(), QStringList({"Orders/OrderID", "Customers/Name", "Orders/Total", "Customers/ID", "/"}));
    // An index past the end falls back to the empty last row, here 4, which again grows the grid
    // by one.
    EXPECT_EQ(Grid().AddGridRowAt(99, "Age", "Customers"), 4);
    EXPECT_EQ(Grid().RowCount(), 6);
    EXPECT_EQ(KeyRow(), 0);
    // The defaults hold for the empty last row as well as for the filled ones.
    for (const TQueryGridRow &row : Grid().Rows()) {
        EXPECT_TRUE(row.Output);
        EXPECT_FALSE(row.Display);
    }
}

TEST_F(QueryGridTest, InsertOnTheRowBeforeTheEmptyLastRowReusesIt)
{
    const int row = Row("Orders", "OrderID");
    // Row 0 is filled and row 1 is the empty last row. Asking for a blank row there changes
    // nothing, so the count stays at 2 instead of growing to 3.
    Grid().AddGridRowAt(row + 1, QString(), QString());
    EXPECT_EQ(Grid().RowCount(), 2);
}

TEST_F(QueryGridTest, DeletingKeepsOneEmptyRowLast)
{
    const int row = Row("Orders", "OrderID");
    Grid().DeleteGridRow(row);
    ASSERT_EQ(Grid().RowCount(), 1);
    EXPECT_TRUE(Grid().Row(0).IsEmpty());
    // Deleting the only row, itself empty, still leaves one empty row, so the grid does not drop
    // to zero rows.
    Grid().DeleteGridRow(0);
    ASSERT_EQ(Grid().RowCount(), 1);
    EXPECT_TRUE(Grid().Row(0).IsEmpty());
}

TEST_F(QueryGridTest, KeyRuleKeepsExactlyOneKeyRow)
{
    Row("Orders", "OrderID");
    Row("Orders", "Total");
    Row("Orders", "CustomerID");
    // Removing the key row's table hands the key to the first row.
    Grid().RemoveTableRows(QStringLiteral("Orders"));
    // All three rows belonged to Orders, so the first row is now the empty one, and it holds the
    // key.
    EXPECT_EQ(KeyRow(), 0);

    // This fills the empty row that already holds the key, so the key is on a filled row without
    // being moved.
    const int a = Row("Customers", "ID");
    const int b = Row("Customers", "Name");
    EXPECT_EQ(KeyRow(), a);
    Grid().DeleteGridRow(a); // the key goes with its row
    EXPECT_EQ(Grid().RowCount(), 2);
    const int c = Grid().AddGridRowAt(-1, "Age", "Customers");
    // No row holds the key once its row is gone; the next added row takes it.
    EXPECT_EQ(KeyRow(), c);
    // Deleting row a moved the Name row up by one, from b to b - 1. It was there before Age was
    // added and still did not get the key.
    EXPECT_FALSE(Grid().Row(b - 1).Key);
}

TEST_F(QueryGridTest, ColumnAndTableEdits)
{
    const int row = Grid().AddGridRowAt(-1, QString(), QString());
    // The row has no table yet, so the dotted text is split at the dot into table Orders and
    // column Total.
    Set(row, TGridColumn::Column, "Orders.Total");
    EXPECT_EQ(Grid().Row(row).Table, "Orders");
    EXPECT_EQ(Grid().Row(row).Column, "Total");
    // With a table the dotted text stays the column.
    Set(row, TGridColumn::Column, "dbo.Total");
    EXPECT_EQ(Grid().Row(row).Column, "dbo.Total");
    // The alias is filled so that the change of table below can be seen to clear it along with the
    // column.
    Set(row, TGridColumn::Alias, "Sum");
    Set(row, TGridColumn::Table, "ORDERS"); // same table, other case: kept
    EXPECT_EQ(Grid().Row(row).Column, "dbo.Total");
    EXPECT_EQ(Grid().Row(row).Table, "ORDERS");
    // A really different table empties the column and the alias, while the change of case above
    // kept both.
    Set(row, TGridColumn::Table, "Customers");
    EXPECT_EQ(Grid().Row(row).Column, "");
    EXPECT_EQ(Grid().Row(row).Alias, "");
    EXPECT_EQ(Grid().Row(row).Table, "Customers");
}

TEST_F(QueryGridTest, EditingTheEmptyLastRowAppendsAnother)
{
    // Row 0 is the only row of the new grid. Once it has content it no longer serves as the empty
    // last row, so a second row is added.
    Set(0, TGridColumn::Column, "Orders.Total");
    ASSERT_EQ(Grid().RowCount(), 2);
    EXPECT_TRUE(Grid().Row(1).IsEmpty());
}

TEST_F(QueryGridTest, SortOrdersMakeRoomAndCloseGaps)
{
    // One edit of one row: the orders of all rows before it, the text typed into the row, and the
    // orders expected afterwards.
    struct Case
    {
        std::vector<int> before;
        int row;
        const char *text;
        std::vector<int> after;
    };
    // Moving and closing combine in the last case: row 0 goes from 3 to 1, the row holding 1 moves
    // to 2, and the row holding 2 moves to 3, the place just left.
    const Case cases[] = {
        {{0, 2, 3}, 0, "2", {2, 3, 4}}, // others move up, cascading
        {{2, 3, 5}, 0, "", {0, 2, 5}},  // clearing 2: 3 moves down, 5 stays
        {{2, 3, 4}, 0, "0", {0, 2, 3}}, // the gap closes all the way
        {{1, 3, 0}, 2, "2", {1, 3, 2}}, // a free value moves nobody
        {{1, 2, 0}, 2, "x", {1, 2, 0}}, // not a number counts as 0
        {{3, 1, 2}, 0, "1", {1, 2, 3}}, // moving a row up the order
    };
    for (const Case &c : cases) {
        // Every case gets its own model, since orders left by an earlier case would push the new
        // ones about.
        TQueryModel fresh;
        fresh.WorkArea().SetCatalogue(SampleCatalogue());
        TQueryGridModel &grid = fresh.Grid();
        for (size_t i = 0; i < c.before.size(); ++i) {
            // Only the orders are compared, so the column names are mere fillers: c0, c1 and c2.
            const int row = grid.AddGridRowAt(-1, QStringLiteral("c%1").arg(i), "Orders");
            // The orders within a case differ from each other, so setting them one by one moves no
            // other row and gives exactly the starting state. A row with 0 is left as it was
            // added.
            if (c.before[i] > 0)
                grid.SetCellText(row, TGridColumn::SortOrder, QString::number(c.before[i]));
        }
        grid.SetCellText(c.row, TGridColumn::SortOrder, QString::fromUtf8(c.text));
        std::vector<int> after;
        // Reads just the rows added above, leaving out the empty last row that the grid keeps.
        for (size_t i = 0; i < c.before.size(); ++i)
            after.push_back(grid.Row(int(i)).SortOrder);
        EXPECT_EQ(after, c.after) << "row " << c.row << " set to '" << c.text << "'";
    }
}

TEST_F(QueryGridTest, SortTypeAndOrderFillEachOther)
{
    const int a = Row("Orders", "OrderID");
    const int b = Row("Orders", "Total");
    const int c = Row("Orders", "CustomerID");
    // Choosing a sort type on an unsorted row also gives it an order, here 1 because no other row
    // is sorted.
    Set(a, TGridColumn::SortType, "Descending");
    EXPECT_EQ(Grid().Row(a).SortOrder, 1);
    // Order 1 is taken by row a, which moves to 2. Row b had no sort type and gets Ascending.
    Set(b, TGridColumn::SortOrder, "1");
    EXPECT_EQ(Grid().Row(b).SortType, "Ascending");
    // The numbers belong to a, b, c and the empty last row.
    EXPECT_EQ(Orders(TGridColumn::SortOrder), std::vector<int>({2, 1, 0, 0}));
    // The empty choice starts no sorting.
    Set(c, TGridColumn::SortType, "");
    EXPECT_EQ(Grid().Row(c).SortOrder, 0);
    EXPECT_EQ(Grid().CellText(a, TGridColumn::SortOrder), "2");
    // Order 0 shows as an empty cell, not as a zero.
    EXPECT_EQ(Grid().CellText(c, TGridColumn::SortOrder), "");
}

TEST_F(QueryGridTest, GroupByConditionAndOrderFillEachOther)
{
    const int a = Row("Orders", "CustomerID");
    const int b = Row("Orders", "OrderID");
    // Grouping follows the same pattern as sorting: the condition brings an order with it, and an
    // order brings the condition.
    Set(a, TGridColumn::Condition, "Group By");
    EXPECT_EQ(Grid().Row(a).GroupByOrder, 1);
    Set(b, TGridColumn::GroupByOrder, "1");
    EXPECT_EQ(Grid().Row(b).Condition, "Group By");
    EXPECT_EQ(Orders(TGridColumn::GroupByOrder), std::vector<int>({2, 1, 0}));
    // Another condition keeps the order; only "Group By" exactly assigns one.
    Set(a, TGridColumn::Condition, "Sum");
    // Row a was pushed to 2 when b took 1, and it keeps that number although it is no longer a
    // "Group By" row.
    EXPECT_EQ(Grid().Row(a).GroupByOrder, 2);
    const int c = Row("Orders", "Total");
    // The comparison is case-sensitive, so this text is stored as a condition without starting a
    // grouping.
    Set(c, TGridColumn::Condition, "group by");
    EXPECT_EQ(Grid().Row(c).GroupByOrder, 0);
}

TEST_F(QueryGridTest, CellTexts)
{
    const int row = Row("Orders", "Total");
    EXPECT_EQ(Grid().CellText(row, TGridColumn::Output), "True");
    // The case of the text does not matter when it is read, but a text such as "yes" below counts
    // as False.
    Set(row, TGridColumn::Output, "TRUE");
    EXPECT_TRUE(Grid().Row(row).Output);
    Set(row, TGridColumn::Output, "yes");
    EXPECT_EQ(Grid().CellText(row, TGridColumn::Output), "False");
    Set(row, TGridColumn::Or2, "> 5");
    // The Or columns are numbered from 1 and the array from 0, so Or2 is stored at index 1.
    EXPECT_EQ(Grid().Row(row).Or[1], "> 5");
    EXPECT_EQ(Grid().CellText(row, TGridColumn::GroupByOrder), "");
    // The view reads and writes the same texts.
    const QModelIndex criteria = Grid().index(row, 8);
    // Index 8 is the Criteria column only in the layout of a select query; checking the caption
    // shows that the index still fits.
    EXPECT_EQ(Grid().headerData(8, Qt::Horizontal, Qt::DisplayRole).toString(), "Criteria");
    EXPECT_TRUE(Grid().setData(criteria, "= 1", Qt::EditRole));
    EXPECT_EQ(Grid().data(criteria, Qt::DisplayRole).toString(), "= 1");
}

TEST_F(QueryGridTest, ColumnsOfEachQueryType)
{
    struct Case
    {
        QLatin1String type;
        const char *captions;
        std::vector<int> widths;
        const char *editors; // L list, E line edit, C check box, N none
    };
    const Case cases[] = {
        {qtSelect,
         "Table|Column|Alias|Output|Sort Type|Sort Order|Condition|Group By Order|Criteria|Or...|Or...|Or...",
         {90, 90, 70, 50, 70, 70, 80, 95, 90, 90, 90, 90},
         "LLECLLLLLLLL"},
        {qtInsert,
         "Table|Column|Alias|Append To|Condition|Criteria|Or...|Or...|Or...",
         {90, 90, 70, 80, 80, 90, 90, 90, 90},
         "LLELLLLLL"},
        {qtUpdate,
         "Table|Column|Alias|New Value|Criteria|Or...|Or...|Or...",
         {90, 90, 70, 100, 90, 90, 90, 90},
         "LLENLLLL"},
        {qtDelete, "Table|Column|Alias|Criteria|Or...|Or...|Or...", {90, 90, 70, 90, 90, 90, 90}, "LLELLLL"},
    };
    for (const Case &c : cases) {
        // The type is set on the grid itself, so no main table has to be named for insert, update
        // and delete.
        Grid().SetGridQueryType(c.type);
        QStringList captions;
        std::vector<int> widths;
        QString editors;
        for (const TGridColumnDef &column : Grid().Columns()) {
            captions << QString::fromUtf8(column.Caption);
            widths.push_back(column.Width);
            // The editor kind is used as an index into "LECN", so the letters must stay in the
            // order of the enum's values: list, line edit, check box, none.
            editors += QLatin1Char("LECN"[int(column.Editor)]);
        }
        EXPECT_EQ(captions.join('|'), QString::fromUtf8(c.captions)) << c.type.data();
        EXPECT_EQ(widths, c.widths) << c.type.data();
        EXPECT_EQ(editors, QString::fromUtf8(c.editors)) << c.type.data();
        EXPECT_EQ(Grid().columnCount(), int(c.widths.size()));
    }
}

TEST_F(QueryGridTest, HiddenCellsSurviveATypeChange)
{
    const int row = Row("Orders", "Total");
    // This also gives the row sort order 1, which is checked at the end together with the cells
    // set directly.
    Set(row, TGridColumn::SortType, "Descending");
    Set(row, TGridColumn::Condition, "Sum");
    Set(row, TGridColumn::Criteria, "> 1");
    // An update query has no columns for sorting or Condition. Their values stay in the row and
    // show again when the type goes back to select.
    Grid().SetGridQueryType(qtUpdate);
    EXPECT_EQ(Grid().RowCount(), 2);
    Grid().SetGridQueryType(qtSelect);
    EXPECT_EQ(Grid().CellText(row, TGridColumn::SortType), "Descending");
    EXPECT_EQ(Grid().CellText(row, TGridColumn::SortOrder), "1");
    EXPECT_EQ(Grid().CellText(row, TGridColumn::Condition), "Sum");
    EXPECT_EQ(Grid().CellText(row, TGridColumn::Criteria), "> 1");
}

TEST_F(QueryGridTest, ChoicesOfTheListCells)
{
    const int row = Row("Orders", "Total");
    // Order 2 is set while no row has order 1, so the list of orders below must depend on the
    // highest order and not on the number of sorted rows.
    Set(row, TGridColumn::SortOrder, "2");
    const int free = Grid().AddGridRowAt(-1, QString(), QString());

    EXPECT_EQ(Grid().FillCellChoices(row, TGridColumn::Table), QStringList({"", "Orders", "Customers"}));
    EXPECT_EQ(Grid().FillCellChoices(row, TGridColumn::Column), QStringList({"*", "OrderID", "CustomerID", "Total"}));
    // A row without a table is offered "table.field" texts, the form that the Column cell splits
    // into its two parts when set.
    EXPECT_EQ(Grid().FillCellChoices(free, TGridColumn::Column),
              QStringList({"Orders.*", "Orders.OrderID", "Orders.CustomerID", "Orders.Total", "Customers.*",
                           "Customers.ID", "Customers.Name", "Customers.Age"}));
    EXPECT_EQ(Grid().FillCellChoices(row, TGridColumn::SortType), QStringList({"", "Ascending", "Descending"}));
    // The list runs to one past the highest order in use: 2 is the highest, so 3 is offered too.
    // No row is grouped, so the next list ends at 1.
    EXPECT_EQ(Grid().FillCellChoices(row, TGridColumn::SortOrder), QStringList({"", "1", "2", "3"}));
    EXPECT_EQ(Grid().FillCellChoices(row, TGridColumn::GroupByOrder), QStringList({"", "1"}));
    EXPECT_EQ(Grid().FillCellChoices(row, TGridColumn::Condition),
              QStringList({"", "Where", "Group By", "Sum", "Avg", "Min", "Max", "Count", "Expression"}));
    const QStringList criteria = Grid().FillCellChoices(row, TGridColumn::Or3);
    EXPECT_EQ(criteria.size(), 14);
    EXPECT_EQ(criteria.first(), "");
    EXPECT_EQ(criteria.last(), "IN ()");
    EXPECT_EQ(Grid().FillCellChoices(row, TGridColumn::Criteria), criteria);
    EXPECT_TRUE(Grid().FillCellChoices(row, TGridColumn::Alias).isEmpty());
}

TEST_F(QueryGridTest, UpdateAndDeleteRowsTakeTheMainTable)
{
    ASSERT_TRUE(model.SetQueryType(qtUpdate, "Customers"));
    const int row = Grid().AddGridRowAt(-1, QString(), QString());
    // The row was added without a table, yet its list has the bare fields of the main table, and
    // the row carries Customers afterwards. An update sets single fields, so "*" is not offered.
    EXPECT_EQ(Grid().FillCellChoices(row, TGridColumn::Column), QStringList({"ID", "Name", "Age"}));
    EXPECT_EQ(Grid().Row(row).Table, "Customers");
    EXPECT_EQ(Grid().FillCellChoices(row, TGridColumn::AppendTo), QStringList({"ID", "Name", "Age"}));
    ASSERT_TRUE(model.SetQueryType(qtInsert, "Orders"));
    // The row keeps Customers as its source when the target becomes Orders. Column therefore lists
    // the source's fields, and Append To lists the target's fields without "*".
    EXPECT_EQ(Grid().FillCellChoices(row, TGridColumn::Column), QStringList({"*", "ID", "Name", "Age"}));
    EXPECT_EQ(Grid().FillCellChoices(row, TGridColumn::AppendTo), QStringList({"OrderID", "CustomerID", "Total"}));
}

TEST_F(QueryGridTest, ColumnsOfATable)
{
    Row("Orders", "Total");
    Row("Customers", "Name");
    Row("Orders", "OrderID");
    Row("Orders", "Total");
    // Total is in the grid twice but is listed once, at the place where it first appears.
    EXPECT_EQ(Grid().GridColumnsOfTable("Orders"), QStringList({"Total", "OrderID"}));
    // The star stands for all fields of the table, but only CustomerID is new, so it is added
    // after the two already listed.
    Row("Orders", "*");
    EXPECT_EQ(Grid().GridColumnsOfTable("Orders"), QStringList({"Total", "OrderID", "CustomerID"}));
    // Unlike the Table cell's check for the same table, this lookup takes the case of the name
    // into account.
    EXPECT_TRUE(Grid().GridColumnsOfTable("orders").isEmpty());
}

TEST_F(QueryGridTest, RemovingATableRemovesItsRowsAndJoins)
{
    Row("Orders", "OrderID");
    Row("Customers", "Name");
    Join("Orders", "CustomerID", "Customers", "ID");
    // Counting starts after the rows and the join are made, so only changes caused by the removal
    // are seen.
    TChangeCounter changed(model);
    Map().RemoveTable(Map().FindTableBox("Orders"));
    EXPECT_EQ(Cells(), QStringList({"Customers/Name", "/"}));
    // The key was on the Orders row. With that row gone it passes to the Customers row, now the
    // first.
    EXPECT_EQ(KeyRow(), 0);
    EXPECT_TRUE(Map().Joins().empty());
    EXPECT_FALSE(Map().HasTableBox("Orders"));
    EXPECT_GE(changed.count(), 1);
    // With one table left, the field is written without its table name. The line break and the
    // trailing space are part of the expected text.
    EXPECT_EQ(model.SqlText(), "SELECT    Name\r\nFROM      Customers ");
    // The parameter box never goes.
    Map().RemoveTable(Map().ParameterBox());
    // The two boxes left are Customers and the parameter box.
    EXPECT_EQ(Map().Boxes().size(), 2u);
}
