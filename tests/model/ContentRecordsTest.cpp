// Undo records that carry report XML: add and delete records of elements,
// bands and report-level elements, chart, subreport, query and report
// function before/after records, and the group text a deleted group leaves.

#include "WriterTestSupport.h"
#include "u_ReportComponentText.h"
#include "u_ReportGroup.h"
#include "u_UndoJournal.h"

#include <QRegularExpression>

namespace qv::test {
namespace {

// Runs an action inside an undo group of its own and hands the recorded XML back as nodes, so that
// the tests can check a record piece by piece and not as one long text.
class ContentRecordsTest : public WriterFixture
{
protected:
    void SetUp() override
    {
        WriterFixture::SetUp();
        // A height that can be recognised again: the band's record has to show 200.
        SetBandHeight(Band, 200);
    }

    // The records of one group the action wrote, parsed.
    template <class Action> pugi::xml_node Record(Action action)
    {
        Report->BeginUndoGroup(QStringLiteral("Test"));
        action();
        Report->EndUndoGroup();
        // A group in which nothing was written is not kept. The list may then be empty, or its
        // first entry may be an older group, so tests of refused records compare UndoCount and
        // ignore the returned node.
        if (Report->UndoCount() == 0)
            return {};
        // The newest group stands first in the list. Document is used again for each call, so
        // nodes from an earlier call must not be used after the next one.
        EXPECT_TRUE(ParseXml(Report->UndoList().first(), Document));
        // Returns the group's first record; further records of the same group are its next
        // siblings.
        return Document.document_element().first_child();
    }

    // A missing attribute gives an empty string, because pugixml hands out an empty value for it.
    static QString Attribute(const pugi::xml_node &node, const char *name)
    {
        return QString::fromUtf8(node.attribute(name).value());
    }

