// The generated statements run against a database: each returns or changes
// exactly the rows it should.

#include "QueryFixture.h"
#include "SqliteDb.h"

using namespace qv;
using namespace qv::test;

namespace {

using G = TGridColumn;

// GoogleTest builds a new fixture for each test, and with it a new db, so rows inserted or deleted
// in one test never reach another.
class SqliteTest : public QueryModelTest
{
protected:
    // Position is the rank among the sort keys: 1 sorts first, 2 breaks its ties.
    void SortBy(int row, int position) { Set(row, G::SortOrder, QString::number(position)); }
    // Returns the join so that a test can go on to change it, for example into an outer join.
    TJoinPanel *OrdersAndCustomers()
    {
        Add("Orders");
        Add("Customers");
        return Join("Orders", "CustomerID", "Customers", "ID");
    }
    // For plain SQL only: with no values given, a parameter tag in the text would fail the test.
    QStringList Query(const QString &sql) { return db.Run(sql); }

    TSqliteDb db;
};

} // namespace

// Total filters without being output, so the rows have two columns. Order 14, with a total of 500,
// stays out because it has no customer.
TEST_F(SqliteTest, SelectWithJoinCriteriaAndOrder)
{
    OrdersAndCustomers();
    Row("Orders", "OrderID");
    SortBy(Row("Customers", "Name"), 1);
    const int total = Row("Orders", "Total");
    Set(total, G::Output, "False");
    Set(total, G::Criteria, "> 100");
    EXPECT_EQ(db.Run(model.SqlText()), QStringList({"11|Ann", "12|Bob"}));
}

// Order 13 totals only 80 and gets in through the Or column. AND binds tighter than OR, so a join
// condition tied to just one of the alternatives would let unrelated pairs through the other.
TEST_F(SqliteTest, OrCriteriaBesideAJoinReturnOnlyJoinedPairs)
{
    OrdersAndCustomers();
    SortBy(Row("Orders", "OrderID"), 1);
    Set(Row("Customers", "Name"), G::Or1, "= 'Cid'");
    Set(Row("Orders", "Total"), G::Criteria, "> 100");
    EXPECT_EQ(db.Run(model.SqlText()), QStringList({"11|Ann|150", "12|Bob|1200", "13|Cid|80"}));
}

// The criterion must test the sum, not the single orders: customer 1 has 50 and 150, which gives
// 200, while a filter on rows would leave 150. The orders without a customer form their own group,
// sorted first because SQLite puts NULL lowest.
TEST_F(SqliteTest, GroupByAndHaving)
{
    Add("Orders");
    const int customer = Row("Orders", "CustomerID");
    Set(customer, G::Condition, "Group By");
    SortBy(customer, 1);
    const int total = Row("Orders", "Total");
    Set(total, G::Condition, "Sum");
    Set(total, G::Criteria, "> 100");
    EXPECT_EQ(db.Run(model.SqlText()), QStringList({"|500", "1|200", "2|1230"}));
}

// Cid has one order and fails "> 1"; Ann and Bob have two each.
TEST_F(SqliteTest, CountOfAllRowsOverAJoin)
{
    OrdersAndCustomers();
    const int name = Row("Customers", "Name");
    Set(name, G::Condition, "Group By");
    SortBy(name, 1);
    const int all = Row("Orders", "*");
    Set(all, G::Condition, "Count");
    Set(all, G::Criteria, "> 1");
    EXPECT_EQ(db.Run(model.SqlText()), QStringList({"Ann|2", "Bob|2"}));
}

TEST_F(SqliteTest, OuterJoinsKeepAllRowsOfTheirSide)
{
    Map().SetAllRows1(OrdersAndCustomers(), true);
    // Once a table has an alias, SQLite no longer resolves its own name, so a column still written
    // with "Orders" would not compile.
    Map().SetTableAlias(Map().FindTableBox("Orders"), "o");
    SortBy(Row("Orders", "OrderID"), 1);
    Row("Customers", "Name");
    EXPECT_EQ(db.Run(model.SqlText()), QStringList({"10|Ann", "11|Ann", "12|Bob", "13|Cid", "14|", "15|Bob"}));
}

// The inner join in the middle drops customers without order details, though the first join keeps
// them all: Cid and Dee are missing. The last join keeps a detail without a product, shown as
// "Bob|".
TEST_F(SqliteTest, OuterJoinedPartnersChainedThroughAnInnerJoin)
{
    for (const char *table : {"Customers", "Orders", "Order Details", "Products"})
        Add(table);
    Map().SetAllRows1(Join("Customers", "ID", "Orders", "CustomerID"), true);
    Join("Orders", "OrderID", "Order Details", "OrderID");
    Map().SetAllRows1(Join("Order Details", "ProductID", "Products", "ProductID"), true);
    SortBy(Row("Customers", "Name"), 1);
    SortBy(Row("Products", "Name"), 2);
    EXPECT_EQ(db.Run(model.SqlText()), QStringList({"Ann|Pen", "Bob|", "Bob|Ink"}));
}

