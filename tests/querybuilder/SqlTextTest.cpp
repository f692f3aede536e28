/*
 * Builds queries from table boxes, joins, parameters and grid rows, and compares the SQL text that
 * the model generates with the exact text expected. Each entry of the case table pairs a build
 * function with its statement; one test runs them all on fresh scenes and has SQLite prepare the
 * statements marked as compiling. Small helpers spell the parameter tags and line breaks that the
 * statements share. The remaining tests call the quoting, type and qualifying functions directly,
 * or change one scene step by step and check text, notifications and rows after each step.
 */
#include "QueryFixture.h"
#include "QvTestMain.h"
#include "SqliteDb.h"
#include "u_SqlClauses.h"

using namespace qv;
using namespace qv::test;

namespace {

using G = TGridColumn;

// Spells the value tag of an INSERT or UPDATE. The number n counts the values of the whole
// statement from 1, and the type is the full type name. For a nullable column a null attribute is
// added that turns an empty local variable into a database null.
QString Local(int n, const char *type, bool nullable = false)
{
    QString tag = QStringLiteral("<qvqueryparam value=\"#local%1#\" qvsqltype=\"%2\"").arg(n).arg(QLatin1String(type));
    if (nullable)
        tag += QStringLiteral(" null=\"#iif(local%1 EQ '', DE('yes'), DE('no'))#\"").arg(n);
    return tag + QStringLiteral("/>");
}

// Spells the tag of a query parameter in a condition. Unlike the tag from Local it ends without a
// slash. The list attribute goes with the IN operator.
QString Param(const char *name, const char *type, bool list = false)
{
    return QStringLiteral("<qvqueryparam value=\"#param.%1#\" qvsqltype=\"%2\"%3>")
        .arg(QLatin1String(name), QLatin1String(type), list ? QStringLiteral(" list=\"yes\"") : QString());
}

// Joins with carriage return and line feed and adds none after the last line. An empty entry
// therefore makes a blank line, as between the two statements of an insert over two tables.
QString Lines(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

struct SqlCase
{
    const char *name;
    // Receives an empty scene and arranges it. The statement is read from the model afterwards, so
    // the function has nothing to return.
    std::function<void(TQueryScene &)> build;
    QString sql;
    // SQLite compiles the text; false where its dialect differs ("&" in
    // LIKE, an empty select list) or the text names what the sample
    // database does not have, so only the text is checked.
    bool compiles = true;
};

// Orders and Customers joined on the customer, the join as the author drew it.
TJoinPanel *OrdersAndCustomers(TQueryScene &s)
{
    // Both tables have to be on the map before they can be joined. The join is returned so that a
    // case can go on to set its flags.
    s.Add("Orders");
    s.Add("Customers");
    return s.Join("Orders", "CustomerID", "Customers", "ID");
}

const std::vector<SqlCase> &Cases()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<SqlCase> cases = {
        {"worked select",
         [](TQueryScene &s) {
             OrdersAndCustomers(s);
             s.Row("Orders", "OrderID");
             // Row returns the index of the new grid row, which Set then uses to fill its other
             // columns.
             const int name = s.Row("Customers", "Name");
             s.Set(name, G::SortType, "Ascending");
             s.Set(name, G::SortOrder, "1");
             const int total = s.Row("Orders", "Total");
             // A row without output is missing from the select list, yet its criterion still
             // filters. The join condition comes first in WHERE and the criterion follows on its
             // own line.
             s.Set(total, G::Output, "False");
             s.Set(total, G::Criteria, "> 100");
         },
         Lines({"SELECT    Orders.OrderID, Customers.Name", "FROM      Orders, Customers ",
                "WHERE     Orders.CustomerID = Customers.ID", "  AND     (Orders.Total > 100)",
                "ORDER BY Customers.Name"})},
        {"worked grouping",
         [](TQueryScene &s) {
             s.Add("Orders");
             s.Set(s.Row("Orders", "CustomerID"), G::Condition, "Group By");
             const int total = s.Row("Orders", "Total");
             // An aggregate without an alias gets one made from function and column, here
             // Sum_Total. Its criterion filters groups rather than rows, so it goes to HAVING with
             // the aggregate repeated.
             s.Set(total, G::Condition, "Sum");
             s.Set(total, G::Criteria, "> 1000");
         },
         Lines({"SELECT    CustomerID, SUM(Total) AS Sum_Total", "FROM      Orders ", "GROUP BY CustomerID",
                "HAVING   (SUM(Total) > 1000)"})},
        {"worked insert",
         [](TQueryScene &s) {
             // Setting the type with a table brings that table along, so no Add is needed. In the
             // expected text Age gets the null attribute and Name does not.
             s.model.SetQueryType(qtInsert, "Customers");
             s.Row("Customers", "Name");
             s.Row("Customers", "Age");
         },
         Lines({"INSERT INTO Customers (Name, Age)", "VALUES (", "\t" + Local(1, "QV_SQL_VARCHAR") + ",",
                "\t" + Local(2, "QV_SQL_INTEGER", true), ")"})},
        {"worked update",
         [](TQueryScene &s) {
             s.model.SetQueryType(qtUpdate, "Customers");
             s.Row("Customers", "Name");
             s.Row("Customers", "Age");
         },
         Lines({"UPDATE Customers", "set Name = " + Local(1, "QV_SQL_VARCHAR") + ",",
                "    Age = " + Local(2, "QV_SQL_INTEGER", true)})},
        {"worked delete",
         [](TQueryScene &s) {
             s.model.SetQueryType(qtDelete, "Customers");
             s.Set(s.Row("Customers", "Age"), G::Criteria, "< 18");
         },
         Lines({"DELETE FROM Customers", "WHERE       (Age < 18)"})},
        {"outer join",
         [](TQueryScene &s) {
             // The flag keeps all rows of the join's first table, Orders. FROM names Customers
             // first, so Orders stands on the right and the join becomes a RIGHT OUTER JOIN.
             s.Map().SetAllRows1(OrdersAndCustomers(s), true);
             s.Row("Orders", "OrderID");
         },
         Lines({"SELECT    Orders.OrderID",
                "FROM      Customers RIGHT OUTER JOIN Orders ON Orders.CustomerID = Customers.ID"})},
        {"outer join of an aliased table",
         [](TQueryScene &s) {
             s.Map().SetAllRows1(OrdersAndCustomers(s), true);
             // The blanks around the alias must be trimmed. From then on the alias replaces the
             // table name in the select list and in the ON condition.
             s.Map().SetTableAlias(s.Map().FindTableBox("Orders"), " o ");
             s.Row("Orders", "OrderID");
         },
         Lines({"SELECT    o.OrderID",
                "FROM      Customers RIGHT OUTER JOIN Orders AS o ON o.CustomerID = Customers.ID"})},
        {"inner join of an aliased table",
         [](TQueryScene &s) {
             OrdersAndCustomers(s);
             // Without an outer join the alias is introduced in the FROM list and used in the
             // WHERE condition.
             s.Map().SetTableAlias(s.Map().FindTableBox("Orders"), "o");
             s.Row("Orders", "OrderID");
         },
         Lines({"SELECT    o.OrderID", "FROM      Orders AS o, Customers ", "WHERE     o.CustomerID = Customers.ID"})},
        {"two outer joins of the same tables share one ON",
         [](TQueryScene &s) {
             s.Map().SetAllRows1(OrdersAndCustomers(s), true);
             s.Join("Orders", "Total", "Customers", "Age"); // takes over the flag
             s.Row("Orders", "OrderID");
         },
         Lines({"SELECT    Orders.OrderID", "FROM      Customers RIGHT OUTER JOIN Orders ON Orders.CustomerID = "
                                            "Customers.ID AND Orders.Total = Customers.Age"})},
        {"update selects its rows",
         [](TQueryScene &s) {
             s.model.SetQueryType(qtUpdate, "Customers");
             s.Row("Customers", "Name");
             // In an UPDATE a row with a criterion does both jobs: Age is set to a new value and
             // also picks the rows to change.
             s.Set(s.Row("Customers", "Age"), G::Criteria, "< 18");
         },
         Lines({"UPDATE Customers", "set Name = " + Local(1, "QV_SQL_VARCHAR") + ",",
                "    Age = " + Local(2, "QV_SQL_INTEGER", true), "WHERE       (Age < 18)"})},
        {"or groups beside a join keep the join",
         [](TQueryScene &s) {
             OrdersAndCustomers(s);
             s.Set(s.Row("Orders", "Total"), G::Criteria, "> 100");
             // Criteria and Or1 are alternatives. AND binds tighter than OR, so without the outer
             // brackets every pair of rows with the name Ann would pass, whether or not the
             // customer matches the order.
             s.Set(s.Row("Customers", "Name"), G::Or1, "= 'Ann'");
         },
         Lines({"SELECT    Orders.Total, Customers.Name", "FROM      Orders, Customers ",
                "WHERE     Orders.CustomerID = Customers.ID",
                "  AND     ((Orders.Total > 100) OR (Customers.Name = 'Ann'))"})},
        {"or groups without a join stay bare",
         [](TQueryScene &s) {
             // Criteria in the same column of the grid are joined by AND, and the columns by OR.
             // The row order does not matter: OrderID comes last but still joins Total in the
             // first group. With no join before them the groups need no outer brackets.
             s.Add("Orders");
             s.Set(s.Row("Orders", "Total"), G::Criteria, "> 100");
             s.Set(s.Row("Orders", "CustomerID"), G::Or1, "= 1");
             s.Set(s.Row("Orders", "OrderID"), G::Criteria, "< 10");
         },
         Lines({"SELECT    Total, CustomerID, OrderID", "FROM      Orders ",
                "WHERE     (Total > 100) AND (OrderID < 10) OR (CustomerID = 1)"})},
        {"one or group beside a join is not bracketed",
         [](TQueryScene &s) {
             OrdersAndCustomers(s);
             // Just one group is filled, even though it is the second alternative. There is no OR
             // to protect, so no outer brackets appear.
             s.Set(s.Row("Orders", "Total"), G::Or2, "> 100");
         },
         Lines({"SELECT    Orders.Total", "FROM      Orders, Customers ", "WHERE     Orders.CustomerID = Customers.ID",
                "  AND     (Orders.Total > 100)"})},
        {"count of all rows",
         [](TQueryScene &s) {
             s.Add("Orders");
             // A star can be counted, and its made-up alias is Count_All because there is no
             // column name to use.
             s.Set(s.Row("Orders", "*"), G::Condition, "Count");
         },
         Lines({"SELECT    COUNT(*) AS Count_All", "FROM      Orders "})},
        {"count of all rows over a join, grouped and filtered",
         [](TQueryScene &s) {
             OrdersAndCustomers(s);
             s.Set(s.Row("Customers", "Name"), G::Condition, "Group By");
             const int all = s.Row("Orders", "*");
             // The condition is recognised in lower case and written in capitals. The alias
             // contains a blank, so it is put in square brackets.
             s.Set(all, G::Condition, "count");
             s.Set(all, G::Criteria, "> 1");
             s.Set(all, G::Alias, "Order Count");
         },
         Lines({"SELECT    Customers.Name, COUNT(*) AS [Order Count]", "FROM      Orders, Customers ",
                "WHERE     Orders.CustomerID = Customers.ID", "GROUP BY Customers.Name", "HAVING   (COUNT(*) > 1)"})},
        {"a plain star row is never aliased, grouped or filtered",
         [](TQueryScene &s) {
             OrdersAndCustomers(s);
             const int all = s.Row("Orders", "*");
             // A star that is not counted has no single column to name, compare or group by, so
             // alias, criterion and grouping must all be left out. With two tables on the map each
             // star carries its table's name.
             s.Set(all, G::Alias, "x");
             s.Set(all, G::Criteria, "> 1");
             s.Set(all, G::Condition, "Group By");
             s.Set(s.Row("Customers", "*"), G::Or1, "= 2");
         },
         Lines({"SELECT    Orders.*, Customers.*", "FROM      Orders, Customers ",
                "WHERE     Orders.CustomerID = Customers.ID"})},
        {"the key row is selected without its output flag",
         [](TQueryScene &s) {
             s.Add("Orders");
             // OrderID, the key, is selected although its output is off, while CustomerID with the
             // same setting is left out.
             s.Set(s.Row("Orders", "OrderID"), G::Output, "False");
             s.Row("Orders", "Total");
             s.Set(s.Row("Orders", "CustomerID"), G::Output, "False");
         },
         Lines({"SELECT    OrderID, Total", "FROM      Orders "})},
        {"sort orders, descending",
         [](TQueryScene &s) {
             s.Add("Orders");
             // A row sorts if it has either a sort order or a sort type. OrderID is given just a
             // type after Total took position 2, and it has to land before CustomerID at position
             // 4. The unused position 1 does no harm.
             s.Set(s.Row("Orders", "Total"), G::SortOrder, "2");
             s.Set(s.Row("Orders", "OrderID"), G::SortType, "Descending");
             s.Set(s.Row("Orders", "CustomerID"), G::SortOrder, "4");
         },
         Lines({"SELECT    Total, OrderID, CustomerID", "FROM      Orders ",
                "ORDER BY Total, OrderID DESC, CustomerID"})},
        {"expression and other conditions go to HAVING plain",
         [](TQueryScene &s) {
             s.Add("Orders");
             s.Set(s.Row("Orders", "CustomerID"), G::Condition, "Group By");
             const int total = s.Row("Orders", "Total");
             s.Set(total, G::Condition, "Max");
             s.Set(total, G::Alias, "Top");
             const int id = s.Row("Orders", "OrderID");
             // An Expression row is written without an aggregate and without a made-up alias, but
             // its criterion still goes to HAVING. The second CustomerID row has no condition, so
             // its criterion goes to WHERE and the column is selected twice.
             s.Set(id, G::Condition, "Expression");
             s.Set(id, G::Criteria, "> 5");
             s.Set(s.Row("Orders", "CustomerID"), G::Criteria, "<> 3"); // a Where row beside them
         },
         Lines({"SELECT    CustomerID, MAX(Total) AS Top, OrderID, CustomerID", "FROM      Orders ",
                "WHERE     (CustomerID <> 3)", "GROUP BY CustomerID", "HAVING   (OrderID > 5)"})},
        {"insert quotes names with blanks",
         [](TQueryScene &s) {
             s.model.SetQueryType(qtInsert, "My Table");
             s.Row("My Table", "Order Id");
             s.Row("My Table", "Note");
         },
         Lines({"INSERT INTO [My Table] ([Order Id], Note)", "VALUES (", "\t" + Local(1, "QV_SQL_INTEGER") + ",",
                "\t" + Local(2, "QV_SQL_VARCHAR"), ")"})},
        {"update quotes names with blanks",
         [](TQueryScene &s) {
             s.model.SetQueryType(qtUpdate, "My Table");
             // The criterion on Note is about the existing row, so it ends up in WHERE while Note
             // also receives a new value. Names with blanks are bracketed in the SET list just as
             // in the table name.
             s.Set(s.Row("My Table", "Note"), G::Criteria, "IS NULL");
             s.Row("My Table", "Order Id");
         },
         Lines({"UPDATE [My Table]", "set Note = " + Local(1, "QV_SQL_VARCHAR") + ",",
                "    [Order Id] = " + Local(2, "QV_SQL_INTEGER"), "WHERE       (Note IS NULL)"})},
        {"delete quotes the table",
         [](TQueryScene &s) {
             s.model.SetQueryType(qtDelete, "My Table");
             s.Set(s.Row("My Table", "Order Id"), G::Criteria, "= 1");
         },
         Lines({"DELETE FROM [My Table]", "WHERE       ([Order Id] = 1)"})},
        {"insert over two tables",
         [](TQueryScene &s) {
             // Each table gets its own INSERT, the main table last, and the numbering of the
             // values runs on from one to the next. The star stands for all columns of Orders, so
             // the separate Total row adds nothing. A column the table does not have is taken as
             // VARCHAR without a null attribute.
             s.model.SetQueryType(qtInsert, "Customers");
             s.Add("Orders");
             s.Row("Customers", "Name");
             s.Row("Orders", "*");
             s.Row("Customers", "Typed by hand");
             s.Row("Orders", "Total");
         },
         Lines({"INSERT INTO Orders (OrderID, CustomerID, Total)", "VALUES (", "\t" + Local(1, "QV_SQL_INTEGER") + ",",
                "\t" + Local(2, "QV_SQL_INTEGER", true) + ",", "\t" + Local(3, "QV_SQL_DECIMAL", true), ");", "",
                "INSERT INTO Customers (Name, [Typed by hand])", "VALUES (", "\t" + Local(4, "QV_SQL_VARCHAR") + ",",
                "\t" + Local(5, "QV_SQL_VARCHAR"), ")"}),
         false},
        {"removing the last table empties the statement",
         [](TQueryScene &s) {
             TTableBox *orders = s.Add("Orders");
             s.Row("Orders", "Total");
             // The grid rows of the table must go with its box; a row left behind would still
             // produce a statement.
             s.Map().RemoveTable(orders);
         },
         "", false},
        {"a group row whose order was cleared is still grouped",
         [](TQueryScene &s) {
             s.Add("Orders");
             const int customer = s.Row("Orders", "CustomerID");
             s.Set(customer, G::Condition, "Group By");
             // Grouping depends on the condition, not on the order number, so the row has to stay
             // in GROUP BY without one.
             s.Set(customer, G::GroupByOrder, "");
             s.Set(s.Row("Orders", "Total"), G::Condition, "Sum");
         },
         Lines({"SELECT    CustomerID, SUM(Total) AS Sum_Total", "FROM      Orders ", "GROUP BY CustomerID"})},
        {"a second row at a sort position is left out",
         [](TQueryScene &s) {
             s.Add("Orders");
             TQueryGridRow first;
             first.Column = "OrderID";
             first.SortType = "Descending";
             TQueryGridRow second;
             second.Column = "Total";
             // Both rows claim sort position 1, and loading them together puts that clash into the
             // grid. The first row wins the position; the second is still selected but not sorted
             // by.
             for (TQueryGridRow *row : {&first, &second}) {
                 row->Table = "Orders";
                 row->Output = true;
                 row->SortOrder = 1;
             }
             s.Grid().LoadRows({first, second});
         },
         Lines({"SELECT    OrderID, Total", "FROM      Orders ", "ORDER BY OrderID DESC"})},
        {"outer-joined partners are inner-joined in FROM",
         [](TQueryScene &s) {
             // Quietly, as a stored query adds them: no joins on the keys.
             for (const char *table : {"Customers", "Orders", "Order Details", "Products"})
                 s.Map().AddTable(table, true);
             // Two outer joins hang on an inner-joined pair, so FROM has to connect Orders and
             // Order Details before either can follow. Customers is kept whole and named later,
             // which gives RIGHT; Order Details is kept whole and already named, which gives LEFT.
             // The inner condition also stays in WHERE.
             s.Map().SetAllRows1(s.Join("Customers", "ID", "Orders", "CustomerID"), true);
             s.Join("Orders", "OrderID", "Order Details", "OrderID");
             s.Map().SetAllRows1(s.Join("Order Details", "ProductID", "Products", "ProductID"), true);
             s.Row("Customers", "Name");
         },
         Lines({"SELECT    Customers.Name",
                "FROM      Orders INNER JOIN [Order Details] ON Orders.OrderID = [Order Details].OrderID "
                "RIGHT OUTER JOIN Customers ON Customers.ID = Orders.CustomerID "
                "LEFT OUTER JOIN Products ON [Order Details].ProductID = Products.ProductID",
                "WHERE     Orders.OrderID = [Order Details].OrderID"})},
        {"a table inner-joined to two outer-joined tables stays in FROM",
         [](TQueryScene &s) {
             for (const char *table : {"Customers", "Orders", "My Table"})
                 s.Add(table);
             // My Table has inner joins to both sides of the outer join. It must be listed on its
             // own before the outer-joined group, with its two conditions in WHERE, and not vanish
             // from FROM.
             s.Map().SetAllRows1(s.Join("Customers", "ID", "Orders", "CustomerID"), true);
             s.Join("My Table", "Order Id", "Customers", "ID");
             s.Join("My Table", "Order Id", "Orders", "OrderID");
             s.Row("My Table", "Note");
         },
         Lines({"SELECT    [My Table].Note",
                "FROM      [My Table], Orders RIGHT OUTER JOIN Customers ON Customers.ID = Orders.CustomerID",
                "WHERE     [My Table].[Order Id] = Customers.ID", "  AND     [My Table].[Order Id] = Orders.OrderID"})},
        {"outer joins in a cycle name each table once",
         [](TQueryScene &s) {
             for (const char *table : {"Customers", "Orders", "Order Details"})
                 s.Add(table);
             s.Map().SetAllRows1(s.Join("Customers", "ID", "Orders", "CustomerID"), true);
             s.Map().SetAllRows1(s.Join("Orders", "OrderID", "Order Details", "OrderID"), true);
             // Closes the ring back to Customers. Both tables are already in FROM by then, so the
             // condition is added with AND to the ON that names Customers instead of naming a
             // table again.
             s.Map().SetAllRows1(s.Join("Order Details", "Quantity", "Customers", "ID"), true);
             s.Row("Customers", "Name");
         },
         Lines({"SELECT    Customers.Name",
                "FROM      [Order Details] RIGHT OUTER JOIN Orders ON Orders.OrderID = [Order Details].OrderID "
                "RIGHT OUTER JOIN Customers ON Customers.ID = Orders.CustomerID AND [Order Details].Quantity = "
                "Customers.ID"})},
        {"separate outer-joined groups are all in FROM",
         [](TQueryScene &s) {
             for (const char *table : {"Customers", "Orders", "Products", "Order Details"})
                 s.Map().AddTable(table, true);
             // The two outer joins share no table, so they form two groups in FROM, separated by a
             // comma. Leaving one out would lose its tables from the statement.
             s.Map().SetAllRows1(s.Join("Customers", "ID", "Orders", "CustomerID"), true);
             s.Map().SetAllRows1(s.Join("Order Details", "ProductID", "Products", "ProductID"), true);
             s.Row("Customers", "Name");
         },
         Lines({"SELECT    Customers.Name",
                "FROM      [Order Details] LEFT OUTER JOIN Products ON [Order Details].ProductID = "
                "Products.ProductID, Orders RIGHT OUTER JOIN Customers ON Customers.ID = Orders.CustomerID"})},
        {"parameter equal",
         [](TQueryScene &s) {
             s.Add("Orders");
             s.AddParameter("CustID", "QV_SQL_INTEGER");
             // An empty table name stands for the parameter box, here on the right-hand side of
             // the join.
             s.Join("Orders", "CustomerID", "", "CustID");
             s.Row("Orders", "OrderID");
         },
         Lines({"SELECT    OrderID", "FROM      Orders ",
                "WHERE     Orders.CustomerID = " + Param("CustID", "QV_SQL_INTEGER")})},
        {"parameter LIKE",
         [](TQueryScene &s) {
             s.Add("Customers");
             s.AddParameter("Pattern", "QV_SQL_VARCHAR");
             // LIKE wraps the parameter in percent signs joined with &, so the pattern matches
             // anywhere in the name.
             s.Map().SetJoinOperator(s.Join("Customers", "Name", "", "Pattern"), joLike);
             s.Row("Customers", "ID");
         },
         Lines({"SELECT    ID", "FROM      Customers ",
                "WHERE     Customers.Name LIKE '%' & " + Param("Pattern", "QV_SQL_VARCHAR") + " & '%'"}),
         false},
        {"parameter IN",
         [](TQueryScene &s) {
             s.Add("Orders");
             s.AddParameter("CustIDs", "QV_SQL_INTEGER");
             // IN puts brackets around the parameter and marks its tag as a list, so that one
             // parameter can carry several values.
             s.Map().SetJoinOperator(s.Join("Orders", "CustomerID", "", "CustIDs"), joIn);
             s.Row("Orders", "OrderID");
         },
         Lines({"SELECT    OrderID", "FROM      Orders ",
                "WHERE     Orders.CustomerID IN(" + Param("CustIDs", "QV_SQL_INTEGER", true) + ")"})},
        {"parameter first, comparisons mirrored",
         [](TQueryScene &s) {
             s.Add("Orders");
             s.AddParameter("MinTotal", "QV_SQL_DECIMAL");
             s.AddParameter("MaxTotal", "QV_SQL_DECIMAL");
             // The column is written on the left whichever side it was joined from, so the
             // comparison has to be turned round: MinTotal > Total becomes Total < MinTotal, and
             // MaxTotal <= Total becomes Total >= MaxTotal. The third join already has its column
             // first and keeps its operator.
             s.Map().SetJoinOperator(s.Join("", "MinTotal", "Orders", "Total"), joGreater);
             s.Map().SetJoinOperator(s.Join("", "MaxTotal", "Orders", "Total"), joLessEqual);
             s.Map().SetJoinOperator(s.Join("Orders", "OrderID", "", "MaxTotal"), joGreater);
             s.Row("Orders", "OrderID");
         },
         Lines({"SELECT    OrderID", "FROM      Orders ",
                "WHERE     Orders.Total < " + Param("MinTotal", "QV_SQL_DECIMAL"),
                "  AND     Orders.Total >= " + Param("MaxTotal", "QV_SQL_DECIMAL"),
                "  AND     Orders.OrderID > " + Param("MaxTotal", "QV_SQL_DECIMAL")})},
        {"a parameter the box no longer has",
         [](TQueryScene &s) {
             s.Add("Orders");
             s.AddParameter("CustID", "QV_SQL_INTEGER");
             // Writes the field straight into the join, so it names a parameter that the box does
             // not hold. The row added next makes the model build the text, which must show a
             // marker in place of a tag.
             s.Join("Orders", "CustomerID", "", "CustID")->Field2 = "Gone";
             s.Row("Orders", "OrderID");
         },
         Lines({"SELECT    OrderID", "FROM      Orders ", "WHERE     Orders.CustomerID = <invalid parameter>"}), false},
        {"a parameter condition never becomes an outer join",
         [](TQueryScene &s) {
             s.Add("Orders");
             s.AddParameter("CustID", "QV_SQL_INTEGER");
             TJoinPanel *join = s.Join("Orders", "CustomerID", "", "CustID");
             // A parameter is no table that could be kept whole, so the flag has no effect and the
             // condition stays in WHERE.
             s.Map().SetAllRows1(join, true);
             s.Row("Orders", "OrderID");
         },
         Lines({"SELECT    OrderID", "FROM      Orders ",
                "WHERE     Orders.CustomerID = " + Param("CustID", "QV_SQL_INTEGER")})},
        {"empty select", [](TQueryScene &) {}, ""},
        {"select without rows", [](TQueryScene &s) { s.Add("Orders"); }, Lines({"SELECT   ", "FROM      Orders "}),
         false},
        {"rows without a column count for nothing",
         [](TQueryScene &s) {
             // Choosing another table empties the row's column. The criterion set afterwards has
             // nothing to apply to, so neither select list nor WHERE may mention the row.
             s.Add("Orders");
             const int row = s.Row("Orders", "Total");
             s.Set(row, G::Table, "Customers"); // empties the column
             s.Set(row, G::Criteria, "> 1");
         },
         Lines({"SELECT   ", "FROM      Orders "}), false},
    };
    return cases;
}

} // namespace

