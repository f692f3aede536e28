// The component text of a saved report, line by line, and the chart data
// functions.

#include "WriterTestSupport.h"
#include "u_QueryFunction.h"
#include "u_QueryOptions.h"
#include "u_ReportComponentText.h"
#include "u_ReportGroup.h"
#include "u_XmlText.h"

#include <QRegularExpression>

namespace qv::test {
namespace {

// With the closing slash, so that the golden test can swap the whole prefix for a fixed mark.
QString Folder()
{
    return ProgramFolder() + QLatin1Char('/');
}

// The text of a visual query's function on the server "Main".
QString QueryFunctionText(const QString &sql,
                          const QString &definition = QStringLiteral("<querydef isadvanced=\"0\"/>"),
                          const QString &server = QStringLiteral("Main"))
{
    // The writer also reads the process-wide options, so a test that wants them in the text must
    // set them before calling this.
    TQueryFunctionValues values;
    values.QueryName = QStringLiteral("ReportQuery");
    values.ServerName = server;
    values.DataSource = QStringLiteral("Sales");
    values.QueryDefinition = definition;
    values.Sql = sql;
    return WriteQueryFunction(values).join(QStringLiteral("\r\n"));
}

// Builds reports piece by piece for the tests below: parameters and fields, charts with their
// series, and one large report that is compared with a stored text.
class ReportComponentTextTest : public WriterFixture
{
protected:
    void TearDown() override
    {
        ResetQueryOptions();
        WriterFixture::TearDown();
    }

    // Adding returns the new element's index, which is then used to fetch the element itself.
    TXMLElement *AddItem(int kind, const QString &name)
    {
        TXMLElement *item = Report->GetReportElement(kind, Report->AddReportElement(kind));
        SetElementAttribute(item, QStringLiteral("name"), name);
        return item;
    }

    // The child must already exist under the element, since the result of the search is used
    // without a check.
    static void SetChildText(TXMLElement *element, const char *child, const QString &text)
    {
        FindElementByName(QString::fromLatin1(child), element)->Text = text;
    }

    // A series is named after the number already in the chart, so the first is Series0 and the
    // next Series1. In these tests a dataFrom of 0 goes with fixed values and 1 with a query.
    static void AddSeries(TReportGraph *chart, const QString &attributes, int dataFrom)
    {
        auto series = std::make_unique<TGraphSeriesObject>();
        series->Attributes = attributes;
        series->DataFrom = std::uint8_t(dataFrom);
        chart->Series.push_back({QStringLiteral("Series%1").arg(chart->Series.size()), std::move(series)});
    }

    // Needs at least one series, so it is called after AddSeries.
    static TGraphSeriesObject &LastSeries(TReportGraph *chart) { return *chart->Series.back().Series; }

    // A chart with one series of fixed values and, when asked, one from a
    // query before it.
    TReportGraph *AddChart(TReportBand *band, const QString &name, bool withQuery)
    {
        auto *chart = MakeOn<TReportGraph>(band, name, 10, 5);
        // Bounds are given in zoomed units: a chart of 300 by 150 points is 600 by 300 at zoom 2.
        // Set the zoom before adding a chart.
        chart->SetBounds(10 * Report->Zoom(), 5 * Report->Zoom(), 300 * Report->Zoom(), 150 * Report->Zoom());
        StoreElementProperties(chart, false, false);
        chart->ChartAttributes = QStringLiteral("title=Sales;backcolor=#FFFFFF");
        chart->ChartType = QStringLiteral("bar");
        chart->ChartSubType = QStringLiteral("stacked");
        // The query series goes in first, so with a query the front of the list is the query
        // series and the back is the one with fixed values.
        if (withQuery) {
            AddSeries(chart, QStringLiteral("serieslabel=Trend;type=line"), 1);
            LastSeries(chart).Query = QStringLiteral("SELECT a, b\r\nFROM t WHERE b > 1");
            LastSeries(chart).ColumnList = QStringLiteral("a\r\nb");
            LastSeries(chart).QueryMetadata = QueryFunctionText(LastSeries(chart).Query);
        }
        AddSeries(chart, QStringLiteral("serieslabel=Sales;type=bar;seriescolor=#FF0000"), 0);
        // Pairs of item and value, parted by semicolons; an item must therefore hold neither a
        // semicolon nor an equals sign.
        LastSeries(chart).Values = QStringLiteral("Q1=10;Q2=20");
        return chart;
    }

