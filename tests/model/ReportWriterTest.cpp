// The report XML writer: which attributes it leaves out, how it protects
// texts and values, dynamic areas, bands, element groups and groups.

#include "WriterTestSupport.h"
#include "u_ReportGroup.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"

#include <QRegularExpression>
#include <functional>

namespace qv::test {
namespace {

using ReportWriterTest = WriterFixture;

// One text for all lines lets a single contains() search the whole output, and gives the parser
// its input in one piece.
QString Joined(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

// Runs a table of cases, each on a report of its own: Setup changes one static text, the text is
// written, and the output is searched for one fragment. A failing case reports its description and
// the whole output, and the cases after it still run.
TEST_F(ReportWriterTest, AttributeRules)
{
    // Set once before the loop: the case without an encoding of its own expects this value, while
    // the case with Cp1250 shows that the element's value wins over it.
    SetSetting(siPDFDefaultEncoding, QStringLiteral("Cp1252"));
    struct Case
    {
        const char *What;
        std::function<void(TReportComponent *)> Setup;
        // A leading blank ties the fragment to the start of an attribute name, so " size=" is not
        // found inside a longer name that merely ends in size.
        const char *Fragment;
        // True if the fragment has to appear, false if it must be missing.
        bool Present;
    };
    const auto font = [](TReportComponent *e, const char *name, const char *value) {
        SetElementAttribute(Child(e, "font"), QString::fromLatin1(name), QString::fromLatin1(value));
    };
    // Called from a case's Setup, thus after the loop's SetUp, so the style goes into the report
    // of that case and not into the one before it.
    const auto defaultStyleSize12 = [this] {
        AddStyle({QStringLiteral("isDefault=true"), QStringLiteral("fontSize=12")});
    };
    // The cases come in pairs that differ in one condition, so that a rule is seen both to drop
    // and to keep an attribute. The two marker cases at the end show that the marker stands at an
    // end of the text that has white space: " hi " gets it on both sides, "hi" with a line break
    // after it gets it behind the break alone.
    const Case cases[] = {
        {"a default is left out", [&](TReportComponent *e) { font(e, "size", "10"); }, " size=", false},
        {"a default is written when the style differs",
         [&](TReportComponent *e) {
             // Size 10 is dropped in the case above, where no style speaks against it. With a
             // default style of 12 it has to be written, or the style's 12 would take its place.
             defaultStyleSize12();
             font(e, "size", "10");
         },
         " size=\"10\"", true},
        {"a value is written", [&](TReportComponent *e) { font(e, "size", "12"); }, " size=\"12\"", true},
        {"the style's value is left out (size against fontSize)",
         [&](TReportComponent *e) {
             // The element calls the value size and the style calls it fontSize; both are 12, so
             // the writer has to match the two names to see that nothing needs writing.
             defaultStyleSize12();
             font(e, "size", "12");
         },
         " size=", false},
        {"a named style counts, not the default one",
         [&](TReportComponent *e) {
             // The element's 12 equals the default style's 12 but not the 14 of Big. A comparison
             // with the default style would drop the size; the named style makes it necessary.
             defaultStyleSize12();
             AddStyle({QStringLiteral("name=Big"), QStringLiteral("fontSize=14")});
             e->SetStyleName(QStringLiteral("Big"));
             font(e, "size", "12");
         },
         " size=\"12\"", true},
        {"textAlignment is compared with hAlign",
         [&](TReportComponent *e) {
             AddStyle({QStringLiteral("isDefault=true"), QStringLiteral("hAlign=Center")});
             SetElementAttribute(Child(e, "textElement"), QStringLiteral("textAlignment"), QStringLiteral("Center"));
         },
         "textAlignment=", false},
        {"pdfEncoding from the preference", [](TReportComponent *) {}, " pdfEncoding=\"Cp1252\"", true},
        {"pdfEncoding of its own", [&](TReportComponent *e) { font(e, "pdfEncoding", "Cp1250"); },
         " pdfEncoding=\"Cp1250\"", true},
        {"no border colour without a border",
         [&](TReportComponent *e) {
             // The colour is set explicitly, yet with the border at None it is left out. The next
             // case changes nothing but the border, to Thin, and the same colour is written.
             SetElementAttribute(Child(e, "box"), QStringLiteral("leftBorder"), QStringLiteral("None"));
             SetElementAttribute(Child(e, "box"), QStringLiteral("leftBorderColor"), QStringLiteral("#FF0000"));
         },
         "leftBorderColor", false},
        {"a border colour with a border",
         [&](TReportComponent *e) {
             SetElementAttribute(Child(e, "box"), QStringLiteral("leftBorder"), QStringLiteral("Thin"));
             SetElementAttribute(Child(e, "box"), QStringLiteral("leftBorderColor"), QStringLiteral("#FF0000"));
         },
         " leftBorderColor=\"#FF0000\"", true},
        {"the marker keeps the blanks of a static text",
         [&](TReportComponent *e) { Child(e, "text")->Text = QStringLiteral(" hi "); },
         "\t<![CDATA[:?QVZRSpaceBuffer:? hi :?QVZRSpaceBuffer:?]]>", true},
        {"a text break at one end only",
         [&](TReportComponent *e) { Child(e, "text")->Text = QStringLiteral("hi\r\n"); },
         "\t<![CDATA[hi\r\n:?QVZRSpaceBuffer:?]]>", true},
    };
    for (const Case &c : cases) {
        // The test framework has already called SetUp once and calls TearDown once more after the
        // loop. Both must therefore bear being called twice in a row.
        SetUp();
        auto *text = MakeOn<TReportStaticText>(Band, QStringLiteral("StaticText1"));
        c.Setup(text);
        const QString lines = Joined(ElementLines(text));
        // Compares found with expected, so one check serves the cases that want the fragment and
        // those that forbid it.
        EXPECT_EQ(lines.contains(QString::fromUtf8(c.Fragment)), c.Present) << c.What << "\n" << lines.toStdString();
        TearDown();
    }
}

TEST_F(ReportWriterTest, OtherTextsAreTrimmedAndStayInCData)
{
    auto *field = MakeOn<TReportTextField>(Band, QStringLiteral("Field1"));
    // Blanks and a line break surround the expression, and the output has to hold the bare
    // expression without the marker that a static text would get.
    Child(field, "textFieldExpression")->Text = QStringLiteral("  $F{Amount}\r\n ");
    const QStringList lines = ElementLines(field);
    EXPECT_TRUE(lines.contains(QStringLiteral("\t\t<![CDATA[$F{Amount}]]>"))) << Joined(lines).toStdString();
    // The exact match also shows that textField itself carries no attribute here.
    EXPECT_EQ(lines.first(), QStringLiteral("<textField>"));
    EXPECT_EQ(lines.last(), QStringLiteral("</textField>"));
}

// A child that writes nothing, whether it has no attributes at all or only
// attributes left out, lets its parent close as one empty element.
TEST_F(ReportWriterTest, AChildThatWritesNothingLetsItsParentCloseItsTag)
{
    TXMLElement parent(QStringLiteral("outer"));
    // The raw pointer stays in use after the parent's child list takes ownership below; it is
    // valid as long as parent lives and must not be deleted here.
    TXMLElement *child = new TXMLElement(QStringLiteral("inner"));
    // An attribute that the writer leaves out, which makes this the child with attributes but no
    // output. Clearing the list further down gives the child without attributes.
    child->Attributes.emplace_back(QStringLiteral("mode"), QStringLiteral("Opaque"));
    parent.Children.push_back({child->Name, OccursOnce, std::unique_ptr<TXMLElement>(child)});

    QStringList lines;
    // The result does not say whether lines were written. Here false goes with no line and true
    // with a tag closed in itself, while the dynamic area test gets false after at least 12 lines.
    EXPECT_FALSE(WriteElementXml(lines, child, 1, nullptr, true));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(WriteElementXml(lines, &parent, 1, nullptr, true));
    EXPECT_EQ(lines, QStringList{QStringLiteral("\t<outer/>")});

    child->Attributes.clear();
    lines.clear();
    EXPECT_FALSE(WriteElementXml(lines, child, 2, nullptr, true));
    EXPECT_TRUE(WriteElementXml(lines, &parent, 1, nullptr, true));
    EXPECT_EQ(lines, QStringList{QStringLiteral("\t<outer/>")});
    lines.clear();
    // With the last argument false the same parent is left as an open tag, and no closing line
    // follows.
    WriteElementXml(lines, &parent, 1, nullptr, false);
    EXPECT_EQ(lines, QStringList{QStringLiteral("\t<outer>")});

    // A label whose text settings all come from the default style.
    AddStyle({QStringLiteral("isDefault=true"), QStringLiteral("fontSize=12"), QStringLiteral("vAlign=Top")});
    auto *text = MakeOn<TReportStaticText>(Band, QStringLiteral("StaticText1"));
    const QStringList label = ElementLines(text);
    EXPECT_TRUE(label.contains(QStringLiteral("\t<textElement/>"))) << Joined(label).toStdString();
    // An empty tag followed by a closing one would pass the check above and still be broken XML,
    // so the closing tag has to be ruled out as well.
    EXPECT_FALSE(Joined(label).contains(QStringLiteral("</textElement>"))) << Joined(label).toStdString();
}

TEST_F(ReportWriterTest, ValuesAndTextsAreEscapedAndParseBack)
{
    // Holds what breaks naive output: markup characters and both quotes, a tab and a line break,
    // which a parser turns into blanks when they stand raw in an attribute value, and "]]>", which
    // would end a CDATA section early. The same string goes through an attribute and through a
    // text, since the two need different protection.
    const QString nasty = QStringLiteral("a&b<c>d\"e'f\tg\r\nh]]>i");
    auto *text = MakeOn<TReportStaticText>(Band, QStringLiteral("StaticText1"));
    SetElementAttribute(Child(text, "reportElement"), QStringLiteral("printWhenGroupChanges"), nasty);
    Child(text, "text")->Text = nasty;
    pugi::xml_document document;
    // Stops the test on output that does not parse, because the checks below read from the
    // document.
    ASSERT_TRUE(ParseXml(Joined(ElementLines(text)), document));
    const pugi::xml_node root = document.document_element();
    EXPECT_EQ(QString::fromUtf8(root.child("reportElement").attribute("printWhenGroupChanges").value()), nasty);
    EXPECT_EQ(CDataOf(root.child("text")), nasty);
}

TEST_F(ReportWriterTest, DynamicAreaIsALoopAndLeavesTheModelAlone)
{
    auto *area = MakeOn<TReportDynamicArea>(Band, QStringLiteral("Area1"), 12, 3);
    TXMLElement *reportElement = Child(area, "reportElement");
    SetElementAttribute(reportElement, QStringLiteral("width"), QStringLiteral("200"));
    // Colours matter here because the loop's output puts expressions between # signs. A literal #
    // has to be doubled there, so #FF0000 is expected as ##FF0000 in the body.
    SetElementAttribute(reportElement, QStringLiteral("forecolor"), QStringLiteral("#FF0000"));
    SetElementAttribute(Child(area, "box"), QStringLiteral("borderColor"), QStringLiteral("#00FF00"));
    SetElementAttribute(Child(area, "box"), QStringLiteral("border"), QStringLiteral("Thin"));
    SetElementAttribute(area->Element(), QStringLiteral("adHocStyle"), QStringLiteral("textField"));
    // Reads the values that the writer replaces in its output, plus backcolor. Each result is
    // dereferenced unchecked, so all five names must exist in the area's tree.
    const auto values = [&] {
        QStringList list;
        for (const char *name : {"x", "width", "forecolor", "backcolor", "borderColor"})
            list << FindElementAttribute(QString::fromLatin1(name), area->Element())->Value;
        return list;
    };
    // Taken after the last change to the attributes and before writing. The comparison at the end
    // then proves that #adhocLeft#, #itemWidth# and the doubled # signs went into the output and
    // did not stay in the model.
    const QStringList before = values();

    QStringList lines;
    EXPECT_FALSE(WriteElementXml(lines, area->Element(), 1, area, true));
    // 8 lines of head, 3 of tail and at least one of body make 12; with fewer, the slices below
    // would overlap or be empty.
    ASSERT_GE(lines.size(), 12);
    // The loop shares the area's width among the columns at run time. With width 200, left edge 12
    // and 4 columns, itemWidth is 200 / 4 - 1 = 49 and the columns start at 12, 62, 112 and 162,
    // which leaves one pixel between neighbours.
    const QStringList head{
        QStringLiteral("\t<qvloop list=\"#columnList#\" index=\"columnName\">"),
        QStringLiteral("\t\t<qvset MaxWidth=\"200\"/>"),
        QStringLiteral("\t\t<qvset StartLeft=\"12\"/>"),
        QStringLiteral("\t\t<qvset itemWidth=\"#(MaxWidth \\ columnLength) - 1#\"/>"),
        QStringLiteral("\t\t<qvset index=\"#ListFind(columnList, columnName)#\"/>"),
        QStringLiteral("\t\t<qvset adhocLeft=\"#StartLeft + (itemWidth + 1) * (index - 1)#\"/>"),
        QStringLiteral("\t\t<qvoutput>"),
        QStringLiteral("\t\t\t<textField isBlankWhenNull=\"true\">"),
    };
    const QStringList tail{QStringLiteral("\t\t\t</textField>"), QStringLiteral("\t\t</qvoutput>"),
                           QStringLiteral("\t</qvloop>")};
    EXPECT_EQ(lines.mid(0, 8), head);
    EXPECT_EQ(lines.mid(lines.size() - 3), tail);
    // Skips the 8 head lines and leaves off the 3 tail lines, hence the length of size - 11.
    const QString body = Joined(lines.mid(8, lines.size() - 11));
    EXPECT_TRUE(body.startsWith(QStringLiteral("\t\t\t\t<reportElement "))) << body.toStdString();
    for (const char *fragment :
         {" x=\"#adhocLeft#\"", " width=\"#itemWidth#\"", " forecolor=\"##FF0000\"", " borderColor=\"##00FF00\""})
        EXPECT_TRUE(body.contains(QString::fromLatin1(fragment))) << fragment;
    EXPECT_EQ(values(), before);

    // Any other style is written as a static text.
    SetElementAttribute(area->Element(), QStringLiteral("adHocStyle"), QStringLiteral("other"));
    // The writer appends, so without clearing, index 7 would still show the textField of the first
    // run. This run starts at level 0, which is why the tag has two tabs instead of three.
    lines.clear();
    WriteElementXml(lines, area->Element(), 0, area, true);
    EXPECT_EQ(lines.at(7), QStringLiteral("\t\t<staticText>"));
    EXPECT_EQ(lines.at(lines.size() - 3), QStringLiteral("\t\t</staticText>"));
}

TEST_F(ReportWriterTest, BandsOfHeightZeroWriteNothing)
{
    TReportBand *pageHeader = Report->GetStandardBand(sbPageHeader);
    MakeOn<TReportStaticText>(pageHeader, QStringLiteral("Hidden"));
    // The rest of the test depends on the page header starting at height 0; a new report that gave
    // it a height would make the first half meaningless.
    ASSERT_EQ(pageHeader->BandHeight(), 0);
    QStringList lines;
    WriteBandXml(lines, pageHeader, 4);
    EXPECT_TRUE(lines.isEmpty());

    // The same band with the same element now writes its lines, so the height alone decided. The
    // list needs no clearing, as it was just found empty.
    SetBandHeight(pageHeader, 40);
    WriteBandXml(lines, pageHeader, 4);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.first(), QStringLiteral("\t\t\t\t<pageHeader>"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("\t\t\t\t\t<band height=\"40\""))) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("\t\t\t\t\t\t<staticText")));
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{QStringLiteral("\t\t\t\t\t</band>"), QStringLiteral("\t\t\t\t</pageHeader>")}));
}

