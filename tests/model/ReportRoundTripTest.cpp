// Report files written and read back: every fixture reaches a fixed point
// after one save, as container and as plain text, and what a save writes
// opens to the same settings.

#include "ModelTestUtils.h"
#include "ReportTestSupport.h"
#include "u_Application.h"
#include "u_PropertySync.h"
#include "u_ReportReader.h"
#include "u_ReportSave.h"
#include "u_Settings.h"
#include "u_XMLDocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string_view>

namespace qv::test {
namespace {

// The first line in which two saved texts differ, shown with both lines.
::testing::AssertionResult SameText(const QByteArray &expected, const QByteArray &actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    const QStringList left = QString::fromUtf8(expected).split(QStringLiteral("\r\n"));
    const QStringList right = QString::fromUtf8(actual).split(QStringLiteral("\r\n"));
    qsizetype line = 0;
    while (line < left.size() && line < right.size() && left[line] == right[line])
        ++line;
    return ::testing::AssertionFailure() << "line " << line + 1 << ":\n  " << left.value(line).toStdString() << "\n  "
                                         << right.value(line).toStdString();
}

// The report body a saved plain text holds, as text.
QByteArray SavedBodyText(const QString &sideFile)
{
    const QByteArray text = ReadFileBytes(sideFile);
    const QByteArray open = "<qvsavecontent variable=\"XMLDocument\">";
    const qsizetype start = text.indexOf(open) + open.size();
    return text.mid(start, text.indexOf("</qvsavecontent>", start) - start);
}

// The report element of a fixture or of a saved text: the bare body, or
// the body inside the component text.
pugi::xml_node ReportNode(pugi::xml_document &document, const QByteArray &text)
{
    document.load_buffer(text.constData(), size_t(text.size()));
    if (pugi::xml_node body = document.child("jasperReport"))
        return body;
    return document.child("qvcomponent")
        .find_child_by_attribute("qvfunction", "name", "GetReportXML")
        .find_child_by_attribute("qvsavecontent", "variable", "XMLDocument")
        .child("jasperReport");
}

QString NodeText(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.text().get()).trimmed();
}

// The value a saved node gives an attribute: its own, else the default of
// the vocabulary.
QString SavedValue(const pugi::xml_node &node, const char *name)
{
    if (const pugi::xml_attribute attribute = node.attribute(name))
        return QString::fromUtf8(attribute.value());
    const std::unique_ptr<TXMLElement> definition = CreateElementInstance(QString::fromUtf8(node.name()));
    const TXMLAttribute *attribute = definition ? OwnAttribute(definition.get(), QString::fromUtf8(name)) : nullptr;
    return attribute ? attribute->DefaultValue() : QString();
}

// Every attribute and text of the input node, and of its children matched
// by name and position, stands in the saved node. The report's own element
// is compared without its children.
void ExpectKept(const pugi::xml_node &input, const pugi::xml_node &saved, const std::string &path, bool deep = true)
{
    if (!saved) {
        // A font that named only its report font has nothing left to write.
        const bool moved = std::string_view(input.name()) == "font" &&
                           std::distance(input.attributes_begin(), input.attributes_end()) == 1 &&
                           input.attribute("reportFont");
        EXPECT_TRUE(moved) << path << " is missing";
        return;
    }
    for (const pugi::xml_attribute &attribute : input.attributes()) {
        const std::string_view name = attribute.name();
        // A font's reference to a report font moves to the element's style.
        if (std::string_view(input.name()) == "font" && name == "reportFont")
            continue;
        QString expected = QString::fromUtf8(attribute.value());
        if (std::string_view(input.name()) == "reportElement" && name == "style")
            if (const char *font = input.parent().child("textElement").child("font").attribute("reportFont").value();
                *font)
                expected = QString::fromUtf8(font);
        EXPECT_EQ(SavedValue(saved, attribute.name()), expected) << path << "@" << name;
    }
    if (!deep)
        return;
    EXPECT_EQ(NodeText(saved), NodeText(input)) << path;
    std::map<std::string, int> seen;
    for (const pugi::xml_node &child : input.children()) {
        if (child.type() != pugi::node_element)
            continue;
        int position = seen[child.name()]++;
        pugi::xml_node match = saved.child(child.name());
        while (match && position-- > 0)
            match = match.next_sibling(child.name());
        ExpectKept(child, match, path + "/" + child.name());
    }
}

bool IsElementNode(const pugi::xml_node &node)
{
    static const std::set<std::string_view> tags = {"break",      "line",      "rectangle", "ellipse", "image",
                                                    "staticText", "textField", "subreport", "chart"};
    return tags.count(node.name()) > 0;
}

// The report elements of a body by key, wherever they stand in bands and
// element groups; the parts the designer cannot keep are not searched.
void CollectElements(const pugi::xml_node &node, std::map<std::string, pugi::xml_node> &elements)
{
    for (const pugi::xml_node &child : node.children()) {
        if (IsElementNode(child))
            elements.emplace(child.child("reportElement").attribute("key").value(), child);
        else if (child.name() == std::string_view("band") || child.name() == std::string_view("elementGroup") ||
                 (child.child("band") && child.name() != std::string_view("lastPageFooter")))
            CollectElements(child, elements);
    }
}

// The saved body keeps what the input body holds: the report's attributes,
// its report-level items by name, its filter, the bands' settings and every
// element by key, attribute by attribute.
void ExpectBodyKept(const pugi::xml_node &input, const pugi::xml_node &saved)
{
    ExpectKept(input, saved, "jasperReport", false);
    for (const pugi::xml_node &child : input.children()) {
        const std::string_view name = child.name();
        if (name == "reportFont") {
            // A report font is kept as a style; its size is the style's font size.
            const pugi::xml_node style =
                saved.find_child_by_attribute("style", "name", child.attribute("name").value());
            for (const pugi::xml_attribute &attribute : child.attributes())
                EXPECT_EQ(
                    SavedValue(style, std::string_view(attribute.name()) == "size" ? "fontSize" : attribute.name()),
                    QString::fromUtf8(attribute.value()))
                    << "reportFont@" << attribute.name();
        } else if (name == "group") {
            const pugi::xml_node group =
                saved.find_child_by_attribute("group", "name", child.attribute("name").value());
            ExpectKept(child, group, "group", false);
            EXPECT_EQ(NodeText(group.child("groupExpression")), NodeText(child.child("groupExpression")));
        } else if (child.child("band") && name != "lastPageFooter") {
            ExpectKept(child.child("band"), saved.child(child.name()).child("band"), std::string(name) + "/band",
                       false);
        } else if (name == "parameter" || name == "field" || name == "variable" || name == "sortField" ||
                   name == "style") {
            ExpectKept(child, saved.find_child_by_attribute(child.name(), "name", child.attribute("name").value()),
                       std::string(name) + "[" + child.attribute("name").value() + "]");
        } else if (name == "filterExpression" || name == "queryString") {
            EXPECT_EQ(NodeText(saved.child(child.name())), NodeText(child)) << name;
        }
    }
    std::map<std::string, pugi::xml_node> inputElements, savedElements;
    CollectElements(input, inputElements);
    CollectElements(saved, savedElements);
    for (const auto &[key, node] : inputElements) {
        // The element's children stand in the group's or band's place.
        const auto found = savedElements.find(key);
        ExpectKept(node, found == savedElements.end() ? pugi::xml_node() : found->second, "element " + key);
    }
}

class ReportRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadShippedSchema();
        SetProgramArguments(QStringList{QStringLiteral("-plaintextsave")});
        Folder = TempFolder();
    }
    void TearDown() override
    {
        m_reports.clear();
        SetProgramArguments(std::nullopt);
        ClearElementRegistry(DTDElementList());
    }

    // A new report read from the file.
    TQVReport *Open(const QString &path)
    {
        auto report = std::make_unique<TQVReport>(nullptr);
        report->resize(800, 600);
        OpenReportFile(m_document, path, nullptr, report.get());
        m_reports.push_back(std::move(report));
        return m_reports.back().get();
    }

    // Saves the report (container and side file) in the test's folder.
    QString Save(TQVReport *report, const QString &name)
    {
        const QString path = Folder + QLatin1Char('/') + name;
        SaveReportFile(report, path);
        return path;
    }

    QString Cycle(const QString &path, const QString &name) { return Save(Open(path), name); }

    static QString Fixture(const QString &name) { return FixturesFolder() + QStringLiteral("/reports/") + name; }
    // The report files among the fixtures (beside them lie the files they
    // name, such as a picture).
    static QStringList ReportFixtures()
    {
        return QDir(Fixture(QString()))
            .entryList({QStringLiteral("*.qvr"), QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    }

    static TReportComponent *Element(TQVReport *report, const char *name)
    {
        return dynamic_cast<TReportComponent *>(report->FindComponent(QLatin1String(name)));
    }

    QString Folder;
    // The warnings opening a file gave.
    QStringList Warnings;

private:
    TScopedResponder m_responder{[this](const TModalRequest &request) -> std::optional<int> {
        Warnings << request.Text;
        return mrOk;
    }};
    TXMLDocument m_document;
    std::vector<std::unique_ptr<TQVReport>> m_reports;
};

// Open a fixture and save it (A), open A and save it again (B): A and B
// are the same bytes, as container and as plain text, and the plain text
// opens to the same report as the container.
TEST_F(ReportRoundTripTest, EveryFixtureReachesAFixedPoint)
{
    const QStringList fixtures = ReportFixtures();
    ASSERT_GE(fixtures.size(), 13);
    for (const QString &fixture : fixtures) {
        SCOPED_TRACE(fixture.toStdString());
        const QString first = Cycle(Fixture(fixture), fixture + QStringLiteral(".a.qvr"));
        const QString second = Cycle(first, fixture + QStringLiteral(".b.qvr"));
        EXPECT_TRUE(
            SameText(ReadFileBytes(first + QStringLiteral(".xml")), ReadFileBytes(second + QStringLiteral(".xml"))));
        EXPECT_TRUE(ReadFileBytes(first) == ReadFileBytes(second));

        const QString fromSideFile = Cycle(first + QStringLiteral(".xml"), fixture + QStringLiteral(".c.qvr"));
        EXPECT_TRUE(SameText(ReadFileBytes(second + QStringLiteral(".xml")),
                             ReadFileBytes(fromSideFile + QStringLiteral(".xml"))));
    }
}

// A report of over 20,000 elements of every kind, each fixture element
// repeated under new names, reaches its fixed point like the small ones.
TEST_F(ReportRoundTripTest, LargeReportReachesAFixedPoint)
{
    const QString text = QString::fromUtf8(ReadFileBytes(Fixture(QStringLiteral("elements.qvr"))));
    const QString bandStart = QStringLiteral("<band height=\"200\">");
    const qsizetype start = text.indexOf(bandStart) + bandStart.size();
    const qsizetype end = text.indexOf(QStringLiteral("</band>"), start);
    ASSERT_GT(end, start);
    const QString elements = text.mid(start, end - start);
    const qsizetype perCopy = elements.count(QStringLiteral("<reportElement "));
    QString band;
    int copies = 0;
    for (; copies * perCopy < 20000; ++copies)
        band += QString(elements).replace(QRegularExpression(QStringLiteral("key=\"(\\w+)\"")),
                                          QStringLiteral("key=\"\\1_%1\"").arg(copies));
    const QString path = Folder + QStringLiteral("/large.qvr");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((text.left(start) + band + text.mid(end)).toUtf8());
    file.close();

    TQVReport *report = Open(path);
    EXPECT_EQ(report->GetStandardBand(sbDetail)->Elements().size(), size_t(copies * perCopy));
    EXPECT_TRUE(Element(report, "Sub1_0"));
    const QString first = Save(report, QStringLiteral("large.a.qvr"));
    const QString second = Cycle(first, QStringLiteral("large.b.qvr"));
    EXPECT_TRUE(
        SameText(ReadFileBytes(first + QStringLiteral(".xml")), ReadFileBytes(second + QStringLiteral(".xml"))));
    EXPECT_TRUE(ReadFileBytes(first) == ReadFileBytes(second));
}

TEST_F(ReportRoundTripTest, MultiLineUserFunctionSurvivesThreeCycles)
{
    QString path = Fixture(QStringLiteral("functions.qvr"));
    const QStringList function = Open(path)->GetUserFunction(0);
    ASSERT_TRUE(function.contains(QString()));
    ASSERT_TRUE(function.contains(QStringLiteral("\t\t<qvreturn value>")));
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        path = Cycle(path, QStringLiteral("functions%1.qvr").arg(cycle));
        TQVReport *report = Open(path);
        ASSERT_EQ(report->UserFunctionCount(), 2);
        EXPECT_EQ(report->GetUserFunction(0), function);
    }
}

