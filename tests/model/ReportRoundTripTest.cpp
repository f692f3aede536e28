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
#include "u_XmlEntities.h"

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
    // A file's internal entities are part of what it holds.
    const QByteArray expanded = ExpandEntities(text).Text;
    document.load_buffer(expanded.constData(), size_t(expanded.size()));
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

// A font that names only its report font, which becomes the element's
// style: it has nothing left to write.
bool NamesOnlyItsReportFont(const pugi::xml_node &node)
{
    return std::string_view(node.name()) == "font" &&
           std::distance(node.attributes_begin(), node.attributes_end()) == 1 && node.attribute("reportFont");
}

// The report element a node of a body stands in.
pugi::xml_node BodyOf(pugi::xml_node node)
{
    while (node && std::string_view(node.name()) != "jasperReport")
        node = node.parent();
    return node;
}

// The body's style (or report font) of that name; none for an empty name.
pugi::xml_node StyleNamed(const pugi::xml_node &body, const char *name)
{
    if (!*name)
        return {};
    for (const char *kind : {"style", "reportFont"})
        if (const pugi::xml_node style = body.find_child_by_attribute(kind, "name", name))
            return style;
    return {};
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
        EXPECT_TRUE(NamesOnlyItsReportFont(input)) << path << " is missing";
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
        // A reference to a style the file does not define is dropped; the
        // fixtures hold such references only where an external entity would
        // have defined the style.
        if ((std::string_view(input.name()) == "reportElement" || std::string_view(input.name()) == "style") &&
            name == "style" && !StyleNamed(BodyOf(input), expected.toUtf8().constData()))
            expected.clear();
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
            // Keys are compared without regard to case; a repeated one is renamed.
            elements.emplace(
                QString::fromUtf8(child.child("reportElement").attribute("key").value()).toLower().toStdString(),
                child);
        else if (child.name() == std::string_view("band") || child.name() == std::string_view("elementGroup") ||
                 child.name() == std::string_view("frame") ||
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

    // A fixture's body, and the body of the second of two saves: the
    // fixture opened and saved, that opened and saved again. The warnings
    // and renamed keys are those of the first opening.
    struct TSavedTwice
    {
        pugi::xml_document InputDocument;
        pugi::xml_document SavedDocument;
        // None where a document type declaration the parser refuses stands:
        // it is cut when the file opens, and the fixtures that hold one test
        // that alone.
        pugi::xml_node Input;
        pugi::xml_node Saved;
        QString Warnings;
        QStringList RenamedKeys;
    };
    std::unique_ptr<TSavedTwice> SaveTwice(const QString &fixture)
    {
        auto saved = std::make_unique<TSavedTwice>();
        Warnings.clear();
        TQVReport *opened = Open(Fixture(fixture));
        saved->Warnings = Warnings.join(QLatin1Char('\n'));
        saved->RenamedKeys = opened->RenamedKeys;
        const QString second =
            Cycle(Save(opened, fixture + QStringLiteral(".a.qvr")), fixture + QStringLiteral(".b.qvr"));
        saved->Input = ReportNode(saved->InputDocument, ReadFileBytes(Fixture(fixture)));
        saved->Saved = ReportNode(saved->SavedDocument, ReadFileBytes(second + QStringLiteral(".xml")));
        return saved;
    }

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

private:
    TShownTexts m_shown;

protected:
    // The warnings opening a file gave.
    QStringList &Warnings = m_shown.Texts;

private:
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

// The first element or attribute of the body that the shipped document
// type definition does not declare, as "element" or "element@attribute";
// empty when it declares them all.
QString UndeclaredName(const pugi::xml_node &body)
{
    std::vector<pugi::xml_node> pending = {body};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        const QString name = QString::fromUtf8(node.name());
        const TXMLElement *definition = FindElementDefinition(DTDElementList(), name);
        if (!definition)
            return name;
        for (const pugi::xml_attribute &attribute : node.attributes())
            if (definition->IndexOfAttribute(QString::fromUtf8(attribute.name())) < 0)
                return name + QLatin1Char('@') + QString::fromUtf8(attribute.name());
        for (const pugi::xml_node &child : node.children())
            if (child.type() == pugi::node_element)
                pending.push_back(child);
    }
    return QString();
}

// Report files of other designers: what every fixture holds survives a save
// and a second open, attribute by attribute, and every saved body is valid
// against the shipped document type definition, unless the fixture holds
// names of a vocabulary the definition cannot know.
TEST_F(ReportRoundTripTest, SavedBodiesKeepTheFixturesAndFollowTheSchema)
{
    const QStringList fixtures = ReportFixtures();
    QStringList foreign;
    for (const QString &fixture : fixtures) {
        SCOPED_TRACE(fixture.toStdString());
        const QString first = Cycle(Fixture(fixture), fixture + QStringLiteral(".a.qvr"));
        const QString second = Cycle(first, fixture + QStringLiteral(".b.qvr"));
        pugi::xml_document input, saved;
        const pugi::xml_node inputBody = ReportNode(input, ReadFileBytes(Fixture(fixture)));
        ExpectBodyKept(inputBody, ReportNode(saved, ReadFileBytes(second + QStringLiteral(".xml"))));

        // A dynamic area is written as the server's loop around its
        // element, which is the server's markup and not the vocabulary's.
        if (SavedBodyText(second + QStringLiteral(".xml")).contains("<qvloop"))
            continue;
        if (inputBody && !UndeclaredName(inputBody).isEmpty()) {
            foreign << fixture + QStringLiteral(": ") + UndeclaredName(inputBody);
            continue;
        }
        const QString body = second + QStringLiteral(".body.xml");
        WriteTextFile(body, SavedBodyText(second + QStringLiteral(".xml")));
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"),
                                               ProgramFolder() + QStringLiteral("/QVReport.dtd"), body});
        ASSERT_TRUE(lint.waitForFinished()) << "xmllint does not run";
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    }
    EXPECT_EQ(foreign.join(QLatin1Char('\n')).toStdString(), "foreign-component.xml: jasperReport@sectionType");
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