TEST_F(ReportWriterTest, ElementGroupsNestAsTheyWereGrouped)
{
    // A band of height 0 writes nothing, so the band needs a height before its groups can be seen.
    SetBandHeight(Band, 60);
    auto *a = MakeOn<TReportStaticText>(Band, QStringLiteral("A"));
    auto *b = MakeOn<TReportStaticText>(Band, QStringLiteral("B"));
    auto *c = MakeOn<TReportStaticText>(Band, QStringLiteral("C"));
    MakeOn<TReportStaticText>(Band, QStringLiteral("D"));
    Report->GroupElements({a, b});
    // Takes in the pair grouped before, so the first group becomes a nested one instead of being
    // dissolved.
    Report->GroupElements({a, b, c});

    QStringList lines;
    WriteBandXml(lines, Band, 0);
    // Reduces the output to the group tags and one letter per element, each with its indentation.
    // The key stands on a line one level below the element's own tag, so D, directly in the band
    // at two tabs, shows up with three, and A, inside two groups, with five.
    QStringList outline;
    for (const QString &line : lines) {
        if (line.contains(QStringLiteral("elementGroup>")))
            outline << line;
        else if (const qsizetype key = line.indexOf(QStringLiteral(" key=\"")); key >= 0)
            outline << line.left(line.indexOf(u'<')) + line.mid(key + 6, 1);
    }
    EXPECT_EQ(outline, (QStringList{QStringLiteral("\t\t<elementGroup>"), QStringLiteral("\t\t\t<elementGroup>"),
                                    QStringLiteral("\t\t\t\t\tA"), QStringLiteral("\t\t\t\t\tB"),
                                    QStringLiteral("\t\t\t</elementGroup>"), QStringLiteral("\t\t\t\tC"),
                                    QStringLiteral("\t\t</elementGroup>"), QStringLiteral("\t\t\tD")}))
        << Joined(lines).toStdString();

    // Takes away one of the two nested groups. The filter text has no slash, so closing tags are
    // not counted and one remaining group gives exactly 1.
    Report->UngroupElements(Band, 1);
    lines.clear();
    WriteBandXml(lines, Band, 0);
    EXPECT_EQ(lines.filter(QStringLiteral("<elementGroup>")).size(), 1);
}