// A styled element's own values are written because they differ from its
// style; reading the file applies the style and must leave them standing.
TEST_F(ReportRoundTripTest, StyledElementKeepsItsOwnValues)
{
    QByteArray text = ReadFileBytes(Fixture(QStringLiteral("styles.qvr")));
    text.replace(
        R"(<reportElement key="Styled" style="Heading")",
        R"(<reportElement key="Styled" style="Heading" mode="Transparent" forecolor="#FF0000" backcolor="#FFFF00")");
    const QString path = Folder + QStringLiteral("/own-values.qvr");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    const auto check = [](TQVReport *report) {
        TReportComponent *element = Element(report, "Styled");
        ASSERT_TRUE(element);
        EXPECT_EQ(element->GetStyleName(), QStringLiteral("Heading"));
        EXPECT_EQ(XmlValue(element, "forecolor"), QStringLiteral("#FF0000"));
        EXPECT_EQ(XmlValue(element, "backcolor"), QStringLiteral("#FFFF00"));
        EXPECT_EQ(XmlValue(element, "mode"), QStringLiteral("Transparent"));
        // What the style sets and the element leaves alone still comes from the style.
        EXPECT_EQ(XmlValue(element, "isBold"), QStringLiteral("true"));
    };
    {
        SCOPED_TRACE("opened");
        check(Open(path));
    }
    {
        SCOPED_TRACE("saved and opened again");
        check(Open(Cycle(path, QStringLiteral("own-values.a.qvr"))));
    }
}

} // namespace
} // namespace qv::test

