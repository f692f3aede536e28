/*
 * Checks how joins between the table boxes of a query are made, changed and written as SQL. Boxes
 * sit on a map, and a join ties a field of one box to a field of another; side 1 and side 2 keep
 * their order, which decides how flags and texts read. A plain call that changes a join
 * regenerates the model's SQL, while a quiet one leaves it alone. The first test builds a fresh
 * scene for each case; the others share a fixture with two tables and one parameter.
 */
#include "QueryFixture.h"
#include "QvTestMain.h"
#include "u_Joins.h"

using namespace qv;
using namespace qv::test;

namespace {

// Starts each test with Orders, Customers and the parameter CustID, and with no join between them.
// The parameter lives in a box of its own, which the tests address with an empty table name.
class JoinsTest : public QueryModelTest
{
protected:
    JoinsTest()
    {
        orders = Add("Orders");
        customers = Add("Customers");
        AddParameter("CustID", "QV_SQL_INTEGER");
    }
    // Plain handles to boxes on the map, kept for passing to calls and for comparing; the fixture
    // does not delete them.
    TTableBox *orders = nullptr;
    TTableBox *customers = nullptr;
};

} // namespace

TEST(AutomaticJoinTest, ANewTableJoinsKeysToFieldsOfTheSameNameInEveryOtherBox)
{
    struct TCase
    {
        const char *Name;
        std::vector<const char *> Tables; // added in this order
        bool Quiet;
        QStringList Joins; // side 1 = side 2
    };
    // Side 1 is the box already there, side 2 the new one, whichever of them holds the key. For
    // Orders, Products, Order Details the first two share no key name, so nothing joins until
    // Order Details arrives and matches OrderID and then ProductID. Customers and Archive both
    // have a key ID, which would match from either side but must give one join.
    const TCase cases[] = {
        {"the box there holds the key", {"Orders", "Order Details"}, false, {"Orders.OrderID=Order Details.OrderID"}},
        {"the new box holds the key", {"Order Details", "Orders"}, false, {"Order Details.OrderID=Orders.OrderID"}},
        {"names compared in any case", {"Lines", "Orders"}, false, {"Lines.orderid=Orders.OrderID"}},
        {"each other box in turn",
         {"Orders", "Products", "Order Details"},
         false,
         {"Orders.OrderID=Order Details.OrderID", "Products.ProductID=Order Details.ProductID"}},
        {"two keys of one name join once", {"Customers", "Archive"}, false, {"Customers.ID=Archive.ID"}},
        {"a parameter of the key's name is no table", {"OrderID parameter", "Orders"}, false, {}},
        {"quiet adds join nothing", {"Order Details", "Orders"}, true, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TQueryScene scene;
        std::vector<TTableSource> catalogue = SampleCatalogue();
        // Lines has no key, so only the key of Orders can start the join; its "orderid" keeps its
        // own spelling in the result. Archive has a key with the same name as that of Customers.
        catalogue.push_back(Table("Lines", {{"orderid", 4, false}, {"Qty", 4, true}}, {}));
        catalogue.push_back(Table("Archive", {{"ID", 4, false}, {"Name", 12, false}}, {"ID"}));
        // Has to come before the first AddTable, which looks the tables up in this catalogue.
        scene.Map().SetCatalogue(catalogue);
        for (const char *table : c.Tables) {
            // This entry is a marker and no table name: it adds a parameter called like the key of
            // Orders.
            if (QLatin1String(table) == QLatin1String("OrderID parameter"))
                scene.AddParameter("OrderID", "QV_SQL_INTEGER");
            else
                ASSERT_NE(scene.Map().AddTable(QLatin1String(table), c.Quiet), nullptr) << table;
        }
        QStringList joins;
        for (const auto &join : scene.Map().Joins())
            joins << join->Box1->GetTableName() + '.' + join->Field1 + '=' + join->Box2->GetTableName() + '.' +
                         join->Field2;
        EXPECT_EQ(joins, c.Joins);
    }
}

TEST_F(JoinsTest, JoinsNeedTwoBoxesAndTheirFields)
{
    // Each row breaks one rule: unknown table, unknown field on side 1, unknown field on side 2,
    // "*" as a field, both fields in one box, unknown parameter.
    const char *refused[][4] = {
        {"Orders", "CustomerID", "Nowhere", "ID"},        {"Orders", "Nothing", "Customers", "ID"},
        {"Orders", "CustomerID", "Customers", "Nothing"}, {"Orders", "*", "Customers", "ID"},
        {"Orders", "CustomerID", "Orders", "OrderID"},    {"Orders", "CustomerID", "", "Nobody"},
    };
    for (const auto &r : refused)
        EXPECT_EQ(Join(r[0], r[1], r[2], r[3]), nullptr) << r[0] << "." << r[1] << " " << r[2] << "." << r[3];
    EXPECT_TRUE(Map().Joins().empty());
    // A join to an existing parameter is accepted, so the empty table name alone was not the
    // reason for the last refusal.
    EXPECT_NE(Join("Orders", "CustomerID", "", "CustID"), nullptr);
}

TEST_F(JoinsTest, JoiningTheSameFieldsAgainTakesTheNewDirection)
{
    TJoinPanel *join = Join("Orders", "CustomerID", "Customers", "ID");
    Map().SetAllRows1(join, true); // all orders
    Map().SetJoinOperator(join, joLess);
    // The same pair of fields given the other way round must return the existing join with its
    // sides exchanged, not add a second one.
    EXPECT_EQ(Join("Customers", "ID", "Orders", "CustomerID"), join);
    ASSERT_EQ(Map().Joins().size(), 1u);
    EXPECT_EQ(join->Box1, customers);
    EXPECT_EQ(join->Field1, "ID");
    EXPECT_EQ(join->Box2, orders);
    EXPECT_EQ(join->Field2, "CustomerID");
    EXPECT_EQ(join->Operator, joLess);
    // The kept rows are still those of Orders.
    EXPECT_FALSE(join->AllRows1);
    EXPECT_TRUE(join->AllRows2);
    // The search works with the sides in either order, but both fields must match.
    EXPECT_EQ(Map().FindJoin(orders, "CustomerID", customers, "ID"), join);
    EXPECT_EQ(Map().FindJoin(orders, "OrderID", customers, "ID"), nullptr);
}

TEST_F(JoinsTest, JoinsOfTheSameTablesShareTheirAllRowsFlags)
{
    TJoinPanel *first = Join("Orders", "CustomerID", "Customers", "ID");
    Map().SetAllRows2(first, true); // all customers
    TJoinPanel *second = Join("Customers", "Age", "Orders", "Total");
    // The new join takes over "all customers" from the first. Customers is its side 1, so the flag
    // that was AllRows2 there arrives as AllRows1.
    EXPECT_TRUE(second->AllRows1);
    EXPECT_FALSE(second->AllRows2);
    // This join shares only Orders with the others; its partner is the parameter box, so the
    // changes below must leave it alone.
    TJoinPanel *other = Join("Orders", "CustomerID", "", "CustID");
    Map().SetAllRows1(second, false);
    Map().SetAllRows2(second, true); // all orders, set on the exchanged join
    // On the second join side 1, Customers, was cleared and side 2, Orders, was set. Seen from the
    // first join that is AllRows2 off and AllRows1 on.
    EXPECT_FALSE(first->AllRows2);
    EXPECT_TRUE(first->AllRows1);
    EXPECT_FALSE(other->AllRows1);
    EXPECT_FALSE(other->AllRows2);
}

TEST_F(JoinsTest, OuterJoinKeywordsKeepTheAllRowsTableOnTheLeft)
{
    TJoinPanel *join = Join("Orders", "CustomerID", "Customers", "ID");
    struct Case
    {
        bool rows1, rows2;
        const char *fromOrders, *fromCustomers;
    };
    // The keyword depends on which table is written first. With all rows of Orders kept it is LEFT
    // when the text starts from Orders and RIGHT when it starts from Customers; FULL reads the
    // same from both.
    const Case cases[] = {
        {true, false, "LEFT OUTER JOIN", "RIGHT OUTER JOIN"},
        {false, true, "RIGHT OUTER JOIN", "LEFT OUTER JOIN"},
        {true, true, "FULL OUTER JOIN", "FULL OUTER JOIN"},
    };
    for (const Case &c : cases) {
        // One join serves all cases, so both flags are set every time to wipe out those of the
        // case before.
        Map().SetAllRows1(join, c.rows1);
        Map().SetAllRows2(join, c.rows2);
        EXPECT_TRUE(IsOuterJoin(*join));
        EXPECT_EQ(JoinKeyword(*join, orders), c.fromOrders);
        EXPECT_EQ(JoinKeyword(*join, customers), c.fromCustomers);
    }
}

TEST_F(JoinsTest, ConditionTextsNameTheJoinAsDrawn)
{
    TJoinPanel *join = Join("Orders", "CustomerID", "Customers", "ID");
    TJoinPanel *parameter = Join("", "CustID", "Orders", "OrderID");
    // Once a table has an alias the conditions must use it, in joins made earlier as well.
    Map().SetTableAlias(orders, "o");
    // The two relation codes, one to many and many to many, change nothing in the condition and
    // read as a plain equal. IN puts its right side in brackets.
    const std::pair<int, const char *> cases[] = {
        {joEqual, "o.CustomerID = Customers.ID"},         {joNotEqual, "o.CustomerID <> Customers.ID"},
        {joGreater, "o.CustomerID > Customers.ID"},       {joLess, "o.CustomerID < Customers.ID"},
        {joLike, "o.CustomerID LIKE Customers.ID"},       {joIn, "o.CustomerID IN(Customers.ID)"},
        {joOneToMany, "o.CustomerID = Customers.ID"},     {joManyToMany, "o.CustomerID = Customers.ID"},
        {joGreaterEqual, "o.CustomerID >= Customers.ID"}, {joLessEqual, "o.CustomerID <= Customers.ID"},
    };
    for (const auto &[code, text] : cases) {
        Map().SetJoinOperator(join, code);
        EXPECT_EQ(JoinConditionText(*join), text) << code;
    }
    // A parameter has no table in front of it; its name is wrapped as a reference instead, and it
    // stays on the left because it is side 1.
    EXPECT_EQ(JoinConditionText(*parameter), "#param.CustID# = o.OrderID");
    EXPECT_EQ(ParameterReference("X"), "#param.X#");
}

TEST_F(JoinsTest, RemovingAJoinRegenerates)
{
    Row("Orders", "OrderID");
    TJoinPanel *join = Join("Orders", "CustomerID", "Customers", "ID");
    // An inner join is written as a condition in WHERE. This makes sure it was there, so that its
    // absence at the end means something.
    EXPECT_TRUE(model.SqlText().contains("WHERE"));
    // Created after the set-up, so it counts only what RemoveJoin causes; one removal must
    // regenerate exactly once.
    TChangeCounter changed(model);
    Map().RemoveJoin(join);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(Map().Joins().empty());
    EXPECT_FALSE(model.SqlText().contains("WHERE"));
}

TEST_F(JoinsTest, QuietJoinsRegenerateNothing)
{
    TChangeCounter changed(model);
    // The last argument makes the join quiet: it is still created and returned, but the model
    // announces no change.
    EXPECT_NE(Map().AddJoin("Orders", "CustomerID", "Customers", "ID", true), nullptr);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(JoinsTest, FromListAndTableReferences)
{
    Add("My Table");
    Map().SetTableAlias(Map().FindTableBox("My Table"), "Mine");
    // An alias equal to the table's name must not be written as "Customers AS Customers".
    Map().SetTableAlias(customers, "Customers"); // the same as the name
    // Without an outer join each table is listed by itself. A name with a space goes into square
    // brackets, and a real alias follows after AS.
    EXPECT_EQ(GetFromTables(Map()), QStringList({"Orders", "Customers", "[My Table] AS Mine"}));
    // An outer join takes both its tables out of the plain list, since they are named in the join
    // text; listing them here too would name them twice in FROM. Its condition leaves the WHERE
    // conditions for the same reason.
    Map().SetAllRows1(Join("Orders", "CustomerID", "Customers", "ID"), true);
    EXPECT_EQ(GetFromTables(Map()), QStringList({"[My Table] AS Mine"}));
    EXPECT_TRUE(GetJoinConditions(Map()).isEmpty());
}

TEST_F(JoinsTest, BoxesListTheirFieldsAndKeys)
{
    EXPECT_EQ(orders->FieldItems(), QStringList({"*", "OrderID", "CustomerID", "Total"}));
    EXPECT_EQ(orders->KeyColumns(), QStringList({"OrderID"}));
    // "*" is offered as a field to pick but has no column entry, so there are three entries for
    // four items.
    EXPECT_EQ(orders->ColumnEntries().size(), 3);
    EXPECT_TRUE(orders->GetColumnInfo("Total").startsWith(",dbo,Orders,Total,3,"));
    // Unlike the automatic joins, these look-ups compare names exactly: "total" finds nothing, and
    // the result is an empty text.
    EXPECT_EQ(orders->GetColumnInfo("total"), "");
    EXPECT_TRUE(orders->IsTableField("*"));
    EXPECT_FALSE(orders->IsTableField("total"));
    // The alias is the trimmed text, else the name.
    Map().SetTableAlias(orders, "  ");
    EXPECT_EQ(orders->GetTableAlias(), "Orders");
    Map().SetTableAlias(orders, " o1 ");
    EXPECT_EQ(orders->GetTableAlias(), "o1");
    // The text as typed keeps its blanks; only the alias derived from it is trimmed.
    EXPECT_EQ(orders->GetAliasText(), " o1 ");

    // The parameter box comes first and lists its parameters without "*".
    EXPECT_EQ(Map().Boxes().front(), Map().ParameterBox());
    EXPECT_EQ(Map().ParameterBox()->FieldItems(), QStringList({"CustID"}));
    EXPECT_FALSE(Map().ParameterBox()->IsTableField("*"));
    // TableBoxes leaves the parameter box out, although Boxes has it at the front. In the same
    // way, a parameter's name does not count as a field of any table.
    EXPECT_EQ(Map().TableBoxes(), std::vector<TTableBox *>({orders, customers}));
    EXPECT_TRUE(Map().IsFieldOfAnyTable("Age"));
    EXPECT_FALSE(Map().IsFieldOfAnyTable("CustID"));

    // A table is added once; a name the catalogue does not hold adds
    // nothing and says so.
    EXPECT_EQ(Map().AddTable("Orders", false), orders);
    QStringList messages;
    // Answers the message box in place of a user for as long as it is in scope, and keeps the text
    // for the comparison below.
    TScopedResponder responder([&](const TModalRequest &request) {
        messages << request.Text;
        return std::optional<int>(mrOk);
    });
    EXPECT_EQ(Map().AddTable("Nowhere", false), nullptr);
    EXPECT_EQ(messages, QStringList{"Table (Nowhere) could not be located in the database. You may need to reopen "
                                    "the query builder to update table profiles if changes were made to your "
                                    "database structure."});
    EXPECT_EQ(Map().TableBoxCount(), 2);
}