// The elements of a frame stand on the band at their places; the parts the
// designer keeps as written but cannot edit are named once, with how many of
// each, whenever the file opens, and the file itself is left alone.
TEST_F(ReportRoundTripTest, FrameElementsStandInPlaceAndKeptPartsAreNamedOnce)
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
    EXPECT_EQ(Warnings, QStringList{KeptPartsMessage({QStringLiteral("frame"), QStringLiteral("frame")})});

    const QString path = Fixture(QStringLiteral("kept-parts.xml"));
    const QByteArray bytes = ReadFileBytes(path);
    const QString message =
        KeptPartsMessage({QStringLiteral("sub-dataset"), QStringLiteral("frame"), QStringLiteral("crosstab"),
                          QStringLiteral("pie chart"), QStringLiteral("last-page footer")});
    EXPECT_EQ(message, QStringLiteral("kept as written, not editable here: 1 sub-dataset, 1 frame, 1 crosstab, "
                                      "1 pie chart, 1 last-page footer"));
    for (const QString &opened : {path, Cycle(path, QStringLiteral("kept.qvr"))}) {
        SCOPED_TRACE(opened.toStdString());
        Warnings.clear();
        TQVReport *report = Open(opened);
        EXPECT_EQ(Warnings, QStringList{message});
        EXPECT_TRUE(Element(report, "InPanel"));
        // The crosstab's cell and the last page's footer are no elements of
        // the designer's.
        EXPECT_FALSE(Element(report, "Cell"));
        EXPECT_FALSE(Element(report, "LastNote"));
    }
    EXPECT_EQ(ReadFileBytes(path), bytes);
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

