// The per-data-source cache of table lists, its receivers and the columns of
// one table, over the SQLite-backed test server.

#include "PopulateTables.h"
#include "PVXTestServer.h"
#include "QvTestMain.h"
#include "SqliteDBFuncs.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::TPVXTestReply;
using qv::test::TPVXTestServer;
using qv::test::TSqliteDBFuncs;

namespace {

// Used to count the requests that reached the server, which is how these tests tell a cached list
// from a fetched one.
const QString kTableFuncs = QStringLiteral("DBFUNCS");

// Records what it is told, as "name/kind".
class TRecordingHolder : public TTableHolder
{
public:
    void Progress() override { ++ProgressCalls; }
    void BeginLoad() override { Calls << QStringLiteral("begin"); }
    void EndLoad() override { Calls << QStringLiteral("end"); }
    // Only notes the call and leaves Tables as it is, so a holder that is filled twice lists both
    // loads. Tests that compare Tables therefore use a new holder for each load.
    void ClearTables() override { Calls << QStringLiteral("clear"); }
    void AddTable(const QString &displayName, TTableKind kind, const TDBTableDef &definition) override
    {
        TTableHolder::AddTable(displayName, kind, definition);
        // The number is the table kind. In the lists below 0 is a table, 1 a view, 3 a synonym and
        // 4 a system table.
        Tables << QStringLiteral("%1/%2").arg(displayName).arg(int(kind));
    }

    QStringList Calls;
    QStringList Tables;
    int ProgressCalls = 0;
};

// Serves table lists from SQLite databases through the loopback server, with overrides where a
// test needs exact entries. Populate is public because a holder defined inside one of the tests
// calls it too.
class PopulateTablesTest : public ::testing::Test
{
public:
    bool Populate(TTableHolder &holder, bool refresh = false, const QString &dataSource = QStringLiteral("ds"))
    {
        m_error.clear();
        return PopulateTableHolder(holder, *m_profile, dataSource, refresh, m_error);
    }

protected:
    void SetUp() override
    {
        // The cache outlives a single test, so it is emptied before and after each one. A list
        // left over for "ds" would otherwise be delivered without a request.
        FinalisePopulateTables();
        // This switch is global as well, and a test that turns it on must not change the lists of
        // the next.
        ShowSystemTables = false;
        m_profile->Host = QStringLiteral("127.0.0.1");
        m_profile->Port = m_server.Port();
        m_server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
        m_db.AddDataSource(QStringLiteral("ds"));
    }
    void TearDown() override
    {
        FinalisePopulateTables();
        ShowSystemTables = false;
    }

    // Counts the requests whose second field is TABLEINFO, so column requests stay out. It covers
    // all data sources of this server, but not those of a second one.
    size_t TableRequests() const
    {
        size_t count = 0;
        for (const auto &request : m_server.Requests(kTableFuncs))
            count += request.Fields.value(1) == QLatin1String("TABLEINFO");
        return count;
    }
    void OverrideTables(const QStringList &entries)
    {
        m_db.SetOverride(QStringLiteral("TABLEINFO"), TPVXTestReply::Entries(entries));
    }

