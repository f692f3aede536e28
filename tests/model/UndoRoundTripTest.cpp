// Undo and redo of the records the journal's own writers produce: elements
// of every kind, report-level items and groups deleted or added, and the
// before and after texts of charts and sub-reports, each replayed back to
// the XML it was written from.

#include "UndoReplayTestSupport.h"
#include "u_PropertySync.h"
#include "u_QueryFunction.h"
#include "u_ReportComponentText.h"
#include "u_ReportGroup.h"
#include "u_ReportItemUtils.h"
#include "u_ReportWriter.h"
#include "u_UndoJournal.h"

#include <QRegularExpression>

#include <functional>

namespace qv::test {
namespace {

// The text mixes CRLF breaks, tabs, an empty line and blanks at both ends. A record that trims,
// folds or normalises white space anywhere along the way therefore changes a snapshot and fails
// the comparison.
const QString TabbedText = QStringLiteral("First line\r\n\tindented\tand tabbed\r\n\r\n  last  ");
const QString ChartSql = QStringLiteral("SELECT a\r\nFROM t");

// XML text for comparing: line breaks and blanks between two tags carry
// nothing, and the reader drops them, as from a query function's text.
std::string Comparable(const QString &xml)
{
    // The pattern matches only where nothing but white space lies between two tags: "<a>\r\n  <b>"
    // becomes "<a><b>", while "<a> x </a>" keeps its blanks. An element whose whole text is blank
    // loses that text too, so a test that cares about such text must not compare through this
    // function.
    static const QRegularExpression betweenTags(QStringLiteral(">\\s+<"));
    return QString(xml).replace(betweenTags, QStringLiteral("><")).toStdString();
}

// The XML of a report's item as the writer gives it, one line each.
std::string ItemXml(TXMLElement *element)
{
    QStringList lines;
    // A report-level item has no control, so the writer gets null where Snapshot passes the
    // element. Nothing is stripped from the result either, so items must match to the blank.
    WriteElementXml(lines, element, 0, nullptr, true);
    return lines.join(u'\n').toStdString();
}

// Puts the text into the element's XML only; unlike SetValues, it does not make the control read
// it. The ASSERT inside returns from this helper alone, so after a missing child the calling code
// still runs on, with the test already marked as failed.
void SetText(TReportComponent *element, const char *child, const QString &text)
{
    TXMLElement *node = FindElementByName(QLatin1String(child), element->Element());
    ASSERT_NE(node, nullptr) << child;
    node->Text = text;
}

// Sets attributes ("name=value", first match in the element's tree) and
// lets the control take them.
void SetValues(TReportComponent *element, const QStringList &values)
{
    for (const QString &pair : values) {
        // The split is at the first '=', so a value may hold more of them. For "forecolor=#FF0000"
        // the index is 9, left(9) gives "forecolor" and mid(10) gives "#FF0000". Each entry must
        // contain a '='.
        const qsizetype equals = pair.indexOf(u'=');
        TXMLAttribute *attribute = FindElementAttribute(pair.left(equals), element->Element());
        ASSERT_NE(attribute, nullptr) << pair.toStdString();
        attribute->Value = pair.mid(equals + 1);
    }
    // Runs once, after the last attribute is set, so that the control and its XML agree. The
    // delete test compares font and geometry taken from the control, not just the XML.
    ReadElementProperties(element, false, false, true, false);
}

// Hands the chart a new series that it then owns. In these tests dataFrom is 1 for a series with a
// query and 0 for one whose rows stand in Values.
void AddSeries(TReportGraph *chart, const QString &attributes, std::uint8_t dataFrom)
{
    auto series = std::make_unique<TGraphSeriesObject>();
    series->Attributes = attributes;
    series->DataFrom = dataFrom;
    // The name takes the count before the push: the first series is Series0, the next Series1.
    // After ClearSeries the numbering starts at Series0 again.
    chart->Series.push_back({QStringLiteral("Series%1").arg(chart->Series.size()), std::move(series)});
}

// A series on the chart whose rows come from the query.
void AddQuerySeries(TReportGraph *chart, const QString &sql)
{
    AddSeries(chart, QStringLiteral("serieslabel=Share;type=pie"), 1);
    // AddSeries has just appended the series, so back() is the one to fill in. The reference is to
    // the object behind the pointer, not to the entry in the list.
    TGraphSeriesObject &series = *chart->Series.back().Series;
    series.Query = sql;
    series.ColumnList = QStringLiteral("a");
    TQueryFunctionValues values;
    values.QueryName = QStringLiteral("ReportQuery");
    values.ServerName = QStringLiteral("Main");
    values.DataSource = QStringLiteral("Sales");
    values.QueryDefinition = QStringLiteral("<querydef isadvanced=\"1\"/>");
    values.Sql = sql;
    // The SQL is stored twice, plain in Query and inside the query function's XML here. Both are
    // filled from the same argument, so they agree before anything is recorded, and a replay has
    // to bring back both.
    series.QueryMetadata = WriteQueryFunction(values).join(QStringLiteral("\r\n"));
}

// The caller gets ownership and usually moves the result into a sub-report's Parameters. The
// expression child is used without a check, so CreateElementInstance has to deliver the element
// with that child already in place.
std::unique_ptr<TXMLElement> SubreportParameter(const QString &name, const QString &expression)
{
    std::unique_ptr<TXMLElement> parameter = CreateElementInstance(QStringLiteral("subreportParameter"));
    SetElementAttribute(parameter.get(), QStringLiteral("name"), name);
    FindElementByName(QStringLiteral("subreportParameterExpression"), parameter.get())->Text = expression;
    return parameter;
}

// Returns the base pointer whatever T is. That gives every instance the same signature, which fits
// TElementCase::Make and lets a braced list hold elements of different kinds, as the zoom test
// does.
template <class T> TReportComponent *MakeElement(TQVReport *report, TReportBand *band)
{
    return CreateReportElement<T>(report, band);
}

class UndoRoundTripTest : public UndoReplayFixture
{
protected:
    // Records what the action writes as one undo group.
    void Recorded(const QString &message, const std::function<void()> &action)
    {
        // A failed ASSERT inside the action leaves only the action, so EndUndoGroup still runs and
        // the group does not stay open. Whether the action succeeded has to be checked by the test
        // afterwards.
        Report->BeginUndoGroup(message);
        action();
        Report->EndUndoGroup();
    }

