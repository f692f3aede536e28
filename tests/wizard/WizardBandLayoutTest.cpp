// The band layout of generated reports on a report of A4 portrait with
// margins of 30 (bands 535 wide), with texts measured at fixed widths.

#include "ReportTestSupport.h"
#include "u_DTDParser.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_WizardBandLayout.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Widths by text; 10 for any other.
class FixedMeasurer : public TTextMeasurer
{
public:
    // Tests list here the texts whose width matters to them before they have the layout build. A
    // text that is not listed measures 10, so a caption that is as wide as its text comes out at
    // 10 + 2 * 2 = 14.
    QMap<QString, int> Widths;
    // The component is not looked at, so a font set by a template or a style has no say in the
    // measured width, and the expected numbers do not depend on the fonts of the machine.
    int TextWidth(const TReportComponent *, const QString &text) const override { return Widths.value(text, 10); }
};

// In the rows the heights of these templates count: a text is 15 high and the next row starts 2
// below it, hence tops of 0 and 17, while a picture 40 high moves the next row down by 42. The
// width of 50 gives way to the computed field width.
const char *const Templates = R"(<templates>
  <baseStaticText><staticText><reportElement x="0" y="0" width="50" height="15"/><text/></staticText></baseStaticText>
  <baseTextField><textField><reportElement x="0" y="0" width="50" height="15"/><textFieldExpression/></textField></baseTextField>
  <baseImage><image><reportElement x="0" y="0" width="40" height="40"/><imageExpression/></image></baseImage>
</templates>)";