namespace qv::test {
namespace {

// Report files of other designers: what every fixture holds survives a save
// and a second open, attribute by attribute, and every saved body is valid
// against the shipped document type definition.
TEST_F(ReportRoundTripTest, SavedBodiesKeepTheFixturesAndFollowTheSchema)
{
    const QStringList fixtures = ReportFixtures();
    for (const QString &fixture : fixtures) {
        SCOPED_TRACE(fixture.toStdString());
        const QString first = Cycle(Fixture(fixture), fixture + QStringLiteral(".a.qvr"));
        const QString second = Cycle(first, fixture + QStringLiteral(".b.qvr"));
        pugi::xml_document input, saved;
        ExpectBodyKept(ReportNode(input, ReadFileBytes(Fixture(fixture))),
                       ReportNode(saved, ReadFileBytes(second + QStringLiteral(".xml"))));

        // A dynamic area is written as the server's loop around its
        // element, which is the server's markup and not the vocabulary's.
        if (SavedBodyText(second + QStringLiteral(".xml")).contains("<qvloop"))
            continue;
        const QString body = second + QStringLiteral(".body.xml");
        WriteTextFile(body, SavedBodyText(second + QStringLiteral(".xml")));
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"),
                                               ProgramFolder() + QStringLiteral("/QVReport.dtd"), body});
        ASSERT_TRUE(lint.waitForFinished()) << "xmllint does not run";
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    }
}