TEST(SqlText, StatementsFromTheModel)
{
    TSqliteDb db;
    for (const SqlCase &c : Cases()) {
        // A new scene for each case keeps tables, joins and rows of one case out of the next. The
        // database can be shared because it just prepares the statements.
        TQueryScene scene;
        c.build(scene);
        EXPECT_EQ(scene.model.SqlText(), c.sql) << c.name;
        if (c.compiles) {
            // Prepares the expected text rather than the generated one, so a mistake in the table
            // of cases shows up even when the model makes the same mistake.
            EXPECT_EQ(db.PrepareError(c.sql), "") << c.name;
        }
    }
}

TEST(SqlText, QuoteIdentifierBracketsPartsWithBlanks)
{
    // Each part between dots is judged by itself, so only the parts with a blank get brackets. A
    // tab or a no-break space does not count as a blank, and an empty name stays empty instead of
    // becoming a pair of brackets.
    const std::pair<const char *, const char *> cases[] = {
        {"My Table.Order Id", "[My Table].[Order Id]"}, {"dbo.Orders", "dbo.Orders"},
        {"Order Details", "[Order Details]"},           {"tab\tname", "tab\tname"},
        {"nbsp\u00a0name", "nbsp\u00a0name"},           {"", ""},
    };
    for (const auto &[name, quoted] : cases)
        EXPECT_EQ(QuoteIdentifier(QString::fromUtf8(name)), QString::fromUtf8(quoted)) << name;
}

