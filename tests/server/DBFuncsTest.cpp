// The data-source questions over real HTTP against the loopback test server.

#include "PVXTestServer.h"
#include "QvTestMain.h"
#include "u_PVX_DBFuncs.h"
#include "u_PVX_DatabaseUtils.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using qv::test::TPVXTestReply;
using qv::test::TPVXTestRequest;
using qv::test::TPVXTestServer;

namespace {

// The server files canned replies and recorded requests under this one name, so a test sets its
// reply and later reads back the requests with the same key.
const QString kDbFuncs = QStringLiteral("DBFUNCS");

// Gives each test its own loopback server and a profile that points at it. Modal boxes are
// answered with OK and their text is kept in m_boxes, so a test can show that a failure came back
// through the error string and opened no box.
class DBFuncsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_profile.Host = QStringLiteral("127.0.0.1");
        m_profile.Port = m_server.Port();
        m_profile.UserName = QStringLiteral("bob");
        m_profile.Password = QStringLiteral("pw");
        // The version probe is answered apart from DBFUNCS. Version 7 is one that takes user
        // names, which is the case the tests use unless they set another.
        m_server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
    }

    void Reply(const QStringList &entries) { m_server.SetReply(kDbFuncs, TPVXTestReply::Entries(entries)); }

    TPVXTestServer m_server;
    TServerRecord m_profile;
    QStringList m_boxes;
    // Declared after m_boxes and therefore destroyed before it, so the lambda can't write to a
    // list that is already gone.
    test::TScopedResponder m_responder{[this](const TModalRequest &request) {
        m_boxes << request.Text;
        return std::optional<int>(mrOk);
    }};
};

using TRequestCall = std::function<bool(TServerRecord &, QStringList &, QString &)>;

// Wraps one request function in a common signature, because the real ones differ in their
// parameters and their order. A test can then run the same checks over all seven.
struct TRequestCase
{
    const char *Name;
    TRequestCall Call;
    QStringList Arguments; // the four fields sent before the credentials
};

// Starts with "select" so that it passes the statement check, and holds quotes and a blank to show
// that such text arrives as one unchanged field.
const QString kStatement = QStringLiteral("select * from \"Order Details\"");

std::vector<TRequestCase> RequestCases()
{
    // The calls below pass the plain name "ds"; the first field that reaches the server must read
    // "ds;;;". Requests that name no data source send "X" there instead.
    const QString ds = QStringLiteral("ds;;;");
    const QString table = QStringLiteral("dbo.Order Details");
    return {
        {"data sources",
         [](TServerRecord &p, QStringList &l, QString &e) { return GetDataSourceNames(p, nullptr, l, e); },
         {"X", "DSNINFO", "X", "X"}},
        {"tables",
         [](TServerRecord &p, QStringList &l, QString &e) { return GetTableList(p, nullptr, "ds", false, l, e); },
         {ds, "TABLEINFO", "", ""}},
        {"columns",
         [table](TServerRecord &p, QStringList &l, QString &e) { return GetColumnList(p, nullptr, "ds", l, table, e); },
         {ds, "COLUMNINFO", table, ""}},
        {"keys",
         [table](TServerRecord &p, QStringList &l, QString &e) {
             // The table name follows the list here, while GetTableList takes its system flag
             // before the list. The lambdas hide that difference from the loops.
             return GetPrimaryKeys(p, nullptr, "ds", l, table, e);
         },
         {ds, "PRIMARYKEYS", table, ""}},
        {"metadata",
         [](TServerRecord &p, QStringList &l, QString &e) {
             // The two statement requests carry the statement as third field and the word SELECT
             // as fourth, where the column and key requests leave the fourth empty.
             return GetSqlMetadata(p, nullptr, "ds", l, kStatement, e);
         },
         {ds, "SQLMETADATA", kStatement, "SELECT"}},
        {"statement",
         [](TServerRecord &p, QStringList &l, QString &e) {
             return RunSqlStatement(p, nullptr, "ds", l, kStatement, e);
         },
         {ds, "SQLSTMNT", kStatement, "SELECT"}},
        {"commands",
         [](TServerRecord &p, QStringList &l, QString &e) { return GetSupportedCommands(p, nullptr, l, e); },
         {"X", "SUPPORTEDCOMMANDS", "X", "X"}},
    };
}