TEST_F(ReportWriterTest, ChartsAreNumberedInWritingOrder)
{
    SetBandHeight(Band, 200);
    auto *first = MakeOn<TReportGraph>(Band, QStringLiteral("Chart1"));
    auto *second = MakeOn<TReportGraph>(Band, QStringLiteral("Chart2"), 200);
    // The counter lives in the shared registry, so it is put back before writing to make the first
    // chart number 0.
    ResetChartNumbering();
    QStringList lines;
    WriteBandXml(lines, Band, 0);
    // Writing also changes the model: the numbered call is stored in the chart's own expression,
    // so these checks hold only after WriteBandXml.
    EXPECT_EQ(Child(first, "chartExpression")->Text, QStringLiteral("Report.GetChartData_0(query, calc, param)"));
    EXPECT_EQ(Child(second, "chartExpression")->Text, QStringLiteral("Report.GetChartData_1(query, calc, param)"));
    EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\t\t<![CDATA[Report.GetChartData_1(query, calc, param)]]>")))
        << Joined(lines).toStdString();
    EXPECT_EQ(NumberedCharts(), (std::vector<TReportGraph *>{first, second}));
    // After numbers 0 and 1 the counter stands at the next free number.
    EXPECT_EQ(SharedRegistry().ChartFunctionCounter, 2);
}