    // The element's XML with its control, and a chart's data function.
    static std::string Snapshot(TReportComponent *element)
    {
        QStringList lines;
        // The numbering starts afresh for each snapshot; otherwise numbers handed out by an
        // earlier write could make two snapshots of the same chart differ.
        ResetChartNumbering();
        // The control goes to the writer along with its XML, because a chart's series and a
        // sub-report's parameters are set on the object and not in its XML tree.
        WriteElementXml(lines, element->Element(), 0, element, true);
        if (auto *chart = dynamic_cast<TReportGraph *>(element))
            WriteChartDataFunction(lines, {chart});
        return Comparable(lines.join(u'\n'));
    }
};

// Elements of every kind, each set up with what its record must carry.
struct TElementCase
{
    // Becomes the last part of the test's name, so it must be unique among the cases and consist
    // of letters, digits or underscores, as GoogleTest demands.
    const char *Label;
    std::function<TReportComponent *(TQVReport *, TReportBand *)> Make;
    // Runs last in MakeCase, on an element that already has its name and bounds. It may replace
    // them, but then has to store them again, as the page break case does.
    std::function<void(TReportComponent *)> SetUp;
};

// Each TEST_P of this class runs once for each entry of the list below, so a new kind of element
// needs just one more TElementCase to be tested for both deleting and adding.
class ElementRoundTrip : public UndoRoundTripTest, public ::testing::WithParamInterface<TElementCase>
{
protected:
    // The case's element "Item1" on the detail band.
    TReportComponent *MakeCase()
    {
        TReportComponent *element = GetParam().Make(Report.get(), Detail);
        element->SetName(QStringLiteral("Item1"));
        element->SetBounds(12, 8, 150, 40);
        // The bounds must reach the XML before the case's SetUp runs, since SetValues makes the
        // control read its XML again and could otherwise bring back the old geometry.
        StoreElementProperties(element, false, false);
        GetParam().SetUp(element);
        return element;
    }
};

TEST_P(ElementRoundTrip, DeletedElementComesBackAsItWasAndSelected)
{
    TReportComponent *element = MakeCase();
    // Everything needed later is copied out now, because the element is destroyed inside the
    // group. Style name, font and geometry are taken from the control, so the test also notices
    // when the XML comes back right but the control did not take it over.
    const std::string before = Snapshot(element);
    const QString className = element->ClassName();
    const QRect geometry = element->geometry();
    const QString styleName = element->GetStyleName();
    const QFont font = element->font();

    Recorded(QStringLiteral("Delete"), [&] {
        // The record is written from the living element, so it has to come before the delete. If
        // writing fails, the ASSERT skips the delete, and the check after the group ends the test.
        ASSERT_TRUE(WriteDeleteRecord(element));
        delete element;
    });
    ASSERT_EQ(Element(QStringLiteral("Item1")), nullptr);

    // The second round undoes a deletion that redo carried out, not the one made by hand, so it
    // shows that a replay leaves the journal fit for another replay.
    for (int round = 0; round < 2; ++round) {
        Report->Undo();
        // The element is looked up by name in each round, since undo builds a new object and redo
        // destroys it; no pointer outlives a round.
        TReportComponent *restored = Element(QStringLiteral("Item1"));
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->ClassName(), className);
        EXPECT_EQ(restored->parentWidget(), Detail);
        EXPECT_EQ(Snapshot(restored), before);
        EXPECT_EQ(restored->geometry(), geometry);
        EXPECT_EQ(restored->GetStyleName(), styleName);
        EXPECT_EQ(restored->font(), font);
        EXPECT_EQ(Selected(), QStringList(QStringLiteral("Item1")));

        Report->Redo();
        EXPECT_EQ(Element(QStringLiteral("Item1")), nullptr);
        // Undo had put the restored element into the sizing handle. Redo has to take it out again,
        // or the handle would still hold a deleted control.
        EXPECT_FALSE(Handle->HasChildren());
    }
}

// The add record of the same element: undo takes it away, redo brings it
// back as it was.
TEST_P(ElementRoundTrip, AddedElementGoesAndComesBack)
{
    TReportComponent *element = MakeCase();
    const std::string before = Snapshot(element);
    // The element already stands finished on the band when its add record is written, so the
    // record carries what the case's SetUp did. The undo that follows destroys the object, and
    // from there on the variable element must not be used.
    Recorded(QStringLiteral("Insert"), [&] { ASSERT_TRUE(WriteAddRecord(element)); });

    Report->Undo();
    EXPECT_EQ(Element(QStringLiteral("Item1")), nullptr);
    Report->Redo();
    TReportComponent *restored = Element(QStringLiteral("Item1"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(Snapshot(restored), before);
    EXPECT_EQ(Selected(), QStringList(QStringLiteral("Item1")));
}

// The prefix, the test and the label make up the full name, for example
// EveryKind/ElementRoundTrip.AddedElementGoesAndComesBack/Chart, which can be used to run a single
// case.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ElementRoundTrip,
    ::testing::Values(
        TElementCase{"TabbedText", &MakeElement<TReportStaticText>,
                     [](TReportComponent *element) {
                         SetValues(element,
                                   {QStringLiteral("forecolor=#FF0000"), QStringLiteral("fontName=Courier New"),
                                    QStringLiteral("size=11"), QStringLiteral("isBold=true")});
                         SetText(element, "text", TabbedText);
                         // Besides a line break and a tab, the expression holds '&' and '>'; a
                         // bare '&' is not allowed in XML text, so it comes back only if writer
                         // and reader agree on how to escape it.
                         SetText(element, "printWhenExpression", QStringLiteral("param.show\r\n\t&& calc.n > 0"));
                     }},
        TElementCase{"StyledText", &MakeElement<TReportStaticText>,
                     [](TReportComponent *element) {
                         TQVReport *report = FindOwnerReport(element);
                         // AddReportElement returns the index of the new item, which
                         // GetReportElement turns into the element. The style is complete before
                         // SetStyleName refers to it. Its forecolor is blue while the element's
                         // own is set to red below, so a mix-up of the two shows; isItalic is
                         // given by the style alone.
                         TXMLElement *style = report->GetReportElement(rkStyle, report->AddReportElement(rkStyle));
                         SetElementAttribute(style, QStringLiteral("name"), QStringLiteral("Heading"));
                         SetElementAttribute(style, QStringLiteral("forecolor"), QStringLiteral("#0000FF"));
                         SetElementAttribute(style, QStringLiteral("isItalic"), QStringLiteral("true"));
                         element->SetStyleName(QStringLiteral("Heading"));
                         // Its own values, which differ from the style's, stay its own.
                         SetValues(element, {QStringLiteral("forecolor=#FF0000"), QStringLiteral("backcolor=#FFFF00"),
                                             QStringLiteral("mode=Transparent")});
                         SetText(element, "text", QStringLiteral("Styled"));
                     }},
        TElementCase{"FieldWithMarkup", &MakeElement<TReportTextField>,
                     [](TReportComponent *element) {
                         // The tab and the line break stand in an attribute value here. An XML
                         // parser turns such characters into blanks unless they are written as
                         // character references, so this fails if they are written raw.
                         SetValues(element, {QStringLiteral("pattern=#,##0.00\t\"<&>\"\r\n;-")});
                         // The "]]>" would end a CDATA section early if it were copied into one
                         // unchanged. The last character lies outside the basic plane and takes
                         // two UTF-16 units in a QString, which must stay together.
                         SetText(element, "textFieldExpression",
                                 QStringLiteral("query.a & \"<b>\" ]]> 'c'\r\n+ \u00e9\U0001F600"));
                     }},
        TElementCase{"Chart", &MakeElement<TReportGraph>,
                     [](TReportComponent *element) {
                         // The cast needs no check, because this case's Make creates exactly this
                         // class. The same holds for the sub-report below.
                         auto *chart = static_cast<TReportGraph *>(element);
                         chart->ChartType = QStringLiteral("Pie");
                         chart->ChartSubType = QStringLiteral("Exploded");
                         chart->ChartAttributes = QStringLiteral("title=Share");
                         AddQuerySeries(chart, ChartSql);
                         // One chart carries both sorts of series, Series0 with a query and
                         // Series1 with fixed values, so the record must keep their order and must
                         // not give one the data of the other.
                         AddSeries(chart, QStringLiteral("serieslabel=Fixed"), 0);
                         chart->Series.back().Series->Values = QStringLiteral("Q1=10;Q2=20");
                     }},
        TElementCase{"Subreport", &MakeElement<TReportSubReport>,
                     [](TReportComponent *element) {
                         auto *subreport = static_cast<TReportSubReport *>(element);
                         subreport->Parameters.push_back(
                             SubreportParameter(QStringLiteral("Region"), QStringLiteral("param.Region\r\n\t& \"x\"")));
                     }},
        TElementCase{"DynamicArea", &MakeElement<TReportDynamicArea>,
                     [](TReportComponent *element) {
                         SetValues(element,
                                   {QStringLiteral("adHocStyle=textField"), QStringLiteral("forecolor=#FF0000"),
                                    QStringLiteral("backcolor=#00FFFF"), QStringLiteral("fontName=Courier New")});
                         SetText(element, "textFieldExpression", QStringLiteral("query[columnName]"));
                     }},
        TElementCase{
            "Image", &MakeElement<TReportImage>,
            [](TReportComponent *element) { SetText(element, "imageExpression", QStringLiteral("param.Logo")); }},
        TElementCase{"Rectangle", &MakeElement<TReportRectangle>,
                     [](TReportComponent *element) { SetValues(element, {QStringLiteral("backcolor=#00FF00")}); }},
        TElementCase{"Line", &MakeElement<TReportLine>,
                     [](TReportComponent *element) {
                         SetValues(element, {QStringLiteral("direction=BottomUp"), QStringLiteral("pen=2Point")});
                     }},
        TElementCase{"Ellipse", &MakeElement<TReportEllipse>,
                     [](TReportComponent *element) { SetValues(element, {QStringLiteral("pen=Dotted")}); }},
        TElementCase{"PageBreak", &MakeElement<TReportPageBreak>,
                     [](TReportComponent *element) {
                         // A page break spans its band.
                         element->SetBounds(0, 8, GetControlWidth(dynamic_cast<TControl *>(element->parentWidget())),
                                            1);
                         // MakeCase has already stored the bounds 12, 8, 150, 40. Without storing
                         // again, the XML would still hold those while the control has the page
                         // break's own.
                         StoreElementProperties(element, false, false);
                     }}),
    [](const ::testing::TestParamInfo<TElementCase> &info) { return std::string(info.param.Label); });

// At a zoom the records hold points; the elements come back at the size
// they had on the screen.
TEST_F(UndoRoundTripTest, ZoomedElementsComeBackAtTheirSize)
{
    Report->SetZoom(2);
    std::vector<std::pair<QString, QRect>> geometries;
    Recorded(QStringLiteral("Delete"), [&] {
        // Both elements are created before the first pass of the loop, so they stand on the band
        // together. Each is then recorded and deleted in turn within the one group, and a single
        // undo must restore both.
        for (TReportComponent *element :
             {MakeElement<TReportStaticText>(Report.get(), Detail), MakeElement<TReportGraph>(Report.get(), Detail)}) {
            element->SetBounds(24, 16, 300, 80);
            StoreElementProperties(element, false, false);
            // Name and geometry are noted while the element lives; the name is the only way to
            // find its successor after the undo.
            geometries.emplace_back(element->Name(), element->geometry());
            ASSERT_TRUE(WriteDeleteRecord(element));
            delete element;
        }
    });
    Report->Undo();
    for (const auto &[name, geometry] : geometries) {
        ASSERT_NE(Element(name), nullptr);
        EXPECT_EQ(Element(name)->geometry(), geometry) << name.toStdString();
        // The XML holds the width without the zoom: 300 on the screen at zoom 2 is 150. Checking
        // it beside the geometry catches a zoom applied twice or not at all, in either direction.
        EXPECT_EQ(XmlValue(Element(name), "width"), QStringLiteral("150"));
    }
}

// Elements deleted from the back and the middle of their band's stacking
// order come back each at its place in it, whichever order they went in;
// redo takes them out again.
TEST_F(UndoRoundTripTest, DeletedElementsComeBackAtTheirPlaceInTheStackingOrder)
{
    for (int i = 0; i < 4; ++i)
        MakeElement<TReportStaticText>(Report.get(), Detail);
    const QStringList order = ElementStackingOrder(Detail);
    // The numbers are places in the original order. In {1, 2} the second record is written when
    // the first element is already gone, so the place it has at that moment is 1 and not 2; {2, 0}
    // goes the other way round. Both must end in the same order.
    for (const std::vector<int> &deleted : std::vector<std::vector<int>>{{0}, {2}, {1, 2}, {2, 0}}) {
        Recorded(QStringLiteral("Delete"), [&] {
            for (int index : deleted) {
                // Going through the saved names keeps an index tied to the same element although
                // the stack shrinks: after 1 is deleted, order[2] still names the original third
                // element.
                TReportComponent *element = Element(order[index]);
                ASSERT_TRUE(WriteDeleteRecord(element));
                delete element;
            }
        });
        Report->Undo();
        EXPECT_EQ(ElementStackingOrder(Detail), order) << "deleted " << ::testing::PrintToString(deleted);
        Report->Redo();
        EXPECT_EQ(ElementStackingOrder(Detail).size(), order.size() - deleted.size());
        // Puts the elements back once more, so that the next case starts from all four.
        Report->Undo();
    }
}

// Report-level items of each kind, deleted from the middle of their list:
// undo puts them back in their place as they were, redo takes them out.
TEST_F(UndoRoundTripTest, ReportItemsDeletedAndRestoredInTheirPlace)
{
    struct TItem
    {
        int Kind;
        QStringList Values;
        // Names the child that receives the text with tabs and line breaks; null for a kind that
        // is tested through its attributes alone.
        const char *TextChild;
    };
    const std::vector<TItem> items = {
        {rkParameter, {QStringLiteral("class=java.lang.Integer")}, "parameterDescription"},
        {rkField, {QStringLiteral("class=java.math.BigDecimal")}, "fieldDescription"},
        {rkVariable, {QStringLiteral("calculation=Sum")}, "variableExpression"},
        {rkStyle, {QStringLiteral("forecolor=#0000FF"), QStringLiteral("isBold=true")}, nullptr},
        {rkQueryString, {}, "queryString"},
    };
    // The items of each kind as the writer gives them, in list order.
    const auto listed = [this](int kind) {
        std::vector<std::string> texts;
        for (int i = 0; i < Report->ReportElementCount(kind); ++i)
            texts.push_back(ItemXml(Report->GetReportElement(kind, i)));
        return texts;
    };
    std::vector<std::vector<std::string>> before;
    for (const TItem &item : items) {
        for (const char *name : {"First", "Middle", "Last"}) {
            // Three items of each kind are made so that the one at index 1 has a neighbour on both
            // sides. If undo appended it at the end, the order would come out as First, Last,
            // Middle.
            TXMLElement *element = Report->GetReportElement(item.Kind, Report->AddReportElement(item.Kind));
            // An item whose own content is text gets its name there; the others carry it in the
            // name attribute.
            if (element->HasText)
                element->Text = QLatin1String(name);
            else
                SetElementAttribute(element, QStringLiteral("name"), QLatin1String(name));
        }
        TXMLElement *middle = Report->GetReportElement(item.Kind, 1);
        // The first section ends at the first '=' and the second takes all the rest, so
        // "class=java.lang.Integer" gives "class" and "java.lang.Integer".
        for (const QString &pair : item.Values)
            SetElementAttribute(middle, pair.section(u'=', 0, 0), pair.section(u'=', 1));
        if (item.TextChild)
            FindElementByName(QLatin1String(item.TextChild), middle)->Text = TabbedText;
        before.push_back(listed(item.Kind));
    }

    Recorded(QStringLiteral("Delete"), [&] {
        for (const TItem &item : items) {
            // The record has to be written first: once the item is deleted, index 1 means the one
            // that was last. All kinds share one group, so one undo must bring back an item in
            // each list.
            ASSERT_TRUE(WriteDeleteAuxiliaryRecord(Report.get(), item.Kind, 1));
            Report->DeleteReportElement(item.Kind, 1);
        }
    });
    for (int round = 0; round < 2; ++round) {
        Report->Undo();
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(listed(items[i].Kind), before[i]);
        Report->Redo();
        // Redo has to remove exactly the middle item of each kind, which leaves entries 0 and 2 of
        // the list taken before, unchanged and in order.
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(listed(items[i].Kind), (std::vector<std::string>{before[i][0], before[i][2]}));
    }
}

TEST_F(UndoRoundTripTest, AddedReportItemGoesAndComesBack)
{
    TXMLElement *parameter = Report->GetReportElement(rkParameter, Report->AddReportElement(rkParameter));
    SetElementAttribute(parameter, QStringLiteral("name"), QStringLiteral("Year"));
    FindElementByName(QStringLiteral("defaultValueExpression"), parameter)->Text = QStringLiteral("2024");
    const std::string before = ItemXml(parameter);
    // The parameter is the only one in the report, hence index 0 in the record. Undo destroys it,
    // so the comparison works with the XML saved before and fetches the item anew.
    Recorded(QStringLiteral("Add Parameter"),
             [&] { ASSERT_TRUE(WriteAddAuxiliaryRecord(Report.get(), rkParameter, 0)); });

    Report->Undo();
    EXPECT_EQ(Report->ReportElementCount(rkParameter), 0);
    Report->Redo();
    ASSERT_EQ(Report->ReportElementCount(rkParameter), 1);
    EXPECT_EQ(ItemXml(Report->GetReportElement(rkParameter, 0)), before);
}

TEST_F(UndoRoundTripTest, ReplacedReportListComesBackWithOneUndo)
{
    const auto names = [this] {
        QStringList list;
        for (int i = 0; i < Report->ReportElementCount(rkParameter); ++i)
            list << OwnAttribute(Report->GetReportElement(rkParameter, i), QStringLiteral("name"))->Value;
        return list;
    };
    for (const char *name : {"A", "B", "C"})
        SetElementAttribute(Report->GetReportElement(rkParameter, Report->AddReportElement(rkParameter)),
                            QStringLiteral("name"), QLatin1String(name));
    const std::string itemB = ItemXml(Report->GetReportElement(rkParameter, 1));

    std::vector<std::unique_ptr<TXMLElement>> copies = CopyReportElements(Report.get(), rkParameter);
    ASSERT_EQ(copies.size(), 3u);
    SetElementAttribute(copies[0].get(), QStringLiteral("name"), QStringLiteral("Z"));
    EXPECT_EQ(names(), QStringList({"A", "B", "C"})); // copies, not the report's own
    // Drops C, so the new list is Z and B: one item renamed, one kept and one removed, all in a
    // single replacement.
    copies.erase(copies.begin() + 2);

    // Without an open group the replacement gets one of its own.
    ReplaceReportElements(Report.get(), rkParameter, std::move(copies), QStringLiteral("Own Group"));
    EXPECT_EQ(names(), QStringList({"Z", "B"}));
    ASSERT_EQ(Report->UndoCount(), 1);
    // The newest group stands first in the list, which is why first() gives "Outer" further down,
    // when two groups are recorded.
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Own Group"));
    for (int round = 0; round < 2; ++round) {
        Report->Undo();
        EXPECT_EQ(names(), QStringList({"A", "B", "C"}));
        // B is the same in both lists, yet it was replaced by its copy. Its whole XML is compared,
        // as the name alone would not show a loss inside it.
        EXPECT_EQ(ItemXml(Report->GetReportElement(rkParameter, 1)), itemB);
        Report->Redo();
        EXPECT_EQ(names(), QStringList({"Z", "B"}));
    }

    // Inside an open group it records into that group.
    Recorded(QStringLiteral("Outer"),
             [&] { ReplaceReportElements(Report.get(), rkParameter, {}, QStringLiteral("Inner")); });
    EXPECT_TRUE(names().isEmpty());
    ASSERT_EQ(Report->UndoCount(), 2);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().first()), QStringLiteral("Outer"));
    // Takes back only the emptying of the list. The first replacement has a group of its own, so
    // the result is Z and B, not A, B and C.
    Report->Undo();
    EXPECT_EQ(names(), QStringList({"Z", "B"}));
}