    TPVXTestServer m_server;
    // Works on m_server, so it has to be declared after it; members are built in this order and
    // destroyed in reverse.
    TSqliteDBFuncs m_db{m_server};
    // Held by a shared pointer because the table objects and TDBInfo take the profile in that
    // form.
    std::shared_ptr<TServerRecord> m_profile = std::make_shared<TServerRecord>();
    QString m_error;
    QStringList m_boxes;
    // Looked up again at each box, so a test can switch from OK to Cancel and back while the
    // responder stays in place.
    std::function<std::optional<int>(const TModalRequest &)> m_answer = [](const TModalRequest &) {
        return std::optional<int>(mrOk);
    };
    test::TScopedResponder m_responder{[this](const TModalRequest &request) {
        m_boxes << request.Text;
        return m_answer(request);
    }};
};

// A first load passes the entries on in the order of the server, while a later one comes from the
// cache, which is sorted by kind. Both have to show the same tables.
TEST_F(PopulateTablesTest, FreshListArrivesInServerOrderAndTheCacheInKindOrder)
{
    OverrideTables({",,Zeta,TABLE", ",,Alpha,VIEW", ",PUBLIC,Syn,SYNONYM", ",dbo,\"Order Details\",TABLE",
                    ",,lower,table", ",,,TABLE", ",,Short", "", ",,Temp,\"LOCAL TEMPORARY\""});
    TRecordingHolder fresh;
    ASSERT_TRUE(Populate(fresh)) << m_error.toStdString();
    EXPECT_EQ(fresh.Calls, (QStringList{"begin", "clear", "end"}));
    // The lower-case type never reaches the holder, nor do short or nameless
    // entries.
    EXPECT_EQ(fresh.Tables, (QStringList{"Zeta/0", "Alpha/1", "PUBLIC.Syn/3", "dbo.Order Details/0"}));
    EXPECT_EQ(fresh.DeliveredTables, 5); // the nameless table counts as delivered
    EXPECT_EQ(TableRequests(), 1u);

    // The cache gives the same tables by kind.
    TRecordingHolder cached;
    ASSERT_TRUE(Populate(cached));
    EXPECT_EQ(TableRequests(), 1u);
    EXPECT_EQ(cached.Calls, (QStringList{"begin", "clear", "end"}));
    // Within a kind the server's order remains: Zeta stays before dbo.Order Details, while the
    // view Alpha moves behind both.
    EXPECT_EQ(cached.Tables, (QStringList{"Zeta/0", "dbo.Order Details/0", "Alpha/1", "PUBLIC.Syn/3"}));
    // The nameless table was counted on the fresh load but is not in the cache, so the count is 4
    // here and not 5.
    EXPECT_EQ(cached.ExpectedTables, 4);
    EXPECT_EQ(cached.DeliveredTables, 4);
}

TEST_F(PopulateTablesTest, CachedTablesComeInKindOrderWithOwners)
{
    OverrideTables({",,Alpha,VIEW", ",PUBLIC,Syn,SYNONYM", ",,Zeta,TABLE", ",,sqlite_master,\"SYSTEM TABLE\""});
    for (const bool system : {false, true}) {
        SCOPED_TRACE(system);
        ShowSystemTables = system;
        TRecordingHolder fresh;
        // The refresh is needed in the second round; without it the list cached by the first, made
        // without system tables, would be used again.
        ASSERT_TRUE(Populate(fresh, true));
        TRecordingHolder cached;
        ASSERT_TRUE(Populate(cached));
        QStringList expected = {"Zeta/0", "Alpha/1", "PUBLIC.Syn/3"};
        if (system)
            expected << QStringLiteral("sqlite_master/4");
        EXPECT_EQ(cached.Tables, expected);
        // With system tables on, four names arrive, but the announced count takes in only the
        // table, the view and the synonym.
        EXPECT_EQ(cached.ExpectedTables, 3);
    }
}

TEST_F(PopulateTablesTest, RefreshAsksAgainAndEachDataSourceHasItsOwnEntry)
{
    m_db.AddDataSource(QStringLiteral("other"), "CREATE TABLE Only (a INTEGER);");
    TRecordingHolder holder;
    ASSERT_TRUE(Populate(holder));
    // Changes the database behind the cache. The next plain load must still miss the new table,
    // which proves that it was not fetched again.
    ASSERT_TRUE(m_db.Execute(QStringLiteral("ds"), QStringLiteral("CREATE TABLE Added (a INTEGER)")));
    ASSERT_TRUE(Populate(holder));
    EXPECT_FALSE(holder.Tables.contains(QStringLiteral("Added/0")));
    EXPECT_EQ(TableRequests(), 1u);

    TRecordingHolder refreshed;
    ASSERT_TRUE(Populate(refreshed, true));
    EXPECT_EQ(TableRequests(), 2u);
    EXPECT_TRUE(refreshed.Tables.contains(QStringLiteral("Added/0")));

    TRecordingHolder other;
    ASSERT_TRUE(Populate(other, false, QStringLiteral("other")));
    EXPECT_EQ(other.Tables, QStringList{QStringLiteral("Only/0")});
    // One request for the first load, one for the refresh and one for the other data source make
    // 3; the cached load adds none.
    EXPECT_EQ(TableRequests(), 3u);
}

TEST_F(PopulateTablesTest, EachServerHasItsOwnEntryForADataSourceName)
{
    TPVXTestServer otherServer;
    otherServer.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
    TSqliteDBFuncs otherDb{otherServer};
    otherDb.AddDataSource(QStringLiteral("ds"), "CREATE TABLE Elsewhere (a INTEGER);");
    // The copy differs in name and port but asks for the same data source name, so a cache that
    // went by "ds" alone would hand out the wrong list.
    auto otherProfile = std::make_shared<TServerRecord>(*m_profile);
    otherProfile->Name = QStringLiteral("other");
    otherProfile->Port = otherServer.Port();

    TRecordingHolder here;
    ASSERT_TRUE(Populate(here));
    TRecordingHolder there;
    ASSERT_TRUE(PopulateTableHolder(there, *otherProfile, QStringLiteral("ds"), false, m_error))
        << m_error.toStdString();
    EXPECT_EQ(there.Tables, QStringList{QStringLiteral("Elsewhere/0")});

    // Both lists stay cached, each under its own server.
    TRecordingHolder hereAgain;
    ASSERT_TRUE(Populate(hereAgain));
    // Still the one request from the first load: filling the cache for the second server did not
    // push out the entry of this one.
    EXPECT_EQ(TableRequests(), 1u);
    EXPECT_FALSE(hereAgain.Tables.contains(QStringLiteral("Elsewhere/0")));
    EXPECT_EQ(hereAgain.Tables.size(), here.Tables.size());
}

// Outside quotes a blank ends a field just as a comma does, and inside quotes a doubled quote
// stands for one. Blanks around a field are dropped, so an owner of blanks counts as none, and an
// empty field after the type does no harm.
TEST_F(PopulateTablesTest, EntriesAreReadByTheCommaTextRule)
{
    struct
    {
        const char *Entry;
        const char *Delivered; // empty when skipped
    } cases[] = {
        {",dbo,\"Order Details\",TABLE", "dbo.Order Details/0"},
        {",dbo,Order Details,TABLE", ""}, // the blank ends the name: type "Details"
        {",,\"Say \"\"hi\"\"\",VIEW", "Say \"hi\"/1"},
        {",,Trailing,TABLE,", "Trailing/0"},
        {"  ,  ,Spaced , TABLE", "Spaced/0"},
        {",,,TABLE", ""},
        {",,Short", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Entry);
        OverrideTables({QString::fromUtf8(c.Entry)});
        TRecordingHolder holder;
        // Each case overrides the reply for the same data source, so only a refresh gets to see
        // it.
        ASSERT_TRUE(Populate(holder, true));
        EXPECT_EQ(holder.Tables, *c.Delivered ? QStringList{QString::fromUtf8(c.Delivered)} : QStringList());
    }
}

// Progress comes by the batch and not by the table: 600 tables make 2 calls, from the server and
// from the cache alike. A new batch size may change that number.
TEST_F(PopulateTablesTest, ProgressFollowsEveryBatch)
{
    QStringList entries;
    for (int i = 0; i < 600; ++i)
        entries << QStringLiteral(",,T%1,TABLE").arg(i);
    OverrideTables(entries);
    TRecordingHolder fresh;
    ASSERT_TRUE(Populate(fresh));
    EXPECT_EQ(fresh.ProgressCalls, 2);
    EXPECT_EQ(fresh.Tables.size(), 600);
    TRecordingHolder cached;
    ASSERT_TRUE(Populate(cached));
    EXPECT_EQ(cached.ProgressCalls, 2);
}

// The holder must not even be told that a load begins, since BeginLoad and ClearTables would empty
// a list that is still of use.
TEST_F(PopulateTablesTest, AFailedRequestLeavesHolderAndCacheAlone)
{
    TRecordingHolder first;
    ASSERT_TRUE(Populate(first));
    m_db.SetOverride(QStringLiteral("TABLEINFO"), TPVXTestReply::Bytes("-1:Access denied"));
    TRecordingHolder failed;
    EXPECT_FALSE(Populate(failed, true));
    EXPECT_EQ(m_error, QStringLiteral("Access denied"));
    EXPECT_TRUE(failed.Calls.isEmpty());
    // The refresh dropped the old entry, so the next call asks again.
    m_db.ClearOverrides();
    TRecordingHolder again;
    ASSERT_TRUE(Populate(again));
    // The first load, the failed refresh and the load after it make 3. With the old entry still
    // cached, the last would not have asked and the count would be 2.
    EXPECT_EQ(TableRequests(), 3u);
    EXPECT_EQ(again.Tables, first.Tables);
}

// A holder may cause another load while it is being filled, for example when its callbacks let
// events run. The inner call reports success, but touches neither its holder nor the server.
TEST_F(PopulateTablesTest, ADeliveryInsideADeliveryReturnsAtOnce)
{
    struct TNestingHolder : TRecordingHolder
    {
        PopulateTablesTest *Test = nullptr;
        TRecordingHolder Inner;
        bool InnerResult = false;
        void BeginLoad() override
        {
            TRecordingHolder::BeginLoad();
            // Asks for a refresh, which would normally force a request. The count of 1 at the end
            // shows that the call returned before it got that far.
            InnerResult = Test->Populate(Inner, true);
        }
    } outer;
    outer.Test = this;
    ASSERT_TRUE(Populate(outer));
    EXPECT_TRUE(outer.InnerResult);
    EXPECT_TRUE(outer.Inner.Calls.isEmpty());
    EXPECT_EQ(TableRequests(), 1u);
}

// Cancelling the logon prompt leaves Populate by an exception, and the mark for a running delivery
// has to be cleared on that way out too.
TEST_F(PopulateTablesTest, ACancelledPromptClearsTheBusyFlag)
{
    m_profile->PromptForPassword = true;
    m_answer = [](const TModalRequest &) { return std::optional<int>(mrCancel); };
    TRecordingHolder holder;
    EXPECT_THROW(Populate(holder), EPVXLogonCancelled);

    m_profile->PromptForPassword = false;
    m_answer = [](const TModalRequest &) { return std::optional<int>(mrOk); };
    ASSERT_TRUE(Populate(holder));
    // This is the real proof. With the flag still set, the call above would also return true, as a
    // nested one does, but deliver nothing.
    EXPECT_FALSE(holder.Tables.isEmpty());
}

// The holder sorts the tables by kind and keeps two names for each: the one it was listed under
// and the one its table object shows. They differ only for the PUBLIC synonym, which shows no
// owner.
TEST_F(PopulateTablesTest, InsertHolderMakesTablesByKindUnderTheirListedNames)
{
    OverrideTables({",PUBLIC,Syn,SYNONYM", ",,Zeta,TABLE", ",dbo,\"Order Details\",TABLE", ",,Alpha,VIEW",
                    ",,sqlite_master,\"SYSTEM TABLE\""});
    ShowSystemTables = true;
    TInsertTableHolder holder(TDBInfo{QStringLiteral("ds"), QStringLiteral("a"), QStringLiteral("b"), m_profile});
    ASSERT_TRUE(Populate(holder));
    // Any wait cursor set during the load must be taken off again, or the application would keep
    // it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    struct
    {
        bool System;
        QStringList Listed;
        QStringList Shown; // GetDisplayName
    } cases[] = {
        {true,
         {"Zeta", "dbo.Order Details", "Alpha", "PUBLIC.Syn", "sqlite_master"},
         {"Zeta", "dbo.Order Details", "Alpha", "Syn", "sqlite_master"}},
        {false, {"Zeta", "dbo.Order Details", "Alpha", "PUBLIC.Syn"}, {"Zeta", "dbo.Order Details", "Alpha", "Syn"}},
    };
    for (const auto &c : cases) {
        // The switch is read when the tables are asked for, so the system table drops out of the
        // second case without another load.
        ShowSystemTables = c.System;
        QStringList listed;
        QStringList shown;
        for (const TListedTable &table : holder.GetAllTables()) {
            listed << table.DisplayName;
            shown << table.Table->GetDisplayName();
        }
        EXPECT_EQ(listed, c.Listed);
        EXPECT_EQ(shown, c.Shown);
    }
    // Refers to a table that the holder owns, so it is read before the refresh below replaces the
    // tables.
    const TODBCTableInfo &synonym = *holder.Tables(tkSynonym).at(0).Table;
    EXPECT_EQ(synonym.TableType, QStringLiteral("SYNONYM"));
    EXPECT_EQ(synonym.DataSource, QStringLiteral("ds"));
    EXPECT_EQ(synonym.Extra1, QStringLiteral("a"));
    EXPECT_EQ(synonym.Extra2, QStringLiteral("b"));

    // A refresh replaces the tables in place of adding to them.
    ASSERT_TRUE(Populate(holder, true));
    // Zeta and dbo.Order Details, once each; had the refresh added to the old ones, there would be
    // 4.
    EXPECT_EQ(holder.Tables(tkTable).size(), 2u);
}

// Only a success is remembered. A failure yields an empty list and a box, and the next call asks
// the server again.
TEST_F(PopulateTablesTest, ColumnsAreFetchedOnceAndAFailureIsShownEachTime)
{
    TODBCTableInfo table(QStringLiteral("Order Details"), m_profile, QStringLiteral("ds"), {}, {},
                         QStringLiteral("dbo"), QStringLiteral("TABLE"));
    // The error arrives as an HTML page. The box must show the text of its body, without the tags
    // and without the title 500.
    m_db.SetOverride(QStringLiteral("COLUMNINFO"),
                     TPVXTestReply::Bytes("-1:<HTML><HEAD><TITLE>500</TITLE></HEAD><BODY>Table is locked</BODY>"
                                          "</HTML>"));
    EXPECT_TRUE(table.GetColumns().isEmpty());
    ASSERT_EQ(m_boxes.size(), 1);
    // simplified() folds line breaks and runs of blanks into one blank, so the layout of the
    // message in the box doesn't matter here.
    EXPECT_EQ(m_boxes[0].simplified(),
              QStringLiteral("An Error occured retrieving table fields from table (Order Details): Table is locked"));

    m_db.ClearOverrides();
    const QStringList &columns = table.GetColumns();
    EXPECT_EQ(columns.size(), 3);
    EXPECT_EQ(table.ColumnNames(), (QStringList{"OrderID", "ProductID", "Quantity"}));
    EXPECT_EQ(table.GetColumnInfo(QStringLiteral("Quantity")), columns.at(2));
    // Column names are matched by case, and an unknown one gives an empty string instead of an
    // error.
    EXPECT_EQ(table.GetColumnInfo(QStringLiteral("quantity")), QString());
    EXPECT_EQ(table.GetColumns().size(), 3);
    // The failed request and the successful one make 2. The lookups by name and the last
    // GetColumns are answered from the columns already fetched.
    EXPECT_EQ(m_server.Requests(kTableFuncs).size(), 2u);
    // The table object was given owner and name apart, but the server is asked for the qualified
    // name.
    EXPECT_EQ(m_server.Requests(kTableFuncs).at(1).Fields.at(2), QStringLiteral("dbo.Order Details"));
    EXPECT_EQ(m_boxes.size(), 1);
}

// The owner is left out only when both conditions hold: a table of PUBLIC keeps it, and so does a
// synonym of another owner.
TEST(ODBCTableInfoTest, DisplayNameShowsTheOwnerExceptForPublicSynonyms)
{
    struct
    {
        const char *Owner;
        const char *Type;
        const char *Expected;
    } cases[] = {
        {"", "TABLE", "T"},
        {"dbo", "TABLE", "dbo.T"},
        {"PUBLIC", "SYNONYM", "T"},
        {"PUBLIC", "TABLE", "PUBLIC.T"},
        {"scott", "SYNONYM", "scott.T"},
    };
    for (const auto &c : cases) {
        // The profile is null here, since the display name is made from the name, owner and type
        // alone.
        const TODBCTableInfo table(QStringLiteral("T"), {}, {}, {}, {}, QString::fromUtf8(c.Owner),
                                   QString::fromUtf8(c.Type));
        EXPECT_EQ(table.GetDisplayName(), QString::fromUtf8(c.Expected)) << c.Owner << " " << c.Type;
    }
}

} // namespace