    // Holds the tree behind the nodes that Record returns, which are only handles into it.
    pugi::xml_document Document;
};

TEST_F(ContentRecordsTest, ElementRecordsKeepTextsByteForByte)
{
    // Tabs and line breaks stand inside the text and at its end, where trimming or indenting would
    // do damage.
    const QString tabbed = QStringLiteral("Name:\tValue\r\n\tsecond line\t\r\n");
    auto *text = MakeOn<TReportStaticText>(Band, QStringLiteral("Note"));
    Child(text, "text")->Text = tabbed;
    for (const char *kind : {"add", "delete"}) {
        // Writing a delete record does not delete the element, so the same text can serve both
        // rounds.
        const pugi::xml_node record = Record(
            [&] { EXPECT_TRUE(QString::fromLatin1(kind) == u"add" ? WriteAddRecord(text) : WriteDeleteRecord(text)); });
        EXPECT_STREQ(record.name(), kind);
        EXPECT_EQ(Attribute(record, "type"), QStringLiteral("Component"));
        EXPECT_EQ(Attribute(record, "name"), QStringLiteral("Note"));
        // The band is recorded by its index in the report, not by a name.
        EXPECT_EQ(Attribute(record, "band").toInt(), Report->IndexOfBand(Band));
        const pugi::xml_node element = record.first_child();
        EXPECT_STREQ(element.name(), "staticText");
        // The record adds a fixed marker word behind the text. What comes before the marker has to
        // match to the last line break.
        EXPECT_EQ(CDataOf(element.child("text")), tabbed + QStringLiteral(":?QVZRSpaceBuffer:?"));
    }
    const QString group = Report->UndoList().first();
    // No tag is followed by a tab, so the record carries no indentation, while the tabs of the
    // text itself are still there.
    EXPECT_FALSE(group.contains(QStringLiteral(">\t")));
    EXPECT_TRUE(group.contains(tabbed));
}

TEST_F(ContentRecordsTest, ChartRecordCarriesItsDataFunction)
{
    auto *chart = MakeOn<TReportGraph>(Band, QStringLiteral("Chart1"));
    auto series = std::make_unique<TGraphSeriesObject>();
    series->DataFrom = 1;
    series->Query = QStringLiteral("SELECT a\r\nFROM t");
    chart->Series.push_back({QStringLiteral("S"), std::move(series)});

    const pugi::xml_node record = Record([&] { EXPECT_TRUE(WriteAddRecord(chart)); });
    EXPECT_STREQ(record.first_child().name(), "chart");
    // The expression calls its data function by name, so the function recorded beside the chart
    // has to bear that same name, GetChartData_0.
    EXPECT_EQ(CDataOf(record.first_child().child("chartExpression")),
              QStringLiteral("Report.GetChartData_0(query, calc, param)"));
    const pugi::xml_node function = record.child("qvfunction");
    EXPECT_STREQ(function.attribute("name").value(), "GetChartData_0");
    EXPECT_EQ(CDataOf(function.child("querycolumninformation").child("columninfo")),
              QStringLiteral("SELECT a\r\nFROM t"));

    // The before/after texts of the chart's settings.
    const QString before = GetChartInfoText(chart);
    EXPECT_FALSE(before.contains(u'\t'));
    // Changes the series in place. The text taken before is a finished snapshot and keeps the old
    // query.
    chart->Series.front().Series->Query = QStringLiteral("SELECT b\r\nFROM t");
    const QString after = GetChartInfoText(chart);
    const pugi::xml_node info = Record([&] { WriteChartInfoRecord(chart, before, after); });
    EXPECT_STREQ(info.name(), "ChartInfoBefore");
    EXPECT_EQ(Attribute(info, "name"), QStringLiteral("Chart1"));
    EXPECT_EQ(CDataOf(info.child("qvfunction").child("querycolumninformation").child("columninfo")),
              QStringLiteral("SELECT a\r\nFROM t"));
    // The two sides are separate records in one group, first the state before and then the state
    // after.
    EXPECT_STREQ(info.next_sibling().name(), "ChartInfoAfter");
    EXPECT_EQ(CDataOf(info.next_sibling().child("qvfunction").child("querycolumninformation").child("columninfo")),
              QStringLiteral("SELECT b\r\nFROM t"));

    const int count = Report->UndoCount();
    // Equal texts write nothing, so the group stays empty and is not kept. Query and function
    // records behave differently, as the last test shows.
    Record([&] { WriteChartInfoRecord(chart, after, after); });
    EXPECT_EQ(Report->UndoCount(), count);
}

TEST_F(ContentRecordsTest, SubreportParametersBeforeAndAfter)
{
    auto *subreport = MakeOn<TReportSubReport>(Band, QStringLiteral("Sub1"));
    // A subreport without parameters gives an empty text, which becomes an empty before record
    // further down.
    EXPECT_EQ(GetSubReportInfoText(subreport), QString());
    auto parameter = CreateElementInstance(QStringLiteral("subreportParameter"));
    SetElementAttribute(parameter.get(), QStringLiteral("name"), QStringLiteral("Region"));
    // The new element already comes with its expression child, so only the text has to be filled
    // in.
    FindElementByName(QStringLiteral("subreportParameterExpression"), parameter.get())->Text =
        QStringLiteral("$P{Region}");
    subreport->Parameters.push_back(std::move(parameter));
    const QString after = GetSubReportInfoText(subreport);
    EXPECT_EQ(after, QStringLiteral("<subreportParameter name=\"Region\"><subreportParameterExpression>"
                                    "<![CDATA[$P{Region}]]></subreportParameterExpression></subreportParameter>"));

    const pugi::xml_node record = Record([&] { WriteSubReportInfoRecord(subreport, QString(), after); });
    EXPECT_STREQ(record.name(), "SubReportInfoBefore");
    EXPECT_FALSE(record.first_child());
    EXPECT_EQ(Attribute(record.next_sibling().child("subreportParameter"), "name"), QStringLiteral("Region"));

    // The subreport's own parameters stand in for the schema's child.
    const QStringList lines = ElementLines(subreport);
    // The character after the name keeps subreportParameterExpression out of the count. One match
    // means that no empty element is written next to the real parameter.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("<subreportParameter[ />]"))).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("<subreportParameter name=\"Region\">")).size(), 1);
}

TEST_F(ContentRecordsTest, BandAndReportLevelRecords)
{
    // This only writes the record: the band stays in the report and is used again below.
    const pugi::xml_node band = Record([&] { EXPECT_TRUE(WriteDeleteRecord(Band)); });
    EXPECT_EQ(Attribute(band, "type"), QStringLiteral("Band"));
    // For a band the name attribute holds its index, and the band attribute is plain 0.
    EXPECT_EQ(Attribute(band, "name").toInt(), Report->IndexOfBand(Band));
    EXPECT_EQ(Attribute(band, "band"), QStringLiteral("0"));
    EXPECT_STREQ(band.first_child().name(), "title");
    EXPECT_EQ(Attribute(band.first_child().child("band"), "height"), QStringLiteral("200"));

    TXMLElement *parameter = Report->GetReportElement(rkParameter, Report->AddReportElement(rkParameter));
    SetElementAttribute(parameter, QStringLiteral("name"), QStringLiteral("Year"));
    const pugi::xml_node added = Record([&] { EXPECT_TRUE(WriteAddAuxiliaryRecord(Report.get(), rkParameter, 0)); });
    EXPECT_STREQ(added.name(), "add");
    EXPECT_EQ(Attribute(added, "type"), QStringLiteral("Auxiliary"));
    // The name attribute holds two numbers joined by a bar. The parameter's own name, Year,
    // appears only in the element inside.
    EXPECT_EQ(Attribute(added, "name"), QStringLiteral("0|0"));
    EXPECT_EQ(Attribute(added.first_child(), "name"), QStringLiteral("Year"));
    const pugi::xml_node deleted =
        Record([&] { EXPECT_TRUE(WriteDeleteAuxiliaryRecord(Report.get(), rkParameter, 0)); });
    EXPECT_STREQ(deleted.name(), "delete");

    // Nothing without an open group, for a missing item or while suspended.
    const int count = Report->UndoCount();
    EXPECT_FALSE(WriteAddAuxiliaryRecord(Report.get(), rkParameter, 0));
    EXPECT_FALSE(WriteAddRecord(Band));
    Record([&] { EXPECT_FALSE(WriteAddAuxiliaryRecord(Report.get(), rkParameter, 5)); });
    Record([&] {
        // Suspends recording inside an open group, so that the missing group cannot be the reason
        // for the refusal.
        Report->SuspendUndo(true);
        EXPECT_FALSE(WriteAddRecord(Band));
        Report->SuspendUndo(false);
    });
    // The refused calls left their groups empty, and empty groups do not count.
    EXPECT_EQ(Report->UndoCount(), count);
}

TEST_F(ContentRecordsTest, DeletedGroupLeavesItsXmlInTheOpenGroup)
{
    TReportGroup *group = Report->GetGroup(Report->AddGroup());
    group->SetName(QStringLiteral("ByRegion"));
    // Read before the deletion, since the group is gone afterwards.
    const QString xml = GetGroupXml(group);
    Report->BeginUndoGroup(QStringLiteral("Modify Group Settings"));
    // The caller writes the opening and closing tags, and DeleteGroup adds only the group's XML
    // between them. The three steps therefore have to run in this order within one open group.
    Report->AppendUndoText(QStringLiteral("<delete type=\"Group\" name=\"\" band=\"0\">"));
    Report->DeleteGroup(0);
    Report->AppendUndoText(QStringLiteral("</delete>"));
    Report->EndUndoGroup();
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_TRUE(Report->UndoList().first().contains(QStringLiteral("band=\"0\">") + xml + QStringLiteral("</delete>")));

    // Not while nothing records.
    Report->AddGroup();
    Report->DeleteGroup(0);
    EXPECT_EQ(Report->UndoCount(), 1);
}

// The texts a query definition and a function may hold that a record must
// not lose: markup, entities, the escape words themselves, line breaks of
// every kind, tabs, a CDATA end and text beyond Latin-1.
TEST_F(ContentRecordsTest, QueryAndFunctionRecordsGiveBackEachSideExactly)
{
    // The entity has to come back as written: "a &amp; b" must not turn into "a & b" by being
    // decoded once too often.
    const QString oldQuery = QStringLiteral(
        "<querydef isadvanced=\"no\">\r\n\t<generatedsql>a &amp; b QVRTab ]]>\n\rx\u4E2D</generatedsql>\r\n");
    const QString newQuery = QStringLiteral("<querydef isadvanced=\"yes\"/>");
    // Total ends in an empty line and Blank consists of one, so splitting and joining the lines
    // must not drop empty ones.
    const TReportFunctions oldFunctions = {
        {QStringLiteral("Total"),
         {QStringLiteral("<qvset name=\"x\" value=\"1\">"), QStringLiteral("\tQVR & \"q\""), QString()}},
        {QStringLiteral("Blank"), {QString()}}};
    const TReportFunctions newFunctions = {{QStringLiteral("Other"), {QStringLiteral("<qvreturn x>")}}};
    // Clears the old functions first, so that the report holds just the given ones. Each body is
    // passed as one text joined with line feeds.
    auto setFunctions = [this](const TReportFunctions &functions) {
        Report->ClearUserFunctions();
        for (const TReportFunction &function : functions)
            Report->AddUserFunction(function.Name, function.Lines.join(u'\n'));
    };
    Report->SetQueryXml(oldQuery);
    setFunctions(oldFunctions);
    // Shows that setting and capturing alone keep the functions, so a difference further down must
    // come from the records.
    ASSERT_EQ(CaptureReportFunctions(Report.get()), oldFunctions);

    Report->BeginUndoGroup(QStringLiteral("Test"));
    // Both records and both changes belong to one group, so a single Undo has to restore the query
    // and the functions together, and a single Redo has to bring the new ones back.
    WriteQueryInfoRecord(Report.get(), oldQuery, newQuery);
    WriteReportFunctionsRecord(Report.get(), oldFunctions, newFunctions);
    Report->SetQueryXml(newQuery);
    setFunctions(newFunctions);
    Report->EndUndoGroup();

    Report->Undo();
    EXPECT_EQ(Report->QueryXml(), oldQuery);
    EXPECT_TRUE(CaptureReportFunctions(Report.get()) == oldFunctions);
    Report->Redo();
    EXPECT_EQ(Report->QueryXml(), newQuery);
    EXPECT_TRUE(CaptureReportFunctions(Report.get()) == newFunctions);

    // Equal sides are recorded all the same; nothing is written while no
    // group records.
    const int count = Report->UndoCount();
    Record([&] {
        WriteQueryInfoRecord(Report.get(), newQuery, newQuery);
        WriteReportFunctionsRecord(Report.get(), newFunctions, newFunctions);
    });
    // Two records were written but in one group, hence one more entry and not two.
    EXPECT_EQ(Report->UndoCount(), count + 1);
    WriteQueryInfoRecord(Report.get(), oldQuery, newQuery);
    EXPECT_EQ(Report->UndoGroupText(), QString());
}

} // namespace
} // namespace qv::test