// The group management writes a group's record around the group text that
// deleting the group leaves, or around the text of a group it added.
TEST_F(UndoRoundTripTest, GroupWithItsBandsAndElementsDeletedAndAdded)
{
    // Groups are numbered in the order they are added, so Outer is 0 and Inner is 1. The calls and
    // records below rely on these numbers.
    const auto makeGroup = [this](const QString &name, const QString &expression) {
        TReportGroup *group = Report->GetGroup(Report->AddGroup());
        group->SetName(name);
        group->SetGroupExpression(expression);
        return group;
    };
    makeGroup(QStringLiteral("Outer"), QStringLiteral("query.region"));
    TReportGroup *inner = makeGroup(QStringLiteral("Inner"), QStringLiteral("query.city"));
    for (TReportBand *band : {inner->HeaderBand, inner->FooterBand}) {
        band->SetBandHeight(30);
        StoreElementProperties(band, false, false);
    }
    auto *city = CreateReportElement<TReportStaticText>(Report.get(), inner->HeaderBand);
    city->SetName(QStringLiteral("CityName"));
    city->SetBounds(4, 2, 80, 20);
    StoreElementProperties(city, false, false);
    SetText(city, "text", TabbedText);
    auto *total = CreateReportElement<TReportTextField>(Report.get(), inner->FooterBand);
    total->SetName(QStringLiteral("CityTotal"));
    StoreElementProperties(total, false, false);
    SetText(total, "textFieldExpression", QStringLiteral("calc.total"));
    // Taken after every change to the bands and elements, and as a string, since deleting the
    // group destroys the objects it describes.
    const std::string before = GetGroupXml(inner).toStdString();
    const int bands = Report->BandCount();
    const int innerHeader = Report->IndexOfBand(inner->HeaderBand);

    Recorded(QStringLiteral("Modify Group Settings"), [&] {
        // The order of the three calls matters: DeleteGroup leaves the group's text in the open
        // undo group, so the opening tag has to be there before it and the closing tag after it.
        // The band value is the group's index, the same as the one given to DeleteGroup.
        Report->AppendUndoText(QStringLiteral("<delete type=\"Group\" name=\"Inner\" band=\"1\">"));
        Report->DeleteGroup(1);
        Report->AppendUndoText(QStringLiteral("</delete>"));
        Report->RestackBands();
    });
    ASSERT_EQ(Report->GroupCount(), 1);
    ASSERT_EQ(Element(QStringLiteral("CityName")), nullptr);

    // Finds the group, its bands and its elements anew on each call, because a replay creates new
    // objects. Its ASSERTs leave only the lambda, so the test goes on after a failure here.
    const auto expectRestored = [&] {
        ASSERT_EQ(Report->GroupCount(), 2);
        TReportGroup *group = Report->GetGroup(1);
        EXPECT_EQ(group->GetName(), QStringLiteral("Inner"));
        EXPECT_EQ(group->GetGroupExpression(), QStringLiteral("query.city"));
        EXPECT_EQ(Report->BandCount(), bands);
        EXPECT_EQ(Report->IndexOfBand(group->HeaderBand), innerHeader);
        EXPECT_EQ(group->HeaderBand->BandHeight(), 30);
        ASSERT_NE(Element(QStringLiteral("CityName")), nullptr);
        EXPECT_EQ(Element(QStringLiteral("CityName"))->parentWidget(), group->HeaderBand);
        ASSERT_NE(Element(QStringLiteral("CityTotal")), nullptr);
        EXPECT_EQ(Element(QStringLiteral("CityTotal"))->parentWidget(), group->FooterBand);
        EXPECT_EQ(GetGroupXml(group).toStdString(), before);
    };
    Report->Undo();
    expectRestored();
    Report->Redo();
    EXPECT_EQ(Report->GroupCount(), 1);
    // The inner group takes two bands with it, its header and its footer.
    EXPECT_EQ(Report->BandCount(), bands - 2);
    EXPECT_EQ(Element(QStringLiteral("CityTotal")), nullptr);

    // The same group added back by the group management.
    Report->Undo();
    // The variable inner points to the group destroyed by the first deletion, so the restored one
    // has to be fetched before its XML is written into the add record.
    TReportGroup *group = Report->GetGroup(1);
    Recorded(QStringLiteral("Modify Group Settings"), [&] {
        // The report itself is not changed here: the group already stands, and the record only
        // describes it as added. The next undo must therefore remove it and the redo build it from
        // this text.
        Report->AppendUndoText(QStringLiteral("<add type=\"Group\" name=\"Inner\" band=\"1\">") + GetGroupXml(group) +
                               QStringLiteral("</add>"));
    });
    Report->Undo();
    EXPECT_EQ(Report->GroupCount(), 1);
    EXPECT_EQ(Element(QStringLiteral("CityName")), nullptr);
    Report->Redo();
    expectRestored();
}