TEST_F(SqliteTest, ParameterConditions)
{
    Add("Orders");
    AddParameter("CustID", "QV_SQL_INTEGER");
    AddParameter("MinTotal", "QV_SQL_DECIMAL");
    SortBy(Row("Orders", "OrderID"), 1);
    TJoinPanel *customer = Join("Orders", "CustomerID", "", "CustID");
    EXPECT_EQ(db.Run(model.SqlText(), {{"param.CustID", "2"}}), QStringList({"12", "15"}));
    Map().SetJoinOperator(customer, joIn);
    // The list is split at the comma and trimmed, so customers 1 and 3 are bound as two integers.
    EXPECT_EQ(db.Run(model.SqlText(), {{"param.CustID", "1, 3"}}), QStringList({"10", "11", "13"}));
    // Were this condition left in, its tag would find no value in the next run and fail the test.
    Map().RemoveJoin(customer);
    // "MinTotal > Total" is written with the parameter second.
    Map().SetJoinOperator(Join("", "MinTotal", "Orders", "Total"), joGreater);
    // 100 > Total holds for the totals 50, 80 and 30; with the sides swapped, orders 11, 12 and 14
    // would come back.
    EXPECT_EQ(db.Run(model.SqlText(), {{"param.MinTotal", "100"}}), QStringList({"10", "13", "15"}));
}

TEST_F(SqliteTest, InsertIntoOneTable)
{
    ASSERT_TRUE(model.SetQueryType(qtInsert, "Customers"));
    Row("Customers", "Name");
    Row("Customers", "Age");
    db.Run(model.SqlText(), {{"local1", "Eve"}, {"local2", ""}});
    EXPECT_EQ(db.Changes(), 1);
    // Run shows NULL and empty text alike, so IS NULL is selected to prove that the empty local2
    // was stored as NULL. ID 5 follows the four sample customers.
    EXPECT_EQ(Query("SELECT ID, Name, Age IS NULL FROM Customers WHERE ID > 4"), QStringList({"5|Eve|1"}));
}

TEST_F(SqliteTest, InsertIntoTwoTables)
{
    ASSERT_TRUE(model.SetQueryType(qtInsert, "Customers"));
    Add("Orders");
    Row("Customers", "Name");
    Row("Orders", "*");
    // The numbers follow the generated text, not the order of the rows above: local1 to local3
    // fill the Orders columns, local4 the customer's name.
    db.Run(model.SqlText(), {{"local1", "20"}, {"local2", ""}, {"local3", "7.5"}, {"local4", "Fay"}});
    EXPECT_EQ(Query("SELECT OrderID, CustomerID IS NULL, Total FROM Orders WHERE OrderID = 20"),
              QStringList({"20|1|7.5"}));
    EXPECT_EQ(Query("SELECT Name FROM Customers WHERE ID = 5"), QStringList({"Fay"}));
}

// Age is both tested and set: the criterion sees the old value, then local2 writes 18. Dee's age
// is NULL, which "< 18" doesn't match, so she is left alone.
TEST_F(SqliteTest, UpdateChangesOnlyTheRowsItSelects)
{
    ASSERT_TRUE(model.SetQueryType(qtUpdate, "Customers"));
    Row("Customers", "Name");
    Set(Row("Customers", "Age"), G::Criteria, "< 18");
    db.Run(model.SqlText(), {{"local1", "Minor"}, {"local2", "18"}});
    EXPECT_EQ(db.Changes(), 2);
    EXPECT_EQ(Query("SELECT Name, Age FROM Customers ORDER BY ID"),
              QStringList({"Ann|34", "Minor|18", "Minor|18", "Dee|"}));
}

// The key column is likewise found by its old value, 11, and changed to 12. Names with blanks
// compile only when quoted.
TEST_F(SqliteTest, UpdateWithBlanksInNames)
{
    ASSERT_TRUE(model.SetQueryType(qtUpdate, "My Table"));
    Set(Row("My Table", "Order Id"), G::Criteria, "= 11");
    Row("My Table", "Note");
    db.Run(model.SqlText(), {{"local1", "12"}, {"local2", "twelve"}});
    EXPECT_EQ(Query("SELECT [Order Id], Note FROM [My Table] ORDER BY 1"), QStringList({"12|twelve", "99|none"}));
}

// Two customers go by age; Dee, whose NULL age can't match, goes by the Or criterion on her name,
// which makes three.
TEST_F(SqliteTest, DeleteRemovesOnlyTheRowsItSelects)
{
    ASSERT_TRUE(model.SetQueryType(qtDelete, "Customers"));
    Set(Row("Customers", "Age"), G::Criteria, "< 18");
    Set(Row("Customers", "Name"), G::Or1, "= 'Dee'");
    db.Run(model.SqlText());
    EXPECT_EQ(db.Changes(), 3);
    EXPECT_EQ(Query("SELECT Name FROM Customers"), QStringList({"Ann"}));
}