// Files that leave the page out, or give it the vocabulary's defaults,
// reopen with the same page after a save: the column holds its elements.
TEST_F(ReportRoundTripTest, PageGeometrySurvivesASave)
{
    struct TCase
    {
        const char *Fixture;
        int ColumnWidth;
        std::pair<int, int> SideMargins;
    };
    const TCase cases[] = {{"page-geometry.xml", 555, {20, 20}},
                           {"page-absent.xml", 555, {20, 20}},
                           {"landscape-break.xml", 782, {30, 30}}};
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Fixture);
        TQVReport *opened = Open(Fixture(QString::fromLatin1(test.Fixture)));
        TQVReport *reopened = Open(Cycle(Fixture(QString::fromLatin1(test.Fixture)), QStringLiteral("page.qvr")));
        for (TQVReport *report : {opened, reopened}) {
            EXPECT_EQ(report->GetColumnWidth(), test.ColumnWidth);
            EXPECT_EQ(report->GetSideMargins(), test.SideMargins);
        }
        EXPECT_EQ(OwnAttributeValue(reopened->Element(), QStringLiteral("topMargin")),
                  OwnAttributeValue(opened->Element(), QStringLiteral("topMargin")));
    }
    // A page break spans the band it stands on.
    TQVReport *report = Open(Cycle(Fixture(QStringLiteral("landscape-break.xml")), QStringLiteral("break.qvr")));
    for (const char *key : {"PageBreak", "GroupBreak"}) {
        const TReportComponent *pageBreak = Element(report, key);
        ASSERT_TRUE(pageBreak) << key;
        EXPECT_EQ(XmlValue(pageBreak, "width"), QStringLiteral("782")) << key;
        EXPECT_EQ(pageBreak->Width(), 782 * report->Zoom()) << key;
    }
}