// The outer of two groups, its bands as a new group has them: it comes back
// outside the inner one, and every band keeps its place and height.
TEST_F(UndoRoundTripTest, OuterGroupComesBackAroundTheInnerOne)
{
    for (const char *name : {"Outer", "Inner"})
        Report->GetGroup(Report->AddGroup())->SetName(QLatin1String(name));
    // Sums up the bands in one string, caption and height joined by ':' and the bands by '|'. A
    // band in the wrong place or with another height makes the strings differ.
    const auto bands = [this] {
        QStringList list;
        for (int i = 0; i < Report->BandCount(); ++i)
            list << Report->GetBand(i)->BandCaption() + QLatin1Char(':') +
                        QString::number(Report->GetBand(i)->BandHeight());
        return list.join(QLatin1Char('|')).toStdString();
    };
    const std::string before = bands();
    Recorded(QStringLiteral("Modify Group Settings"), [&] {
        Report->AppendUndoText(QStringLiteral("<delete type=\"Group\" name=\"Outer\" band=\"0\">"));
        Report->DeleteGroup(0);
        Report->AppendUndoText(QStringLiteral("</delete>"));
    });
    const std::string after = bands();
    Report->Undo();
    EXPECT_EQ(bands(), before);
    EXPECT_EQ(Report->GetGroup(0)->GetName(), QStringLiteral("Outer"));
    Report->Redo();
    EXPECT_EQ(bands(), after);
}

