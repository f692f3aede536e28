// Reading report files: loading plain text and containers, the body and
// component forms, elements of every kind, groups, element groups, charts,
// styles, dynamic areas, texts, and the files that are refused.

#include "ModelTestUtils.h"
#include "ReportTestSupport.h"
#include "Unprivileged.h"
#include "u_FileSafety.h"
#include "u_PlatformLimits.h"
#include "u_PropertySync.h"
#include "u_ReportContainer.h"
#include "u_ReportGroup.h"
#include "u_ReportReader.h"
#include "u_ReportSave.h"
#include "u_ReportWriter.h"
#include "u_StyleChain.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace qv::test {
namespace {

QString FixtureReport(const char *name)
{
    return FixturesFolder() + QStringLiteral("/reports/") + QLatin1String(name);
}

class ReportReaderTest : public ReportFixture
{
protected:
    TQVReport *Open(const QString &path)
    {
        TQVReport *report = OpenReportFile(Document, path, nullptr, Report.get());
        EXPECT_EQ(report, Report.get());
        return report;
    }
    TQVReport *OpenFixture(const char *name) { return Open(FixtureReport(name)); }

    // Saves the report in the test's folder.
    QString Save(const QString &name)
    {
        if (Folder.isEmpty())
            Folder = TempFolder();
        const QString path = Folder + QLatin1Char('/') + name;
        SaveReportFile(Report.get(), path);
        return path;
    }

    // Runs the checks on the report read from the fixture and on the one
    // read from the file it is saved as.
    template <class TChecks> void ForFixtureAndResaved(const char *name, TChecks checks)
    {
        OpenFixture(name);
        for (const QString &path : {FixtureReport(name), Save(QStringLiteral("resaved-") + QLatin1String(name))}) {
            SCOPED_TRACE(path.toStdString());
            Open(path);
            checks();
        }
    }