// Holds a report with five fields of different classes and the three element templates. Elements
// and groups pile up in a report, so several tests call TearDown and SetUp themselves between
// their cases; the pair has to replace whatever a former round left in the members.
class BandLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TearDown empties the element registry, so the schema is loaded again on each round,
        // ahead of the report and the elements made from it below.
        test::LoadShippedSchema();
        Owner = std::make_unique<TComponent>(nullptr);
        Report = new TQVReport(Owner.get());
        Report->resize(900, 500);
        SetElementAttribute(Report->Element(), QStringLiteral("pageWidth"), QStringLiteral("595"));
        // The margins are in place before the page width is applied: 595 - 30 - 30 gives the 535
        // that the expected numbers start from.
        Report->SetMargins({30, 30, 30, 30});
        Report->ApplyPageWidth(595);
        ASSERT_TRUE(Document.load_string(Templates));
        // The three nodes taken here are handles into Document and own nothing. Loading the
        // templates again discards the tree they point to, so they are fetched anew after each
        // load.
        const pugi::xml_node root = Document.document_element();
        Label = root.child("baseStaticText");
        Value = root.child("baseTextField");
        Binary = root.child("baseImage");
        // The class decides how a field is shown. BigDecimal gets a number format with decimals
        // and Integer one without, and both can be totalled; String is shown as it is, and
        // InputStream becomes a picture.
        Field(QStringLiteral("Region"), QStringLiteral("java.lang.String"));
        Field(QStringLiteral("Amount"), QStringLiteral("java.math.BigDecimal"));
        Field(QStringLiteral("Qty"), QStringLiteral("java.lang.Integer"));
        Field(QStringLiteral("City"), QStringLiteral("java.lang.String"));
        Field(QStringLiteral("Photo"), QStringLiteral("java.io.InputStream"));
    }
    void TearDown() override
    {
        // The report goes with its owner while the registry is still filled. Report and the
        // pointers in Fields are stale from here until the next SetUp replaces them.
        Owner.reset();
        ClearElementRegistry(DTDElementList());
    }

    void Field(const QString &name, const QString &className)
    {
        // AddReportElement gives the index that GetReportElement turns into the element. As SetUp
        // uses the same five names each time, the insert below overwrites the pointers into a
        // deleted report, and Fields needs no clearing.
        TXMLElement *field = Report->GetReportElement(rkField, Report->AddReportElement(rkField));
        SetElementAttribute(field, QStringLiteral("name"), name);
        SetElementAttribute(field, QStringLiteral("class"), className);
        Fields.insert(name, field);
    }

    // A layout with the options, the fields shown and grouped.
    std::unique_ptr<TWizardBandLayout> Layout(const TLayoutOptions &options, const QStringList &groups,
                                              const QStringList &others)
    {
        // Groups are added in list order, so group k of the report belongs to groups[k]. A call
        // with groups therefore changes the report, and a second call on the same report would add
        // them once more.
        for (const QString &group : groups) {
            auto *reportGroup = Report->GetGroup(Report->AddGroup());
            reportGroup->SetName(group);
        }
        auto layout = std::make_unique<TWizardBandLayout>(Report, options, Measurer);
        layout->LabelTemplate = Label;
        layout->ValueTemplate = Value;
        layout->BinaryTemplate = Binary;
        layout->Fields = Fields;
        // The layout keeps its own list of group fields beside the groups of the report. The
        // geometry test relies on that: it passes no groups and sets this list afterwards.
        layout->GroupFields = groups;
        layout->OtherFields = others;
        return layout;
    }

    pugi::xml_node StyleDetail(const char *text)
    {
        // Loading replaces the former style, so a node returned by an earlier call must not be
        // used any more. The check is an EXPECT because an ASSERT cannot leave a function that
        // returns a value.
        EXPECT_TRUE(Style.load_string(text));
        return Style.document_element();
    }

    static QString Expression(const TReportComponent *element)
    {
        // A text field keeps its expression in another child element than a static text. An image
        // has neither of the two, so it gives an empty text, seen in an expected string as a width
        // followed by nothing.
        const TXMLElement *holder =
            FindElementByName(dynamic_cast<const TReportTextField *>(element) ? QStringLiteral("textFieldExpression")
                                                                              : QStringLiteral("text"),
                              element->Element());
        return holder ? holder->Text : QString();
    }
    // "left,top,width" of each element of the band that is no line, and
    // the element's text.
    static std::string Placed(const TReportBand *band)
    {
        // The elements come in the order of the band, so a comparison checks that order too. The
        // text is put in by the last arg, so a percent sign with a digit inside it is not taken
        // for a place marker.
        QStringList placed;
        for (const TReportComponent *element : band->Elements())
            if (!dynamic_cast<const TReportLine *>(element))
                placed << QStringLiteral("%1,%2,%3 %4")
                              .arg(element->Left())
                              .arg(element->Top())
                              .arg(element->Width())
                              .arg(Expression(element));
        return placed.join(QStringLiteral(" | ")).toStdString();
    }

    std::unique_ptr<TComponent> Owner;
    // Belongs to Owner and changes with each SetUp, so a band or group fetched before a rebuild
    // must be fetched again after it.
    TQVReport *Report = nullptr;
    pugi::xml_document Document;
    // Kept apart from Document, since loading a style into the same document would invalidate the
    // template nodes.
    pugi::xml_document Style;
    pugi::xml_node Label, Value, Binary;
    QHash<QString, const TXMLElement *> Fields;
    FixedMeasurer Measurer;
};

