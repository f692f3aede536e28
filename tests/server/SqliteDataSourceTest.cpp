// The data-source questions answered from real SQLite databases.

#include "PVXTestServer.h"
#include "QvTestMain.h"
#include "SqliteDBFuncs.h"
#include "u_CommaText.h"
#include "u_PVX_DBFuncs.h"
#include "u_PVX_DatabaseUtils.h"

#include <gtest/gtest.h>

using namespace qv;
using qv::test::TPVXTestReply;
using qv::test::TPVXTestServer;
using qv::test::TSqliteDBFuncs;

namespace {

const QString kDs = QStringLiteral("Sample");

// Sends the client's data-source functions through a local test server to real SQLite tables, so
// request, SQL and reply format are checked together. Each test gets its own server and sample
// data.
class SqliteDataSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_profile.Host = QStringLiteral("127.0.0.1");
        m_profile.Port = m_server.Port();
        m_profile.Password = QStringLiteral("pw");
        // The probe reply sets the version the server claims to have; 7 is the default here, and
        // OldAndNewServersAreBothAnswered shows that the version changes the request.
        m_server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
        m_db.AddDataSource(kDs);
    }

    // Field `field` of each entry.
    static QStringList Fields(const QStringList &entries, int field)
    {
        // value() gives an empty string when an entry has too few fields, so a short entry fails
        // the comparison and does not stop the test run.
        QStringList values;
        for (const QString &entry : entries)
            values << SplitCommaText(entry).value(field);
        return values;
    }

    // The server comes first because m_db is built on a reference to it; destruction then runs the
    // other way round.
    TPVXTestServer m_server;
    TSqliteDBFuncs m_db{m_server};
    TServerRecord m_profile;
    // Answers any dialog with OK, so a test never waits for a user.
    test::TScopedResponder m_responder{[](const TModalRequest &) { return std::optional<int>(mrOk); }};
};

TEST_F(SqliteDataSourceTest, DataSourcesAreTheConfiguredDatabases)
{
    m_db.AddDataSource(QStringLiteral("Second base"));
    QStringList list;
    QString error;
    ASSERT_TRUE(GetDataSourceNames(m_profile, nullptr, list, error)) << error.toStdString();
    EXPECT_EQ(list, (QStringList{kDs, "Second base"}));

    // A second server with no data source shows the failing side: the error is "0:" and the
    // caller's list keeps its entry.
    TPVXTestServer empty;
    TSqliteDBFuncs none(empty);
    empty.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
    // A copy is redirected to the empty server, so the fixture's profile still points to its own.
    TServerRecord profile = m_profile;
    profile.Port = empty.Port();
    list = QStringList{QStringLiteral("kept")};
    EXPECT_FALSE(GetDataSourceNames(profile, nullptr, list, error));
    EXPECT_EQ(error, QStringLiteral("0:"));
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
}

TEST_F(SqliteDataSourceTest, TablesAndViewsWithSystemTablesOnlyWhenAsked)
{
    for (const bool system : {false, true}) {
        SCOPED_TRACE(system);
        QStringList list;
        QString error;
        ASSERT_TRUE(GetTableList(m_profile, nullptr, kDs, system, list, error)) << error.toStdString();
        QStringList names;
        for (const QString &entry : list) {
            // Each entry is parsed into its parts and put together again as owner.table/type,
            // which checks the field positions along with the names. Entries without an owner show
            // the bare table name.
            const TDBTableDef table(SplitCommaText(entry));
            names << QualifiedTableName(table.Owner, table.TableName) + QLatin1Char('/') + table.TableType;
        }
        QStringList expected = {"BigOrders/VIEW", "Customers/TABLE", "My Table/TABLE",         "Order Details/TABLE",
                                "Orders/TABLE",   "Products/TABLE",  "dbo.Order Details/TABLE"};
        if (system) {
            // The system table heads each owner's group. The first insert moves the six entries
            // without an owner to positions 1 to 6, so position 7 is just before "dbo.Order
            // Details".
            expected.insert(0, QStringLiteral("sqlite_master/SYSTEM TABLE"));
            expected.insert(7, QStringLiteral("dbo.sqlite_master/SYSTEM TABLE"));
        }
        EXPECT_EQ(names, expected);
    }
}