TEST_F(UndoRoundTripTest, ChartAndSubreportTextsBeforeAndAfter)
{
    auto *chart = CreateReportElement<TReportGraph>(Report.get(), Detail);
    chart->SetName(QStringLiteral("Sales"));
    chart->ChartType = QStringLiteral("Pie");
    chart->ChartAttributes = QStringLiteral("title=Before");
    AddQuerySeries(chart, ChartSql);
    auto *subreport = CreateReportElement<TReportSubReport>(Report.get(), Detail);
    subreport->SetName(QStringLiteral("Orders"));
    subreport->Parameters.push_back(SubreportParameter(QStringLiteral("a"), QStringLiteral("param.a")));
    // Both texts must be taken before the group starts changing the objects; they are the only
    // source for what undo has to restore.
    const QString chartBefore = GetChartInfoText(chart);
    const QString subreportBefore = GetSubReportInfoText(subreport);

    Recorded(QStringLiteral("Chart Wizard"), [&] {
        chart->ClearSeries();
        chart->ChartType = QStringLiteral("Bar");
        chart->ChartAttributes = QStringLiteral("title=After");
        AddSeries(chart, QStringLiteral("serieslabel=Fixed"), 0);
        chart->Series.back().Series->Values = QStringLiteral("x=1;y=2");
        AddQuerySeries(chart, QStringLiteral("SELECT b\r\n\tFROM u"));
        // Comes after the last change to the chart, because the after text is read from it here.
        // The changes above go straight to the objects and record nothing themselves in this test,
        // so these two texts are what the replay works from.
        WriteChartInfoRecord(chart, chartBefore, GetChartInfoText(chart));
        subreport->Parameters.push_back(
            SubreportParameter(QStringLiteral("b"), QStringLiteral("param.b\r\n\t+ \"<&>\"")));
        WriteSubReportInfoRecord(subreport, subreportBefore, GetSubReportInfoText(subreport));
    });
    const QString chartAfter = GetChartInfoText(chart);
    const QString subreportAfter = GetSubReportInfoText(subreport);

    // Chart and sub-report are changed in place and not deleted, so their pointers stay good over
    // all the rounds. Only their series and parameters are exchanged.
    for (int round = 0; round < 2; ++round) {
        Report->Undo();
        // Chart texts are compared without the blanks between tags, which the reader drops from
        // the query function. The sub-report's text has to match exactly.
        EXPECT_EQ(Comparable(GetChartInfoText(chart)), Comparable(chartBefore));
        ASSERT_EQ(chart->Series.size(), 1u);
        EXPECT_EQ(chart->Series[0].Series->Query, ChartSql);
        EXPECT_EQ(chart->ChartType, QStringLiteral("Pie"));
        EXPECT_EQ(GetSubReportInfoText(subreport), subreportBefore);
        Report->Redo();
        EXPECT_EQ(Comparable(GetChartInfoText(chart)), Comparable(chartAfter));
        ASSERT_EQ(chart->Series.size(), 2u);
        EXPECT_EQ(chart->Series[1].Series->Query, QStringLiteral("SELECT b\r\n\tFROM u"));
        EXPECT_EQ(GetSubReportInfoText(subreport), subreportAfter);
        ASSERT_EQ(subreport->Parameters.size(), 2u);
        EXPECT_EQ(
            FindElementByName(QStringLiteral("subreportParameterExpression"), subreport->Parameters[1].get())->Text,
            QStringLiteral("param.b\r\n\t+ \"<&>\""));
    }
}