TEST_F(BandLayout, GeometrySharesTheWidthAndNeverGoesBelowOne)
{
    ASSERT_EQ(GetControlWidth(Report->GetBand(0)), 535);
    TLayoutOptions grouped;
    grouped.UseGroups = true;
    TLayoutOptions autoIndent = grouped;
    autoIndent.AutoIndent = true;
    TLayoutOptions indented = grouped;
    indented.Indent = 15;
    TLayoutOptions beside;
    // Captions beside the values do not narrow the shared width: the one shown field of that case
    // still gets the whole 520.
    beside.HeaderStyle = 2;
    QStringList many;
    // No field stands behind these names; the geometry needs their number. With 300 of them the
    // 299 gaps of 2 take 598, more than the 520 available, so the result is held at 1.
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("F%1").arg(i);
    const struct
    {
        const char *Name;
        TLayoutOptions Options;
        int Columns;
        QStringList Groups;
        QStringList Others;
        // 535 - 10 - 5 is 520, and three fields with two gaps of 2 give (520 - 4) / 3 = 172. Two
        // columns 20 apart have (535 - 20) / 2 = 257 each, less 15 is 242, and (242 - 4) / 3 = 79.
        // Two groups at 15 take 30 and leave 490. Automatic indentation with two shown fields
        // takes 520 / 2 = 260 for the group and leaves (260 - 2) / 2 = 129; with no shown field
        // two groups take 1040, and the negative rest becomes 1.
        int W, D, F;
    } cases[] = {
        {"three rows", {}, 1, {}, {"Region", "Amount", "Qty"}, 520, 0, 172},
        {"two columns", {}, 2, {}, {"Region", "Amount", "Qty"}, 242, 0, 79},
        {"beside the content", beside, 1, {"Region"}, {"Amount"}, 520, 0, 520},
        {"indent per group", indented, 1, {"Region", "City"}, {"Amount"}, 520, 30, 490},
        {"automatic indent", autoIndent, 1, {"Region"}, {"Amount", "Qty"}, 520, 260, 129},
        // Every shown field grouped: no row shares the width.
        {"all grouped", indented, 1, {"Region", "City"}, {}, 520, 30, 490},
        {"all grouped, automatic", autoIndent, 1, {"Region", "City"}, {}, 520, 1040, 1},
        {"many fields", {}, 1, {}, many, 520, 0, 1},
    };
    for (const auto &c : cases) {
        // The cases share one report, so no groups are passed here: they would be added to it case
        // after case. The geometry reads the list set on the next line instead.
        std::unique_ptr<TWizardBandLayout> layout = Layout(c.Options, {}, c.Others);
        layout->GroupFields = c.Groups;
        layout->ColumnCount = c.Columns;
        layout->ColumnSpacing = 20;
        const TRowGeometry &g =
            layout->ComputeRowGeometry(StyleDetail(R"(<detail textStartX="10" rightTextMargin="5"/>)"));
        EXPECT_EQ(g.W, c.W) << c.Name;
        EXPECT_EQ(g.D, c.D) << c.Name;
        EXPECT_EQ(g.F, c.F) << c.Name;
    }
}