TEST_F(SqliteDataSourceTest, ColumnAndKeyFieldsAreInTheirPositions)
{
    QStringList columns;
    QStringList keys;
    QString error;
    // The sample has an "Order Details" table with and without this owner, so the qualified name
    // also checks that the right one is described.
    const QString table = QStringLiteral("dbo.Order Details");
    ASSERT_TRUE(GetColumnList(m_profile, nullptr, kDs, columns, table, error)) << error.toStdString();
    ASSERT_TRUE(GetPrimaryKeys(m_profile, nullptr, kDs, keys, table, error)) << error.toStdString();
    EXPECT_EQ(Fields(columns, 3), (QStringList{"OrderID", "ProductID", "Quantity"}));
    EXPECT_EQ(Fields(columns, 5), (QStringList{"INTEGER", "INTEGER", "INTEGER"}));
    // The two key columns have "0" in this field and Quantity has "1".
    EXPECT_EQ(Fields(columns, 10), (QStringList{"0", "0", "1"}));
    EXPECT_EQ(Fields(keys, 1), (QStringList{"dbo", "dbo"}));
    EXPECT_EQ(Fields(keys, 2), (QStringList{"Order Details", "Order Details"}));
    EXPECT_EQ(Fields(keys, 3), (QStringList{"OrderID", "ProductID"}));

    // The list still holds the columns of the previous table; finding exactly three new ones shows
    // that a successful call replaces the content and does not append.
    ASSERT_TRUE(GetColumnList(m_profile, nullptr, kDs, columns, QStringLiteral("Products"), error));
    EXPECT_EQ(Fields(columns, 3), (QStringList{"ProductID", "Name", "Price"}));
    EXPECT_EQ(Fields(columns, 5), (QStringList{"INTEGER", "TEXT", "REAL"}));
    // Without an owner the field is present but empty, so the later fields keep their positions.
    EXPECT_EQ(Fields(columns, 1), (QStringList{"", "", ""}));
}

TEST_F(SqliteDataSourceTest, MetadataClassesMapToParameterTypes)
{
    // One column for each declared type. The table gets no rows, so the joined query below returns
    // none and the types cannot come from values.
    ASSERT_TRUE(m_db.Execute(kDs, QStringLiteral("CREATE TABLE Kinds (b BOOLEAN, d DATE, ts TIMESTAMP, n NUMERIC, "
                                                 "f FLOAT, x BLOB, v VARCHAR(20))")));
    QStringList list;
    QString error;
    // Name is qualified because Customers and Products both have such a column. No join condition
    // is needed, as only the description of the columns is wanted.
    ASSERT_TRUE(GetSqlMetadata(m_profile, nullptr, kDs, list,
                               QStringLiteral("SELECT ID, Customers.Name, Price, b, d, ts, n, f, x, "
                                              "v FROM Customers, Products, Kinds"),
                               error))
        << error.toStdString();
    QStringList types;
    // The third field holds a Java class name, which is translated to the parameter type; a REAL
    // column becomes QV_SQL_DOUBLE, while FLOAT becomes QV_SQL_FLOAT.
    for (const QString &javaClass : Fields(list, 2))
        types << JavaClassToSqlType(javaClass);
    EXPECT_EQ(Fields(list, 0), (QStringList{"ID", "Name", "Price", "b", "d", "ts", "n", "f", "x", "v"}));
    EXPECT_EQ(types,
              (QStringList{"QV_SQL_INTEGER", "QV_SQL_STRING", "QV_SQL_DOUBLE", "QV_SQL_BIT", "QV_SQL_DATE",
                           "QV_SQL_TIMESTAMP", "QV_SQL_DECIMAL", "QV_SQL_FLOAT", "QV_SQL_BLOB", "QV_SQL_STRING"}));
}