// Choosing a style for an element in the inspector records the style, what
// the style copies into the XML and the values the element then stores;
// one undo gives back the XML exactly, empty values and absent borders too.
TEST_F(UndoRoundTripTest, ChoosingAStyleIsUndoneToTheExactXml)
{
    AddStyle({QStringLiteral("name=Heading"), QStringLiteral("forecolor=#FF0000"), QStringLiteral("fontSize=20"),
              QStringLiteral("rotation=Left"), QStringLiteral("isStyledText=true")});
    TReportComponent *element = MakeElement<TReportStaticText>(Report.get(), Detail);
    const std::string before = Snapshot(element);
    Recorded(QStringLiteral("Update Properties"), [&] {
        // SetElementProperty reports through this flag whether it opened an object record. If so,
        // the record must be closed before the group ends, or the group's text would stay
        // incomplete.
        bool objectRecord = false;
        ASSERT_TRUE(SetElementProperty(element, 2, QStringLiteral("Heading"), MappingIndexOf(QStringLiteral("style")),
                                       objectRecord, true, false));
        if (objectRecord)
            EndObjectRecord(element, Report.get());
    });
    const std::string after = Snapshot(element);
    // Without a change the rounds below would pass even if undo and redo did nothing. The rotation
    // check after it shows that the style's value really reached the element's XML.
    ASSERT_NE(after, before);
    EXPECT_EQ(XmlValue(element, "rotation"), QStringLiteral("Left"));
    for (int round = 0; round < 2; ++round) {
        Report->Undo();
        EXPECT_EQ(Snapshot(element), before) << round;
        EXPECT_EQ(element->GetStyleName(), QString()) << round;
        Report->Redo();
        EXPECT_EQ(Snapshot(element), after) << round;
        EXPECT_EQ(element->GetStyleName(), QStringLiteral("Heading")) << round;
    }
}