TEST_F(DBFuncsTest, EachRequestSendsItsArgumentsAndCredentials)
{
    // A server that takes user names gets six fields, an older one five.
    for (const int version : {7, 4}) {
        for (const TRequestCase &c : RequestCases()) {
            SCOPED_TRACE(testing::Message() << c.Name << " version " << version);
            // The calls take the profile by non-const reference, so each gets a fresh copy.
            // Nothing a call stores in it for version 7 can then decide how many fields the
            // version 4 round sends.
            TServerRecord profile = m_profile;
            m_server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(version));
            Reply({QStringLiteral("a")});
            // Forgets the requests of the previous case; otherwise the size check of 1 below would
            // fail from the second case on.
            m_server.ClearRequests();
            QStringList list;
            // A call that succeeds must empty the error, not merely leave it alone, so it starts
            // out with text in it.
            QString error = QStringLiteral("stale");
            EXPECT_TRUE(c.Call(profile, list, error));
            EXPECT_EQ(error, QString());
            const std::vector<TPVXTestRequest> requests = m_server.Requests(kDbFuncs);
            ASSERT_EQ(requests.size(), 1u);
            // Four arguments plus user name and password make 6 fields for version 7. Version 4
            // gets the four arguments and the password, which makes 5.
            EXPECT_EQ(requests[0].Count, version >= 7 ? 6 : 5);
            // Compares just the leading four fields, since what follows them depends on the
            // version.
            EXPECT_EQ(requests[0].Fields.mid(0, 4), c.Arguments);
            EXPECT_EQ(requests[0].Password, QStringLiteral("pw"));
        }
    }
}

// A reply that starts with "-1:" is a failure and the rest is the message for the caller. The list
// must keep its old content, so a caller may go on showing it.
TEST_F(DBFuncsTest, FailureLeavesTheListUntouched)
{
    m_server.SetReply(kDbFuncs, TPVXTestReply::Bytes("-1:Table missing"));
    for (const TRequestCase &c : RequestCases()) {
        SCOPED_TRACE(c.Name);
        QStringList list{QStringLiteral("kept")};
        QString error;
        EXPECT_FALSE(c.Call(m_profile, list, error));
        EXPECT_EQ(error, QStringLiteral("Table missing"));
        EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
    }
    // Checked after all the cases: reporting the error is left to the caller, and none of the
    // requests opens a box of its own.
    EXPECT_TRUE(m_boxes.isEmpty());
}