TEST_F(ReportWriterTest, GroupXmlIsOneTextOfTheGroupAndItsBands)
{
    TReportGroup *group = Report->GetGroup(Report->AddGroup());
    group->SetName(QStringLiteral("ByRegion"));
    group->SetGroupExpression(QStringLiteral("$F{Region}"));
    // The bands of the new group have no height yet, so the text holds nothing but the name and
    // the expression.
    EXPECT_EQ(GetGroupXml(group), QStringLiteral("<group name=\"ByRegion\"><groupExpression><![CDATA[$F{Region}]]>"
                                                 "</groupExpression></group>"));

    SetBandHeight(group->HeaderBand, 30);
    MakeOn<TReportStaticText>(group->HeaderBand, QStringLiteral("Caption"));
    const QString text = GetGroupXml(group);
    EXPECT_FALSE(text.contains(u'\t'));
    EXPECT_TRUE(text.contains(QStringLiteral("</groupExpression><groupHeader><band height=\"30\"")))
        << text.toStdString();
    // The footer keeps its height of 0, so the header's closing tags are directly followed by the
    // group's.
    EXPECT_TRUE(text.endsWith(QStringLiteral("</band></groupHeader></group>")));
    pugi::xml_document document;
    EXPECT_TRUE(ParseXml(text, document));
}

