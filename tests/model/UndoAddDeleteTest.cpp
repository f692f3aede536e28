// Undo and redo of added and deleted items (elements, report-level items,
// groups) and of a chart's or sub-report's before and after texts, from
// records in the form the journal writes them.

#include "UndoReplayTestSupport.h"
#include "u_PropertySync.h"
#include "u_ReportGroup.h"
#include "u_UndoJournal.h"

namespace qv::test {
namespace {

// Feeds hand-written record text to the report's undo journal, replays it with Undo and Redo, and
// compares the resulting elements, groups and selection with what the text says. Appending a
// record does not carry out its action, so each test first puts the report into the state the
// action would have left: deleted items are simply absent, added ones are created by hand. Undo
// therefore comes first and Redo after it. Charts and sub-reports with before and after texts stay
// in place and have their contents swapped.
class UndoAddDeleteTest : public UndoReplayFixture
{
protected:
    // All records passed in one call lie between the begin and the end of a single group, so one
    // Undo or Redo replays them together, however many items they name.
    void Group(const QString &message, const QString &records)
    {
        Report->BeginUndoGroup(message);
        Report->AppendUndoText(records);
        Report->EndUndoGroup();
    }

    // A record names its band by position. The number is worked out at each call because adding or
    // removing a group changes the list of bands.
    QString DetailIndex() const { return QString::number(Report->IndexOfBand(Detail)); }
};

TEST_F(UndoAddDeleteTest, DeletedElementComesBackWithItsTextAndSelected)
{
    // XML line-end handling would turn each CR LF into a bare LF, and trimming would drop the last
    // break. This text shows either loss, as well as a lost tab.
    const QString text = QStringLiteral("First line\r\n\tindented\tand tabbed\r\n");
    const QString record =
        QStringLiteral("<delete type=\"Component\" name=\"Note\" band=\"") + DetailIndex() +
        QStringLiteral("\"><staticText><reportElement key=\"Note\" x=\"12\" y=\"8\" width=\"150\" height=\"40\" "
                       "forecolor=\"#FF0000\"/><textElement><font fontName=\"Courier New\" size=\"11\"/></textElement>"
                       "<text><![CDATA[") +
        text + QStringLiteral("]]></text></staticText></delete>");
    // No element called Note has existed so far, so whatever Undo produces is built from the
    // record alone.
    Group(QStringLiteral("Delete"), record);

    Report->Undo();
    TReportComponent *note = Element(QStringLiteral("Note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->parentWidget(), Detail);
    // The text is checked twice, in the element's XML and through the property interface, so the
    // two must agree after the rebuild.
    EXPECT_EQ(FindElementByName(QStringLiteral("text"), note->Element())->Text, text);
    EXPECT_EQ(GetElementProperty(note, 7), text);
    EXPECT_EQ(XmlValue(note, "forecolor"), QStringLiteral("#FF0000"));
    EXPECT_EQ(XmlValue(note, "fontName"), QStringLiteral("Courier New"));
    EXPECT_EQ(note->Left(), 12);
    EXPECT_EQ(note->Width(), 150);
    // Undo leaves the restored element as the whole selection.
    EXPECT_EQ(Selected(), QStringList(QStringLiteral("Note")));

    // Redo deletes the element again, and Handle must keep no children once it is gone.
    Report->Redo();
    EXPECT_EQ(Element(QStringLiteral("Note")), nullptr);
    EXPECT_FALSE(Handle->HasChildren());
    // The second Undo shows that the record survives a replay and can build the element again.
    Report->Undo();
    EXPECT_NE(Element(QStringLiteral("Note")), nullptr);
}

TEST_F(UndoAddDeleteTest, DroppedFieldGroupUndoneAndRedone)
{
    // The label and the field stand in for the result of the drop. Their names and band match the
    // records, which is what ties the records to them.
    auto *label = CreateReportElement<TReportStaticText>(Report.get(), Detail);
    label->SetName(QStringLiteral("AmountLabel"));
    auto *field = CreateReportElement<TReportTextField>(Report.get(), Detail);
    field->SetName(QStringLiteral("Amount"));
    const QString band = DetailIndex();
    // Two add records share one group. The field's x of 126 is the label's width of 120 plus a gap
    // of 6.
    Group(QStringLiteral("Drag/Drop New Field"),
          QStringLiteral("<add type=\"Component\" name=\"AmountLabel\" band=\"") + band +
              QStringLiteral("\"><staticText><reportElement key=\"AmountLabel\" x=\"0\" y=\"0\" width=\"120\" "
                             "height=\"20\"/><text><![CDATA[amount]]></text></staticText></add>"
                             "<add type=\"Component\" name=\"Amount\" band=\"") +
              band +
              QStringLiteral("\"><textField><reportElement key=\"Amount\" x=\"126\" y=\"0\" width=\"120\" "
                             "height=\"20\"/><textFieldExpression><![CDATA[query.amount]]></textFieldExpression>"
                             "</textField></add>"));

    Report->Undo();
    EXPECT_EQ(Element(QStringLiteral("AmountLabel")), nullptr);
    EXPECT_EQ(Element(QStringLiteral("Amount")), nullptr);
    // The band's own list must be empty too, not just the look-up by name.
    EXPECT_TRUE(Detail->Elements().empty());

    Report->Redo();
    // The element is looked up afresh because Redo builds a new one; the pointers taken before
    // Undo are not used again.
    TReportComponent *amount = Element(QStringLiteral("Amount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->ClassName(), QStringLiteral("TReportTextField"));
    // The test sets no position on the field it creates, so 126 can be traced to the record.
    EXPECT_EQ(amount->Left(), 126);
    EXPECT_EQ(FindElementByName(QStringLiteral("textFieldExpression"), amount->Element())->Text,
              QStringLiteral("query.amount"));
    EXPECT_EQ(GetElementProperty(Element(QStringLiteral("AmountLabel")), 7), QStringLiteral("amount"));
    // Redo selects both items of the group, listed in the order of their records.
    EXPECT_EQ(Selected(), QStringList({QStringLiteral("AmountLabel"), QStringLiteral("Amount")}));
}

TEST_F(UndoAddDeleteTest, DeletedChartKeepsItsQuerySeries)
{
    const QString sql = QStringLiteral("SELECT a\r\nFROM t");
    // The names in the record form a chain. The chart's expression names GetChartData_0, whose
    // series refers to GeneratedQuery_0, and the two joined give the name of the second function.
    // The columninfo entry named 0 supplies that query's SQL and its column a.
    Group(QStringLiteral("Delete"),
          QStringLiteral("<delete type=\"Component\" name=\"Sales\" band=\"") + DetailIndex() +
              QStringLiteral("\"><chart><reportElement key=\"Sales\" x=\"0\" y=\"0\" width=\"200\" height=\"100\"/>"
                             "<chartExpression><![CDATA[Report.GetChartData_0(query, calc, param)]]></chartExpression>"
                             "</chart><qvfunction name=\"GetChartData_0\" output=\"no\">"
                             "<extrawizardinfo charttype=\"Pie\" subtype=\"Exploded\"/>"
                             "<qvchart name=\"GeneratedChart\" title=\"Share\" chartheight=\"100\" chartwidth=\"200\">"
                             "<qvchartseries serieslabel=\"Share\" query=\"GeneratedQuery_0\"/></qvchart>"
                             "<querycolumninformation><columninfo name=\"0\" columns=\"a\"><![CDATA[") +
              sql +
              QStringLiteral("]]></columninfo></querycolumninformation></qvfunction>"
                             "<qvfunction name=\"GetChartData_0GeneratedQuery_0\" output=\"no\"><qvquery "
                             "name=\"QVReportDataQuery\"/></qvfunction></delete>"));

    Report->Undo();
    auto *chart = dynamic_cast<TReportGraph *>(Element(QStringLiteral("Sales")));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->ChartType, QStringLiteral("Pie"));
    // Of the four attributes on the qvchart element, the title alone is expected here; the name
    // and the two sizes are left out.
    EXPECT_EQ(chart->ChartAttributes, QStringLiteral("title=Share"));
    ASSERT_EQ(chart->Series.size(), 1u);
    const TGraphSeriesObject *series = chart->Series[0].Series.get();
    EXPECT_EQ(series->DataFrom, 1);
    EXPECT_EQ(series->Query, sql);
    EXPECT_EQ(series->ColumnList, QStringLiteral("a"));
    // The series keeps the text of its query function, recognised here by the joined name.
    EXPECT_TRUE(series->QueryMetadata.contains(QStringLiteral("GetChartData_0GeneratedQuery_0")));
    Report->Redo();
    EXPECT_EQ(Element(QStringLiteral("Sales")), nullptr);
}

TEST_F(UndoAddDeleteTest, ReportItemsAndGroupsDeletedAndRestored)
{
    // One parameter and one group exist beforehand, so that the restored ones have to come back at
    // index 1, behind them.
    Report->AddReportElement(rkParameter);
    SetElementAttribute(Report->GetReportElement(rkParameter, 0), QStringLiteral("name"), QStringLiteral("First"));
    Report->AddGroup();
    Report->GetGroup(0)->SetName(QStringLiteral("Outer"));
    // Counted after the first group is added, so its bands are part of the base figure.
    const int bands = Report->BandCount();
    // The name of an Auxiliary record holds a kind and a position: 0|1 comes back as parameter 1,
    // and 9|0 as style 0. The group record has 1 in its band attribute and comes back as group 1.
    Group(QStringLiteral("Delete"),
          QStringLiteral(
              "<delete type=\"Auxiliary\" name=\"0|1\" band=\"0\"><parameter name=\"Second\" "
              "class=\"java.lang.Integer\"><parameterDescription><![CDATA[Two\r\nlines]]></parameterDescription>"
              "</parameter></delete>"
              "<delete type=\"Auxiliary\" name=\"9|0\" band=\"0\"><style name=\"Bold\" isBold=\"true\"/></delete>"
              "<delete type=\"Group\" name=\"Inner\" band=\"1\"><group name=\"Inner\"><groupExpression>"
              "<![CDATA[query.city]]></groupExpression><groupHeader><band height=\"22\"><staticText>"
              "<reportElement key=\"CityName\" x=\"0\" y=\"0\" width=\"80\" height=\"20\"/>"
              "<text><![CDATA[City]]></text></staticText></band></groupHeader></group></delete>"));

    Report->Undo();
    ASSERT_EQ(Report->ReportElementCount(rkParameter), 2);
    const TXMLElement *parameter = Report->GetReportElement(rkParameter, 1);
    EXPECT_EQ(FindElementAttribute(QStringLiteral("name"), parameter)->Value, QStringLiteral("Second"));
    // The cast is there for the finder's non-const parameter; the element is just read.
    EXPECT_EQ(FindElementByName(QStringLiteral("parameterDescription"), const_cast<TXMLElement *>(parameter))->Text,
              QStringLiteral("Two\r\nlines"));
    ASSERT_EQ(Report->ReportElementCount(rkStyle), 1);
    EXPECT_EQ(FindElementAttribute(QStringLiteral("isBold"), Report->GetReportElement(rkStyle, 0))->Value,
              QStringLiteral("true"));
    ASSERT_EQ(Report->GroupCount(), 2);
    TReportGroup *inner = Report->GetGroup(1);
    EXPECT_EQ(inner->GetName(), QStringLiteral("Inner"));
    EXPECT_EQ(inner->GetGroupExpression(), QStringLiteral("query.city"));
    EXPECT_EQ(inner->HeaderBand->BandHeight(), 22);
    EXPECT_EQ(Element(QStringLiteral("CityName"))->parentWidget(), inner->HeaderBand);
    // A group brings two bands, although this record describes the header alone.
    EXPECT_EQ(Report->BandCount(), bands + 2);

    // Redo takes the group away with its bands and the element inside them, while the parameter
    // and group that were there before stay.
    Report->Redo();
    EXPECT_EQ(Report->ReportElementCount(rkParameter), 1);
    EXPECT_EQ(Report->ReportElementCount(rkStyle), 0);
    ASSERT_EQ(Report->GroupCount(), 1);
    EXPECT_EQ(Report->GetGroup(0)->GetName(), QStringLiteral("Outer"));
    EXPECT_EQ(Element(QStringLiteral("CityName")), nullptr);
    EXPECT_EQ(Report->BandCount(), bands);
}

// A group holding nothing but a Band record can be undone and redone, and the number of bands
// stays as it was.
TEST_F(UndoAddDeleteTest, BandRecordsAreNotReplayed)
{
    const int bands = Report->BandCount();
    Group(QStringLiteral("Band"),
          QStringLiteral("<add type=\"Band\" name=\"3\" band=\"0\"><band height=\"9\"/></add>"));
    Report->Undo();
    Report->Redo();
    EXPECT_EQ(Report->BandCount(), bands);
}

TEST_F(UndoAddDeleteTest, ChartAndSubreportBeforeAndAfter)
{
    // These pointers stay in use through every replay below, because before and after texts change
    // the contents of an element and do not replace the element itself.
    auto *chart = CreateReportElement<TReportGraph>(Report.get(), Detail);
    chart->SetName(QStringLiteral("Pie"));
    auto *subreport = CreateReportElement<TReportSubReport>(Report.get(), Detail);
    subreport->SetName(QStringLiteral("Orders"));
    // The stated return type makes a real QString even where Qt's string builder is switched on;
    // otherwise the result could refer to temporaries that are gone. The label goes into both the
    // legend and the series, so one word shows whether both were swapped.
    const auto chartFunction = [](const char *label) -> QString {
        return QStringLiteral("<qvfunction name=\"GetChartData_0\"><qvchart name=\"GeneratedChart\" legend=\"") +
               QLatin1String(label) + QStringLiteral("\"><qvchartseries serieslabel=\"") + QLatin1String(label) +
               QStringLiteral("\"><qvchartdata item=\"x\" value=\"1\"/></qvchartseries></qvchart></qvfunction>");
    };
    const auto parameter = [](const char *name) -> QString {
        return QStringLiteral("<subreportParameter name=\"") + QLatin1String(name) +
               QStringLiteral("\"><subreportParameterExpression><![CDATA[param.") + QLatin1String(name) +
               QStringLiteral("]]></subreportParameterExpression></subreportParameter>");
    };
    // One group carries a pair for the chart and a pair for the sub-report. Undo applies both
    // before texts and Redo both after texts.
    Group(QStringLiteral("Chart Wizard"),
          QStringLiteral("<ChartInfoBefore name=\"Pie\">") + chartFunction("Before") +
              QStringLiteral("</ChartInfoBefore><ChartInfoAfter name=\"Pie\">") + chartFunction("After") +
              QStringLiteral("</ChartInfoAfter><SubReportInfoBefore name=\"Orders\">") + parameter("a") +
              QStringLiteral("</SubReportInfoBefore><SubReportInfoAfter name=\"Orders\">") + parameter("a") +
              parameter("b") + QStringLiteral("</SubReportInfoAfter>"));

    // Reads the list anew at each call, since every replay changes it.
    const auto parameterNames = [&] {
        QStringList names;
        for (const auto &each : subreport->Parameters)
            names << FindElementAttribute(QStringLiteral("name"), each.get())->Value;
        return names;
    };
    // Each replay must replace the contents, not add to them. If series were appended, the first
    // Redo would already leave two instead of one.
    for (int round = 0; round < 2; ++round) {
        Report->Undo();
        EXPECT_EQ(chart->ChartAttributes, QStringLiteral("legend=Before"));
        ASSERT_EQ(chart->Series.size(), 1u);
        EXPECT_EQ(chart->Series[0].Series->DisplayName, QStringLiteral("Before"));
        EXPECT_EQ(parameterNames(), QStringList(QStringLiteral("a")));
        Report->Redo();
        EXPECT_EQ(chart->ChartAttributes, QStringLiteral("legend=After"));
        ASSERT_EQ(chart->Series.size(), 1u);
        // A data point with item x and value 1 is kept as the text x=1.
        EXPECT_EQ(chart->Series[0].Series->Values, QStringLiteral("x=1"));
        EXPECT_EQ(parameterNames(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_EQ(
            FindElementByName(QStringLiteral("subreportParameterExpression"), subreport->Parameters[1].get())->Text,
            QStringLiteral("param.b"));
    }
}

// The record's function is numbered for the one chart; the chart's own
// expression may name another number, and its query series are found under
// the function taken.
TEST_F(UndoAddDeleteTest, ChartTextFindsQuerySeriesUnderTheFunctionTaken)
{
    auto *chart = CreateReportElement<TReportGraph>(Report.get(), Detail);
    chart->SetName(QStringLiteral("Bars"));
    // Sets the chart's number to 5 while the record uses 0. A search under the chart's own number
    // would look for GetChartData_5GeneratedQuery_0, which the record does not contain.
    FindElementByName(QStringLiteral("chartExpression"), chart->Element())->Text =
        QStringLiteral("Report.GetChartData_5(query, calc, param)");
    Group(QStringLiteral("Chart Wizard"),
          QStringLiteral("<ChartInfoBefore name=\"Bars\"></ChartInfoBefore><ChartInfoAfter name=\"Bars\">"
                         "<qvfunction name=\"GetChartData_0\"><qvchart name=\"GeneratedChart\">"
                         "<qvchartseries serieslabel=\"Total\" query=\"GeneratedQuery_0\"/></qvchart></qvfunction>"
                         "<qvfunction name=\"GetChartData_0GeneratedQuery_0\"><qvquery name=\"QVReportDataQuery\" "
                         "datasource=\"shop\"/></qvfunction></ChartInfoAfter>"));
    Report->Undo();
    // An empty before text stands for a chart without series, so Undo leaves the list empty.
    EXPECT_TRUE(chart->Series.empty());
    Report->Redo();
    ASSERT_EQ(chart->Series.size(), 1u);
    EXPECT_EQ(chart->Series[0].Series->DataFrom, 1);
    // The datasource appears in the query function alone, so finding it here proves that the
    // series was joined to GetChartData_0GeneratedQuery_0.
    EXPECT_TRUE(chart->Series[0].Series->QueryMetadata.contains(QStringLiteral("datasource=\"shop\"")));
}

} // namespace
} // namespace qv::test