TEST_F(SqliteDataSourceTest, StatementGivesTheColumnLineAndRows)
{
    struct
    {
        const char *Statement;
        // The first line names the columns and remains when no row matches, as in the last case.
        // Names with blanks or quotes are quoted, with inner quotes doubled, and a NULL becomes an
        // empty field, so its row ends as "99,none,". The first two statements read different
        // tables of the same name.
        QStringList Expected;
    } cases[] = {
        {"SELECT * FROM \"Order Details\" ORDER BY ProductID",
         {"OrderID,ProductID,Quantity", "10,100,1", "12,101,3", "12,999,1"}},
        {"SELECT * FROM \"dbo\".\"Order Details\" ORDER BY OrderID, ProductID",
         {"OrderID,ProductID,Quantity", "20,100,5", "21,100,2", "21,101,7"}},
        {"SELECT [Order Id], Note, NULL AS \"Say \"\"hi\"\"\" FROM [My Table] WHERE Note = 'none'",
         {"\"Order Id\",Note,\"Say \"\"hi\"\"\"", "99,none,"}},
        {"SELECT Name FROM Customers WHERE ID > 99", {"Name"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Statement);
        QStringList list;
        QString error;
        ASSERT_TRUE(RunSqlStatement(m_profile, nullptr, kDs, list, QString::fromUtf8(c.Statement), error))
            << error.toStdString();
        EXPECT_EQ(list, c.Expected);
    }
}

TEST_F(SqliteDataSourceTest, SupportedCommandsListWhatIsServed)
{
    QStringList list;
    QString error;
    ASSERT_TRUE(GetSupportedCommands(m_profile, nullptr, list, error));
    EXPECT_EQ(list, (QStringList{"DSNINFO", "TABLEINFO", "COLUMNINFO", "PRIMARYKEYS", "SQLMETADATA", "SQLSTMNT",
                                 "SUPPORTEDCOMMANDS"}));
}

TEST_F(SqliteDataSourceTest, OldAndNewServersAreBothAnswered)
{
    for (const int version : {4, 7}) {
        SCOPED_TRACE(version);
        // A fresh copy for each version, so that nothing remembered about a server of version 4
        // can affect the round with 7.
        TServerRecord profile = m_profile;
        m_server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(version));
        // Earlier requests are dropped, so the first DBFUNCS request found below belongs to this
        // round.
        m_server.ClearRequests();
        QStringList list;
        QString error;
        ASSERT_TRUE(RunSqlStatement(profile, nullptr, kDs, list, QStringLiteral("SELECT Name FROM Products"), error))
            << error.toStdString();
        EXPECT_EQ(list, (QStringList{"Name", "Pen", "Ink"}));
        // From version 7 on the request carries one more parameter, 6 where older servers get 5.
        EXPECT_EQ(m_server.Requests(QStringLiteral("DBFUNCS")).at(0).Count, version >= 7 ? 6 : 5);
    }
}

// Covers an error from SQLite itself and one from the lookup of the data source. In both cases the
// text reaches the caller and the list keeps its old entry.
TEST_F(SqliteDataSourceTest, FailuresLeaveTheListUntouched)
{
    struct
    {
        const char *DataSource;
        const char *Statement;
        const char *Error;
    } cases[] = {
        {"Sample", "SELECT * FROM Missing", "no such table: Missing"},
        {"Nowhere", "SELECT * FROM Customers", "Data source not found: \"Nowhere\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Statement);
        QStringList list{QStringLiteral("kept")};
        QString error;
        EXPECT_FALSE(RunSqlStatement(m_profile, nullptr, QString::fromUtf8(c.DataSource), list,
                                     QString::fromUtf8(c.Statement), error));
        EXPECT_EQ(error, QString::fromUtf8(c.Error));
        EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
    }
}

TEST_F(SqliteDataSourceTest, OverridesAnswerInPlaceOfTheDatabase)
{
    // The override is returned word for word with no query behind it, which allows entries SQLite
    // does not produce, such as a synonym.
    m_db.SetOverride(QStringLiteral("TABLEINFO"), TPVXTestReply::Entries({QStringLiteral(",PUBLIC,Syn,SYNONYM")}));
    QStringList list;
    QString error;
    ASSERT_TRUE(GetTableList(m_profile, nullptr, kDs, false, list, error));
    EXPECT_EQ(list, QStringList{QStringLiteral(",PUBLIC,Syn,SYNONYM")});
    m_db.ClearOverrides();
    ASSERT_TRUE(GetTableList(m_profile, nullptr, kDs, false, list, error));
    // With the overrides cleared the database answers again, with the seven tables and views of
    // the sample.
    EXPECT_EQ(list.size(), 7);
}

} // namespace
