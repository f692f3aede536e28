// Turning a statement with parameter tags and "#" expressions into SQL a
// database can run.

#include "QtPrinters.h"
#include "SqliteDb.h"
#include "u_QueryParams.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

TEST(PrepareSqlTest, DummyValuesReplaceTagsAndExpressions)
{
    struct Case
    {
        const char *statement;
        const char *prepared;
    };
    // The SQL type picks the dummy: 0 for an integer, "0" in quotes for text, fixed dates for the
    // date types. Tags match in either case, with either quote and with "/>". Signs pair up from
    // the left, so in "#a#b#c" the part "#a#" becomes 0 and the last sign stays. A doubled sign
    // and a function call are left alone.
    const Case cases[] = {
        {"a = <qvqueryparam value=\"#param.X#\" qvsqltype=\"QV_SQL_VARCHAR\"> AND d > <qvqueryparam "
         "value='#param.D#' qvsqltype=\"QV_SQL_DATE\">",
         "a = \"0\" AND d > '1970-01-01'"},
        {"t = <QVQueryParam Value=\"#stamp#\" qvsqltype=\"QV_SQL_TIMESTAMP\"/>", "t = {ts '1970-01-01 00:00:00'}"},
        {"n = <qvqueryparam value=\"#n#\" qvsqltype=\"QV_SQL_INTEGER\"> OR m = #n#", "n = 0 OR m = 0"},
        {"x = <qvqueryparam value=\"literal\" qvsqltype=\"QV_SQL_VARCHAR\">", "x = literal"},
        {"name = '##'", "name = '##'"},
        {"#a#b#c", "0b#c"},
        {"d = #DateFormat(d,'mm/dd')#", "d = #DateFormat(d,'mm/dd')#"},
        {"#n# + #n#", "0 + 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        QString statement = QString::fromUtf8(c.statement);
        bool asked = false;
        // The assignment both notes the call and answers it with true. With dummy values the
        // callback must not run.
        EXPECT_TRUE(PrepareSqlForExecution(statement, true, {}, [&](auto &) { return asked = true; }));
        EXPECT_EQ(statement, QString::fromUtf8(c.prepared));
        EXPECT_FALSE(asked);
    }
}

TEST(PrepareSqlTest, TestValuesAreAskedWithParameterDefaultsOffered)
{
    // Names are matched without regard to case, so the last two entries both fit "Name", and the
    // later one, Smith, is offered.
    const std::vector<TParameterEntry> parameters = {{"CustID", "QV_SQL_INTEGER", "5", {}},
                                                     {"Name", "QV_SQL_VARCHAR", "ignored", {}},
                                                     {"name", "QV_SQL_VARCHAR", "Smith", {}}};
    QString statement = "c = #param.custid# AND n = <qvqueryparam value=\"#param.Name#\" "
                        "qvsqltype=\"QV_SQL_VARCHAR\"> AND o = <qvqueryparam value=\"#other#\" "
                        "qvsqltype=\"QV_SQL_VARCHAR\"> AND ##";
    std::vector<TQueryParamValue> offered;
    EXPECT_TRUE(PrepareSqlForExecution(statement, false, parameters, [&](std::vector<TQueryParamValue> &names) {
        // Copied before the change below, so that the checks see the values as they were offered.
        offered = names;
        names[0].Value = "7";
        return true;
    }));
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].Name, "param.custid");
    EXPECT_EQ(offered[0].Value, std::optional<QString>("5"));
    EXPECT_EQ(offered[1].Value, std::optional<QString>("Smith"));
    // No parameter matches, so no default is offered; left that way, it ends up as an empty quoted
    // text.
    EXPECT_EQ(offered[2].Value, std::nullopt);
    // The bare expression takes the 7 as typed, while the tags quote their values by type.
    EXPECT_EQ(statement, "c = 7 AND n = \"Smith\" AND o = \"\" AND ##");
}

TEST(PrepareSqlTest, CancelKeepsTheReplacedTagsAndFails)
{
    QString statement = "a = <qvqueryparam value=\"#param.X#\" qvsqltype=\"QV_SQL_VARCHAR\">";
    EXPECT_FALSE(PrepareSqlForExecution(statement, false, {}, [](auto &) { return false; }));
    // Tags are replaced before the values are asked for, so after a cancel the tag is gone and its
    // expression is still there.
    EXPECT_EQ(statement, "a = #param.X#");
}

TEST(PrepareSqlTest, SqliteRunsADummiedQuery)
{
    // The tags become 0 and "0". SQLite reads a double-quoted word that names no column as a text,
    // so the second comparison compiles.
    QString statement = "SELECT Orders.OrderID, Customers.Name FROM Orders, Customers WHERE Orders.CustomerID = "
                        "Customers.ID AND <qvqueryparam value=\"#param.CustID#\" qvsqltype=\"QV_SQL_INTEGER\"> = "
                        "Orders.CustomerID AND Customers.Name <> <qvqueryparam value=\"#param.N#\" "
                        "qvsqltype=\"QV_SQL_VARCHAR\">";
    // An empty callback will do here, because dummy values are not asked for.
    ASSERT_TRUE(PrepareSqlForExecution(statement, true, {}, {}));
    test::TSqliteDb db;
    EXPECT_EQ(db.PrepareError(statement), QString());
}

} // namespace