TEST_F(ReportWriterTest, BodyOrder)
{
    SetBandHeight(Band, 40);
    SetBandHeight(Report->GetStandardBand(sbBackground), 10);
    // Added in the order style, parameter, field, group, while the output is expected as
    // parameter, field, style, group. The order therefore comes from the writer and not from the
    // calls.
    Report->AddReportElement(rkStyle);
    SetElementAttribute(Report->GetReportElement(rkParameter, Report->AddReportElement(rkParameter)),
                        QStringLiteral("name"), QStringLiteral("P"));
    SetElementAttribute(Report->GetReportElement(rkField, Report->AddReportElement(rkField)), QStringLiteral("name"),
                        QStringLiteral("F"));
    Report->GetGroup(Report->AddGroup())->SetName(QStringLiteral("G"));
    QStringList lines;
    WriteReportBody(lines, Report.get());
    QStringList tags;
    // Takes tags at three or four tabs, which are the report and its direct children. A deeper
    // line has another tab where the pattern wants "<" and does not match. The match ends with the
    // tag name, so attributes do not disturb the comparison.
    static const QRegularExpression outerTag(QStringLiteral("^\t{3,4}</?[A-Za-z]+"));
    for (const QString &line : lines)
        if (const QRegularExpressionMatch match = outerTag.match(line); match.hasMatch())
            tags << match.captured();
    // pageHeader is missing because a new report gives it height 0, and parameter, field and style
    // have no closing line of their own at this level.
    EXPECT_EQ(tags, (QStringList{QStringLiteral("\t\t\t<jasperReport"), QStringLiteral("\t\t\t\t<parameter"),
                                 QStringLiteral("\t\t\t\t<field"), QStringLiteral("\t\t\t\t<style"),
                                 QStringLiteral("\t\t\t\t<group"), QStringLiteral("\t\t\t\t</group"),
                                 QStringLiteral("\t\t\t\t<background"), QStringLiteral("\t\t\t\t</background"),
                                 QStringLiteral("\t\t\t\t<title"), QStringLiteral("\t\t\t\t</title"),
                                 QStringLiteral("\t\t\t\t<columnHeader"), QStringLiteral("\t\t\t\t</columnHeader"),
                                 QStringLiteral("\t\t\t\t<detail"), QStringLiteral("\t\t\t\t</detail"),
                                 QStringLiteral("\t\t\t\t<columnFooter"), QStringLiteral("\t\t\t\t</columnFooter"),
                                 QStringLiteral("\t\t\t\t<summary"), QStringLiteral("\t\t\t\t</summary"),
                                 QStringLiteral("\t\t\t</jasperReport")}))
        << Joined(lines).toStdString();
}

} // namespace
} // namespace qv::test