    QString WriteTemp(const QString &name, const QByteArray &bytes)
    {
        if (Folder.isEmpty())
            Folder = TempFolder();
        const QString path = Folder + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // A bare body with the given children of the detail band.
    QString WriteBody(const QString &name, const QString &detail)
    {
        return WriteTemp(name, (QStringLiteral("<jasperReport name=\"T\"><detail><band height=\"80\">") + detail +
                                QStringLiteral("</band></detail></jasperReport>"))
                                   .toUtf8());
    }

    TReportComponent *Element(const QString &name) const
    {
        return dynamic_cast<TReportComponent *>(Report->FindComponent(name));
    }

    QString ChildText(const QString &element, const char *child) const
    {
        const TReportComponent *found = Element(element);
        const TXMLElement *node = found ? FindElementByName(QLatin1String(child), found->Element()) : nullptr;
        return node ? node->Text : QStringLiteral("<none>");
    }

    TXMLDocument Document;
    QString Folder; // the test's files, side by side
};

TEST_F(ReportReaderTest, FileSizeLimit)
{
    const QString head = QStringLiteral("<jasperReport name=\"");
    const QString tail = QStringLiteral("\"/>");
    const QString refused =
        WriteTemp(QStringLiteral("short.xml"),
                  (head + QString(34 - head.size() - tail.size(), QLatin1Char('a')) + tail).toUtf8());
    const QString read = WriteTemp(QStringLiteral("long.xml"),
                                   (head + QString(35 - head.size() - tail.size(), QLatin1Char('a')) + tail).toUtf8());
    EXPECT_FALSE(LoadReportDocument(Document, refused, false).Loaded);
    EXPECT_TRUE(Document.Text().isEmpty());
    EXPECT_THROW(Open(refused), EInvalidReportFile);
    EXPECT_TRUE(LoadReportDocument(Document, read, false).Loaded);
    Open(read);
    EXPECT_EQ(FindElementAttribute(QStringLiteral("name"), Report->Element())->Value,
              QString(35 - head.size() - tail.size(), QLatin1Char('a')));
}

TEST_F(ReportReaderTest, RefusedFilesLeaveTheReportAlone)
{
    OpenFixture("groups.qvr");
    const QString header = QString::fromLatin1(ReportContainerHeader);
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"damaged container", (header + QStringLiteral("\x1A broken payload of no use at all")).toLatin1()},
        {"container of length zero",
         EncodeReportContainer({QStringLiteral("<jasperReport name=\"Lost\"/>")}, "abcd", "efgh")
             .replace(ReportContainerHeaderSize + 1, 4, QByteArray(4, '\0'))},
        {"foreign root", QByteArrayLiteral("<?xml version=\"1.0\"?><html><body>not a report</body></html>")},
        {"no XML", QByteArrayLiteral("This is a letter and no report file, by any measure.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_THROW(Open(WriteTemp(QStringLiteral("refused.qvr"), c.Bytes)), Exception);
        EXPECT_EQ(Report->GroupCount(), 2);
        EXPECT_FALSE(Document.Active());
        EXPECT_TRUE(Document.Text().isEmpty());
    }
}

TEST_F(ReportReaderTest, ContainerAndSideFileOpenToTheSameReport)
{
    const QByteArray plain = ReadFileBytes(FixtureReport("texts.qvr"));
    const QStringList lines = QString::fromUtf8(plain.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(ComponentTextBytes(lines), plain);
    const QString container = WriteTemp(QStringLiteral("texts.qvr"), EncodeReportContainer(lines, "Ab1!", "Zy9?"));

    const TReportDocumentLoad load = LoadReportDocument(Document, container, false);
    EXPECT_TRUE(load.Container);
    EXPECT_EQ(load.FirstHeader, "Ab1!");
    EXPECT_EQ(load.SecondHeader, "Zy9?");
    Open(container);
    EXPECT_EQ(Report->HeaderString(0), QStringLiteral("Ab1!"));
    EXPECT_EQ(Report->HeaderString(1), QStringLiteral("Zy9?"));
    EXPECT_EQ(Report->FileName(), container);
    const QString fromContainer = ChildText(QStringLiteral("Scripts"), "text");

    OpenFixture("texts.qvr");
    EXPECT_EQ(ChildText(QStringLiteral("Scripts"), "text"), fromContainer);
    EXPECT_FALSE(LoadReportDocument(Document, FixtureReport("texts.qvr"), false).Container);
}

TEST_F(ReportReaderTest, EveryElementKind)
{
    ForFixtureAndResaved("elements.qvr", [&] {
        const struct
        {
            const char *Name;
            const char *Class;
        } kinds[] = {{"Label1", "TReportStaticText"}, {"Field1", "TReportTextField"}, {"Image1", "TReportImage"},
                     {"Box1", "TReportRectangle"},    {"Line1", "TReportLine"},       {"Oval1", "TReportEllipse"},
                     {"Sub1", "TReportSubReport"},    {"Chart1", "TReportGraph"},     {"Break1", "TReportPageBreak"}};
        TReportBand *detail = Report->GetStandardBand(sbDetail);
        for (const auto &kind : kinds) {
            SCOPED_TRACE(kind.Name);
            TReportComponent *element = Element(QLatin1String(kind.Name));
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->ClassName(), QLatin1String(kind.Class));
            EXPECT_EQ(element->parentWidget(), detail);
        }
        EXPECT_EQ(detail->BandHeight(), 200);
        EXPECT_EQ(Element(QStringLiteral("Field1"))->Left(), 140);
        EXPECT_EQ(ChildText(QStringLiteral("Label1"), "text"), QStringLiteral("Customer"));
        EXPECT_EQ(XmlValue(Element(QStringLiteral("Label1")), "isBold"), QStringLiteral("true"));
        EXPECT_EQ(XmlValue(Element(QStringLiteral("Box1")), "pen"), QStringLiteral("2Point"));
        EXPECT_EQ(Element(QStringLiteral("Break1"))->Left(), 0);

        auto *subreport = dynamic_cast<TReportSubReport *>(Element(QStringLiteral("Sub1")));
        ASSERT_EQ(subreport->Parameters.size(), 1u);
        EXPECT_EQ(FindElementAttribute(QStringLiteral("name"), subreport->Parameters[0].get())->Value,
                  QStringLiteral("customer"));
        EXPECT_EQ(
            FindElementByName(QStringLiteral("subreportParameterExpression"), subreport->Parameters[0].get())->Text,
            QStringLiteral("query.id"));

        auto *chart = dynamic_cast<TReportGraph *>(Element(QStringLiteral("Chart1")));
        EXPECT_EQ(chart->ChartAttributes, QStringLiteral("showlegend=yes"));
        EXPECT_EQ(chart->ChartType, QStringLiteral("Bar"));
        ASSERT_EQ(chart->Series.size(), 1u);
        EXPECT_EQ(chart->Series[0].Series->Values, QStringLiteral("North=10;South=20"));
        EXPECT_EQ(chart->Series[0].Series->SeriesColor, TColor(0x0000FF));
        EXPECT_TRUE(ChildText(QStringLiteral("Chart1"), "chartExpression").isEmpty());
    });
}

TEST_F(ReportReaderTest, GroupsWithTheirBands)
{
    ForFixtureAndResaved("groups.qvr", [&] {
        ASSERT_EQ(Report->GroupCount(), 2);
        const char *names[] = {"Region", "City"};
        for (int i = 0; i < 2; ++i) {
            TReportGroup *group = Report->GetGroup(i);
            EXPECT_EQ(group->GetName(), QLatin1String(names[i]));
            EXPECT_EQ(group->HeaderBand->BandHeight(), 20);
            EXPECT_EQ(group->FooterBand->BandHeight(), 15);
            EXPECT_EQ(Element(QLatin1String(names[i]) + QStringLiteral("Foot"))->parentWidget(), group->FooterBand);
        }
        EXPECT_EQ(Report->GetGroup(0)->GetGroupExpression(), QStringLiteral("query.region"));
        EXPECT_EQ(Report->GetStandardBand(sbTitle)->BandHeight(), 0);
    });
}

TEST_F(ReportReaderTest, NestedElementGroupsUngroupOneLevelAtATime)
{
    ForFixtureAndResaved("element-groups.qvr", [&] {
        EXPECT_EQ(Report->ElementGroups(), QStringList({QStringLiteral("A=-1,B=-1"), QStringLiteral("C=-1,D=-1"),
                                                        QStringLiteral("E=-1,A=0,B=0,C=1,D=1")}));
        for (const char *name : {"A", "B", "C", "D", "E"})
            EXPECT_EQ(Element(QLatin1String(name))->ElementGroupId(), 2) << name;
        EXPECT_EQ(Element(QStringLiteral("F"))->ElementGroupId(), -1);

        Report->UngroupElements(Report->GetStandardBand(sbDetail), 2);
        // The inner groups are kept through saving the ungrouped report.
        Open(Save(QStringLiteral("ungrouped.qvr")));
        EXPECT_EQ(Element(QStringLiteral("A"))->ElementGroupId(), 0);
        EXPECT_EQ(Element(QStringLiteral("C"))->ElementGroupId(), 1);
        EXPECT_EQ(Element(QStringLiteral("E"))->ElementGroupId(), -1);
        Report->UngroupElements(Report->GetStandardBand(sbDetail), 0);
        EXPECT_EQ(Element(QStringLiteral("B"))->ElementGroupId(), -1);
        EXPECT_EQ(Element(QStringLiteral("D"))->ElementGroupId(), 1);
    });
}

TEST_F(ReportReaderTest, QuerySeriesKeepTheirSqlAndColumns)
{
    ForFixtureAndResaved("charts.qvr", [&] {
        auto *chart = dynamic_cast<TReportGraph *>(Element(QStringLiteral("Mixed")));
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->ChartAttributes, QStringLiteral("title=Sales #1"));
        ASSERT_EQ(chart->Series.size(), 2u);
        const TGraphSeriesObject *fixed = chart->Series[0].Series.get();
        EXPECT_EQ(fixed->DataFrom, 0);
        EXPECT_EQ(fixed->Values, QStringLiteral("Q1=5"));
        const TGraphSeriesObject *query = chart->Series[1].Series.get();
        EXPECT_EQ(query->DataFrom, 1);
        EXPECT_EQ(query->DisplayName, QStringLiteral("Actual"));
        EXPECT_EQ(query->SeriesColor, TColor(0xFF0000));
        EXPECT_TRUE(query->QueryMetadata.contains(QStringLiteral("GetChartData_0GeneratedQuery_1")));
        EXPECT_TRUE(query->QueryMetadata.contains(QStringLiteral("datasource=\"sales\"")));
        EXPECT_EQ(query->ColumnList, QStringLiteral("region,total"));
        EXPECT_EQ(query->Query, QStringLiteral("SELECT a\r\nFROM t"));
    });
}

TEST_F(ReportReaderTest, StylesAndLegacyFonts)
{
    ForFixtureAndResaved("styles.qvr", [&] {
        ASSERT_EQ(Report->ReportElementCount(rkStyle), 3);
        const TXMLElement *legacy = Report->GetReportElement(rkStyle, 0);
        EXPECT_EQ(FindElementAttribute(QStringLiteral("name"), legacy)->Value, QStringLiteral("Legacy"));
        EXPECT_EQ(FindElementAttribute(QStringLiteral("fontSize"), legacy)->Value, QStringLiteral("14"));
        EXPECT_EQ(Element(QStringLiteral("Styled"))->GetStyleName(), QStringLiteral("Heading"));
        // The old font reference becomes the element's style.
        TReportComponent *old = Element(QStringLiteral("OldFont"));
        EXPECT_EQ(XmlValue(old, "style"), QStringLiteral("Legacy"));
        EXPECT_EQ(XmlValue(old, "reportFont"), QString());
    });
}

// The read finds its styles once each; once it is done, styles renamed,
// made the default or changed are found and shown as they are.
TEST_F(ReportReaderTest, StylesEditedAfterTheReadShowOnTheirElements)
{
    OpenFixture("styles.qvr");
    EXPECT_EQ(TStyleLookup::Of(Report.get()), nullptr);
    TXMLElement *heading = FindReportStyle(Report.get(), QStringLiteral("Heading"));
    TXMLElement *normal = FindReportStyle(Report.get(), QString());
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(normal, nullptr);
    TReportComponent *styled = Element(QStringLiteral("Styled"));
    EXPECT_EQ(GetStyleValue(styled, QLatin1StringView("fontSize")), QStringLiteral("16"));

    SetElementAttribute(heading, QStringLiteral("fontSize"), QStringLiteral("22"));
    EXPECT_EQ(GetStyleValue(styled, QLatin1StringView("fontSize")), QStringLiteral("22"));
    SetElementAttribute(normal, QStringLiteral("isDefault"), QStringLiteral("false"));
    SetElementAttribute(heading, QStringLiteral("isDefault"), QStringLiteral("true"));
    EXPECT_EQ(FindReportStyle(Report.get(), QString()), heading);
    SetElementAttribute(heading, QStringLiteral("name"), QStringLiteral("Title"));
    EXPECT_EQ(FindReportStyle(Report.get(), QStringLiteral("Heading")), nullptr);
    EXPECT_EQ(FindReportStyle(Report.get(), QStringLiteral("Title")), heading);
    // The element that names the old name takes nothing from it any more.
    EXPECT_EQ(GetStyleValue(styled, QLatin1StringView("fontSize")), QStringLiteral("10"));
}

// Reading a styled element's properties again (as the inspector does when it
// refreshes) applies its style and puts its own values back: nothing changes,
// so nothing is recorded, and a later undo and redo keep its own values.
TEST_F(ReportReaderTest, ReadingAStyledElementAgainRecordsNothing)
{
    OpenFixture("styled-title.xml");
    TReportComponent *heading = Element(QStringLiteral("Heading"));
    ASSERT_NE(heading, nullptr);
    const QStringList before = WriteReportComponent(Report.get());
    const int groups = Report->UndoCount();
    for (const bool keepMode : {true, false}) {
        SCOPED_TRACE(keepMode);
        ReadElementProperties(heading, false, true, keepMode, false);
        EXPECT_EQ(Report->UndoCount(), groups);
        EXPECT_EQ(WriteReportComponent(Report.get()), before);
    }
    // Inside an edit's group the read adds nothing to it either.
    Report->BeginUndoGroup(QStringLiteral("Move"));
    WriteModifyRecord(heading, QStringLiteral("y"), QStringLiteral("4"), QStringLiteral("4"), true, true, true,
                      Report.get());
    ReadElementProperties(heading, false, true, true, false);
    Report->EndUndoGroup();
    ASSERT_EQ(Report->UndoCount(), groups + 1);
    Report->Undo();
    Report->Redo();
    EXPECT_EQ(WriteReportComponent(Report.get()), before);
}

TEST_F(ReportReaderTest, DynamicAreasKeepTheirSettings)
{
    ForFixtureAndResaved("dynamic-areas.qvr", [&] {
        TReportComponent *headings = Element(QStringLiteral("Headings"));
        ASSERT_NE(headings, nullptr);
        EXPECT_EQ(headings->ClassName(), QStringLiteral("TReportDynamicArea"));
        EXPECT_EQ(XmlValue(headings, "adHocStyle"), QStringLiteral("staticText"));
        EXPECT_EQ(XmlValue(headings, "x"), QStringLiteral("20"));
        EXPECT_EQ(XmlValue(headings, "width"), QStringLiteral("400"));
        EXPECT_EQ(XmlValue(headings, "y"), QStringLiteral("7"));
        EXPECT_EQ(XmlValue(headings, "height"), QStringLiteral("18"));
        EXPECT_EQ(XmlValue(headings, "forecolor"), QStringLiteral("#FF0000"));
        EXPECT_EQ(XmlValue(headings, "backcolor"), QStringLiteral("#00FFFF"));
        EXPECT_EQ(XmlValue(headings, "borderColor"), QStringLiteral("#0000FF"));
        EXPECT_EQ(XmlValue(headings, "fontName"), QStringLiteral("Courier New"));
        EXPECT_EQ(XmlValue(headings, "size"), QStringLiteral("9"));
        EXPECT_EQ(ChildText(QStringLiteral("Headings"), "textFieldExpression"), QStringLiteral("columnName"));
        EXPECT_EQ(headings->Left(), 20);
        EXPECT_EQ(headings->Width(), 400);
        EXPECT_EQ(headings->Top(), 7);

        TReportComponent *values = Element(QStringLiteral("Values"));
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(XmlValue(values, "adHocStyle"), QStringLiteral("textField"));
        EXPECT_EQ(XmlValue(values, "x"), QStringLiteral("30"));
        EXPECT_EQ(ChildText(QStringLiteral("Values"), "textFieldExpression"), QStringLiteral("query[columnName]"));
    });
}

TEST_F(ReportReaderTest, ReportListsQueryAndFunctions)
{
    ForFixtureAndResaved("lists.qvr", [&] {
        EXPECT_EQ(Report->ReportElementCount(rkParameter), 1);
        EXPECT_EQ(Report->ReportElementCount(rkQueryString), 1);
        EXPECT_EQ(Report->ReportElementCount(rkField), 2);
        EXPECT_EQ(Report->ReportElementCount(rkVariable), 1);
        EXPECT_EQ(
            FindElementByName(QStringLiteral("defaultValueExpression"), Report->GetReportElement(rkParameter, 0))->Text,
            QStringLiteral("2024"));
        EXPECT_EQ(Report->GetReportElement(rkQueryString, 0)->Text, QStringLiteral("SELECT name, amount FROM sales"));
        EXPECT_TRUE(Report->QueryXml().startsWith(QStringLiteral("<qvfunction name=\"GetQueryObject\"")));
        EXPECT_TRUE(Report->QueryXml().contains(QStringLiteral("amount&#13;&#10;FROM sales")));
        EXPECT_EQ(Report->UserFunctionCount(), 0);
    });
    ForFixtureAndResaved("functions.qvr", [&] {
        EXPECT_EQ(Report->LocalRoot, QStringLiteral("C:\\web"));
        EXPECT_EQ(Report->WebRoot, QStringLiteral("http://example.test/"));
        EXPECT_EQ(Report->Theme, QStringLiteral("Blue"));
        EXPECT_TRUE(Report->QueryXml().contains(QStringLiteral("<![CDATA[<qvquery name=\"q\">SELECT 1</qvquery>]]>")));
        ASSERT_EQ(Report->UserFunctionCount(), 2);
        EXPECT_EQ(Report->UserFunctionName(0), QStringLiteral("FormatAmount"));
        EXPECT_EQ(Report->GetUserFunction(0),
                  QStringList({QStringLiteral("<qvargument name=\"value\">"), QString(),
                               QStringLiteral("\t<qvif value GT 0>"), QStringLiteral("\t\t<qvreturn value>"),
                               QStringLiteral("\t</qvif>")}));
        EXPECT_EQ(Report->GetUserFunction(1), QStringList(QStringLiteral("<qvreturn \"\">")));
    });
}

TEST_F(ReportReaderTest, TextsComeBackAsWritten)
{
    ForFixtureAndResaved("texts.qvr", [&] {
        const struct
        {
            const char *Name;
            const char *Child;
            QString Text;
        } cases[] = {
            {"Edges", "text", QStringLiteral("  padded  ")},
            {"Breaks", "text", QStringLiteral("line one\r\n\tline two\r\nline three")},
            {"Marks", "text", QStringLiteral("a & b < c > d \" e ' f ]]> g")},
            {"Scripts", "text", QStringLiteral("Grüße Ωμέγα 日本語 \U0001F600")},
            {"Quoted", "textFieldExpression", QStringLiteral("\"x\" & 'y'")},
        };
        for (const auto &c : cases)
            EXPECT_EQ(ChildText(QLatin1String(c.Name), c.Child), c.Text) << c.Name;
        EXPECT_EQ(XmlValue(Element(QStringLiteral("Quoted")), "forecolor"), QStringLiteral("#336699"));
    });
}

TEST_F(ReportReaderTest, BareBodyAndDirective)
{
    OpenFixture("bare-body.xml");
    EXPECT_EQ(Element(QStringLiteral("Heading"))->parentWidget(), Report->GetStandardBand(sbTitle));
    EXPECT_EQ(Report->ReportElementCount(rkStyle), 1);

    const QString directive = WriteTemp(
        QStringLiteral("directive.qvr"),
        QByteArrayLiteral("<qvcomponent><qvprocessingdirective><qvfunction name=\"GetReportXML\">"
                          "<qvsavecontent variable=\"xmldocument\"><jasperReport name=\"D\"><title><band height=\"9\">"
                          "<line><reportElement key=\"Rule\" x=\"1\" y=\"2\" width=\"3\" height=\"1\"/></line>"
                          "</band></title></jasperReport></qvsavecontent></qvfunction>"
                          "<qvfunction name=\"Helper\"><![CDATA[x]]></qvfunction></qvprocessingdirective>"
                          "</qvcomponent>"));
    Open(directive);
    EXPECT_NE(Element(QStringLiteral("Rule")), nullptr);
    ASSERT_EQ(Report->UserFunctionCount(), 1);
    EXPECT_EQ(Report->UserFunctionName(0), QStringLiteral("Helper"));
}

// A sub-report that stands for a page break becomes one. A node of another
// tool that is no element stays in its band as written, contents and all,
// instead of spilling them onto the band, and the author is told of it.
TEST_F(ReportReaderTest, PageBreakTemplateAndUnknownNames)
{
    TShownTexts shown;
    const QStringList &warnings = shown.Texts;
    const QString gadget =
        QStringLiteral("<gadget><staticText><reportElement key=\"Inside\" x=\"1\" y=\"1\" width=\"9\" height=\"9\" "
                       "sparkle=\"yes\"/><wobble/><text><![CDATA[kept]]></text></staticText></gadget>");
    Open(WriteBody(
        QStringLiteral("odd.xml"),
        QStringLiteral("<subreport><reportElement key=\"Old\" x=\"5\" y=\"40\" width=\"50\" height=\"1\"/>"
                       "<subreportExpression><![CDATA[ getPageContext().getServletContext().getRealPath(\"/WEB-INF\")"
                       " & \"/qvtags/qvreport_pagebreak.qvr\" ]]></subreportExpression></subreport>") +
            gadget));
    TReportComponent *pageBreak = Element(QStringLiteral("Old"));
    ASSERT_NE(pageBreak, nullptr);
    EXPECT_EQ(pageBreak->ClassName(), QStringLiteral("TReportPageBreak"));
    EXPECT_EQ(pageBreak->Left(), 0);
    EXPECT_EQ(Element(QStringLiteral("Inside")), nullptr);
    EXPECT_EQ(warnings, QStringList{KeptPartsMessage({QStringLiteral("gadget")})});

    QStringList lines;
    WriteReportBody(lines, Report.get());
    const QString body = JoinWriterLines(lines);
    EXPECT_TRUE(body.contains(gadget)) << body.toStdString();
    // The page break keeps nothing of the sub-report it stood for.
    EXPECT_FALSE(body.contains(QStringLiteral("subreportExpression"))) << body.toStdString();
}

TEST_F(ReportReaderTest, WrappersNestedFarDeeperThanTheStackRead)
{
    TShownTexts shown;
    const QStringList &warnings = shown.Texts;
    // Element groups 30,000 deep around one element, and one beside the
    // outermost; then an unknown wrapper inside element groups, nested
    // 30,000 deep, which is kept as written.
    const QString deep = QStringLiteral("<staticText><reportElement key=\"Deep\" x=\"1\" y=\"1\" width=\"9\" "
                                        "height=\"9\"/><text><![CDATA[deep]]></text></staticText>");
    const QString after = QStringLiteral("<staticText><reportElement key=\"After\" x=\"1\" y=\"20\" width=\"9\" "
                                         "height=\"9\"/><text><![CDATA[after]]></text></staticText>");
    const int depth = 30000;
    const auto nested = [depth](const QString &open, const QString &close, const QString &inner) -> QString {
        return open.repeated(depth) + inner + close.repeated(depth);
    };
    Open(WriteBody(QStringLiteral("deep.xml"),
                   nested(QStringLiteral("<elementGroup>"), QStringLiteral("</elementGroup>"), deep) + after));
    EXPECT_EQ(ChildText(QStringLiteral("Deep"), "text"), QStringLiteral("deep"));
    EXPECT_EQ(ChildText(QStringLiteral("After"), "text"), QStringLiteral("after"));
    EXPECT_EQ(Element(QStringLiteral("After"))->ElementGroupId(), -1);
    EXPECT_TRUE(warnings.isEmpty());

    const QString wrapped = QStringLiteral("<elementGroup>") +
                            nested(QStringLiteral("<w>"), QStringLiteral("</w>"), deep) +
                            QStringLiteral("</elementGroup>");
    Open(WriteBody(QStringLiteral("wrapped.xml"), wrapped + after));
    EXPECT_EQ(Element(QStringLiteral("Deep")), nullptr);
    EXPECT_EQ(ChildText(QStringLiteral("After"), "text"), QStringLiteral("after"));
    EXPECT_EQ(warnings, QStringList{KeptPartsMessage({QStringLiteral("w")})});
    QStringList lines;
    WriteReportBody(lines, Report.get());
    EXPECT_TRUE(JoinWriterLines(lines).contains(nested(QStringLiteral("<w>"), QStringLiteral("</w>"), deep)));
}

// A file that cannot be read as a report file raises the reading error with
// its reason, at once: a pipe, a folder, a file over the size limit (its
// size named, none of it read) and one that reads without end (the page map
// of a process is a "regular" file of size 0) or is not the reader's to read.
TEST_F(ReportReaderTest, FilesThatCannotBeReadAreRefusedWithTheirReasonWithoutWaiting)
{
    OpenFixture("groups.qvr");
    const QString folder = TempFolder();
    const QString pipe = folder + QStringLiteral("/pipe.qvr");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString large = folder + QStringLiteral("/large.qvr");
    WriteSparseFile(large, qint64(200) * 1024 * 1024);
    // The page map is made by the kernel as it is read: on a busy machine
    // its 64 MB may take longer than the deadline, which refuses it as well.
    const QString endless = QStringLiteral("the file holds more than the 64 MB a file may have");
    const QString slow =
        QStringLiteral("the file was not read to its end within %1 seconds").arg(ReadFileDeadlineMs / 1000);
    const struct
    {
        QString File;
        QStringList Reasons;
    } cases[] = {
        {pipe, {QStringLiteral("not a regular file")}},
        {folder, {QStringLiteral("Is a directory")}},
        {large, {QStringLiteral("the file is 200 MB, more than the 64 MB a file may have")}},
        {QStringLiteral("/proc/self/pagemap"), {endless, slow}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        try {
            Open(c.File);
            ADD_FAILURE() << "read";
        } catch (const EFileReadError &error) {
            EXPECT_EQ(error.FileName(), c.File);
            EXPECT_TRUE(c.Reasons.contains(error.Reason())) << error.Reason().toStdString();
        }
        EXPECT_EQ(Report->GroupCount(), 2);
    }
}

TEST_F(ReportReaderTest, AFileTheAuthorMayNotReadIsRefusedAsUnreadable)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make a file of another user";
    Folder = UnprivilegedFolder();
    const QString file = WriteTemp(QStringLiteral("private.qvr"), ReadFileBytes(FixtureReport("groups.qvr")));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    RunUnprivileged([&] {
        try {
            Open(file);
            ADD_FAILURE() << "read";
        } catch (const EFileReadError &error) {
            EXPECT_EQ(error.Reason(), QString::fromLocal8Bit(std::strerror(EACCES)));
        }
    });
}

TEST_F(ReportReaderTest, TokenReplacement)
{
    Document.SetText(QStringLiteral("<title><band height=\"60\">"
                                    "<staticText><reportElement key=\"T\" x=\"0\" y=\"0\" width=\"90\" height=\"20\"/>"
                                    "<text><![CDATA[ReplaceToken.ReportTitle]]></text></staticText>"
                                    "<staticText><reportElement key=\"H\" x=\"0\" y=\"20\" width=\"90\" height=\"20\"/>"
                                    "<text><![CDATA[REPLACETOKEN.PAGEHEADER]]></text></staticText>"
                                    "<staticText><reportElement key=\"F\" x=\"0\" y=\"40\" width=\"90\" height=\"20\"/>"
                                    "<text><![CDATA[ReplaceToken.PageFooter]]></text></staticText></band></title>"));
    Document.Activate();
    const TReplaceTokens tokens{QStringLiteral("Sales"), QString(), QStringLiteral("Page end")};
    ReadBandNode(Report.get(), Document.DocumentElement(), Report->GetStandardBand(sbTitle), &tokens);
    EXPECT_EQ(ChildText(QStringLiteral("T"), "text"), QStringLiteral("Sales"));
    EXPECT_EQ(Element(QStringLiteral("T"))->Caption(), QStringLiteral("Sales"));
    EXPECT_EQ(Element(QStringLiteral("H")), nullptr);
    EXPECT_EQ(ChildText(QStringLiteral("F"), "text"), QStringLiteral("Page end"));
}

TEST(ReportTextCleaning, MarkersAndLineBreaks)
{
    const QString marker = QStringLiteral(":?QVZRSpaceBuffer:?");
    const struct
    {
        QString Text;
        QString Cleaned;
    } cases[] = {
        {marker, QString()},
        {marker.left(18), marker.left(18)},
        {marker + QStringLiteral(" a "), QStringLiteral(" a ")},
        {QStringLiteral(" a ") + marker, QStringLiteral(" a ")},
        {QStringLiteral("a\nb\nc"), QStringLiteral("a\r\nb\r\nc")},
        {QStringLiteral("a\rb"), QStringLiteral("a\r\nb")},
        {QStringLiteral("a\r\nb\nc\rd"), QStringLiteral("a\r\nb\nc\rd")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CleanReadText(c.Text), c.Cleaned) << c.Text.toStdString();
}

TEST_F(ReportReaderTest, DeclarationsCutWhenTheParserRefusesThem)
{
    for (const char *name : {"doctype-escaped-quote.xml", "doctype-apostrophe.xml", "doctype-quoted-gt.xml"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(LoadReportDocument(Document, FixtureReport(name), false).Loaded);
        EXPECT_THROW(Document.Activate(), Exception);
        OpenFixture(name);
        EXPECT_EQ(ChildText(QStringLiteral("Heading"), "text"), QStringLiteral("Cut"));
    }
    // The same cut inside a container, whose file holds only ciphertext.
    const QStringList lines = QString::fromUtf8(ReadFileBytes(FixtureReport("doctype-quoted-gt.xml")))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    Open(WriteTemp(QStringLiteral("cut.qvr"), EncodeReportContainer(lines, "abcd", "efgh")));
    EXPECT_EQ(ChildText(QStringLiteral("Heading"), "text"), QStringLiteral("Cut"));

    Document.SetText(QStringLiteral("<a><b></a>"));
    EXPECT_THROW(LoadXmlWithoutDoctype(Document, QStringLiteral("first failure")), EInvalidReportFile);
    Document.SetText(QStringLiteral("<!DOCTYPE a><a><b></a>"));
    try {
        LoadXmlWithoutDoctype(Document, QStringLiteral("first failure"));
        ADD_FAILURE();
    } catch (const EInvalidReportFile &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("first failure"));
    }
}

TEST_F(ReportReaderTest, OpenReportsAreReadFromMemory)
{
    const QString name = QStringLiteral("/nowhere/open.qvr");
    SharedRegistry().OpenReportComponentText = [&](const QString &fileName) -> std::optional<QString> {
        if (fileName != name)
            return std::nullopt;
        return QStringLiteral("<jasperReport name=\"M\"><title><band height=\"5\"><line><reportElement key=\"Mem\" "
                              "x=\"0\" y=\"0\" width=\"5\" height=\"1\"/></line></band></title></jasperReport>");
    };
    EXPECT_THROW(LoadReportDocument(Document, name, false), Exception);
    EXPECT_TRUE(ReadReportFileInto(Report.get(), name));
    EXPECT_NE(Element(QStringLiteral("Mem")), nullptr);
    EXPECT_FALSE(ReadReportFileInto(Report.get(), QStringLiteral("/nowhere/else.qvr")));
}

// A sub-report is read from its file while its master is being read; the
// master's reading goes on where it was.
TEST_F(ReportReaderTest, SubreportReadInsideItsMaster)
{
    WriteBody(QStringLiteral("inner.xml"),
              QStringLiteral("<elementGroup><line><reportElement key=\"InnerLine\" x=\"0\" y=\"0\" width=\"9\" "
                             "height=\"1\"/></line></elementGroup>"));
    Open(WriteBody(QStringLiteral("master.xml"),
                   QStringLiteral("<elementGroup><subreport><reportElement key=\"Sub\" x=\"0\" y=\"0\" "
                                  "width=\"90\" height=\"40\"/><subreportExpression><![CDATA[\"inner.xml\"]]>"
                                  "</subreportExpression></subreport><staticText><reportElement key=\"After\" "
                                  "x=\"0\" y=\"50\" width=\"90\" height=\"20\"/><text><![CDATA[after]]></text>"
                                  "</staticText></elementGroup>")));
    auto *subreport = dynamic_cast<TReportSubReport *>(Element(QStringLiteral("Sub")));
    ASSERT_NE(subreport, nullptr);
    TQVReport *nested = subreport->NestedReport();
    EXPECT_NE(nested->FindComponent(QStringLiteral("InnerLine")), nullptr);
    EXPECT_EQ(nested->ElementGroups(), QStringList(QStringLiteral("InnerLine=-1")));
    EXPECT_EQ(Report->ElementGroups(), QStringList(QStringLiteral("Sub=-1,After=-1")));
    EXPECT_EQ(ChildText(QStringLiteral("After"), "text"), QStringLiteral("after"));
    EXPECT_FALSE(SharedRegistry().ReportReadInProgress);
}

TEST_F(ReportReaderTest, EmptyDocumentGivesTheBlankLayout)
{
    OpenFixture("groups.qvr");
    Document.SetText(QString());
    Document.Activate();
    ReadReportFile(&Document, nullptr, Report.get(), QString());
    EXPECT_EQ(Report->GroupCount(), 0);
    EXPECT_EQ(Report->GetStandardBand(sbTitle)->BandHeight(), 50);
    EXPECT_EQ(Report->GetStandardBand(sbColumnHeader)->BandHeight(), 25);
    EXPECT_EQ(Report->GetStandardBand(sbPageHeader)->BandHeight(), 0);
    EXPECT_TRUE(Report->Loaded());

    // The blank layout saves, and reads back as it was; so does a report
    // that names nothing but itself.
    Open(Save(QStringLiteral("blank.qvr")));
    EXPECT_EQ(Report->GroupCount(), 0);
    EXPECT_EQ(Report->GetStandardBand(sbTitle)->BandHeight(), 50);
    EXPECT_EQ(Report->GetStandardBand(sbColumnHeader)->BandHeight(), 25);
    Open(WriteTemp(QStringLiteral("bare.xml"),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a report that names nothing but itself "
                   "-->\n<jasperReport name=\"Report\"></jasperReport>\n"));
    Open(Save(QStringLiteral("bare.qvr")));
    EXPECT_EQ(Report->GroupCount(), 0);
}

TEST(XMLDocumentEncoding, MarksAndDeclarations)
{
    const QString text = QStringLiteral("<a>Grüße €</a>");
    const auto utf16 = [&](bool bigEndian) {
        QByteArray bytes;
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
        }
        return bytes;
    };
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        QString Text;
    } cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF" + text.toUtf8(), text},
        {"UTF-16 LE mark", "\xFF\xFE" + utf16(false), text},
        {"UTF-16 BE mark", "\xFE\xFF" + utf16(true), text},
        {"undeclared UTF-8", text.toUtf8(), text},
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + text.toUtf8(),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + text},
        // Bytes that are no UTF-8 behind a UTF-8 mark or declaration read as
        // replacement characters, never as bytes the parser refuses.
        {"UTF-8 mark over other bytes", "\xEF\xBB\xBF<a>\xFC</a>", QStringLiteral("<a>\uFFFD</a>")},
        {"declared UTF-8 over other bytes", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xFC</a>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\uFFFD</a>")},
        {"undeclared 8-bit",
         "<a>Gr\xFC\xDF"
         "e \x80</a>",
         text},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xFC</a>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>ü</a>")},
        {"windows-1252", "<?xml version='1.0' encoding='windows-1252'?><a>\x80</a>",
         QStringLiteral("<?xml version='1.0' encoding='windows-1252'?><a>€</a>")},
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><a/>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"US-ASCII\"?><a/>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXMLDocument document;
        document.LoadFromBytes(c.Bytes);
        EXPECT_EQ(document.Text(), c.Text);
        document.Activate();
        EXPECT_STREQ(document.DocumentElement().name(), "a");
    }
    TXMLDocument document;
    EXPECT_THROW(document.LoadFromBytes("<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?><a/>"), Exception);
    // Declared entities and external document types are never fetched.
    document.LoadFromBytes("<!DOCTYPE a SYSTEM \"http://127.0.0.1:1/x.dtd\"><a>&amp;</a>");
    document.Activate();
    EXPECT_STREQ(document.DocumentElement().child_value(), "&");
}

} // namespace
} // namespace qv::test