// Covers a failure without any server message, where the connection is dropped instead of
// answered. The error must then hold some text, but the wording is left open.
TEST_F(DBFuncsTest, UnreachableServerFailsWithoutTouchingTheList)
{
    TPVXTestReply drop;
    drop.Drop = true;
    m_server.SetReply(kDbFuncs, drop);
    QStringList list{QStringLiteral("kept")};
    QString error;
    EXPECT_FALSE(GetTableList(m_profile, nullptr, QStringLiteral("ds"), true, list, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
}

// Runs five replies through all seven requests, on both sides of each limit. A reply exactly at
// the limit is taken; one more entry or field fails and leaves the list as it was.
TEST_F(DBFuncsTest, RepliesOfTooManyEntriesOrFieldsFailNamingTheLimit)
{
    // Tiny entries in a reply far below the byte limit: each would be a
    // string of its own in every list made from the reply.
    const auto emptyEntries = [](int count) -> QByteArray {
        // Writes the entry count and then each entry as its length and a colon: a count of 2 gives
        // "2:0:0:".
        return QByteArray::number(count) + ':' + QByteArray("0:").repeated(count);
    };
    // Builds one entry of the given number of empty fields, which takes one comma less: a count of
    // 3 gives the entry ",," and the reply "1:2:,,".
    const auto fields = [](int count) -> QByteArray {
        const QByteArray entry = QByteArray(count - 1, ',');
        return "1:" + QByteArray::number(entry.size()) + ':' + entry;
    };
    // The messages spell the limits out as numbers while the cases use the constants, so a change
    // of either constant needs a change of its text here.
    const QString tooManyEntries = QStringLiteral("The reply of the PVX Server holds more than 1000000 entries.");
    const QString tooManyFields =
        QStringLiteral("An entry of the reply of the PVX Server holds more than 100000 fields.");
    struct
    {
        const char *Name;
        QByteArray Reply;
        QString Error; // empty when the reply is taken
    } cases[] = {
        {"entries at the limit", emptyEntries(kMaxReplyEntries), {}},
        {"one entry more", emptyEntries(kMaxReplyEntries + 1), tooManyEntries},
        {"a count beyond the entries sent", "2000000:0:", tooManyEntries},
        {"fields at the limit", fields(kMaxEntryFields), {}},
        {"one field more", fields(kMaxEntryFields + 1), tooManyFields},
    };
    // The case that announces 2000000 entries sends a single one. It must fail with the limit's
    // message, so the announced count itself is judged and not just the entries that follow.
    for (const auto &c : cases) {
        m_server.SetReply(kDbFuncs, TPVXTestReply::Bytes(c.Reply));
        for (const TRequestCase &request : RequestCases()) {
            SCOPED_TRACE(testing::Message() << c.Name << ", " << request.Name);
            QStringList list{QStringLiteral("kept")};
            QString error;
            EXPECT_EQ(request.Call(m_profile, list, error), c.Error.isEmpty());
            EXPECT_EQ(error, c.Error);
            // For a reply that is taken, the content of the list is not compared, because the
            // requests make different lists from the same entries.
            if (!c.Error.isEmpty()) {
                EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
            }
        }
    }
    EXPECT_TRUE(m_boxes.isEmpty());
}

// Each entry gives its first field with the quotes removed, and an empty entry gives no name, so
// the four entries here make three names. The old content of the list is replaced.
TEST_F(DBFuncsTest, DataSourceNamesAreTheFirstFields)
{
    Reply({QStringLiteral("Northwind,\"Sample data\",x"), QStringLiteral("\"Order DB\",y"), QString(),
           QStringLiteral("solo")});
    QStringList list{QStringLiteral("old")};
    QString error;
    ASSERT_TRUE(GetDataSourceNames(m_profile, nullptr, list, error));
    EXPECT_EQ(list, (QStringList{"Northwind", "Order DB", "solo"}));
}

// The message is whatever follows "-1:", even when it looks like the length of an empty entry.
// Here that leaves "0:" as the error, and the list stays as it was.
TEST_F(DBFuncsTest, NoDataSourcesIsTheServersError)
{
    m_server.SetReply(kDbFuncs, TPVXTestReply::Bytes("-1:0:"));
    QStringList list{QStringLiteral("kept")};
    QString error;
    EXPECT_FALSE(GetDataSourceNames(m_profile, nullptr, list, error));
    EXPECT_EQ(error, QStringLiteral("0:"));
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
}

// The entries come back whole, quotes and remark included; the fourth field only decides whether
// an entry is kept. Entries of an unknown type or with fewer than four fields are dropped without
// failing the call.
TEST_F(DBFuncsTest, TableListKeepsKnownTypesAndSystemTablesWhenAsked)
{
    // The order matters to the cases below: the first four entries are always kept, the fifth only
    // with system tables, and the rest never.
    const QStringList entries = {
        QStringLiteral("main,,Customers,TABLE"),
        QStringLiteral("main,dbo,\"Order Details\",TABLE,remark"),
        QStringLiteral("main,,Totals,VIEW"),
        QStringLiteral("main,PUBLIC,Syn,SYNONYM"),
        QStringLiteral("main,,sqlite_master,\"SYSTEM TABLE\""),
        QStringLiteral("main,,lower,table"),              // types compare exactly
        QStringLiteral("main,,Temp,\"LOCAL TEMPORARY\""), // unknown type
        QStringLiteral("main,,Short"),                    // no type field
        QString(),
    };
    Reply(entries);
    struct
    {
        bool System;
        QStringList Expected;
    } cases[] = {
        {false, entries.mid(0, 4)},
        {true, entries.mid(0, 5)},
    };
    // The same reply serves both rounds, so the difference of one entry comes from the flag passed
    // to the call and not from the server.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.System);
        QStringList list{QStringLiteral("old")};
        QString error;
        ASSERT_TRUE(GetTableList(m_profile, nullptr, QStringLiteral("ds"), c.System, list, error));
        EXPECT_EQ(list, c.Expected);
    }
}

// These four requests hand each entry on undivided, so quotes and empty fields are still there for
// the caller to split.
TEST_F(DBFuncsTest, ColumnsKeysMetadataAndRowsAreTheRawEntries)
{
    // The second entry holds accented letters, which have to survive the way to the server's bytes
    // and back.
    const QStringList entries = {QStringLiteral("main,dbo,\"Order Details\",OrderID,4,INTEGER,10,,,,0"),
                                 QStringLiteral(u"\u00e9t\u00e9,b")};
    Reply(entries);
    for (const TRequestCase &c : RequestCases()) {
        // These three pick fields or filter entries, so they would not return the raw ones. The
        // QByteArray makes the comparison one of text; two plain char pointers would be compared
        // by address.
        if (QByteArray(c.Name) == "data sources" || QByteArray(c.Name) == "tables" || QByteArray(c.Name) == "commands")
            continue;
        SCOPED_TRACE(c.Name);
        QStringList list{QStringLiteral("old")};
        QString error;
        ASSERT_TRUE(c.Call(m_profile, list, error));
        EXPECT_EQ(list, entries);
    }
}

// Later entries are ignored, and a comma at the end yields a last empty command. A reply without
// entries is a success that empties the list.
TEST_F(DBFuncsTest, SupportedCommandsAreTheFieldsOfTheFirstEntry)
{
    struct
    {
        QStringList Entries;
        QStringList Expected;
    } cases[] = {
        {{QStringLiteral("DSNINFO,TABLEINFO,\"SQL STMNT\","), QStringLiteral("ignored")},
         {"DSNINFO", "TABLEINFO", "SQL STMNT", ""}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        Reply(c.Entries);
        QStringList list{QStringLiteral("old")};
        QString error;
        ASSERT_TRUE(GetSupportedCommands(m_profile, nullptr, list, error));
        EXPECT_EQ(list, c.Expected);
    }
}

// CheckSelectStatement must agree with the two functions that send statements. The cases pin its
// bounds: "exec x" passes without being a select, "deleted_at" does no harm inside a select, and
// "SELDELETE x" is refused although it begins with SEL.
TEST_F(DBFuncsTest, StatementsThatAreNoSelectFailWithoutARequest)
{
    const QString invalid = QStringLiteral("Invalid SQL.");
    const QString notSelect =
        QStringLiteral("Unable to retrieve metadata for queries that are not \"Select\" statements.");
    struct
    {
        const char *Statement;
        QString Error; // empty when the statement passes
    } cases[] = {
        {"  select * from t  ", {}},
        {"SELECT", {}},
        {"exec x", {}},
        {"select deleted_at from t", {}},
        {"\t\n SELEC \r\n", invalid},
        {"", invalid},
        {"UPDATE t SET a=1", notSelect},
        {"SELDELETE x", notSelect},
        {"  insert into t values (1)", notSelect},
        {"xx delete from t", notSelect},
    };
    Reply({QStringLiteral("a")});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Statement);
        const QString statement = QString::fromUtf8(c.Statement);
        QString error = QStringLiteral("stale");
        EXPECT_EQ(CheckSelectStatement(statement, error), c.Error.isEmpty());
        // When the statement passes, the error is not looked at here, so CheckSelectStatement is
        // not required to clear it. The two request functions are, as the comparison inside the
        // loop shows.
        if (!c.Error.isEmpty()) {
            EXPECT_EQ(error, c.Error);
        }

        m_server.ClearRequests();
        // The list of two function names compiles only while both have the same signature.
        for (const auto &run : {GetSqlMetadata, RunSqlStatement}) {
            QStringList list{QStringLiteral("kept")};
            EXPECT_EQ(run(m_profile, nullptr, QStringLiteral("ds"), list, statement, error), c.Error.isEmpty());
            EXPECT_EQ(error, c.Error);
            if (!c.Error.isEmpty()) {
                EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
            }
        }
        // A statement that passes is sent once by each of the two functions, which makes 2. A
        // refused one makes 0, so the check has to come before any DBFUNCS request.
        EXPECT_EQ(m_server.Requests(kDbFuncs).size(), c.Error.isEmpty() ? 2u : 0u);
    }
}