// An element's own values stand against the report's default style when
// the file opens, when its properties are read again with its style (as
// the designer and the inspector do), and after a save.
TEST_F(ReportRoundTripTest, DefaultStyleLeavesTheElementsOwnValues)
{
    const QString fixture = Fixture(QStringLiteral("default-style.xml"));
    for (TQVReport *report : {Open(fixture), Open(Cycle(fixture, QStringLiteral("default.qvr")))}) {
        TReportComponent *box = Element(report, "Box");
        TReportComponent *own = Element(report, "Own");
        ASSERT_TRUE(box && own);
        ReadElementProperties(box, false, true, true, false);
        ReadElementProperties(own, false, true, true, false);
        EXPECT_EQ(XmlValue(box, "forecolor"), QStringLiteral("#00FF00"));
        EXPECT_EQ(XmlValue(own, "forecolor"), QStringLiteral("#FF0000"));
        EXPECT_EQ(XmlValue(own, "backcolor"), QStringLiteral("#FFFF00"));
        EXPECT_EQ(XmlValue(own, "mode"), QStringLiteral("Transparent"));
        EXPECT_EQ(XmlValue(own, "size"), QStringLiteral("14"));
        EXPECT_EQ(XmlValue(own, "isBold"), QStringLiteral("true"));
    }
}