// A change recorded from captured values comes back on the value it was
// made to, also where other values of the element's XML have the same name:
// the pens of a box, each with lineWidth, lineStyle and lineColor, each value
// changed alone.
TEST_F(UndoRoundTripTest, ACapturedValueComesBackWhereItLivesAmongValuesOfItsName)
{
    TReportComponent *element = MakeElement<TReportStaticText>(Report.get(), Detail);
    element->SetName(QStringLiteral("Boxed"));
    StoreElementProperties(element, false, false);
    // Lists each value as element.name=text, for example pen.lineStyle=Dotted, over the whole
    // element. A value restored to the wrong pen shows up twice, as missing in one place and as
    // wrong in another.
    const auto values = [element] {
        QStringList texts;
        for (const TXmlValue &value : CaptureXmlValues(element).Values)
            texts << value.Element->Name + u'.' + value.Name + u'=' + value.Current();
        return texts.join(u' ').toStdString();
    };
    // Its entries point to the live attributes, and the loop goes on using them after each undo.
    // That works as long as a replay sets values in place and does not rebuild the element.
    const TXmlSnapshot captured = CaptureXmlValues(element);
    const QStringList pens = {QStringLiteral("pen"), QStringLiteral("topPen"), QStringLiteral("leftPen"),
                              QStringLiteral("bottomPen"), QStringLiteral("rightPen")};
    const QHash<QString, QString> changed = {{QStringLiteral("lineWidth"), QStringLiteral("0")},
                                             {QStringLiteral("lineStyle"), QStringLiteral("Dotted")},
                                             {QStringLiteral("lineColor"), QStringLiteral("#FF0000")}};
    const std::string before = values();
    int shared = 0;
    for (const TXmlValue &value : captured.Values) {
        if (!pens.contains(value.Element->Name))
            continue;
        ++shared;
        SCOPED_TRACE(value.Element->Name.toStdString() + " " + value.Name.toStdString());
        // Taken right before the change, so that it still has the old text when
        // WriteXmlChangeRecords writes the records from it.
        const TXmlSnapshot kept = CaptureXmlValues(element);
        value.Attribute->Value = changed.value(value.Name);
        const std::string after = values();
        Recorded(QStringLiteral("Update Property"), [&] { WriteXmlChangeRecords({kept}, Report.get()); });
        Report->Undo();
        EXPECT_EQ(values(), before);
        Report->Redo();
        EXPECT_EQ(values(), after);
        // Ends the pass in the starting state, since before is compared again for the next value.
        // The undone group is then dropped from the redo list, so each value begins with no group
        // left over.
        Report->Undo();
        Report->ClearUndoList(TUndoJournal::ulRedo);
    }
    // Five pens with three values each make 15. The count also guards against a loop that skips
    // everything and so checks nothing.
    EXPECT_EQ(shared, 15) << "three values of five pens";
}