namespace qv::test {
namespace {

// ---- What another tool renders: the values that styles give ----

// The all-sides attribute of a side's border, border colour or padding.
QString AllSides(const QString &attribute)
{
    for (const char *side : {"top", "left", "bottom", "right"})
        for (const char *rest : {"Border", "BorderColor", "Padding"})
            if (attribute == QLatin1String(side) + QLatin1String(rest))
                return QString::fromLatin1(rest).replace(0, 1, QString::fromLatin1(rest).left(1).toLower());
    return QString();
}

// What the engine assumes where neither an element nor any style sets a
// style attribute.
QString EngineDefault(std::string_view tag, const QString &attribute)
{
    static const std::map<QString, QString> defaults = {
        {QStringLiteral("isBold"), QStringLiteral("false")},
        {QStringLiteral("isItalic"), QStringLiteral("false")},
        {QStringLiteral("isUnderline"), QStringLiteral("false")},
        {QStringLiteral("isStrikeThrough"), QStringLiteral("false")},
        {QStringLiteral("isPdfEmbedded"), QStringLiteral("false")},
        {QStringLiteral("isStyledText"), QStringLiteral("false")},
        {QStringLiteral("isBlankWhenNull"), QStringLiteral("false")},
        {QStringLiteral("fontSize"), QStringLiteral("10")},
        {QStringLiteral("forecolor"), QStringLiteral("#000000")},
        {QStringLiteral("backcolor"), QStringLiteral("#FFFFFF")},
        {QStringLiteral("hAlign"), QStringLiteral("Left")},
        {QStringLiteral("vAlign"), QStringLiteral("Top")},
        {QStringLiteral("rotation"), QStringLiteral("None")},
        {QStringLiteral("lineSpacing"), QStringLiteral("Single")},
        {QStringLiteral("radius"), QStringLiteral("0")},
        {QStringLiteral("scaleImage"), QStringLiteral("RetainShape")},
        {QStringLiteral("border"), QStringLiteral("None")},
        {QStringLiteral("padding"), QStringLiteral("0")},
    };
    const bool graphic = tag == "line" || tag == "rectangle" || tag == "ellipse";
    if (attribute == QLatin1String("pen"))
        return graphic ? QStringLiteral("1Point") : QStringLiteral("None");
    if (attribute == QLatin1String("mode"))
        return graphic ? QStringLiteral("Opaque") : QStringLiteral("Transparent");
    if (attribute == QLatin1String("pdfEncoding"))
        return GetSetting(siPDFDefaultEncoding).toString();
    const QString allSides = AllSides(attribute);
    const auto found = defaults.find(allSides.isEmpty() ? attribute : allSides);
    return found == defaults.end() ? QString() : found->second;
}

// The style attribute that sets an attribute of an element's XML; empty for
// those no style sets.
QString StyleAttributeFor(const QString &attribute)
{
    if (attribute == QLatin1String("size"))
        return QStringLiteral("fontSize");
    if (attribute == QLatin1String("textAlignment"))
        return QStringLiteral("hAlign");
    if (attribute == QLatin1String("verticalAlignment"))
        return QStringLiteral("vAlign");
    const std::unique_ptr<TXMLElement> style = CreateElementInstance(QStringLiteral("style"));
    const bool held = style->IndexOfAttribute(attribute) >= 0 && attribute != QLatin1String("name") &&
                      attribute != QLatin1String("isDefault") && attribute != QLatin1String("style");
    return held ? attribute : QString();
}

// A style's own value of a style attribute; a report font calls the font
// size "size".
QString OwnStyleValue(const pugi::xml_node &style, const QString &attribute)
{
    const bool font = std::string_view(style.name()) == "reportFont" && attribute == QLatin1String("fontSize");
    return QString::fromUtf8(style.attribute(font ? "size" : attribute.toUtf8().constData()).value());
}

// The value the engine gives an attribute of the holder (the element or a
// node of it): the holder's own, for a side its all-sides value, then the
// element's style (the report's default style when it names none) and that
// style's parents, each with its all-sides value, then the engine's default.
QString EffectiveValue(const pugi::xml_node &body, const pugi::xml_node &element, const pugi::xml_node &holder,
                       const QString &attribute)
{
    const QString styleAttribute = StyleAttributeFor(attribute);
    const QString allSides = AllSides(styleAttribute);
    QString value = QString::fromUtf8(holder.attribute(attribute.toUtf8().constData()).value());
    if (value.isEmpty() && !allSides.isEmpty())
        value = QString::fromUtf8(holder.attribute(allSides.toUtf8().constData()).value());
    if (!value.isEmpty())
        return value;
    const pugi::xml_node reportElement = element.child("reportElement");
    std::string name = reportElement.attribute("style").value();
    for (const char *legacy : {element.child("textElement").child("font").attribute("reportFont").value(),
                               reportElement.attribute("reportFont").value()})
        if (name.empty())
            name = legacy;
    pugi::xml_node style = StyleNamed(body, name.c_str());
    if (!style)
        for (const char *kind : {"style", "reportFont"})
            if (!style)
                style = body.find_child_by_attribute(kind, "isDefault", "true");
    std::set<std::string> seen;
    for (; style && seen.insert(style.attribute("name").value()).second;
         style = StyleNamed(body, style.attribute("style").value())) {
        value = OwnStyleValue(style, styleAttribute);
        if (value.isEmpty() && !allSides.isEmpty())
            value = OwnStyleValue(style, allSides);
        if (!value.isEmpty())
            return value;
    }
    return EngineDefault(element.name(), styleAttribute);
}

bool SameEffectiveValue(const QString &attribute, const QString &first, const QString &second)
{
    const bool caseless = attribute.contains(QLatin1String("olor")) || attribute == QLatin1String("pdfEncoding");
    return first.compare(second, caseless ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

// Every attribute a style can set, of the element and of the nodes of it
// that hold such attributes, has the same value in another tool before and
// after a save.
void ExpectSameEffectiveValues(const pugi::xml_node &input, const pugi::xml_node &saved, const std::string &key)
{
    const pugi::xml_node inputBody = BodyOf(input), savedBody = BodyOf(saved);
    const std::unique_ptr<TXMLElement> instance = CreateElementInstance(QString::fromUtf8(input.name()));
    ASSERT_TRUE(instance) << key;
    for (const std::string path : {"", "reportElement", "graphicElement", "box", "textElement", "textElement/font"}) {
        const pugi::xml_node inputHolder = path.empty() ? input : input.first_element_by_path(path.c_str());
        const pugi::xml_node savedHolder = path.empty() ? saved : saved.first_element_by_path(path.c_str());
        const QString kind = QString::fromStdString(path.empty() ? input.name() : path.substr(path.rfind('/') + 1));
        const TXMLElement *definition = FindElementByName(kind, instance.get());
        if (!definition)
            continue;
        for (const TXMLAttribute &attribute : definition->Attributes) {
            if (StyleAttributeFor(attribute.Name()).isEmpty())
                continue;
            const QString before = EffectiveValue(inputBody, input, inputHolder, attribute.Name());
            const QString after = EffectiveValue(savedBody, saved, savedHolder, attribute.Name());
            EXPECT_TRUE(SameEffectiveValue(attribute.Name(), before, after))
                << "element " << key << " " << kind.toStdString() << "@" << attribute.Name().toStdString() << ": "
                << before.toStdString() << " became " << after.toStdString();
        }
    }
}

// What a part that the designer names when it drops it is called in the
// open-time message.
QString PartName(std::string_view node)
{
    static const std::map<std::string_view, const char *> names = {{"lastPageFooter", "last-page footer"},
                                                                   {"subDataset", "sub-dataset"}};
    if (const auto found = names.find(node); found != names.end())
        return QString::fromLatin1(found->second);
    if (node.ends_with("Chart") && node != "Chart")
        return QStringLiteral("chart plot and dataset");
    return QString::fromUtf8(node.data(), qsizetype(node.size()));
}

// Every node of the input that the saved body holds nowhere was named in the
// open-time message, or stands inside a node that was; a report font
// becomes a style, and so does a font's reference to one.
void ExpectDroppedPartsNamed(const pugi::xml_node &input, const std::set<std::string> &savedNames,
                             const QString &warnings)
{
    for (const pugi::xml_node &child : input.children()) {
        if (child.type() != pugi::node_element || savedNames.count(child.name()) ||
            std::string_view(child.name()) == "reportFont" || NamesOnlyItsReportFont(child))
            continue;
        EXPECT_TRUE(warnings.contains(PartName(child.name()) + QLatin1Char(':')))
            << child.path() << " was dropped without a word";
    }
    for (const pugi::xml_node &child : input.children())
        if (child.type() == pugi::node_element && savedNames.count(child.name()))
            ExpectDroppedPartsNamed(child, savedNames, warnings);
}

void CollectNodeNames(const pugi::xml_node &node, std::set<std::string> &names)
{
    for (const pugi::xml_node &child : node.children())
        if (child.type() == pugi::node_element) {
            names.insert(child.name());
            CollectNodeNames(child, names);
        }
}

// Every fixture, opened and saved twice: what another tool renders from a
// styled element stays the same, and what the save cannot keep was named to
// the author when the file opened.
TEST_F(ReportRoundTripTest, SavesRenderAlikeAndDropNothingWithoutAWord)
{
    const QStringList fixtures = ReportFixtures();
    for (const QString &fixture : fixtures) {
        SCOPED_TRACE(fixture.toStdString());
        const std::unique_ptr<TSavedTwice> twice = SaveTwice(fixture);
        const pugi::xml_node input = twice->Input, saved = twice->Saved;
        const QString &warnings = twice->Warnings;
        ASSERT_TRUE(saved);
        if (!input)
            continue;

        std::map<std::string, pugi::xml_node> inputElements, savedElements;
        CollectElements(input, inputElements);
        CollectElements(saved, savedElements);
        for (const auto &[key, node] : inputElements)
            if (const auto found = savedElements.find(key); found != savedElements.end())
                ExpectSameEffectiveValues(node, found->second, key);

        std::set<std::string> savedNames;
        CollectNodeNames(saved, savedNames);
        ExpectDroppedPartsNamed(input, savedNames, warnings);
    }
}

} // namespace
} // namespace qv::test

namespace qv::test {
namespace {

// A style takes what it leaves empty from its parent, a side from the
// all-sides value: the design surface shows it when the file opens and
// again after a save, and the save leaves it to the styles.
TEST_F(ReportRoundTripTest, StyleChainsReachTheSurfaceAndStayWithTheStyles)
{
    const QString fixture = Fixture(QStringLiteral("style-chains.xml"));
    const QString saved = Cycle(fixture, QStringLiteral("chains.qvr"));
    struct TShown
    {
        const char *Key;
        int Number; // element property
        const char *Value;
    };
    const TShown shown[] = {
        {"Header", 13, "14"},        {"Header", 8, "true"},     {"Header", 16, "Center"},
        {"Header", 24, "Middle"},    {"Header", 18, "Opaque"},  {"Header", 15, "#DDEEFF"},
        {"Header", 14, "#993300"},   {"Header", 29, "2Point"},  {"Header", 32, "1Point"},
        {"Header", 35, "1Point"},    {"Header", 38, "1Point"},  {"Header", 36, "#336699"},
        {"Header", 37, "4"},         {"Column1", 13, "8"},      {"Column1", 8, "true"},
        {"OwnValues", 13, "14"},     {"OwnValues", 8, "false"}, {"OwnValues", 32, "Thin"},
        {"OwnValues", 29, "2Point"}, {"OwnBorder", 32, "Thin"}, {"OwnBorder", 35, "Thin"},
        {"OwnBorder", 29, "2Point"}, {"Plain", 13, "9"},        {"Plain", 18, "Transparent"},
        {"Rule", 19, "1Point"},      {"Frame", 19, "1Point"},   {"Dot", 19, "1Point"},
        {"ThinFrame", 19, "Thin"},
    };
    for (TQVReport *report : {Open(fixture), Open(saved)}) {
        for (const TShown &value : shown) {
            const TReportComponent *element = Element(report, value.Key);
            ASSERT_TRUE(element) << value.Key;
            EXPECT_EQ(GetElementProperty(element, value.Number), QLatin1String(value.Value))
                << value.Key << " " << value.Number;
        }
    }

    pugi::xml_document document;
    const pugi::xml_node body = ReportNode(document, ReadFileBytes(saved + QStringLiteral(".xml")));
    // A style that a parent gives an encoding takes it from there.
    for (const auto &[name, encoding] :
         {std::pair{"Grand", "Identity-H"}, std::pair{"Child", ""}, std::pair{"Column", ""}, std::pair{"Parent", ""}})
        EXPECT_STREQ(body.find_child_by_attribute("style", "name", name).attribute("pdfEncoding").value(), encoding)
            << name;
    // The elements write only what the file gave them.
    std::map<std::string, pugi::xml_node> elements;
    CollectElements(body, elements);
    const std::pair<const char *, std::set<std::string>> own[] = {{"header", {}},
                                                                  {"column1", {}},
                                                                  {"ownvalues", {"leftBorder", "size", "isBold"}},
                                                                  {"ownborder", {"border", "topBorder"}},
                                                                  {"plain", {}},
                                                                  {"rule", {}},
                                                                  {"frame", {}},
                                                                  {"dot", {}},
                                                                  {"thinframe", {"pen"}}};
    for (const auto &[key, attributes] : own) {
        std::set<std::string> written;
        for (const char *path : {"box", "textElement", "textElement/font", "graphicElement"})
            for (const pugi::xml_attribute &attribute : elements[key].first_element_by_path(path).attributes())
                written.insert(attribute.name());
        for (const char *name : {"mode", "forecolor", "backcolor"})
            if (elements[key].child("reportElement").attribute(name))
                written.insert(name);
        EXPECT_EQ(written, attributes) << key;
    }
}

// Children that may repeat keep every occurrence, in their order, and the
// band shown when there is no data, named once as kept as written, keeps
// its elements in theirs, its frame included.
TEST_F(ReportRoundTripTest, RepeatedChildrenKeepEveryOccurrenceInOrder)
{
    const auto names = [](const pugi::xml_node &node) {
        QStringList list;
        for (const pugi::xml_node &child : node.children())
            if (child.type() == pugi::node_element)
                list << QString::fromUtf8(child.name()) + QLatin1Char('=') +
                            QString::fromUtf8(child.first_attribute().value());
        return list;
    };
    const struct
    {
        const char *Fixture;
        const char *Path; // the node whose children are compared
        QStringList Expected;
    } cases[] = {
        {"report-properties.xml",
         "",
         {QStringLiteral("property=net.sf.jasperreports.export.xls.detect.cell.type"),
          QStringLiteral("property=net.sf.jasperreports.export.pdf.tagged"), QStringLiteral("property=ireport.zoom"),
          QStringLiteral("import=java.text.NumberFormat"), QStringLiteral("import=java.util.Locale"),
          QStringLiteral("template="), QStringLiteral("parameter=Region"), QStringLiteral("field=Amount"),
          QStringLiteral("detail="), QStringLiteral("noData=")}},
        {"report-properties.xml",
         "noData/band",
         {QStringLiteral("staticText="), QStringLiteral("line="), QStringLiteral("staticText="),
          QStringLiteral("frame=")}},
        {"report-properties.xml",
         "detail/band/textField/reportElement",
         {QStringLiteral("property=net.sf.jasperreports.export.xls.pattern"),
          QStringLiteral("property=net.sf.jasperreports.export.html.id"), QStringLiteral("printWhenExpression=")}},
        {"hyperlinks.xml",
         "detail/band/textField",
         {QStringLiteral("reportElement=Drill"), QStringLiteral("textElement="), QStringLiteral("textFieldExpression="),
          QStringLiteral("hyperlinkTooltipExpression="), QStringLiteral("hyperlinkParameter=_report"),
          QStringLiteral("hyperlinkParameter=Customer"), QStringLiteral("hyperlinkParameter=Year")}},
        {"subreport-returns.xml",
         "detail/band/subreport",
         {QStringLiteral("reportElement=Orders"), QStringLiteral("subreportParameter=Region"),
          QStringLiteral("subreportParameter=Year"), QStringLiteral("connectionExpression="),
          QStringLiteral("returnValue=REPORT_COUNT"), QStringLiteral("returnValue=Total"),
          QStringLiteral("returnValue=Latest"), QStringLiteral("subreportExpression=dori.jasper.engine.JasperReport")}},
        {"conditional-styles.xml",
         "style",
         {QStringLiteral("pen=1.0"), QStringLiteral("box=2"), QStringLiteral("conditionalStyle="),
          QStringLiteral("conditionalStyle=")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Fixture) + " " + c.Path);
        Warnings.clear();
        const QString saved = Cycle(Fixture(QString::fromLatin1(c.Fixture)), QStringLiteral("repeated.qvr"));
        pugi::xml_document document;
        const pugi::xml_node body = ReportNode(document, ReadFileBytes(saved + QStringLiteral(".xml")));
        EXPECT_EQ(names(*c.Path ? body.first_element_by_path(c.Path) : body), c.Expected);
        EXPECT_EQ(Warnings, QString::fromLatin1(c.Fixture) == QLatin1String("report-properties.xml")
                                ? QStringList{KeptPartsMessage({QStringLiteral("no-data band")})}
                                : QStringList());
    }
}

// Internal entities are expanded where the file refers to them; a file an
// external entity names is never read, the author is told of the entity
// and of the style references it leaves undefined, and a save refers to
// neither.
TEST_F(ReportRoundTripTest, EntitiesAreExpandedOrNamedAndNeverLeftDangling)
{
    TQVReport *internal = Open(Fixture(QStringLiteral("internal-entity.xml")));
    EXPECT_TRUE(Warnings.isEmpty());
    EXPECT_EQ(OwnAttributeValue(internal->Element(), QStringLiteral("name")), QStringLiteral("Acme & Sons Sales"));
    const TReportComponent *title = Element(internal, "Title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->GetStyleName(), QStringLiteral("Heading"));
    EXPECT_EQ(title->Caption(), QStringLiteral("Acme & Sons sales report"));
    EXPECT_EQ(GetElementProperty(title, 13), QStringLiteral("16"));
    const TReportComponent *greeting = Element(internal, "Greeting");
    ASSERT_TRUE(greeting);
    EXPECT_EQ(FindElementByName(QStringLiteral("hyperlinkTooltipExpression"), greeting->Element())->Text,
              QStringLiteral("\"say \"hello\" <now>\""));
    EXPECT_EQ(FindElementByName(QStringLiteral("textFieldExpression"), greeting->Element())->Text,
              QStringLiteral("\"&company; stays as written here\""));

    // The file the entity names stands beside the report, and is not read.
    const QString external = Folder + QStringLiteral("/external-entity.xml");
    WriteTextFile(external, ReadFileBytes(Fixture(QStringLiteral("external-entity.xml"))));
    WriteTextFile(Folder + QStringLiteral("/external-styles.xml"), "<style name=\"Corporate\" fontSize=\"20\"/>");
    Warnings.clear();
    TQVReport *report = Open(external);
    ASSERT_EQ(Warnings.size(), 1);
    EXPECT_EQ(Warnings.first(), UnkeptPartsMessage({QStringLiteral("external entity \"styles\""),
                                                    QStringLiteral("external entity \"notice\""),
                                                    UndefinedStyleReference(), UndefinedStyleReference()}));
    EXPECT_FALSE(FindReportStyle(report, QStringLiteral("Corporate")));
    const TReportComponent *shared = Element(report, "Shared");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->GetStyleName(), QString());
    EXPECT_EQ(GetElementProperty(shared, 13), QStringLiteral("11"));
    EXPECT_EQ(OwnAttributeValue(FindReportStyle(report, QStringLiteral("Local")), QStringLiteral("style")), QString());
    EXPECT_EQ(Element(report, "Mine")->Caption(), QStringLiteral("Notice: &notice;"));

    const QString saved = Save(report, QStringLiteral("external.qvr"));
    const QByteArray body = SavedBodyText(saved + QStringLiteral(".xml"));
    EXPECT_FALSE(body.contains("style=\"Corporate\""));
    EXPECT_FALSE(body.contains("<!DOCTYPE"));
    EXPECT_TRUE(body.contains("<![CDATA[Notice: &notice;]]>"));
    Warnings.clear();
    Open(saved);
    EXPECT_TRUE(Warnings.isEmpty());
}

// A report made in a fresh program and read into a fresh report gives its
// elements the names they were saved under: the name an element is given as
// it is made, the same as its key, never counts as another element's key.
TEST_F(ReportRoundTripTest, KeysLikeTheNamesOfNewElementsStand)
{
    const QString path = Folder + QStringLiteral("/new-names.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<jasperReport name=\"NewNames\"><detail><band height=\"50\">"
               "<staticText><reportElement key=\"TReportStaticText0\" x=\"0\" y=\"0\" width=\"90\" height=\"20\"/>"
               "<text><![CDATA[first]]></text></staticText>"
               "<staticText><reportElement key=\"TReportStaticText1\" x=\"0\" y=\"20\" width=\"90\" height=\"20\"/>"
               "<text><![CDATA[second]]></text></staticText>"
               "</band></detail></jasperReport>");
    file.close();
    TQVReport *report = Open(path);
    EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(report->RenamedKeys.isEmpty());
    const std::vector<TReportComponent *> elements = report->GetStandardBand(sbDetail)->Elements();
    ASSERT_EQ(elements.size(), size_t(2));
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i]->Name(), QStringLiteral("TReportStaticText%1").arg(i));
        EXPECT_EQ(XmlValue(elements[i], "key"), elements[i]->Name());
    }
}

// A key that stands on more than one element is renamed to the first free
// name, whether or not it could be an element's name, and the author is
// told once which keys were renamed; a save keeps the new keys.
TEST_F(ReportRoundTripTest, RepeatedKeysAreRenamedAndNamedOnce)
{
    const QString fixture = Fixture(QStringLiteral("duplicate-keys.xml"));
    const QStringList keys = {QStringLiteral("Total"),       QStringLiteral("Total_2"),
                              QStringLiteral("total_3"),     QStringLiteral("Total_1"),
                              QStringLiteral("grand total"), QStringLiteral("grand total_1")};
    TQVReport *report = Open(fixture);
    ASSERT_EQ(Warnings.size(), 1);
    EXPECT_EQ(Warnings.first(),
              RenamedKeysMessage({QStringLiteral("Total \u2192 Total_2"), QStringLiteral("total \u2192 total_3"),
                                  QStringLiteral("grand total \u2192 grand total_1")}));
    const auto check = [&keys](TQVReport *opened) {
        const std::vector<TReportComponent *> elements = opened->GetStandardBand(sbDetail)->Elements();
        ASSERT_EQ(elements.size(), size_t(keys.size()));
        for (size_t i = 0; i < elements.size(); ++i) {
            EXPECT_EQ(XmlValue(elements[i], "key"), keys[qsizetype(i)]);
            // A key that can be an element's name is its name.
            if (!keys[qsizetype(i)].contains(QLatin1Char(' '))) {
                EXPECT_EQ(elements[i]->Name(), keys[qsizetype(i)]);
            }
        }
    };
    check(report);
    Warnings.clear();
    check(Open(Save(report, QStringLiteral("keys.qvr"))));
    EXPECT_TRUE(Warnings.isEmpty());
}

} // namespace
} // namespace qv::test