// Moving a font's report font to the element's style keeps the element's
// own values; an element whose style gives the encoding writes none of its
// own; keys that are no component names stay on styled elements as on
// others.
TEST_F(ReportRoundTripTest, StyleReferencesKeepTheElementsOwnValues)
{
    for (TQVReport *report : {Open(Fixture(QStringLiteral("font-reference.xml"))),
                              Open(Cycle(Fixture(QStringLiteral("font-reference.xml")), QStringLiteral("font.qvr")))}) {
        const TReportComponent *date = Element(report, "Date");
        ASSERT_TRUE(date);
        EXPECT_EQ(date->GetStyleName(), QStringLiteral("Bold"));
        EXPECT_EQ(XmlValue(date, "reportFont"), QString());
        EXPECT_EQ(XmlValue(date, "pattern"), QStringLiteral("EEE, MMM d, yyyy"));
        EXPECT_EQ(XmlValue(date, "rotation"), QStringLiteral("Left"));
    }
    const QByteArray encoded = SavedBodyText(
        Cycle(Fixture(QStringLiteral("style-encoding.xml")), QStringLiteral("encoding.qvr")) + QStringLiteral(".xml"));
    pugi::xml_document document;
    document.load_buffer(encoded.constData(), size_t(encoded.size()));
    const pugi::xml_node band = document.child("jasperReport").child("detail").child("band");
    EXPECT_FALSE(band.first_child().child("textElement").child("font").attribute("pdfEncoding"));
    EXPECT_STREQ(band.last_child().child("textElement").child("font").attribute("pdfEncoding").value(),
                 GetSetting(siPDFDefaultEncoding).toString().toUtf8().constData());
}

// The children of a frame keep their place on the band; the parts the
// designer cannot keep are named once, with how many of each, when the file
// opens, and the file itself is left alone.
TEST_F(ReportRoundTripTest, DroppedPartsKeepTheirChildrenInPlaceAndAreNamedOnce)
{
    TQVReport *frames = Open(Fixture(QStringLiteral("frame-children.xml")));
    struct TPlace
    {
        const char *Key;
        int X;
        int Y;
    };
    for (const TPlace &place : {TPlace{"First", 100, 10}, TPlace{"Second", 100, 40}, TPlace{"Third", 160, 35}}) {
        const TReportComponent *element = Element(frames, place.Key);
        ASSERT_TRUE(element) << place.Key;
        EXPECT_EQ(XmlValue(element, "x").toInt(), place.X) << place.Key;
        EXPECT_EQ(XmlValue(element, "y").toInt(), place.Y) << place.Key;
    }
    EXPECT_EQ(Warnings.size(), 1);

    Warnings.clear();
    const QString path = Fixture(QStringLiteral("unkept-parts.xml"));
    const QByteArray bytes = ReadFileBytes(path);
    TQVReport *report = Open(path);
    ASSERT_EQ(Warnings.size(), 1);
    for (const char *line :
         {"last-page footer: 1", "frame: 1", "crosstab: 1", "sub-dataset: 1", "chart plot and dataset: 1"})
        EXPECT_TRUE(Warnings.first().contains(QLatin1String(line))) << line << "\n" << Warnings.first().toStdString();
    EXPECT_EQ(ReadFileBytes(path), bytes);
    EXPECT_TRUE(Element(report, "InPanel"));
    EXPECT_TRUE(Element(report, "Pie"));
    EXPECT_FALSE(Element(report, "Cell"));
    EXPECT_FALSE(Element(report, "LastNote"));

    // What a save wrote holds nothing more to warn about.
    const QString saved = Cycle(path, QStringLiteral("unkept.qvr"));
    Warnings.clear();
    Open(saved);
    EXPECT_TRUE(Warnings.isEmpty());
}

// Parameter names become keys of the server's markup: quotes and hashes
// inside them are doubled, and a name that is no identifier is reached in
// the URL's structure by key.
TEST_F(ReportRoundTripTest, ParameterNamesAreQuotedInTheDefaultParameters)
{
    const QString text = QString::fromUtf8(ReadFileBytes(
        Cycle(Fixture(QStringLiteral("parameter-names.xml")), QStringLiteral("names.qvr")) + QStringLiteral(".xml")));
    for (const char *line :
         {"ParameterStruct['O''Brien']=\"x\";", "ParameterStruct['Total##1']=\"y\";",
          "<qvif StructKeyExists(url, 'O''Brien')>", "<qvset ParameterStruct['O''Brien']=url['O''Brien']>"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;
}

} // namespace
} // namespace qv::test