// Every value of an element's XML is found again by the attribute its
// modify record names it by: the first of its name by that name, another
// by its path, a second property element of the same name too.
TEST_F(UndoRoundTripTest, EveryCapturedValueIsFoundByItsRecordName)
{
    TReportComponent *element = MakeElement<TReportStaticText>(Report.get(), Detail);
    TXMLElement *reportElement = FindElementByName(QStringLiteral("reportElement"), element->Element());
    ASSERT_NE(reportElement, nullptr);
    // Gives reportElement one more property child, so that a path made of element names alone
    // would fit two places.
    reportElement->Children.push_back(
        {QStringLiteral("property"), OccursAny, CreateElementInstance(QStringLiteral("property"))});
    QStringList paths;
    for (const TXmlValue &value : CaptureXmlValues(element).Values) {
        const QString name = RecordValueName(element->Element(), value);
        const TXmlValue found = FindRecordValue(element->Element(), name);
        // Compares the pointers and not the texts: values of the same name often have equal texts,
        // and only the identity shows that the right one was found.
        EXPECT_TRUE(found.Element == value.Element && found.Attribute == value.Attribute) << name.toStdString();
        // The first value of a name is recorded under the plain name; only the others have a path,
        // and those are collected for the checks below.
        if (name != value.Name)
            paths << name;
    }
    EXPECT_TRUE(paths.contains(QStringLiteral("box/bottomPen/lineWidth"))) << paths.join(u' ').toStdString();
    // The number in brackets counts from zero, so property[1] is the second property element.
    EXPECT_TRUE(paths.contains(QStringLiteral("reportElement/property[1]/value"))) << paths.join(u' ').toStdString();
    // A path with an unknown step gives a result with a null Element; it must not fall back to the
    // first lineWidth it can find.
    EXPECT_EQ(FindRecordValue(element->Element(), QStringLiteral("box/nothing/lineWidth")).Element, nullptr);
}

} // namespace
} // namespace qv::test
