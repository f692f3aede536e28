// The stored query document: its exact text, what survives saving and
// reading back, and how the reader treats damaged or old documents.

#include "QueryFixture.h"
#include "QvTestMain.h"
#include "ReportTestSupport.h"
#include "SqliteDBFuncs.h"
#include "u_Joins.h"
#include "u_QueryDef.h"
#include "u_QueryFunction.h"
#include "u_QueryOptions.h"
#include "u_QueryParams.h"
#include "u_ReportReader.h"
#include "u_ReportSave.h"
#include "u_Tag.h"
#include "u_TextUtils.h"
#include "u_XMLDocument.h"

#include <QFile>
#include <QRegularExpression>
#include <pugixml.hpp>

using namespace qv;
using namespace qv::test;

namespace {

using G = TGridColumn;

// The name under which the sample database is registered in the fixture and opened by the models.
// Tests also spell it out as "Sample" in expected texts, so the two must change together.
const QString kDs = QStringLiteral("Sample");

// A file that can't be opened gives an empty string. The caller has to assert that the text is not
// empty, or a missing fixture would show up as a confusing mismatch.
QString ReadFixture(const char *name)
{
    QFile file(QStringLiteral(QV_FIXTURES_DIR "/querydef/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Parses with pugixml, independently of the program's own reader, so the writer is held to XML
// rules and not just to what that reader tolerates.
bool IsWellFormedXml(const QString &text)
{
    pugi::xml_document document;
    const QByteArray bytes = text.toUtf8();
    // The encoding is named so that pugixml does not guess it from the first bytes. The parsed
    // document is dropped on return; only the success of the parse counts.
    return bool(
        document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8));
}

// The report's query function as a report saved with it to a file and
// opened again gives it back.
QString ThroughReportFile(const QString &function)
{
    // The schema is loaded before either report is used, and the element registry is cleared at
    // the end, so a caller can run this once per text in a loop.
    LoadShippedSchema();
    const QString path = TempFolder() + QStringLiteral("/Query.qvr");
    {
        // The inner block destroys the saved report before the second one is opened, so the text
        // returned can only have come from the file.
        TQVReport report(nullptr);
        report.SetQueryXml(function);
        SaveReportFile(&report, path);
    }
    TQVReport reopened(nullptr);
    TXMLDocument document;
    OpenReportFile(document, path, nullptr, &reopened);
    // The text is copied out before the element registry is cleared, while everything the opened
    // document may rely on is still in place.
    const QString text = reopened.QueryXml();
    ClearElementRegistry(DTDElementList());
    return text;
}

// Query models on the loopback server, whose data source answers from the
// sample database; every message is answered with OK.
class QueryDefTest : public ::testing::Test
{
protected:
    QueryDefTest()
    {
        // Members are already constructed when this body runs, so the test server has its port by
        // now and the profile can point at it.
        m_profile->Name = QStringLiteral("Loopback");
        m_profile->Host = QStringLiteral("127.0.0.1");
        m_profile->Port = m_server.Port();
        m_profile->Password = QStringLiteral("pw");
        m_server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
        m_db.AddDataSource(kDs);
        ResetQueryOptions();
        // Table lists are cached by data-source name; each test has a server
        // of its own.
        FinalisePopulateTables();
    }
    ~QueryDefTest() override
    {
        // Query options and the cached table lists outlive a single test. They are reset here as
        // well as in the constructor, so tests outside this fixture don't inherit them either.
        ResetQueryOptions();
        FinalisePopulateTables();
    }

    std::unique_ptr<TQueryModel> NewModel()
    {
        auto model = std::make_unique<TQueryModel>();
        model->setServerRecord(m_profile);
        return model;
    }

    // Reads a document where the user and password handed back are of no interest. The data source
    // name stays empty by default, so nothing overrides the one the document carries.
    bool Load(TQueryModel &model, const QString &text, const QString &dataSource = QString())
    {
        QString user;
        QString password;
        return model.LoadQueryDef(text, user, dataSource, false, password);
    }

    bool Open(TQueryModel &model)
    {
        QString user;
        QString password;
        return model.SetDataSource(kDs, user, false, password);
    }

    // Orders and Customers joined on the customer, the order number shown,
    // sorted by name, orders above 100 only, and the parameter CustID
    // joined to the order's customer.
    std::unique_ptr<TQueryModel> WorkedSelect()
    {
        // The order of steps matters: the parameter and both tables are in the work area before
        // the joins that name them. The fixture file and several tests depend on the exact result,
        // so a change here means a change to WorkedSelect.txt.
        auto model = NewModel();
        EXPECT_TRUE(Open(*model)) << model->ErrorText().toStdString();
        TTableMap &map = model->WorkArea();
        map.AddParameterEntry({QStringLiteral("CustID"), QStringLiteral("QV_SQL_INTEGER"), QStringLiteral("5"), {}});
        map.AddTable(QStringLiteral("Orders"), false);
        map.AddTable(QStringLiteral("Customers"), false);
        map.AddJoin(QStringLiteral("Orders"), QStringLiteral("CustomerID"), QStringLiteral("Customers"),
                    QStringLiteral("ID"), false);
        // An empty table name on the first side stands for the parameter box, so this joins CustID
        // to Orders.CustomerID. It is the second of the model's two joins.
        map.AddJoin(QString(), QStringLiteral("CustID"), QStringLiteral("Orders"), QStringLiteral("CustomerID"), false);
        model->AddGridRow(QStringLiteral("OrderID"), QStringLiteral("Orders"));
        const int name = model->AddGridRow(QStringLiteral("Name"), QStringLiteral("Customers"));
        model->Grid().SetCellText(name, G::SortType, QStringLiteral("Ascending"));
        model->Grid().SetCellText(name, G::SortOrder, QStringLiteral("1"));
        const int total = model->AddGridRow(QStringLiteral("Total"), QStringLiteral("Orders"));
        // Total only restricts the rows: it has a criterion but is not shown, which covers a grid
        // row that reaches the WHERE part and not the select list.
        model->Grid().SetCellText(total, G::Output, QStringLiteral("False"));
        model->Grid().SetCellText(total, G::Criteria, QStringLiteral("> 100"));
        return model;
    }

    std::shared_ptr<TServerRecord> m_profile = std::make_shared<TServerRecord>();
    TPVXTestServer m_server;
    // Holds on to the server, so it has to be declared after it: members are built in the order of
    // declaration and destroyed in reverse.
    TSqliteDBFuncs m_db{m_server};
    TScopedResponder m_responder{[this](const TModalRequest &request) -> std::optional<int> {
        // The text is recorded before it is decided whether to answer, so the list also holds
        // please-wait boxes and requests without text. Tests that look for real messages filter it
        // or clear it first.
        m_messages << request.Text;
        if (request.Text.isEmpty() || request.Text.contains(QLatin1String("Please wait")))
            return std::nullopt;
        return mrOk;
    }};
    QStringList m_messages;
};

TEST_F(QueryDefTest, WorkedSelectIsStoredAsTheFixtureAndReadsBackToTheSameBytes)
{
    const std::unique_ptr<TQueryModel> model = WorkedSelect();
    const QString golden = ReadFixture("WorkedSelect.txt");
    ASSERT_FALSE(golden.isEmpty());
    const QString saved = model->SaveQueryDef();
    // The comparison is byte for byte, so even a change in attribute order or line breaks fails
    // here. Documents already stored by users are the reason to care.
    EXPECT_EQ(saved, golden);
    EXPECT_TRUE(IsWellFormedXml(saved));

    const std::unique_ptr<TQueryModel> reread = NewModel();
    // Counts change notices during the load. One is expected for the whole document, not one for
    // each table, join or grid row that is read.
    TChangeCounter changes(*reread);
    ASSERT_TRUE(Load(*reread, golden)) << m_messages.join('\n').toStdString();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(reread->SaveQueryDef(), golden);
    // Both models must agree on the SQL, though one built it from its tables and grid and the
    // other read it from the document.
    EXPECT_EQ(reread->SqlText(), model->SqlText());
    EXPECT_TRUE(m_messages.filter("Error").isEmpty()) << m_messages.join('\n').toStdString();
}

TEST_F(QueryDefTest, StoredSqlShowsUntilTheNextChange)
{
    QString text = WorkedSelect()->SaveQueryDef();
    // Only the stored SQL is altered; the grid line still says Ascending. A DESC in the model's
    // SQL can therefore only come from the stored text, and it must vanish once the SQL is built
    // anew from the grid.
    text.replace(QLatin1String("ORDER BY Customers.Name"), QLatin1String("ORDER BY Customers.Name DESC"));
    const std::unique_ptr<TQueryModel> model = NewModel();
    ASSERT_TRUE(Load(*model, text));
    EXPECT_TRUE(model->SqlText().endsWith("ORDER BY Customers.Name DESC"));
    model->AddGridRow(QStringLiteral("Age"), QStringLiteral("Customers"));
    EXPECT_TRUE(model->SqlText().contains("Customers.Age")) << model->SqlText().toStdString();
    EXPECT_FALSE(model->SqlText().contains("DESC"));
}

TEST_F(QueryDefTest, AwkwardTextsSurviveSavingAndReading)
{
    // Each text holds something a writer or reader might alter: markup characters and quotes,
    // backslashes, tab and line breaks, non-Latin letters, and text that already looks like
    // references. In the last one "&#9;" must come back as those four characters, not as a tab.
    const QStringList texts = {
        QStringLiteral("Q&A <x> \"quoted\" 'single'"), QStringLiteral("\\\\srv\\share \\ end"),
        QStringLiteral("tab\there\r\nnext line"),      QStringLiteral("Заказы 注文"),
        QStringLiteral("literal &amp; &foo; &#9;"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        TQueryScene scene;
        TQueryModel &model = scene.model;
        model.setServerRecord(m_profile);
        // The same text goes into every place that takes free text: profile name, table alias,
        // parameter default, criteria, column alias, two options and the SQL. One pass thus covers
        // both attribute values and element content.
        m_profile->Name = text;
        TTableBox *orders = scene.Add("Orders");
        scene.Map().SetTableAlias(orders, text);
        scene.Map().AddParameterEntry({QStringLiteral("P"), QStringLiteral("QV_SQL_VARCHAR"), text, {}});
        const int row = scene.Row("Orders", "Total");
        scene.Set(row, G::Criteria, text);
        scene.Set(row, G::Alias, text);
        QueryOptions().UserName = text;
        QueryOptions().CachedAfter = text;
        model.SetSqlText(text);

        const QString saved = model.SaveQueryDef();
        EXPECT_TRUE(IsWellFormedXml(saved)) << saved.toStdString();
        EXPECT_EQ(ReadGeneratedSql(saved), text);
        TQueryFunctionValues values;
        values.QueryName = QStringLiteral("ReportQuery");
        values.QueryDefinition = saved;
        values.Sql = QStringLiteral("SELECT 1");
        // The definition is now nested inside a query function, so its special characters pass
        // through a second layer of writing and reading. The report file below adds a third stage.
        const QString function = WriteQueryFunction(values).join(QStringLiteral("\r\n"));
        TQueryFunctionValues reread;
        ReadQueryFunction(function, reread);
        TQueryFunctionValues reopened;
        ReadQueryFunction(ThroughReportFile(function), reopened);

        // Read directly, as the report's query function gives it back, and
        // from the report's file.
        for (const QString &stored : {saved, reread.QueryDefinition, reopened.QueryDefinition}) {
            // The options still hold the text set above. Without this reset the two option checks
            // below would pass even if the reader ignored the options altogether.
            ResetQueryOptions();
            TQueryScene again;
            again.model.setServerRecord(m_profile);
            QString user;
            QString password;
            ASSERT_TRUE(again.model.LoadQueryDef(stored, user, QString(), false, password));
            const TTableBox *box = again.Map().FindTableBox("Orders");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetAliasText(), text);
            EXPECT_EQ(again.Grid().Row(0).Criteria, text);
            EXPECT_EQ(again.Grid().Row(0).Alias, text);
            ASSERT_EQ(again.Map().ParameterBox()->ParameterEntries().size(), 1u);
            EXPECT_EQ(again.Map().ParameterBox()->ParameterEntries()[0].DefaultValue, text);
            EXPECT_EQ(QueryOptions().UserName, text);
            EXPECT_EQ(QueryOptions().CachedAfter, text);
            QString expectedSql = text;
            EXPECT_EQ(again.model.SqlText(), expectedSql);
            // Saving again must give the first document exactly, which also catches differences in
            // parts that are not checked one by one above.
            EXPECT_EQ(again.model.SaveQueryDef(), saved);
        }
    }
}

TEST_F(QueryDefTest, BlanksAroundTheSqlSurvive)
{
    TQueryScene scene;
    scene.model.SetSqlText(QStringLiteral("  SELECT 1 "));
    TQueryScene again;
    QString user;
    QString password;
    ASSERT_TRUE(again.model.LoadQueryDef(scene.model.SaveQueryDef(), user, QString(), false, password));
    EXPECT_EQ(again.model.SqlText(), "  SELECT 1 ");

    // Through the report's query function the XML reader has turned the
    // leading references into blanks beside the layout's; the trailing ones
    // stay apart from it, ahead of the line break before the end tag.
    TQueryFunctionValues values;
    values.QueryName = QStringLiteral("ReportQuery");
    values.QueryDefinition = scene.model.SaveQueryDef();
    TQueryFunctionValues reread;
    ReadQueryFunction(WriteQueryFunction(values).join(QStringLiteral("\r\n")), reread);
    TQueryScene trip;
    ASSERT_TRUE(trip.model.LoadQueryDef(reread.QueryDefinition, user, QString(), false, password));
    // Only the end is compared, because the leading blanks can no longer be told from the layout's
    // indentation after this trip.
    EXPECT_TRUE(trip.model.SqlText().endsWith("SELECT 1 ")) << trip.model.SqlText().toStdString();
}

TEST_F(QueryDefTest, ReaderAcceptsOldAndDamagedDocumentsAsFarAsTheyGo)
{
    struct Case
    {
        const char *name;
        QString text;
        bool read;
        // The exact number of modal requests expected while reading, so a repaired document must
        // stay silent and a refused one must speak once.
        int messages;
        std::function<void(TQueryScene &)> check;
    };
    // The root tag is left open; each case adds its own content and the closing tag.
    const QString head = QStringLiteral("<querydef type=\"Select Query\" table=\"\" datasource=\"\">");
    const std::vector<Case> cases = {
        {"entities in any case, unknown ones kept",
         head + "<tablepanel name=\"Orders\" alias=\"&QUOT;a&quot; &foo; &Amp;\"/></querydef>", true, 0,
         [](TQueryScene &s) { EXPECT_EQ(s.Map().FindTableBox("Orders")->GetAliasText(), "\"a\" &foo; &"); }},
        {"line feeds of the stored SQL get carriage returns",
         head + "<generatedsql>SELECT *\nFROM Orders\r\nWHERE 1</generatedsql></querydef>", true, 0,
         [](TQueryScene &s) { EXPECT_EQ(s.model.SqlText(), "SELECT *\r\nFROM Orders\r\nWHERE 1"); }},
        {"no grid lines give one empty row", head + "<querygrid rows=\"4\"></querygrid></querydef>", true, 0,
         [](TQueryScene &s) {
             // The rows="4" attribute is not believed: the row count follows from the grid lines
             // found, and an empty grid still gets one row.
             ASSERT_EQ(s.Grid().RowCount(), 1);
             EXPECT_TRUE(s.Grid().Row(0).IsEmpty());
         }},
        {"a row without a column is an empty row in its place, missing values are absent",
         head + "<tablepanel name=\"Orders\"/><querygrid><gridline col3=\"Orders\" col2=\"x\"/>"
                "<gridline col1=\"Total\" col3=\"Orders\" col2=\"Attribute not found\" col8=\"&gt; 1\"/>"
                "</querygrid></querydef>",
         true, 0,
         [](TQueryScene &s) {
             // Two stored lines give three rows, one more than was stored, just as no lines at all
             // give one. The first line has no col1, so its table and its alias "x" are dropped,
             // but it keeps its place and Total stays at index 1.
             ASSERT_EQ(s.Grid().RowCount(), 3);
             EXPECT_TRUE(s.Grid().Row(0).IsEmpty());
             EXPECT_EQ(s.Grid().Row(0).Alias, "");
             EXPECT_EQ(s.Grid().Row(1).Column, "Total");
             EXPECT_EQ(s.Grid().Row(1).Alias, "");
             EXPECT_EQ(s.Grid().Row(1).Criteria, "> 1");
         }},
        {"text before the root is skipped", "junk <b>bold</b>" + head + "<tablepanel name=\"Orders\"/></querydef>",
         true, 0, [](TQueryScene &s) { EXPECT_NE(s.Map().FindTableBox("Orders"), nullptr); }},
        {"an empty text", QString(), false, 1, {}},
        {"no root tag", QStringLiteral("<tablepanel name=\"Orders\"/>"), false, 1, {}},
        {"a table the data source does not list goes with its joins",
         head + "<tablepanel name=\"Gone\"/><tablepanel name=\"Orders\"/><tablepanel name=\"Customers\"/>"
                "<joinpanel table1=\"Gone\" field1=\"ID\" table2=\"Orders\" field2=\"OrderID\"/>"
                "<joinpanel table1=\"Orders\" field1=\"CustomerID\" table2=\"Customers\" field2=\"ID\" "
                "alltable1rows=\"YES\" type=\"109\"/></querydef>",
         true, 1,
         [](TQueryScene &s) {
             // Gone is dropped along with its join to Orders, with a single message for both. The
             // join between Orders and Customers stays, with "YES" read as all rows of the first
             // table and type 109 as greater-or-equal.
             EXPECT_EQ(s.Map().TableBoxCount(), 2);
             ASSERT_EQ(s.Map().Joins().size(), 1u);
             EXPECT_TRUE(s.Map().Joins()[0]->AllRows1);
             EXPECT_EQ(s.Map().Joins()[0]->Operator, joGreaterEqual);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        TQueryScene scene;
        QString user;
        QString password;
        EXPECT_EQ(scene.model.LoadQueryDef(c.text, user, QString(), false, password), c.read);
        // Checked for refused documents too: a model left in the loading state after a failure
        // would be unusable for the next load.
        EXPECT_FALSE(scene.model.IsLoading());
        EXPECT_EQ(m_messages.size(), c.messages) << m_messages.join('\n').toStdString();
        // The refused cases have no check, and calling an empty std::function would throw.
        if (c.check)
            c.check(scene);
    }
}

TEST_F(QueryDefTest, AnOptionThatIsNoNumberRaisesOutOfTheReader)
{
    const QString head = QStringLiteral("<querydef type=\"Select Query\" table=\"\" datasource=\"\">");
    for (const char *options : {"MaxRows=\"many\"", "Timeout=\"1.5\"", "Seconds=\"\""}) {
        SCOPED_TRACE(options);
        // A marker value. If the reader changed the shared options before it had converted the
        // faulty one, the 7 would be gone after the exception.
        QueryOptions().MaxRows = 7;
        TQueryScene scene;
        QString user;
        QString password;
        EXPECT_THROW(scene.model.LoadQueryDef(head + "<queryoptions " + options + "></queryoptions></querydef>", user,
                                              QString(), false, password),
                     EConvertError);
        // The loading state must be left even when an exception passes through the reader, not
        // only on an ordinary return.
        EXPECT_FALSE(scene.model.IsLoading());
        EXPECT_EQ(QueryOptions().MaxRows, 7) << "the options are kept as they were";
    }
    ResetQueryOptions();
}

TEST_F(QueryDefTest, EachQueryTypeNumbersItsCellsApart)
{
    struct Case
    {
        const char *type;
        QString line; // the stored row, attributes in the grid's order
    };
    // The same column number means different things by type: the criteria are col8 in a select,
    // col6 in an insert, col4 in an update and col5 in a delete. Reading a line with the wrong
    // type would therefore put values in the wrong cells without any error.
    const std::vector<Case> cases = {
        {"Select Query", "col3=\"Orders\" col1=\"Total\" col2=\"t\" col4=\"YES\" col5=\"Descending\" col6=\"1\" "
                         "col7=\"Sum\" col12=\"0\" col8=\"c\" col9=\"o1\" col10=\"o2\" col11=\"o3\""},
        {"Insert Query", "col3=\"Orders\" col1=\"Total\" col2=\"t\" col4=\"a\" col5=\"Sum\" col6=\"c\" col7=\"o1\" "
                         "col8=\"o2\" col9=\"o3\""},
        {"Update Query",
         "col3=\"Orders\" col1=\"Total\" col2=\"t\" col25=\"v\" col4=\"c\" col5=\"o1\" col6=\"o2\" col7=\"o3\""},
        {"Delete Query", "col3=\"Orders\" col1=\"Total\" col2=\"t\" col5=\"c\" col6=\"o1\" col7=\"o2\" col8=\"o3\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const QString type = QLatin1String(c.type);
        // All fields are filled whatever the type, so the written line also shows which ones a
        // type leaves out: sorting appears only for the select, "a" only for the insert and "v"
        // only for the update.
        TQueryGridRow row;
        row.Column = "Total";
        row.Table = "Orders";
        row.Alias = "t";
        row.Output = true;
        row.SortType = "Descending";
        row.SortOrder = 1;
        row.Condition = "Sum";
        row.AppendTo = "a";
        row.NewValue = "v";
        row.Criteria = "c";
        row.Or = {"o1", "o2", "o3"};
        TTag tag;
        tag.SetName("gridline");
        WriteGridLineTag(tag, row, type);
        QStringList written;
        for (const QString &name : tag.GetAttributes().GetNames())
            written << name + "=\"" + tag.GetAttributes().GetValue(name) + "\"";
        EXPECT_EQ(written.join(' '), c.line);

        TQueryGridRow read;
        ASSERT_TRUE(ReadGridLine(tag, read, type));
        TTag again;
        again.SetName("gridline");
        // The written tags are compared, not the rows, because fields the type doesn't store are
        // lost on reading and the rows would rightly differ.
        WriteGridLineTag(again, read, type);
        EXPECT_EQ(again.GetAttributes().GetNames(), tag.GetAttributes().GetNames());
        for (const QString &name : tag.GetAttributes().GetNames())
            EXPECT_EQ(again.GetAttributes().GetValue(name), tag.GetAttributes().GetValue(name)) << name.toStdString();
    }
}

TEST_F(QueryDefTest, AnOldUpdateDocumentKeepsItsCriteria)
{
    TTag tag;
    tag.SetName("gridline");
    // There is no col25 here, the number an update now uses for the new value. The criteria must
    // still be taken from col4 and col5, with their references decoded, and the new value must
    // stay empty and not pick up one of them.
    tag.SetAttribute("col1", "Total");
    tag.SetAttribute("col3", "Orders");
    tag.SetAttribute("col4", "&gt; 5");
    tag.SetAttribute("col5", "&lt; 1");
    TQueryGridRow row;
    ASSERT_TRUE(ReadGridLine(tag, row, qtUpdate));
    EXPECT_EQ(row.Criteria, "> 5");
    EXPECT_EQ(row.Or[0], "< 1");
    EXPECT_EQ(row.NewValue, "");
}

TEST(ParseFlagTest, OnlyTheThreeNoWordsAreFalse)
{
    for (const char *text : {"NO", "no", "False", "0"})
        EXPECT_FALSE(ParseFlag(text)) << text;
    // Anything unrecognised counts as true, including an empty text, "N" and "off". Code that
    // wants a missing attribute to mean false has to handle that before calling.
    for (const char *text : {"", "YES", "1", "-1", "N", "off"})
        EXPECT_TRUE(ParseFlag(text)) << text;
}

TEST_F(QueryDefTest, DataSourceTablesFillTheCatalogue)
{
    const std::unique_ptr<TQueryModel> model = NewModel();
    ASSERT_TRUE(Open(*model)) << model->ErrorText().toStdString();
    EXPECT_NE(model->WorkArea().FindCatalogueTable("Orders"), nullptr);
    EXPECT_TRUE(model->WorkArea().OfferedTables().contains("Customers"));
    const size_t tables = model->WorkArea().GetCatalogue().size();

    // A failure keeps the catalogue and speaks unless quiet.
    m_messages.clear();
    m_db.SetOverride(QStringLiteral("TABLEINFO"), TPVXTestReply{QByteArray("no tables today"), 500});
    // Drops the cached lists so the next requests must go to the server. This matters for the last
    // part of the test too: a cached list for Sample would need no fetch, and there would be no
    // box to close.
    FinalisePopulateTables();
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        QString user;
        QString password;
        EXPECT_FALSE(model->SetDataSource(QStringLiteral("Other"), user, quiet, password));
        EXPECT_FALSE(model->ErrorText().isEmpty());
        EXPECT_EQ(model->WorkArea().GetCatalogue().size(), tables);
    }
    // The two failed attempts together leave one message, so the quiet one only sets ErrorText.
    EXPECT_EQ(m_messages.filter("An Error occured retrieving database tables: ").size(), 1)
        << m_messages.join('\n').toStdString();

    // A please-wait box closed before the fetch ran is no answer.
    TScopedResponder closing([](const TModalRequest &) { return std::optional<int>(mrCancel); });
    QString user;
    QString password;
    EXPECT_FALSE(model->SetDataSource(kDs, user, true, password));
    EXPECT_EQ(model->ErrorText(), "The PVX server did not respond in a timely manner.");
    EXPECT_FALSE(model->IsWaiting());
}

TEST_F(QueryDefTest, NewBoxesArePlacedAndJoinedOnTheirKeys)
{
    m_db.AddDataSource(QStringLiteral("Keyed"), "CREATE TABLE Customers (CustomerID INTEGER PRIMARY KEY, Name TEXT);\n"
                                                "CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY, CustomerID "
                                                "INTEGER);\n");
    const std::unique_ptr<TQueryModel> model = NewModel();
    QString user;
    QString password;
    ASSERT_TRUE(model->SetDataSource(QStringLiteral("Keyed"), user, false, password));
    TTableMap &map = model->WorkArea();
    TTableBox *customers = map.AddTable(QStringLiteral("Customers"), false);
    // The name carries an ampersand, as a menu or list caption may; the table is still found, and
    // the join below calls it plain Orders.
    TTableBox *orders = map.AddTable(QStringLiteral("Or&ders"), false);
    ASSERT_NE(customers, nullptr);
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(customers->KeyColumns(), QStringList{"CustomerID"});
    EXPECT_EQ(customers->Geometry(), QRect(140, 10, 100, 170));
    // The second box starts 30 pixels right of the first: 140 + 100 + 30 = 270, at the same height
    // and size.
    EXPECT_EQ(orders->Geometry(), QRect(270, 10, 100, 170));
    ASSERT_EQ(map.Joins().size(), 1u);
    EXPECT_EQ(JoinConditionText(*map.Joins()[0]), "Customers.CustomerID = Orders.CustomerID");

    // Read from a document, the same boxes make no joins of their own.
    const QString text = model->SaveQueryDef().replace(QRegularExpression("<joinpanel[^>]*>"), QString());
    const std::unique_ptr<TQueryModel> stored = NewModel();
    ASSERT_TRUE(Load(*stored, text));
    EXPECT_EQ(stored->WorkArea().TableBoxCount(), 2);
    EXPECT_TRUE(stored->WorkArea().Joins().empty());

    // A narrow work area puts the next box down the diagonal.
    const std::unique_ptr<TQueryModel> narrow = NewModel();
    ASSERT_TRUE(narrow->SetDataSource(QStringLiteral("Keyed"), user, false, password));
    narrow->WorkArea().SetWorkAreaSize(QSize(200, 400));
    // At the usual left edge of 140 a box 100 wide would end at 240, beyond the width of 200, so
    // it goes to 50, 50 instead.
    EXPECT_EQ(narrow->WorkArea().AddTable(QStringLiteral("Orders"), false)->Geometry().topLeft(), QPoint(50, 50));
}

TEST_F(QueryDefTest, SqliteRunsTheDummiedWorkedSelect)
{
    QString sql = WorkedSelect()->SqlText();
    ASSERT_TRUE(PrepareSqlForExecution(sql, true, {}, {}));
    // Only whether SQLite accepts the statement is checked, not the rows it returns. The SQL is
    // printed on failure.
    const QStringList rows = m_db.Execute(kDs, sql) ? QStringList{"ran"} : QStringList();
    EXPECT_EQ(rows, QStringList{"ran"}) << sql.toStdString();
}

// A window around the model that answers from its members and records what
// the model asks of it.
class TRecordingOwner : public TQueryModelOwner
{
public:
    // Differs from the profile's name, Loopback, so the saved document shows that the window's
    // choice is the one written.
    QString SelectedServerName() const override { return QStringLiteral("Chosen"); }
    bool IsAdvancedEdited() const override { return advanced; }
    QString QueryVariable() const override { return variable; }
    void SetQueryVariable(const QString &name) override { calls << "variable " + name; }
    void SelectServer(const QString &name) override { calls << "server " + name; }
    void SelectDataSource(const QString &name) override { calls << "data source " + name; }
    // Recorded like the other calls, so comparing the whole list also proves that reading a
    // document doesn't report changed parameters.
    void ParametersChanged() override { calls << QStringLiteral("parameters"); }

    bool advanced = false;
    QString variable = QStringLiteral("MyQuery");
    QStringList calls;
};

TEST_F(QueryDefTest, AWindowGivesTheServerAndTheAdvancedVariableAndIsToldWhatWasRead)
{
    for (const bool advanced : {false, true}) {
        SCOPED_TRACE(advanced);
        const std::unique_ptr<TQueryModel> model = WorkedSelect();
        TRecordingOwner owner;
        owner.advanced = advanced;
        model->SetOwner(&owner);
        const QString saved = model->SaveQueryDef();
        // The window's variable name is used only when the query is edited in advanced mode;
        // otherwise ReportQuery is written, although the owner still offers MyQuery.
        const QString variable = advanced ? "MyQuery" : "ReportQuery";
        EXPECT_TRUE(saved.contains(QStringLiteral("pvxserver=\"Chosen\" isadvanced=\"%1\" variable=\"%2\"")
                                       .arg(advanced ? "1" : "0", variable)))
            << saved.toStdString();

        // The window fills the parameter box from the report, so the
        // document's own parameters stay out and their join with them.
        const std::unique_ptr<TQueryModel> reread = NewModel();
        TRecordingOwner window;
        reread->SetOwner(&window);
        ASSERT_TRUE(Load(*reread, saved));
        // The order is part of the check: the variable first, then the server, then the data
        // source.
        EXPECT_EQ(window.calls, QStringList({"variable " + variable, "server Chosen", "data source Sample"}));
        EXPECT_EQ(reread->WorkArea().ParameterBox()->ParameterCount(), 0);
        // Of the two joins in the worked select, only the one between Orders and Customers is
        // left, since the other needs the CustID parameter that was kept out.
        EXPECT_EQ(reread->WorkArea().Joins().size(), 1u);
    }
}

TEST_F(QueryDefTest, WithoutAWindowADocumentsParameterJoinSavesBack)
{
    const QString saved = WorkedSelect()->SaveQueryDef();
    const std::unique_ptr<TQueryModel> bare = NewModel();
    ASSERT_TRUE(Load(*bare, saved));
    // The counterpart to the test above: with no owner to supply parameters, the document's own
    // are loaded and both joins survive.
    ASSERT_EQ(bare->WorkArea().Joins().size(), 2u);
    EXPECT_TRUE(bare->SaveQueryDef().contains("table1=\"\" table2=\"Orders\" field1=\"CustID\""));
}

} // namespace