TEST(SqlText, JdbcTypeNames)
{
    // Several codes share a name, such as 5 and -6 for SMALLINT or 2004, -4, -3 and -2 for BLOB.
    // Codes without a name of their own, here 0 and 1111, fall back to VARCHAR.
    const std::pair<int, const char *> cases[] = {
        {1, "CHAR"},         {2, "NUMERIC"}, {3, "DECIMAL"},      {4, "INTEGER"}, {5, "SMALLINT"},
        {-6, "SMALLINT"},    {6, "FLOAT"},   {7, "REAL"},         {8, "DOUBLE"},  {12, "VARCHAR"},
        {16, "BIT"},         {-7, "BIT"},    {91, "DATE"},        {92, "TIME"},   {93, "TIMESTAMP"},
        {2004, "BLOB"},      {-4, "BLOB"},   {-3, "BLOB"},        {-2, "BLOB"},   {2005, "CLOB"},
        {2006, "REFCURSOR"}, {-5, "BIGINT"}, {-1, "LONGVARCHAR"}, {0, "VARCHAR"}, {1111, "VARCHAR"},
    };
    for (const auto &[code, name] : cases)
        EXPECT_EQ(JdbcTypeToSqlTypeName(code), QStringLiteral("QV_SQL_") + QLatin1String(name)) << code;
}