    // Everything the text holds: parameters, a field, a visual query with
    // options, a user function, the declared report attributes and charts
    // in a group header and in the title.
    void BuildGoldenReport()
    {
        Report->LocalRoot = QStringLiteral("/srv/www");
        Report->WebRoot = QStringLiteral("http://localhost/reports");
        Report->Theme = QStringLiteral("Blue");
        SetElementAttribute(Report->Element(), QStringLiteral("defaultOutput"), QStringLiteral("pdf"));
        SetElementAttribute(Report->Element(), QStringLiteral("directInvocation"), QStringLiteral("true"));

        TXMLElement *region = AddItem(rkParameter, QStringLiteral("Region"));
        SetChildText(region, "parameterDescription", QStringLiteral("Sales region"));
        TXMLElement *year = AddItem(rkParameter, QStringLiteral("Year"));
        SetElementAttribute(year, QStringLiteral("class"), QStringLiteral("java.lang.Integer"));
        SetChildText(year, "parameterDescription", QStringLiteral("A \"b\" #1"));
        SetChildText(year, "defaultValueExpression", QStringLiteral("2024"));
        TXMLElement *amount = AddItem(rkField, QStringLiteral("Amount"));
        SetElementAttribute(amount, QStringLiteral("class"), QStringLiteral("java.lang.Double"));
        SetChildText(amount, "fieldDescription", QStringLiteral("Amount #"));

        // Must come before QueryFunctionText below, which writes these options into the query tag.
        // The hour appears only here, while the row limit is also in the definition.
        QueryOptions().MaxRows = 100;
        QueryOptions().Hours = 1;
        Report->SetQueryXml(
            QueryFunctionText(QStringLiteral("SELECT Region, Amount\nFROM Orders"),
                              QStringLiteral("<querydef isadvanced=\"0\"><queryoptions MaxRows=\"100\"/></querydef>")));
        Report->AddUserFunction(QStringLiteral("FormatAmount"),
                                QStringLiteral("<qvargument name=\"value\">\n<qvreturn NumberFormat(value)>"));

        TReportGroup *group = Report->GetGroup(Report->AddGroup());
        group->SetName(QStringLiteral("ByRegion"));
        group->SetGroupExpression(QStringLiteral("$F{Region}"));
        // High enough for the chart, which starts at 5 and is 150 high and so ends at 155.
        SetBandHeight(group->HeaderBand, 160);
        // Added before the group's chart although the group header comes first in the body, so
        // numbering by order of creation would differ from numbering by place.
        AddChart(Band, QStringLiteral("TitleChart"), true);
        AddChart(group->HeaderBand, QStringLiteral("GroupChart"), false);
        SetBandHeight(Band, 160);
        for (const int number : {sbColumnHeader, sbDetail, sbColumnFooter, sbSummary})
            SetBandHeight(Report->GetStandardBand(number), 0);
    }
};

// Compares the whole component text with a stored file, then checks that the same text is
// well-formed XML with qvcomponent as its root.
TEST_F(ReportComponentTextTest, GoldenText)
{
    BuildGoldenReport();
    const QStringList lines = WriteReportComponent(Report.get());
    QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // The program folder differs from one machine to the next, so a fixed mark takes its place
    // before the comparison.
    text.replace(Folder(), QStringLiteral("{folder}/"));

    QFile golden(FixturesFolder() + QStringLiteral("/writer/ComponentText.golden"));
    // Opened without text mode, so the CR LF line ends are compared as well.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(golden.readAll()).toStdString());

    pugi::xml_document document;
    ASSERT_TRUE(ParseXml(lines.join(QStringLiteral("\r\n")), document));
    EXPECT_STREQ(document.document_element().name(), "qvcomponent");
}

// Chart functions are numbered by the chart's place in the body. The body calls them by number, so
// a mismatch would give a chart the data of another.
TEST_F(ReportComponentTextTest, DataFunctionsFollowTheBodysNumbering)
{
    BuildGoldenReport();
    const QStringList lines = WriteReportComponent(Report.get());
    // The group header comes before the title in the body.
    const auto function = [&](int n) {
        // Matches a whole line, including its leading tab, and gives -1 when there is no such
        // function.
        return lines.indexOf(QStringLiteral("\t<qvfunction name=\"GetChartData_%1\" output=\"no\">").arg(n));
    };
    // Stops the test here if a function is missing, because the positions are used below to cut
    // the list.
    ASSERT_GE(function(0), 0);
    ASSERT_GT(function(1), function(0));
    EXPECT_EQ(function(2), -1);
    // Function 0 is the group's chart (fixed values only), 1 the title's.
    const QStringList first = lines.mid(function(0), function(1) - function(0));
    EXPECT_TRUE(first.filter(QStringLiteral("chartComponentName")).isEmpty());
    EXPECT_EQ(lines.mid(function(1)).filter(QStringLiteral("chartComponentName=\"TitleChart\"")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Report.GetChartData_0(query, calc, param)")).size(), 1);

    // A chart on a band of height 0 is not in the body and gets no function.
    SetBandHeight(Report->GetGroup(0)->HeaderBand, 0);
    const QStringList without = WriteReportComponent(Report.get());
    // Matches any number, since what counts is that one function is left and that it belongs to
    // the title's chart.
    EXPECT_EQ(without.filter(QRegularExpression(QStringLiteral("<qvfunction name=\"GetChartData_\\d+\" "))).size(), 1);
    EXPECT_EQ(without.filter(QStringLiteral("chartComponentName=\"TitleChart\"")).size(), 1);
}

// Size is written in points whatever the zoom: at zoom 4 the chart is 1200 units wide and still
// gives a chartwidth of 300.
TEST_F(ReportComponentTextTest, ChartSizeIsInPointsAtEveryZoom)
{
    for (const int zoom : {1, 2, 4}) {
        // Each zoom gets a fresh report. The framework also calls SetUp before the test and
        // TearDown after it, so both must bear being run again.
        SetUp();
        Report->SetZoom(zoom);
        SetBandHeight(Band, 200);
        AddChart(Band, QStringLiteral("Chart1"), false);
        const QStringList lines = WriteReportComponent(Report.get());
        EXPECT_EQ(lines.filter(QStringLiteral("chartheight=\"150\" chartwidth=\"300\">")).size(), 1)
            << "zoom " << zoom << "\n"
            << lines.filter(QStringLiteral("<qvchart ")).join(u'\n').toStdString();
        TearDown();
    }
}

// Puts one awkward string into attributes, CDATA text and generated code, then parses the result
// and expects the same string back from each place.
TEST_F(ReportComponentTextTest, ReportValuesAreEscapedWhereverTheyStand)
{
    // Holds the XML special characters, both kinds of quote, a tab, a CR LF and the CDATA end
    // mark. XML turns raw tabs and line breaks in attributes into blanks, so they must be written
    // as character references to survive.
    const QString nasty = QStringLiteral("a&b<c>d\"e'f\tg\r\nh]]>i");
    // The series attributes and values are split at semicolons, so the string used there must not
    // contain one.
    const QString noSemicolon = nasty;
    SetBandHeight(Band, 200);
    Report->Theme = nasty;
    Report->LocalRoot = nasty;
    SetElementAttribute(Report->Element(), QStringLiteral("previewURL"), nasty);
    auto *text = MakeOn<TReportStaticText>(Band, QStringLiteral("StaticText1"));
    Child(text, "text")->Text = nasty;
    TReportGraph *chart = AddChart(Band, QStringLiteral("Chart1"), true);
    // The front series is the one from the query and the back one has the fixed values, in the
    // order AddChart adds them.
    chart->Series.front().Series->Attributes = QStringLiteral("serieslabel=") + noSemicolon;
    chart->Series.back().Series->Values = QStringLiteral("x") + nasty + QStringLiteral("=1");
    chart->ChartType = nasty;
    Report->SetQueryXml(QueryFunctionText(QStringLiteral("SELECT 1"), QString(), nasty));
    Report->AddUserFunction(QStringLiteral("F"), nasty);
    AddItem(rkParameter, QStringLiteral("P"));
    SetChildText(Report->GetReportElement(rkParameter, 0), "parameterDescription", nasty);

    pugi::xml_document document;
    ASSERT_TRUE(ParseXml(WriteReportComponent(Report.get()).join(QStringLiteral("\r\n")), document));
    const pugi::xml_node root = document.document_element();
    // An XPath result is either an attribute or a node, so the value is taken from whichever is
    // there.
    const auto value = [](const pugi::xpath_node &node) {
        return QString::fromUtf8(node.attribute() ? node.attribute().value() : node.node().value());
    };
    const pugi::xml_node builderInfo = root.select_node("//extrabuilderinfo").node();
    EXPECT_EQ(QString::fromUtf8(builderInfo.attribute("theme").value()), nasty);
    EXPECT_EQ(QString::fromUtf8(builderInfo.attribute("localroot").value()), nasty);
    EXPECT_EQ(value(root.select_node("//jasperReport/@previewURL")), nasty);
    EXPECT_EQ(CDataOf(root.select_node("//staticText/text").node()), nasty);
    EXPECT_EQ(value(root.select_node("//qvchartseries/@serieslabel")), nasty);
    EXPECT_EQ(value(root.select_node("//qvchartdata/@item")), QStringLiteral("x") + nasty);
    EXPECT_EQ(value(root.select_node("//extrawizardinfo/@charttype")), nasty);
    EXPECT_EQ(value(root.select_node("//pvxserver/@name")), nasty);
    // A user function's text gains one CR LF at its end, which the comparison has to allow for.
    EXPECT_EQ(CDataOf(root.select_node("//qvfunction[@name='F']").node()), nasty + QStringLiteral("\r\n"));
    // Here the label is inside a quoted string of the generated code, so it is escaped for that
    // string as well as for the CDATA section around it.
    EXPECT_TRUE(CDataOf(root.select_node("//qvfunction[@name='GetReportValueArray']").node())
                    .contains(QStringLiteral("\"Label\", \"") + DoubleHashesAndQuotes(nasty) + u'"'));
}

TEST_F(ReportComponentTextTest, ReportWithoutParametersOrDeclaredAttributes)
{
    // Lets the old report go before the schema is loaded, and creates the new one only afterwards.
    Report.reset();
    LoadShippedSchema();
    Report = std::make_unique<TQVReport>(nullptr);
    const QStringList lines = WriteReportComponent(Report.get());
    EXPECT_TRUE(lines.filter(QStringLiteral("GetDefaultParameters")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("GetDefaultReportFormat")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("IsClickable")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("GetQueryObject")).isEmpty());
    const qsizetype start = lines.indexOf(QStringLiteral("\t\t\t<qvif arguments.StructType EQ \"parameter\">"));
    // Guards the two accesses after it, which would otherwise use positions counted from -1.
    ASSERT_GE(start, 0);
    // Without parameters the branch stays in place but empty: the else line follows the if line
    // directly, and the end tag follows that.
    EXPECT_EQ(lines.at(start + 1), QStringLiteral("\t\t\t<qvelse>"));
    EXPECT_EQ(lines.at(start + 2), QStringLiteral("\t\t\t</qvif>"));
    EXPECT_EQ(lines.last(), QStringLiteral("</qvcomponent>"));
}

// Stored text is repaired while the component is written: both misspellings are put right, and the
// blanks before and the line feed after are trimmed. The check matches a whole line, so a leftover
// blank would fail it.
TEST_F(ReportComponentTextTest, StoredQueryFunctionIsRepaired)
{
    Report->SetQueryXml(
        QStringLiteral("  <qvfunction name=\"GetQueryObject\"><pvxserver name=\"a\" catasource=\"QVReportDataQtery\"/>"
                       "</qvfunction>\n"));
    const QStringList lines = WriteReportComponent(Report.get());
    EXPECT_TRUE(lines.contains(QStringLiteral("<qvfunction name=\"GetQueryObject\"><pvxserver name=\"a\" "
                                              "datasource=\"QVReportDataQuery\"/></qvfunction>")));
}

} // namespace
} // namespace qv::test
