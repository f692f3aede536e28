/*
 * Checks how a report's query function is written as lines of text, read back into a record,
 * repaired, renamed and edited. Many tests join the written lines with CR LF and read them into a
 * fresh record, so writer and reader are held to each other. The writer also takes query options
 * from one process-wide record, which the fixture resets after each test. The later tests pass a
 * function through EditReportQuery, with a callback in place of the query builder that notes the
 * request and confirms or cancels.
 */
#include "u_Exception.h"
#include "u_QueryFunction.h"
#include "u_Settings.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Ends the last line with CR LF too, so the lines a and b give a, CR LF, b, CR LF.
QString Text(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Wraps the body without line breaks, so the reader is also tried on text that is not laid out in
// lines as the writer does it.
QString Function(const QString &body)
{
    return QStringLiteral("<qvfunction name=\"GetQueryObject\" output=\"no\">%1</qvfunction>").arg(body);
}

// Restores the process-wide query options a test changes.
class QueryFunctionTest : public ::testing::Test
{
protected:
    // Options set in one test would otherwise turn up in the query tag written by the next one.
    void TearDown() override { ResetQueryOptions(); }
};

// Fixes the exact lines and their order: argument, server tag, definition, then the query tag and
// return tag together inside one CDATA section.
TEST_F(QueryFunctionTest, VisualQueryGivesThePartsLines)
{
    TQueryOptions &options = QueryOptions();
    options.UserName = QStringLiteral("sa");
    options.MaxRows = 100;
    // The time span is written as days, hours, minutes, seconds, so five minutes alone become
    // 0,0,5,0.
    options.Minutes = 5;
    TQueryFunctionValues values;
    values.QueryName = QStringLiteral("ReportQuery");
    // The quote, ampersand and angle brackets must come out as entities, because the name stands
    // in an attribute outside the CDATA section.
    values.ServerName = QStringLiteral("Main \"A&B\" <1>");
    values.DataSource = QStringLiteral("Sales");
    values.QueryDefinition = QStringLiteral("<querydef isadvanced=\"0\"/>");
    // A bare line feed splits the SQL into two entries of the list; no entry keeps a line break.
    values.Sql = QStringLiteral("select *\nfrom orders");
    // The record's own user name and password must not reach the text. The query tag takes its
    // username from the options, here sa.
    values.UserName = QStringLiteral("never");
    values.Password = QStringLiteral("written");
    const QStringList expected{
        QStringLiteral("<qvfunction name=\"GetQueryObject\" output=\"no\">"),
        QStringLiteral("<qvargument name=\"param\" required=\"yes\"/>"),
        QStringLiteral("<pvxserver name=\"Main &quot;A&amp;B&quot; &lt;1&gt;\" datasource=\"Sales\"/>"),
        QStringLiteral("<querydef isadvanced=\"0\"/>"),
        QStringLiteral("<![CDATA["),
        QStringLiteral("<qvquery name=\"ReportQuery\" datasource=\"Sales\" username=\"sa\" MaxRows=\"100\" "
                       "cachedwithin=\"#CreateTimeSpan(0,0,5,0)#\">"),
        QStringLiteral("select *"),
        QStringLiteral("from orders"),
        QStringLiteral("</qvquery>"),
        QStringLiteral("<qvreturn ReportQuery>"),
        QStringLiteral("]]>"),
        QStringLiteral("</qvfunction>"),
    };
    EXPECT_EQ(WriteQueryFunction(values), expected);
}

// An option at its default is left out, and an untouched record gives an empty string, so the
// query tag stays plain.
TEST_F(QueryFunctionTest, OptionAttributesLeaveDefaultsOut)
{
    EXPECT_EQ(QueryOptionAttributes(TQueryOptions()), QString());
    TQueryOptions options;
    options.UserName = QStringLiteral("u");
    options.Password = QStringLiteral("p");
    // Zero is a real row limit and is written. The value that means no limit is -1.
    options.MaxRows = 0;
    options.BlockFactor = 5;
    options.Timeout = 30;
    options.CachedAfter = QStringLiteral("2020-01-01");
    // One time part above zero is enough to write cachedwithin; the other three are then filled in
    // as 0.
    options.Seconds = 9;
    // Each attribute brings its own leading space, so the string can be put straight after the
    // tag's last attribute.
    EXPECT_EQ(QueryOptionAttributes(options),
              QStringLiteral(" username=\"u\" password=\"p\" MaxRows=\"0\" BlockFactor=\"5\" Timeout=\"30\" "
                             "cachedafter=\"2020-01-01\" cachedwithin=\"#CreateTimeSpan(0,0,0,9)#\""));
}

// No, false in either letter case, 0 and a missing attribute mean a visual query; 1, yes and true
// mean an advanced one.
TEST_F(QueryFunctionTest, AdvancedFlagTable)
{
    const struct
    {
        const char *Attribute;
        bool Advanced;
    } cases[] = {
        {"isadvanced=\"No\"", false},    {"isadvanced=\"false\"", false},
        {"isadvanced=\"FALSE\"", false}, {"isadvanced=\"0\"", false},
        {"isadvanced=\"1\"", true},      {"isadvanced=\"yes\"", true},
        {"isadvanced=\"true\"", true},   {"", false},
    };
    for (const auto &c : cases) {
        TQueryFunctionValues values;
        // Starts from the opposite flag, so a reader that leaves the flag untouched fails in each
        // case.
        values.Advanced = !c.Advanced;
        ReadQueryFunction(Function(QStringLiteral("<querydef %1/>").arg(QLatin1StringView(c.Attribute))), values);
        EXPECT_EQ(values.Advanced, c.Advanced) << c.Attribute;
        // A definition without a variable attribute leaves the return variable at ReportQuery.
        EXPECT_EQ(values.ReturnVariable, QStringLiteral("ReportQuery")) << c.Attribute;
    }
}

// Saves and loads advanced code several times over. An error that adds or drops a line break on
// each save would build up here, even where a single pass looks harmless.
TEST_F(QueryFunctionTest, AdvancedCodeSurvivesRepeatedSaves)
{
    // Covers empty code, code with its own query tag, blank lines at both ends, and code that
    // holds the CDATA end mark and a comment worded like a generated one. The reader must not cut
    // the code at either of them.
    const QString codes[] = {
        QString(),
        QStringLiteral("<qvset x=1>"),
        QStringLiteral("<qvquery name=\"q\">\r\nselect 1\r\n</qvquery>"),
        QStringLiteral("\r\nleading and trailing\r\n\r\n"),
        QStringLiteral("code with ]]> in it\r\nand <!--- Generated return value for function ---> too"),
    };
    for (const QString &code : codes) {
        TQueryFunctionValues values;
        values.Advanced = true;
        values.ServerName = QStringLiteral("srv");
        values.DataSource = QStringLiteral("ds");
        // The return variable is read back from this variable attribute, so it has to agree with
        // the ReturnVariable set below.
        values.QueryDefinition = QStringLiteral("<querydef isadvanced=\"1\" variable=\"Result\"/>");
        values.AdvancedCode = code;
        values.ReturnVariable = QStringLiteral("Result");
        // Kept from before the first read, so the text after three cycles can be compared with it
        // as a whole, including parts that the loop does not check.
        const QString first = Text(WriteQueryFunction(values));
        for (int cycle = 0; cycle < 3; ++cycle) {
            TQueryFunctionValues read;
            ReadQueryFunction(Text(WriteQueryFunction(values)), read);
            EXPECT_TRUE(read.Advanced);
            EXPECT_EQ(read.AdvancedCode, code) << "cycle " << cycle << ": " << code.toStdString();
            EXPECT_EQ(read.ReturnVariable, QStringLiteral("Result"));
            EXPECT_EQ(read.QueryDefinition, values.QueryDefinition);
            EXPECT_EQ(read.ServerName, QStringLiteral("srv"));
            EXPECT_EQ(read.DataSource, QStringLiteral("ds"));
            // The next cycle writes what this one read, so a loss in one pass carries on into the
            // next.
            values = read;
        }
        EXPECT_EQ(Text(WriteQueryFunction(values)), first) << code.toStdString();
    }
}

// A lone line feed and a lone carriage return each count as a line break and both come back as CR
// LF. Code therefore returns unchanged only when its breaks are CR LF already, as in the codes of
// the test above.
TEST_F(QueryFunctionTest, AdvancedCodeLineBreaksAreWrittenAsCrLf)
{
    TQueryFunctionValues values;
    values.Advanced = true;
    values.QueryDefinition = QStringLiteral("<querydef isadvanced=\"1\"/>");
    values.AdvancedCode = QStringLiteral("a\nb\rc");
    TQueryFunctionValues read;
    ReadQueryFunction(Text(WriteQueryFunction(values)), read);
    EXPECT_EQ(read.AdvancedCode, QStringLiteral("a\r\nb\r\nc"));
}

// Reads a server tag with a login of its own and a definition with options. The two are kept
// apart: bob goes to the record's UserName, while the user from the options goes into
// OptionAttributes.
TEST_F(QueryFunctionTest, ReadsServerTagAndOptions)
{
    // After C++ escaping the option holds two backslashes between dom and user, and the reader
    // makes one of them. The empty password, MaxRows -1 and BlockFactor 1 are defaults and must
    // drop out of the attributes.
    const QString text = Function(QStringLiteral(
        "<pvxserver name=\"Main &quot;A&amp;B&quot;\" datasource=\"Sales\" username=\"bob\" password=\"pw\"/>"
        "<querydef isadvanced=\"no\" variable=\"\">"
        "<queryoptions UserName=\"dom\\\\user\" Password=\"\" MaxRows=\"-1\" BlockFactor=\"1\" Timeout=\"30\" "
        "CachedAfter=\"a &amp; b\" Days=\"1\" Hours=\"0\" Minutes=\"2\" Seconds=\"0\"/></querydef>"
        "<![CDATA[ignored for a visual query]]>"));
    TQueryFunctionValues values;
    // Set beforehand to show that a visual query leaves the advanced code alone, although the text
    // has a CDATA section.
    values.AdvancedCode = QStringLiteral("kept");
    ReadQueryFunction(text, values);
    EXPECT_FALSE(values.Advanced);
    EXPECT_EQ(values.ServerName, QStringLiteral("Main \"A&B\""));
    EXPECT_EQ(values.DataSource, QStringLiteral("Sales"));
    EXPECT_EQ(values.UserName, QStringLiteral("bob"));
    EXPECT_EQ(values.Password, QStringLiteral("pw"));
    EXPECT_EQ(values.AdvancedCode, QStringLiteral("kept"));
    // Names keep the definition's spelling here, as in UserName, whereas QueryOptionAttributes
    // writes username. One day and two minutes give the span 1,0,2,0.
    EXPECT_EQ(values.OptionAttributes, QStringLiteral(" UserName=\"dom\\user\" Timeout=\"30\" CachedAfter=\"a & b\" "
                                                      "cachedwithin=\"#CreateTimeSpan(1,0,2,0)#\""));
    EXPECT_TRUE(values.QueryDefinition.startsWith(QStringLiteral("<querydef isadvanced=\"no\" variable=\"\">")));
}

// Writes visual queries and reads the SQL back, with text inside the SQL that looks like the end
// of the CDATA section or of the query tag. Leading blanks must survive, and empty SQL must stay
// empty.
TEST_F(QueryFunctionTest, VisualQuerySqlReadsBackAsWritten)
{
    const struct
    {
        QString Sql;
        QString Read; // line breaks come back as CR LF
    } cases[] = {
        {QStringLiteral("select *\r\nfrom orders"), QStringLiteral("select *\r\nfrom orders")},
        {QStringLiteral("select 1\nfrom dual"), QStringLiteral("select 1\r\nfrom dual")},
        {QStringLiteral("select ']]>' as x"), QStringLiteral("select ']]>' as x")},
        {QStringLiteral("select a from t where a > 1 and '</qvquery>' = b"),
         QStringLiteral("select a from t where a > 1 and '</qvquery>' = b")},
        {QStringLiteral("  indented"), QStringLiteral("  indented")},
        {QString(), QString()},
    };
    // Puts a greater-than sign into the query tag's own attributes, so the reader must not take
    // the first such sign as the end of the tag and the start of the SQL.
    QueryOptions().CachedAfter = QStringLiteral("a > b");
    for (const auto &c : cases) {
        TQueryFunctionValues values;
        values.QueryName = QStringLiteral("ReportQuery");
        values.ServerName = QStringLiteral("srv");
        values.DataSource = QStringLiteral("ds");
        values.QueryDefinition = QStringLiteral("<querydef isadvanced=\"0\"/>");
        values.Sql = c.Sql;
        TQueryFunctionValues read;
        ReadQueryFunction(Text(WriteQueryFunction(values)), read);
        EXPECT_FALSE(read.Advanced);
        EXPECT_EQ(read.Sql, c.Read) << c.Sql.toStdString();
        // The same function stored with bare line feeds.
        TQueryFunctionValues lineFeeds;
        ReadQueryFunction(WriteQueryFunction(values).join(u'\n'), lineFeeds);
        // The reader keeps line breaks as it finds them in a visual query. The CR LF expected
        // above comes from the joining, so text joined with line feeds gives SQL with line feeds.
        EXPECT_EQ(lineFeeds.Sql, QString(c.Read).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
            << c.Sql.toStdString();
    }
}

// In the older form one query tag names the source and server and holds a querydefinition element,
// with the SQL in its generatedsql child. The reader must fill the same record from it as from the
// newer form.
TEST_F(QueryFunctionTest, OlderQueryTagGivesItsSourceServerAndSql)
{
    TQueryFunctionValues values;
    // The character references 13 and 10 become a real CR LF in the SQL, and the doubled backslash
    // becomes a single one. The stored definition keeps both in their escaped form.
    ReadQueryFunction(Function(QStringLiteral(
                          "<qvquery name=\"ReportQuery\" datasource=\"sales\" server=\"Local\"><querydefinition>"
                          "<generatedsql>SELECT name, amount&#13;&#10;FROM sales WHERE a = 'x\\\\y'</generatedsql>"
                          "</querydefinition></qvquery>")),
                      values);
    EXPECT_FALSE(values.Advanced);
    EXPECT_EQ(values.QueryName, QStringLiteral("ReportQuery"));
    EXPECT_EQ(values.DataSource, QStringLiteral("sales"));
    EXPECT_EQ(values.ServerName, QStringLiteral("Local"));
    EXPECT_EQ(values.Sql, QStringLiteral("SELECT name, amount\r\nFROM sales WHERE a = 'x\\y'"));
    // The definition as the builder reads it, with the tag's options (none).
    EXPECT_EQ(values.QueryDefinition,
              QStringLiteral("<querydef><generatedsql>SELECT name, amount&#13;&#10;FROM sales WHERE a = "
                             "'x\\\\y'</generatedsql><queryoptions/></querydef>"));
    EXPECT_TRUE(values.OptionAttributes.isEmpty());

    // A query tag without a definition names what it names, and no SQL.
    TQueryFunctionValues bare;
    // The tag in this text has no server attribute, so a name already in the record must stay.
    bare.ServerName = QStringLiteral("kept");
    ReadQueryFunction(Function(QStringLiteral("<qvquery name=\"q\"/>")), bare);
    EXPECT_EQ(bare.QueryName, QStringLiteral("q"));
    EXPECT_EQ(bare.ServerName, QStringLiteral("kept"));
    EXPECT_TRUE(bare.Sql.isEmpty());
}

// The older tag's options, in any letter case, reach the definition's
// options, where the builder reads them; the definition's own options win.
TEST_F(QueryFunctionTest, OlderQueryTagGivesTheDefinitionItsOptions)
{
    struct TCase
    {
        const char *Name;
        const char *Tag;        // the query tag's attributes
        const char *Definition; // the definition's attributes and children
        const char *Options;    // the options the definition then holds
        const char *Attributes; // and the option attributes read from them
    };
    // Raw strings show backslashes as they are: one in the tag is doubled in the definition and
    // single again in the attributes. The span 1, 2,30,0 is split into Days, Hours, Minutes and
    // Seconds despite the blank. A row limit that is an expression is dropped while its neighbour
    // Timeout stays, and the definition's 7 wins over the tag's 500.
    const TCase cases[] = {
        {"every option",
         R"( username="dom\reader" password="a&amp;b" MaxRows="500" BlockFactor="10" Timeout="30" )"
         R"(cachedafter="01/02/2024" cachedwithin="#CreateTimeSpan(1, 2,30,0)#")",
         R"( type="Select Query"><generatedsql>SELECT 1</generatedsql>)",
         R"(<queryoptions UserName="dom\\reader" Password="a&amp;b" MaxRows="500" BlockFactor="10" Timeout="30" )"
         R"(CachedAfter="01/02/2024" Days="1" Hours="2" Minutes="30" Seconds="0"/>)",
         R"( UserName="dom\reader" Password="a&b" MaxRows="500" BlockFactor="10" Timeout="30" )"
         R"(CachedAfter="01/02/2024" cachedwithin="#CreateTimeSpan(1,2,30,0)#")"},
        {"names in other letter cases", R"( USERNAME="sa" maxrows="5")", ">",
         R"(<queryoptions UserName="sa" MaxRows="5"/>)", R"( UserName="sa" MaxRows="5")"},
        {"a number the builder cannot hold", R"( MaxRows="#url.rows#" Timeout="9")", ">",
         R"(<queryoptions Timeout="9"/>)", R"( Timeout="9")"},
        {"the definition's own options", R"( MaxRows="500")", R"(><queryoptions MaxRows="7"/>)",
         R"(<queryoptions MaxRows="7"/>)", R"( MaxRows="7")"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TQueryFunctionValues values;
        // The definition's piece follows directly after the element name, so it has to bring the
        // closing bracket of the opening tag itself. A bracket alone gives a definition without
        // attributes or children.
        ReadQueryFunction(Function(QStringLiteral("<qvquery name=\"ReportQuery\" datasource=\"sales\"%1>"
                                                  "<querydefinition%2</querydefinition></qvquery>")
                                       .arg(QString::fromUtf8(c.Tag), QString::fromUtf8(c.Definition))),
                          values);
        EXPECT_TRUE(values.QueryDefinition.startsWith(QLatin1String("<querydef")));
        // Compares the end of the definition, because the options element must be its last child,
        // whatever stands before it.
        EXPECT_TRUE(values.QueryDefinition.endsWith(QString::fromUtf8(c.Options) + QStringLiteral("</querydef>")))
            << values.QueryDefinition.toStdString();
        EXPECT_EQ(values.OptionAttributes, QString::fromUtf8(c.Attributes));
    }
}

// Blank text counts as no function and not as an error: the flag is cleared and a value such as
// the server name stays.
TEST_F(QueryFunctionTest, BlankTextOnlyClearsTheAdvancedFlag)
{
    TQueryFunctionValues values;
    values.Advanced = true;
    values.ServerName = QStringLiteral("kept");
    ReadQueryFunction(QStringLiteral(" \r\n\t"), values);
    EXPECT_FALSE(values.Advanced);
    EXPECT_EQ(values.ServerName, QStringLiteral("kept"));
}

// Text that is not blank must be well-formed XML. An element left open and a tag cut off both
// raise an Exception, so callers have to be ready for one.
TEST_F(QueryFunctionTest, IllFormedTextRaises)
{
    TQueryFunctionValues values;
    EXPECT_THROW(ReadQueryFunction(QStringLiteral("<qvfunction><querydef></qvfunction>"), values), Exception);
    EXPECT_THROW(ReadGeneratedSql(QStringLiteral("<querydef")), Exception);
}

TEST_F(QueryFunctionTest, GeneratedSqlIsUnescaped)
{
    // Entities are resolved once only: a doubly escaped ampersand comes out as a singly escaped
    // one. CR LF inside the element is kept, not reduced to a line feed, and a definition without
    // generatedsql gives an empty string.
    const struct
    {
        const char *Definition;
        const char *Sql;
    } cases[] = {
        // The XML reader resolves the entities; only doubled backslashes remain.
        {"<querydef><generatedsql>select * from t where a &lt; 1 and b = 'x\\\\y'</generatedsql></querydef>",
         "select * from t where a < 1 and b = 'x\\y'"},
        {"<querydef><generatedsql>select 1\r\nfrom dual</generatedsql></querydef>", "select 1\r\nfrom dual"},
        {"<querydef><other/><generatedsql>&quot;x&quot; LIKE '%&amp;amp;%'</generatedsql></querydef>",
         "\"x\" LIKE '%&amp;%'"},
        {"<querydef><tablepanel name=\"t\"/></querydef>", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadGeneratedSql(QString::fromUtf8(c.Definition)), QString::fromUtf8(c.Sql)) << c.Definition;
}

// Stored text is trimmed at both ends and two misspelt words are put right. The attribute name
// must stand alone and be followed by a double-quoted value, so mycatasource and the single-quoted
// form stay as they are.
TEST_F(QueryFunctionTest, StoredFunctionRepairs)
{
    const struct
    {
        const char *Stored;
        const char *Repaired;
    } cases[] = {
        {"  <pvxserver name=\"s\" catasource=\"d\"/>\r\n", "<pvxserver name=\"s\" datasource=\"d\"/>"},
        {"<qvquery name=\"QVReportDataQtery\" datasource=\"d\">",
         "<qvquery name=\"QVReportDataQuery\" datasource=\"d\">"},
        {"<x mycatasource=\"d\" catasource='d'/>", "<x mycatasource=\"d\" catasource='d'/>"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RepairQueryFunctionText(QString::fromUtf8(c.Stored)), QString::fromUtf8(c.Repaired)) << c.Stored;
}

// Gives a function a new name and, where it has only the param argument, replaces that with the
// arguments query, calc and param.
TEST_F(QueryFunctionTest, RenamedSeriesFunctionTakesTheChartArguments)
{
    const QString arguments = QStringLiteral("<qvargument name=\"query\" required=\"yes\"/>\r\n"
                                             "<qvargument name=\"calc\" required=\"yes\"/>\r\n"
                                             "<qvargument name=\"param\" required=\"yes\"/>");
    const struct
    {
        QString Text;
        QString Renamed;
    } cases[] = {
        {Text(WriteQueryFunction(TQueryFunctionValues())).section(QStringLiteral("<pvxserver"), 0, 0),
         QStringLiteral("<qvfunction name=\"G_0\" output=\"no\">\r\n") + arguments + QStringLiteral("\r\n")},
        {QStringLiteral("<qvfunction name=\"Old_Name2\" output=\"no\"><qvargument name=\"query\" required=\"yes\"/>"
                        "<qvargument name=\"param\" required=\"yes\"/>"),
         QStringLiteral("<qvfunction name=\"G_0\" output=\"no\"><qvargument name=\"query\" required=\"yes\"/>"
                        "<qvargument name=\"param\" required=\"yes\"/>")},
        {QStringLiteral("<qvfunction name=\"x-y\"><a name=\"GetQueryObject\"/>"),
         QStringLiteral("<qvfunction name=\"x-y\"><a name=\"G_0\"/>")},
        {QStringLiteral("<qvfunction output=\"no\">"), QStringLiteral("<qvfunction output=\"no\">")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RenameQueryFunction(c.Text, QStringLiteral("G_0")), c.Renamed) << c.Text.toStdString();
}

// A query builder that records what it was shown and answers with the
// given values, or cancels.
class EditReportQueryTest : public QueryFunctionTest
{
protected:
    // Saves the default server and the previous builder before replacing them, since both outlive
    // a single test.
    void SetUp() override
    {
        m_server = GetSetting(siDefaultPVXServer);
        SetSetting(siDefaultPVXServer, QStringLiteral("Default server"));
        // The callback holds a pointer to this fixture object, so it must be taken out again
        // before the object is destroyed.
        m_previous = SetShowQueryBuilder([this](TQueryBuilderRequest &request) {
            // Copies the request before changing it, so Shown holds what EditReportQuery passed
            // in.
            Shown = request;
            // Set even on a cancel, which lets a test see whether a cancelled builder's changes
            // reach the caller.
            request.MetadataRetrieved = true;
            if (!Confirm)
                return false;
            request.Values = Answer;
            return true;
        });
    }
    // Overriding hides the base version, so it is called here by name to reset the query options
    // as well.
    void TearDown() override
    {
        SetShowQueryBuilder(m_previous);
        SetSetting(siDefaultPVXServer, m_server);
        QueryFunctionTest::TearDown();
    }

    TQueryBuilderRequest Shown;
    // Left at its defaults it plays a builder that confirms but returns nothing.
    TQueryFunctionValues Answer;
    bool Confirm = true;

private:
    TShowQueryBuilder m_previous;
    QVariant m_server;
};

// An empty function starts the builder from the default server and the name ReportQuery; a stored
// one supplies its own values. Both calls are cancelled here, so neither the function nor the
// caller's request may change.
TEST_F(EditReportQueryTest, StartsFromDefaultsOrTheStoredFunction)
{
    QStringList function;
    QStringList fieldList{QStringLiteral("x")};
    TQueryBuilderRequest passOn;
    passOn.Flag = true;
    passOn.FieldList = &fieldList;
    // The values shown come from the function text or the defaults, so SQL put into the request by
    // the caller must not get through. The flag and the field list pointer do.
    passOn.Values.Sql = QStringLiteral("not passed on");
    Confirm = false;
    EXPECT_FALSE(EditReportQuery(function, passOn));
    EXPECT_EQ(Shown.Values.ServerName, QStringLiteral("Default server"));
    EXPECT_EQ(Shown.Values.QueryName, QStringLiteral("ReportQuery"));
    EXPECT_TRUE(Shown.Values.Sql.isEmpty());
    EXPECT_TRUE(Shown.Flag);
    EXPECT_EQ(Shown.FieldList, &fieldList);
    // The callback set this on the request it was given, so after a cancel that change must not
    // come back to the caller.
    EXPECT_FALSE(passOn.MetadataRetrieved);

    TQueryFunctionValues stored;
    stored.ServerName = QStringLiteral("Stored server");
    stored.DataSource = QStringLiteral("ds");
    // ReturnVariable is not set on the record; the v expected below is read from this attribute.
    stored.QueryDefinition = QStringLiteral("<querydef isadvanced=\"1\" variable=\"v\"/>");
    stored.Advanced = true;
    stored.AdvancedCode = QStringLiteral("code");
    function = WriteQueryFunction(stored);
    const QStringList before = function;
    EXPECT_FALSE(EditReportQuery(function, passOn));
    EXPECT_EQ(function, before);
    EXPECT_EQ(Shown.Values.ServerName, QStringLiteral("Stored server"));
    EXPECT_EQ(Shown.Values.DataSource, QStringLiteral("ds"));
    EXPECT_TRUE(Shown.Values.Advanced);
    EXPECT_EQ(Shown.Values.AdvancedCode, QStringLiteral("code"));
    EXPECT_EQ(Shown.Values.ReturnVariable, QStringLiteral("v"));
}

// After a confirm the function is rewritten from the answer, and the optional list is replaced by
// the SQL, one entry per line.
TEST_F(EditReportQueryTest, ConfirmedBuilderRewritesTheFunction)
{
    QStringList function;
    QStringList sql{QStringLiteral("old")};
    Answer.QueryName = QStringLiteral("ReportQuery");
    Answer.DataSource = QStringLiteral("ds");
    Answer.Sql = QStringLiteral("select 1\r\nfrom t");
    TQueryBuilderRequest request;
    EXPECT_TRUE(EditReportQuery(function, request, &sql));
    EXPECT_TRUE(request.MetadataRetrieved);
    EXPECT_EQ(sql, (QStringList{QStringLiteral("select 1"), QStringLiteral("from t")}));
    EXPECT_EQ(function, WriteQueryFunction(Answer));

    Answer.Advanced = true;
    Answer.Sql.clear();
    Answer.AdvancedCode = QStringLiteral("code");
    // An advanced query returns false although the function was rewritten, and the SQL list is
    // emptied. A false result therefore does not tell a caller that nothing changed.
    EXPECT_FALSE(EditReportQuery(function, request, &sql));
    EXPECT_TRUE(sql.isEmpty());
    EXPECT_EQ(function, WriteQueryFunction(Answer));
}

// An answer with default values leaves an empty list, not a function with empty parts, and the
// call still returns true.
TEST_F(EditReportQueryTest, BuilderReturningNothingEmptiesTheFunction)
{
    TQueryFunctionValues stored;
    stored.Sql = QStringLiteral("select 1");
    QStringList function = WriteQueryFunction(stored);
    TQueryBuilderRequest request;
    EXPECT_TRUE(EditReportQuery(function, request));
    EXPECT_TRUE(function.isEmpty());
}

TEST_F(EditReportQueryTest, NoBuilderLeavesTheFunctionAlone)
{
    // With no builder set the call acts like a cancel. The fixture's TearDown puts the previous
    // builder back.
    SetShowQueryBuilder(nullptr);
    TQueryFunctionValues stored;
    stored.Sql = QStringLiteral("select 1");
    QStringList function = WriteQueryFunction(stored);
    const QStringList before = function;
    TQueryBuilderRequest request;
    EXPECT_FALSE(EditReportQuery(function, request));
    EXPECT_EQ(function, before);
}

} // namespace
} // namespace qv