TEST(SqlText, ColumnTypesFromTheColumnInformation)
{
    TQueryScene s;
    // Each entry is one comma-separated text: the fourth field is the column's name, the fifth its
    // type code and the last the nullable flag. Stamp with 93 and 1 gives a TIMESTAMP with a null
    // attribute, Flag with -7 and 0 a BIT without. Text is flagged nullable too, yet as
    // LONGVARCHAR it gets no null attribute.
    TTableSource odd{QStringLiteral("Odd"),
                     {JoinCommaText({"", "", "Odd", "Stamp", "93", "TIMESTAMP", "8", "8", "0", "10", "1"}),
                      JoinCommaText({"", "", "Odd", "Flag", "-7", "BIT", "1", "1", "0", "10", "0"}),
                      JoinCommaText({"", "", "Odd", "Text", "-1", "LONGVARCHAR", "1", "1", "0", "10", "1"}),
                      JoinCommaText({"", "", "Odd", "Strange", "x", "?", "1", "1", "0", "10", "1"}),
                      JoinCommaText({"", "", "Odd", "Short"})},
                     {},
                     {}};
    // The catalogue has to be in place before the query type is set, because a table that it does
    // not list is not added to the map.
    s.Map().SetCatalogue({odd});
    s.model.SetQueryType(qtInsert, "Odd");
    // The star expands to all columns in catalogue order, so a single row covers the five entries.
    s.Row("Odd", "*");
    // Not a number counts as NUMERIC (2); a short entry has no nullable flag.
    EXPECT_EQ(s.model.SqlText(),
              Lines({"INSERT INTO Odd (Stamp, Flag, Text, Strange, Short)", "VALUES (",
                     "\t" + Local(1, "QV_SQL_TIMESTAMP", true) + ",", "\t" + Local(2, "QV_SQL_BIT") + ",",
                     "\t" + Local(3, "QV_SQL_LONGVARCHAR") + ",", "\t" + Local(4, "QV_SQL_NUMERIC", true) + ",",
                     "\t" + Local(5, "QV_SQL_NUMERIC"), ")"}));
}