namespace qv::test {
namespace {

// ---- The census of a body: nothing another tool wrote is lost ----

// The vocabulary's default of an attribute of an element; empty for an
// attribute or element it does not declare, or declares without default.
QString VocabularyDefault(const std::string &element, const std::string &attribute)
{
    const TXMLElement *definition = FindElementDefinition(DTDElementList(), QString::fromStdString(element));
    const TXMLAttribute *declared = definition ? OwnAttribute(definition, QString::fromStdString(attribute)) : nullptr;
    return declared ? declared->DefaultValue() : QString();
}

// Each element of the body by name, and each attribute whose value is not
// the vocabulary's default by element, name and value ("staticText",
// "reportElement@key=Title"), with how often each stands. The input of a
// save is counted as the designer reads it: a report font is a style (its
// size the style's font size), a font's reference to a report font is its
// element's style, and a reference to a style the body does not define
// (one an entity that is not read would have brought) is none.
std::map<std::string, int> Census(const pugi::xml_node &body, bool input)
{
    std::map<std::string, int> census;
    std::vector<pugi::xml_node> pending = {body};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        std::string name = node.name();
        const bool reportFont = input && name == "reportFont";
        if (reportFont)
            name = "style";
        if (!(input && NamesOnlyItsReportFont(node)))
            ++census[name];
        for (const pugi::xml_attribute &attribute : node.attributes()) {
            std::string attributeName = attribute.name();
            std::string value = attribute.value();
            if (reportFont && attributeName == "size")
                attributeName = "fontSize";
            if (input && name == "font" && attributeName == "reportFont")
                continue;
            if (input && name == "reportElement" && attributeName == "style")
                if (const char *font = node.parent().child("textElement").child("font").attribute("reportFont").value();
                    *font)
                    value = font;
            if (input && (name == "reportElement" || name == "style") && attributeName == "style" &&
                !StyleNamed(BodyOf(node), value.c_str()))
                continue;
            if (QString::fromStdString(value) != VocabularyDefault(name, attributeName))
                ++census[name + "@" + attributeName + "=" + value];
        }
        if (input && name == "reportElement" && !node.attribute("style"))
            if (const char *font = node.parent().child("textElement").child("font").attribute("reportFont").value();
                *font && StyleNamed(BodyOf(node), font))
                ++census["reportElement@style=" + std::string(font)];
        for (const pugi::xml_node &child : node.children())
            if (child.type() == pugi::node_element)
                pending.push_back(child);
    }
    return census;
}

// Open a fixture and save it, open that and save it again: every element and
// every attribute that is not the vocabulary's default in the fixture stands
// in the second save, with the same value (keys the file held more than once
// take the names they were renamed to, as the author is told).
TEST_F(ReportRoundTripTest, EveryElementAndAttributeOfEveryFixtureIsKept)
{
    const QStringList fixtures = ReportFixtures();
    for (const QString &fixture : fixtures) {
        SCOPED_TRACE(fixture.toStdString());
        const std::unique_ptr<TSavedTwice> twice = SaveTwice(fixture);
        ASSERT_TRUE(twice->Saved);
        if (!twice->Input)
            continue;
        std::map<std::string, int> before = Census(twice->Input, true);
        const std::map<std::string, int> after = Census(twice->Saved, false);
        for (const QString &rename : twice->RenamedKeys) {
            const QStringList keys = rename.split(QStringLiteral(" \u2192 "));
            --before["reportElement@key=" + keys.first().toStdString()];
            ++before["reportElement@key=" + keys.last().toStdString()];
        }
        for (const auto &[entry, count] : before) {
            const auto found = after.find(entry);
            EXPECT_GE(found == after.end() ? 0 : found->second, count) << entry;
        }
    }
}

} // namespace
} // namespace qv::test