TEST_F(BandLayout, DetailValuesAndSummaryTotalsStandInColumns)
{
    TLayoutOptions options;
    options.UseGroups = false;
    options = ReadLayoutOptions(pugi::xml_node()); // the defaults
    std::unique_ptr<TWizardBandLayout> layout =
        Layout(options, {}, {QStringLiteral("Region"), QStringLiteral("Amount"), QStringLiteral("Qty")});
    // Without groups each section fills one band: detail the detail band, detailHeader the column
    // header and detailFooter the summary.
    layout->BuildStyleDetail(StyleDetail(R"(<styleDetail>
        <detail textStartX="10" rightTextMargin="5"/>
        <detailHeader textStartX="10" rightTextMargin="5" extraLabelText="ignored"/>
        <detailFooter textStartX="10" rightTextMargin="5"/>
      </styleDetail>)"));

    // The lefts step by the field width and the gap: 10, then 10 + 172 + 2 = 184, then 358.
    // Numbers are 6 narrower than their column, 166 instead of 172, while the text in the first
    // column keeps the full width.
    EXPECT_EQ(Placed(Report->GetStandardBand(sbDetail)),
              "10,0,172 query.Region | 184,0,166 LSNumberFormat(query.Amount, \",_.__\") | "
              "358,0,166 LSNumberFormat(query.Qty, \",\")");
    EXPECT_EQ(Placed(Report->GetStandardBand(sbColumnHeader)), "10,0,172 Region | 184,0,172 Amount | 358,0,172 Qty");
    TReportBand *summary = Report->GetStandardBand(sbSummary);
    // Region is a string and has no total, yet the totals stay under their own columns: the first
    // stands at 184 and does not move up to 10.
    EXPECT_EQ(Placed(summary), "184,0,166 LSNumberFormat(calc.SumAmount, \",_.__\") | "
                               "358,0,166 LSNumberFormat(calc.SumQty, \",\")");
    // Each total has its line, written as wide as the column.
    int lines = 0;
    for (const TReportComponent *element : summary->Elements())
        if (dynamic_cast<const TReportLine *>(element)) {
            // The width is read from the XML of the line and is that of the column, 172, not the
            // 166 of the total it belongs to.
            EXPECT_EQ(OwnAttributeValue(FindElementByName(QStringLiteral("reportElement"), element->Element()),
                                        QStringLiteral("width")),
                      QStringLiteral("172"));
            ++lines;
        }
    EXPECT_EQ(lines, 2);
    EXPECT_GT(summary->BandHeight(), 0);
}

TEST_F(BandLayout, ATotalsRowWithoutNumbersMakesNothing)
{
    std::unique_ptr<TWizardBandLayout> layout = Layout({}, {}, {QStringLiteral("Region"), QStringLiteral("City")});
    // BuildStyleDetail is not run in this test, so the geometry that the row is built from has to
    // be computed by hand first.
    layout->ComputeRowGeometry(StyleDetail("<detailFooter/>"));
    TRowRequest totals;
    totals.Band = Report->GetStandardBand(sbSummary);
    totals.Template = Value;
    // Both names are strings, so there is nothing to sum, and the band must stay empty, without
    // even a line.
    totals.Names = layout->RowNames();
    totals.Totals = true;
    layout->BuildElementRow(totals);
    EXPECT_TRUE(totals.Band->Elements().empty());
}

TEST_F(BandLayout, CaptionsBesideTheValuesSetTheIndent)
{
    TLayoutOptions options;
    options.HeaderStyle = 2;
    options.UseGroups = false;
    options.GroupLabelsInHeader = true;
    // The widest caption sets the width for both rows: 60 + 2 * 2 = 64. The values start at 82 and
    // end at the right margin of 5, so they are 535 - 5 - 82 = 448 wide, and the number is not
    // narrowed here.
    Measurer.Widths = {{QStringLiteral("Region"), 40}, {QStringLiteral("Amount"), 60}};
    std::unique_ptr<TWizardBandLayout> layout =
        Layout(options, {}, {QStringLiteral("Region"), QStringLiteral("Amount")});
    layout->BuildStyleDetail(
        StyleDetail(R"(<styleDetail><detail textStartX="10" rightTextMargin="5"/><detailHeader/></styleDetail>)"));
    // A line above the rows; captions 64 wide; values at 10 + 70 + 2.
    EXPECT_EQ(Placed(Report->GetStandardBand(sbDetail)), "12,3,64 Region | 12,20,64 Amount | 82,3,448 query.Region | "
                                                         "82,20,448 LSNumberFormat(query.Amount, \",_.__\")");
    // The captions have gone into the detail band, so the detailHeader section of the style adds
    // nothing to the column header.
    EXPECT_TRUE(Report->GetStandardBand(sbColumnHeader)->Elements().empty());
}

TEST_F(BandLayout, CaptionsBesideAPictureShareItsTallerRow)
{
    TLayoutOptions options;
    options.HeaderStyle = 2;
    options.UseGroups = false;
    options.GroupLabelsInHeader = true;
    // Photo is the wider caption: 40 + 4 = 44 for the captions, and the values start at 10 + 50 +
    // 2 = 62. The style has no right margin, which leaves 535 - 62 = 473. Below the picture the
    // next row starts at 3 + 40 + 2 = 45.
    Measurer.Widths = {{QStringLiteral("Photo"), 40}, {QStringLiteral("City"), 30}};
    std::unique_ptr<TWizardBandLayout> layout = Layout(options, {}, {QStringLiteral("Photo"), QStringLiteral("City")});
    layout->BuildStyleDetail(StyleDetail(R"(<styleDetail><detail textStartX="10"/></styleDetail>)"));
    // The picture's row is 40 high: the next row starts below it, caption
    // and value alike.
    EXPECT_EQ(Placed(Report->GetStandardBand(sbDetail)),
              "12,3,44 Photo | 12,45,44 City | 62,3,473  | 62,45,473 query.City");
}

TEST_F(BandLayout, GroupHeadersHoldTheGroupContent)
{
    const struct
    {
        // With 0 the column captions are the first row and the group content stands below them at
        // 17; with 1 the two rows change places. The second number picks the content: 0 the
        // field's name, 1 its value, 2 both, 3 nothing.
        int HeaderStyle;
        int Content;
        QStringList Expected; // the last group's header band
    } cases[] = {
        {0, 0, {"10,0,259 Region", "271,0,259 Amount", "10,17,259 Region"}},
        {0, 1, {"10,0,259 Region", "271,0,259 Amount", "10,17,259 query.Region"}},
        // Both: the caption is as wide as its text (10) and twice the
        // spacing, and the value follows it without overlapping.
        {0, 2, {"10,0,259 Region", "271,0,259 Amount", "10,17,14 Region", "24,17,259 query.Region"}},
        {0, 3, {"10,0,259 Region", "271,0,259 Amount"}},
        {1, 0, {"10,17,259 Region", "271,17,259 Amount", "10,0,259 Region"}},
        {1, 1, {"10,17,259 Region", "271,17,259 Amount", "10,0,259 query.Region"}},
        {1, 2, {"10,17,259 Region", "271,17,259 Amount", "10,0,14 Region", "24,0,259 query.Region"}},
    };
    for (const auto &c : cases) {
        // Each case adds a group and fills its header, so it needs a fresh report.
        TearDown();
        SetUp();
        TLayoutOptions options;
        options.HeaderStyle = c.HeaderStyle;
        options.GroupContent = c.Content;
        // With the group labels in the header Region takes a column of its own beside Amount: (520
        // - 2) / 2 = 259 for each, the second at 10 + 259 + 2 = 271.
        options.GroupLabelsInHeader = true;
        std::unique_ptr<TWizardBandLayout> layout =
            Layout(options, {QStringLiteral("Region")}, {QStringLiteral("Amount")});
        layout->BuildStyleDetail(
            StyleDetail(R"(<styleDetail><detailHeader textStartX="10" rightTextMargin="5"/></styleDetail>)"));
        EXPECT_EQ(Placed(Report->GetGroup(0)->HeaderBand), c.Expected.join(QStringLiteral(" | ")).toStdString())
            << "header style " << c.HeaderStyle << ", content " << c.Content;
    }
}

TEST_F(BandLayout, GroupRowsStepByTheIndent)
{
    for (const bool automatic : {true, false}) {
        TearDown();
        SetUp();
        TLayoutOptions options;
        options.AutoIndent = automatic;
        options.Indent = 15;
        options.GroupLabelsInHeader = true;
        const QStringList groups{QStringLiteral("Region"), QStringLiteral("City"), QStringLiteral("Qty")};
        std::unique_ptr<TWizardBandLayout> layout = Layout(options, groups, {QStringLiteral("Amount")});
        // Four rows over 412: F = (412 - 6) div 4 = 101... made 100 by the margin.
        layout->BuildStyleDetail(
            StyleDetail(R"(<styleDetail><detailHeader textStartX="10" rightTextMargin="119"/></styleDetail>)"));
        // 535 - 10 - 119 leaves 406, and four fields with three gaps of 2 give (406 - 6) / 4 =
        // 100. The automatic step below rests on this number, so the test stops if it is off.
        ASSERT_EQ(layout->Geometry().F, 100);
        // One automatic step is a field width and its gap, 100 + 2; the third group then starts at
        // 10 + 2 * 102 = 214, against 10 + 2 * 15 = 40 with the fixed indent.
        const int step = automatic ? 102 : 15;
        for (int k = 0; k < 3; ++k) {
            bool found = false;
            // The style name is part of the match because the captions of the group fields can
            // have the same text and, with automatic indentation, the same left as the group
            // content.
            for (const TReportComponent *element : Report->GetGroup(k)->HeaderBand->Elements())
                found = found || (element->Left() == 10 + k * step && Expression(element).contains(groups[k]) &&
                                  element->GetStyleName() == QLatin1String("SubTitle"));
            EXPECT_TRUE(found) << "group " << k << (automatic ? " automatic" : " indented");
        }
    }
}

TEST_F(BandLayout, ElementsAreKeptInsideTheWidth)
{
    std::unique_ptr<TWizardBandLayout> layout = Layout({}, {}, {});
    // The first text would end at 600 and is moved left to 535 - 100 = 435. The second is wider
    // than the band, so it goes to 0 and is cut to 535. With both texts unset, the title element
    // stays with an empty text, whereas the page header element is left out.
    layout->BuildBandFromTemplate(Report->GetStandardBand(sbTitle), StyleDetail(R"(<title height="40">
        <staticText><reportElement x="500" y="0" width="100" height="15"/><text>REPLACETOKEN.REPORTTITLE</text></staticText>
        <staticText><reportElement x="100" y="20" width="600" height="15"/><text>wide</text></staticText>
        <staticText><reportElement x="0" y="20" width="50" height="15"/><text>REPLACETOKEN.PAGEHEADER</text></staticText>
      </title>)"));
    // The texts are read while the band is built, so a title set now comes too late and the
    // element stays empty.
    layout->Texts.Title = QStringLiteral("unused");
    EXPECT_EQ(Placed(Report->GetStandardBand(sbTitle)), "435,0,100  | 0,20,535 wide");

    TearDown();
    SetUp();
    layout = Layout({}, {}, {});
    // Set before the build this time, both texts reach their elements.
    layout->Texts.Title = QStringLiteral("Sales");
    layout->Texts.PageHeader = QStringLiteral("Q1");
    TReportBand *title = Report->GetStandardBand(sbTitle);
    layout->BuildBandFromTemplate(title, StyleDetail(R"(<title height="40">
        <staticText><reportElement x="500" y="0" width="100" height="15"/><text>REPLACETOKEN.REPORTTITLE</text></staticText>
        <staticText><reportElement x="0" y="20" width="50" height="15"/><text>REPLACETOKEN.PAGEHEADER</text></staticText>
      </title>)"));
    EXPECT_EQ(Placed(title), "435,0,100 Sales | 0,20,50 Q1");
    // The moved element's XML says where it stands.
    EXPECT_EQ(test::XmlValue(title->Elements().front(), "x"), QLatin1String("435"));

    // 200 is the furthest left an element may be moved. The title ends at 435 + 100 = 535, just
    // inside the width, so nothing changes.
    layout->ClampElementsToWidth(title, 200, false);
    EXPECT_EQ(Placed(title), "435,0,100 Sales | 0,20,50 Q1");
    // Now the title would end at 935. Moving it to 535 - 500 = 35 would pass the limit, so it
    // stops at 200 and its width is cut to 535 - 200 = 335.
    title->Elements().front()->SetWidth(500);
    layout->ClampElementsToWidth(title, 200, false);
    EXPECT_EQ(Placed(title), "200,0,335 Sales | 0,20,50 Q1");
}

TEST_F(BandLayout, TotalsGoToTheFooterOfTheFirstOrLastGroup)
{
    const struct
    {
        QStringList Groups;
        // False sends the totals to the footer of the last group, true to that of the first.
        bool HeaderOnFirstGroup;
        int Footer; // the group whose footer holds the totals
    } cases[] = {
        {{"Region", "City"}, false, 1},
        {{"Region", "City"}, true, 0},
        {{"Region", "City", "Photo"}, false, 2},
        {{"Region", "City", "Photo"}, true, 0},
    };
    for (const auto &c : cases) {
        TearDown();
        SetUp();
        TLayoutOptions options;
        options.HeaderOnFirstGroup = c.HeaderOnFirstGroup;
        std::unique_ptr<TWizardBandLayout> layout =
            Layout(options, c.Groups, {QStringLiteral("Amount"), QStringLiteral("Qty")});
        layout->BuildStyleDetail(
            StyleDetail(R"(<styleDetail><detailFooter textStartX="10" rightTextMargin="5"/></styleDetail>)"));
        // The sums of the scope of the group whose footer they stand in.
        const QString scope = c.Groups.at(c.Footer);
        // The group's name stands in both expressions, and one arg fills both markers. The totals
        // are 259 - 6 = 253 wide, the second at 10 + 259 + 2 = 271.
        const std::string expected = QStringLiteral("10,0,253 LSNumberFormat(calc.%1SumAmount, \",_.__\") | "
                                                    "271,0,253 LSNumberFormat(calc.%1SumQty, \",\")")
                                         .arg(scope)
                                         .toStdString();
        // The other groups are looked at as well, so totals repeated in a second footer would fail
        // the test.
        for (int group = 0; group < Report->GroupCount(); ++group)
            EXPECT_EQ(Placed(Report->GetGroup(group)->FooterBand), group == c.Footer ? expected : "")
                << c.Groups.join(',').toStdString() << (c.HeaderOnFirstGroup ? " on the first" : "") << ", group "
                << group;
        EXPECT_TRUE(Report->GetStandardBand(sbSummary)->Elements().empty());
    }
}

TEST_F(BandLayout, RowsTooWideForTheColumnStartNoFurtherLeftThanTheGroupIndent)
{
    // A right margin below 0 makes every row wider than the column (535).
    TLayoutOptions flat;
    // Without groups the indent of 15 has nothing to act on, and the limit on the left stays 0.
    flat.UseGroups = false;
    flat.GroupLabelsInHeader = true;
    flat.Indent = 15;
    TLayoutOptions labelsInHeader;
    labelsInHeader.GroupLabelsInHeader = true;
    labelsInHeader.Indent = 15;
    TLayoutOptions indented;
    indented.Indent = 15;
    TLayoutOptions automatic = indented;
    automatic.AutoIndent = true;
    const struct
    {
        const char *Name;
        TLayoutOptions Options;
        QStringList Groups;
        QStringList Others;
        // A clamped element starts at the group indent and fills the rest of the column: two
        // groups at 15 give 30 and 535 - 30 = 505, one automatic step of 280 gives 535 - 280 =
        // 255. Labels in the header take no indent, hence 0 and 535.
        const char *Clamped; // "left,width" of the Amount caption and of its total
    } cases[] = {
        {"no groups", flat, {}, {"Amount"}, "0,535"},
        {"group labels in the header", labelsInHeader, {"Region"}, {"Amount"}, "0,535"},
        // Two groups indented by 15.
        {"indented groups", indented, {"Region", "City"}, {"Amount"}, "30,505"},
        // One group by the field width: W 1125, D 562, F 280.
        {"automatic indentation", automatic, {"Region"}, {"Amount", "Qty"}, "280,255"},
    };
    for (const auto &c : cases) {
        TearDown();
        SetUp();
        ASSERT_EQ(Report->GetColumnWidth(), 535);
        std::unique_ptr<TWizardBandLayout> layout = Layout(c.Options, c.Groups, c.Others);
        layout->BuildStyleDetail(StyleDetail(R"(<styleDetail>
            <detailHeader textStartX="10" rightTextMargin="-600"/>
            <detailFooter textStartX="10" rightTextMargin="-600"/>
          </styleDetail>)"));
        const bool grouped = Report->GroupCount() > 0;
        // With groups the captions stand in the header of the last group and the totals in its
        // footer; without them the column header and the summary are used.
        const TReportBand *header =
            grouped ? Report->GetGroup(Report->GroupCount() - 1)->HeaderBand : Report->GetStandardBand(sbColumnHeader);
        const TReportBand *footer =
            grouped ? Report->GetGroup(Report->GroupCount() - 1)->FooterBand : Report->GetStandardBand(sbSummary);
        // Gives the first element with that text. The word returned for a missing one makes the
        // comparison fail with a readable message.
        const auto placeOf = [](const TReportBand *band, const QString &text) {
            for (const TReportComponent *element : band->Elements())
                if (Expression(element) == text)
                    return QStringLiteral("%1,%2").arg(element->Left()).arg(element->Width()).toStdString();
            return std::string("none");
        };
        EXPECT_EQ(placeOf(header, QStringLiteral("Amount")), c.Clamped) << c.Name;
        // Without groups the scope is empty and the total is named without a prefix; last is not
        // called on the empty list then.
        EXPECT_EQ(placeOf(footer, QStringLiteral("LSNumberFormat(calc.%1SumAmount, \",_.__\")")
                                      .arg(grouped ? c.Groups.last() : QString())),
                  c.Clamped)
            << c.Name;
    }
}

// A style's font override changes the elements of its own row, in their XML
// and as drawn, and no other row.
TEST_F(BandLayout, FontOverridesChangeTheirOwnRowOnly)
{
    std::unique_ptr<TWizardBandLayout> layout =
        Layout(ReadLayoutOptions(pugi::xml_node()), {}, {QStringLiteral("Region"), QStringLiteral("Amount")});
    layout->BuildStyleDetail(StyleDetail(R"(<styleDetail>
        <detail textStartX="10">
          <textFieldFontOverride><textElement><font size="7"/></textElement></textFieldFontOverride>
        </detail>
        <detailHeader textStartX="10">
          <staticTextFontOverride><textElement><font size="13" isBold="true"/></textElement></staticTextFontOverride>
        </detailHeader>
        <detailFooter textStartX="10"/>
      </styleDetail>)"));
    const struct
    {
        TStandardBand Band;
        // Region has no total, so the summary holds one text where the other two bands hold two.
        int Elements; // texts, lines left out
        const char *Size;
        const char *Bold;
    } rows[] = {
        {sbDetail, 2, "7", "false"},
        {sbColumnHeader, 2, "13", "true"},
        // The totals keep the template's font.
        {sbSummary, 1, "10", "false"},
    };
    for (const auto &row : rows) {
        int texts = 0;
        for (const TReportComponent *element : Report->GetStandardBand(row.Band)->Elements()) {
            if (dynamic_cast<const TReportLine *>(element))
                continue;
            // Counted so that an empty band fails below instead of passing because the loop found
            // nothing to check.
            ++texts;
            EXPECT_EQ(test::XmlValue(element, "size"), QLatin1String(row.Size)) << Expression(element).toStdString();
            // The XML alone would not show that the drawn element follows it, so size and bold are
            // also read back as properties of the element.
            EXPECT_EQ(GetElementProperty(element, 13), QLatin1String(row.Size)) << Expression(element).toStdString();
            EXPECT_EQ(GetElementProperty(element, 8), QLatin1String(row.Bold)) << Expression(element).toStdString();
        }
        EXPECT_EQ(texts, row.Elements) << row.Size;
    }
}

TEST_F(BandLayout, DetailRowsByFieldKind)
{
    // Without groups in the layout the group field is an ordinary column
    // that does not repeat its value; a picture without its template is a
    // value.
    TLayoutOptions options = ReadLayoutOptions(pugi::xml_node());
    options.UseGroups = false;
    options.GroupLabelsInHeader = true;
    // Region becomes a group of the report here, but with UseGroups off the layout still gives it
    // a column in the detail band, ahead of Photo.
    std::unique_ptr<TWizardBandLayout> layout = Layout(options, {QStringLiteral("Region")}, {QStringLiteral("Photo")});
    // An empty node stands for a style without a picture template.
    layout->BinaryTemplate = pugi::xml_node();
    layout->BuildStyleDetail(StyleDetail(R"(<styleDetail><detail/></styleDetail>)"));
    const std::vector<TReportComponent *> elements = Report->GetStandardBand(sbDetail)->Elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(test::XmlValue(elements[0], "isPrintRepeatedValues"), QLatin1String("false"));
    EXPECT_TRUE(dynamic_cast<TReportTextField *>(elements[1]));
    EXPECT_EQ(Expression(elements[1]), QLatin1String("query.Photo"));

    // With its template the picture is an image with the expression.
    TearDown();
    SetUp();
    layout = Layout(options, {}, {QStringLiteral("Photo")});
    layout->BuildStyleDetail(StyleDetail(R"(<styleDetail><detail/></styleDetail>)"));
    const std::vector<TReportComponent *> pictures = Report->GetStandardBand(sbDetail)->Elements();
    ASSERT_EQ(pictures.size(), 1u);
    // Checked before the next line, which reads the expression straight from the image's own child
    // element; Expression would give an empty text for an image.
    ASSERT_TRUE(dynamic_cast<TReportImage *>(pictures[0]));
    EXPECT_EQ(FindElementByName(QStringLiteral("imageExpression"), pictures[0]->Element())->Text,
              QLatin1String("query.Photo"));
}

} // namespace