TEST(SqlText, QualifyColumn)
{
    TQueryScene s;
    s.Add("Orders");
    struct Case
    {
        // The column and table to qualify, then the result while Orders is the only table box and
        // the result once Customers and My Table have joined it and Orders has the alias o.
        const char *column, *table, *one, *two;
    };
    // With one table the name stays short, and a prefix of the row's own table is even removed.
    // With several, a known column gets its table or alias in front. Quoting applies in both
    // situations, so Order Id is bracketed even before its table is on the map.
    const Case cases[] = {
        {"Total", "Orders", "Total", "o.Total"},
        {"orders.Total", "Orders", "Total", "o.Total"},                   // the row's own table, any case
        {"Customers.Name", "Orders", "Customers.Name", "Customers.Name"}, // another table: unchanged
        {"Name", "Customers", "Name", "Customers.Name"},
        {"Unknown", "Orders", "Unknown", "Unknown"}, // not a field of any box
        {"Total", "Nowhere", "Total", "Total"},      // not the name of a box
        {"Order Id", "My Table", "[Order Id]", "[My Table].[Order Id]"},
        {"*", "Orders", "*", "o.*"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QualifyColumn(s.Map(), c.column, c.table), QString::fromUtf8(c.one)) << c.column;
    // The parameter box does not count as a second table.
    s.AddParameter("Total", "QV_SQL_INTEGER");
    // The parameter has the same name as the column on purpose, so counting its box as a table or
    // searching its fields would change the answer.
    EXPECT_EQ(QualifyColumn(s.Map(), "Total", "Orders"), "Total");
    s.Add("Customers");
    s.Add("My Table");
    // The alias is set after the boxes exist, and from here on Total must come back as o.Total.
    // The lookup still goes by the table name, not by the alias.
    s.Map().SetTableAlias(s.Map().FindTableBox("Orders"), "o");
    for (const Case &c : cases)
        EXPECT_EQ(QualifyColumn(s.Map(), c.column, c.table), QString::fromUtf8(c.two)) << c.column;
}

TEST(SqlText, EveryChangeRegeneratesAndNotifies)
{
    TQueryScene s;
    TChangeCounter changed(s.model);
    s.Add("Orders");
    // Adding a table is one change for the outside, however many steps it takes within the model,
    // so exactly one notification is allowed.
    EXPECT_EQ(changed.count(), 1);
    const int row = s.Row("Orders", "Total");
    EXPECT_EQ(s.model.SqlText(), Lines({"SELECT    Total", "FROM      Orders "}));
    s.Set(row, G::Alias, "Amount");
    EXPECT_EQ(s.model.SqlText(), Lines({"SELECT    Total AS Amount", "FROM      Orders "}));
    const int before = changed.count();
    // While loading, changes reach the grid and the map, but the statement stays as it was and
    // nobody is notified. This lets a stored query be put together in many steps.
    s.model.SetLoading(true);
    s.Set(row, G::Alias, "");
    s.Map().AddTable("Customers", true);
    EXPECT_EQ(changed.count(), before);
    EXPECT_EQ(s.model.SqlText(), Lines({"SELECT    Total AS Amount", "FROM      Orders "}));
    s.model.SetLoading(false);
    // The changes made while loading are not picked up by themselves, so whoever ends the loading
    // has to ask for the text. One notification covers them all, and the new text shows both: the
    // alias is gone and Customers is in FROM.
    s.model.RegenerateSql();
    EXPECT_EQ(changed.count(), before + 1);
    EXPECT_EQ(s.model.SqlText(), Lines({"SELECT    Orders.Total", "FROM      Orders, Customers "}));
}

TEST(SqlText, SetQueryTypeRules)
{
    TQueryScene s;
    // Without a table only a Select query with a table box is accepted.
    EXPECT_FALSE(s.model.SetQueryType(qtSelect, ""));
    // A DELETE needs its table named, and the same holds for the UPDATE tried below when boxes are
    // already present. A refused call must leave the previous type in force.
    EXPECT_FALSE(s.model.SetQueryType(qtDelete, ""));
    s.Add("Orders");
    s.Add("Customers");
    s.Row("Orders", "Total");
    s.Row("Customers", "Name");
    s.Join("Orders", "CustomerID", "Customers", "ID");
    EXPECT_FALSE(s.model.SetQueryType(qtUpdate, ""));
    EXPECT_EQ(s.model.QueryType(), qtSelect);

    // An Update keeps only its main table, with its rows and no joins.
    ASSERT_TRUE(s.model.SetQueryType(qtUpdate, "Customers"));
    EXPECT_EQ(s.model.MainTable(), "Customers");
    EXPECT_EQ(s.Map().OfferedTables(), QStringList({"Customers"}));
    ASSERT_EQ(s.Map().TableBoxes().size(), 1u);
    // The join went with the box of Orders, since it had lost one of its ends. The grid rows of
    // Orders are gone as well, so the UPDATE sets just the Name column.
    EXPECT_TRUE(s.Map().Joins().empty());
    EXPECT_EQ(s.Grid().GridColumnsOfTable("Orders"), QStringList());
    EXPECT_EQ(s.model.SqlText(), Lines({"UPDATE Customers", "set Name = " + Local(1, "QV_SQL_VARCHAR")}));

    // Back to Select: all tables are offered again, the removed ones stay away.
    ASSERT_TRUE(s.model.SetQueryType(qtSelect, ""));
    // Five tables are offered again, but the map still holds a single box: switching back does not
    // restore what the UPDATE removed.
    EXPECT_EQ(s.Map().OfferedTables().size(), 5);
    EXPECT_EQ(s.Map().TableBoxes().size(), 1u);
    EXPECT_EQ(s.model.SqlText(), Lines({"SELECT    Name", "FROM      Customers "}));

    // A table outside the catalogue is not added, with a message.
    QStringList messages;
    // Answers the message box with OK so the test does not wait for a user, and keeps the text so
    // that the messages can be counted.
    TScopedResponder responder([&](const TModalRequest &request) {
        messages << request.Text;
        return std::optional<int>(mrOk);
    });
    // The call succeeds even though the table is unknown. Its name becomes the main table and
    // appears in the statement, while the map ends up empty because Customers is no longer the
    // main table.
    EXPECT_TRUE(s.model.SetQueryType(qtDelete, "Nowhere"));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(s.Map().TableBoxes().empty());
    EXPECT_EQ(s.model.SqlText(), "DELETE FROM Nowhere");
}

TEST(SqlText, FieldsFromAListEndInListOrder)
{
    TQueryScene s;
    s.Add("Orders");
    s.Add("Customers");
    // The position -1 means the end of the grid, and the fields must keep the order of the list
    // instead of coming out reversed.
    s.model.AddFieldsFromList(-1, "Orders", {"OrderID", "Total"});
    // Position 1 puts the three fields between OrderID and Total, which moves down to row 4. The
    // grid keeps one empty row at the end for new input.
    s.model.AddFieldsFromList(1, "Customers", {"ID", "Name", "Age"});
    QStringList columns;
    for (const TQueryGridRow &row : s.Grid().Rows())
        columns << row.Column;
    EXPECT_EQ(columns, QStringList({"OrderID", "ID", "Name", "Age", "Total", ""}));
    // Row 5 is the empty last row. The fields take rows 5 and 6, an empty row has to follow at 7,
    // and the star is entered as it is without being expanded into columns.
    s.model.AddFieldsFromList(5, "Orders", {"CustomerID", "*"});
    EXPECT_EQ(s.Grid().Row(5).Column, "CustomerID");
    EXPECT_EQ(s.Grid().Row(6).Column, "*");
    EXPECT_TRUE(s.Grid().Row(7).IsEmpty());
}