// A definition is filled all or nothing: a fifth field is ignored, but three fields leave all four
// members empty instead of filling the first three.
TEST(DBTableDefTest, TakesTheFirstFourFieldsOrNone)
{
    const TDBTableDef whole(QStringList{"cat", "dbo", "Order Details", "TABLE", "more"});
    EXPECT_EQ(whole.Catalog, QStringLiteral("cat"));
    EXPECT_EQ(whole.Owner, QStringLiteral("dbo"));
    EXPECT_EQ(whole.TableName, QStringLiteral("Order Details"));
    EXPECT_EQ(whole.TableType, QStringLiteral("TABLE"));

    const TDBTableDef shortOne(QStringList{"cat", "dbo", "t"});
    EXPECT_TRUE(shortOne.Catalog.isEmpty() && shortOne.Owner.isEmpty() && shortOne.TableName.isEmpty() &&
                shortOne.TableType.isEmpty());

    // An empty owner must also drop the dot; ".t" would be a different name to the server.
    EXPECT_EQ(QualifiedTableName(QStringLiteral("dbo"), QStringLiteral("t")), QStringLiteral("dbo.t"));
    EXPECT_EQ(QualifiedTableName(QString(), QStringLiteral("t")), QStringLiteral("t"));
}

// The lookup is by exact text, so a wrong case as in "java.lang.long" or a blank at the end finds
// no match. What isn't found, the empty name included, becomes QV_SQL_STRING.
TEST(JavaClassToSqlTypeTest, MapsClassesExactly)
{
    const std::pair<const char *, const char *> cases[] = {
        {"java.lang.Object", "QV_SQL_BLOB"},        {"java.lang.Boolean", "QV_SQL_BIT"},
        {"java.lang.Byte", "QV_SQL_INTEGER"},       {"java.util.Date", "QV_SQL_DATE"},
        {"java.sql.Timestamp", "QV_SQL_TIMESTAMP"}, {"java.sql.Time", "QV_SQL_TIME"},
        {"java.lang.Double", "QV_SQL_DOUBLE"},      {"java.lang.Float", "QV_SQL_FLOAT"},
        {"java.lang.Integer", "QV_SQL_INTEGER"},    {"java.io.InputStream", "QV_SQL_BLOB"},
        {"java.lang.Long", "QV_SQL_LONG"},          {"java.lang.Short", "QV_SQL_SHORT"},
        {"java.math.BigDecimal", "QV_SQL_DECIMAL"}, {"java.awt.Image", "QV_SQL_BLOB"},
        {"java.lang.String", "QV_SQL_STRING"},      {"java.sql.Date", "QV_SQL_DATE"},
        {"java.lang.long", "QV_SQL_STRING"},        {"", "QV_SQL_STRING"},
        {"java.lang.Long ", "QV_SQL_STRING"},
    };
    for (const auto &[javaClass, type] : cases)
        EXPECT_EQ(JavaClassToSqlType(QString::fromLatin1(javaClass)), QString::fromLatin1(type)) << javaClass;
}

} // namespace
