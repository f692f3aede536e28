// Every wizard file the program ships: it reads, its pages build without a
// message, every event it names has its section, and every script section
// compiles.

#include "FormSeriesEditor.h"
#include "FormWizardTemplate.h"
#include "QvTestMain.h"
#include "ReportTestSupport.h"
#include "u_DTDParser.h"
#include "u_FileUtils.h"
#include "u_GraphSeries.h"
#include "u_IniFiles.h"
#include "u_QVReport.h"
#include "u_ReportStyles.h"
#include "u_ReportWriter.h"
#include "u_SharedRegistry.h"
#include "u_WizardChartFunctions.h"
#include "u_WizardChoices.h"
#include "u_WizardDefinition.h"
#include "u_WizardFiles.h"
#include "u_WizardGenerator.h"
#include "u_WizardLabelFunctions.h"
#include "u_WizardMarkup.h"
#include "u_XmlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJSEngine>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>

using namespace qv;

namespace {

// The names of the file's sections in their order.
QStringList SectionNames(const QString &fileName)
{
    QFile file(fileName);
    // An unreadable file gives no sections, so any event name looked up in the list then fails its
    // check.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The greedy group runs to the last closing bracket, so a name may itself contain brackets.
    static const QRegularExpression header(QStringLiteral("^\\[(.+)\\]\\s*$"));
    QStringList names;
    // Splitting at line feeds leaves a carriage return on lines of Windows files; trimming removes
    // it before the match.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch match = header.match(line.trimmed()); match.hasMatch())
            names << match.captured(1);
    return names;
}

// The comparison is case-sensitive, so the keys of the header section are put in upper case before
// they get here.
bool IsEventAttribute(const QString &name)
{
    return name.startsWith(QLatin1String("ON")) || name == QLatin1String("ATTRIBRESET");
}

// The parameter is the full path of one wizard file. The schema is loaded before each file's test
// and the element registry cleared after it, so one file's test does not start with what another
// left.
class ShippedWizards : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override { test::LoadShippedSchema(); }
    void TearDown() override { ClearElementRegistry(DTDElementList()); }
};

} // namespace

// Event names are gathered from two places, the header section's lines and the tags of the built
// pages. They are then checked against the section list, and the sections that are neither header,
// page list, dialog nor page are compiled as scripts.
TEST_P(ShippedWizards, ReadBuildAndNameOnlySectionsThatCompile)
{
    const QString fileName = GetParam();
    TWizardHeader header;
    // Stops the test here, as the header's section names are needed below to tell scripts from
    // other sections.
    ASSERT_TRUE(ReadWizardHeader(fileName, header));

    // The sections events name, and the page sections.
    QStringList named;
    QStringList pages;
    for (const QString &line : ReadWizardSection(fileName, WizardHeaderSection)) {
        // For a line without "=" this is -1 and left() returns the whole line, which the test for
        // a position above 0 then rejects. The same test skips lines that have nothing before the
        // sign.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals).trimmed().toUpper();
        if (equals > 0 && IsEventAttribute(key))
            named << CleanWizardValue(line.mid(equals + 1), QString());
    }

    QStringList shown;
    int windows = 0;
    {
        // Answers the modal requests in place of a user. Any dialog that is not the wizard counts
        // as a message: its text is kept for the check below and it is confirmed. The block around
        // the responder limits it to this one run.
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto *wizard = qobject_cast<TfrmWizardTemplate *>(request.Dialog);
            if (!wizard) {
                shown << request.Text;
                return mrOk;
            }
            ++windows;
            // A page's object name is the name of its section, which is how the page sections are
            // left out of the script check.
            for (int i = 0; i < wizard->nbWizard->count(); ++i)
                pages << wizard->nbWizard->widget(i)->objectName();
            for (const QString &tag : wizard->TagTexts)
                for (const QString &attribute : ParseWizardTag(tag).Attributes) {
                    const qsizetype equals = attribute.indexOf(QLatin1Char('='));
                    if (equals > 0 && IsEventAttribute(attribute.left(equals)))
                        named << attribute.mid(equals + 1);
                }
            // The pages have been read by now, so the wizard is cancelled instead of being carried
            // through.
            return mrCancel;
        });
        RunWizard(fileName);
    }
    // Without this check a wizard that did not open would pass, having added no event names and no
    // messages.
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();

    const QStringList sections = SectionNames(fileName);
    // Names are matched without regard to case. Each missing section is a failure of its own, so
    // one run reports all of them.
    for (const QString &section : std::as_const(named))
        EXPECT_TRUE(sections.contains(section, Qt::CaseInsensitive)) << section.toStdString();

    // Every other section is a script.
    QJSEngine engine;
    for (const QString &section : sections) {
        // A section that is not excluded here is treated as script code, so a new kind of data
        // section in the wizard files needs a condition of its own.
        if (section.compare(WizardHeaderSection, Qt::CaseInsensitive) == 0 ||
            section.compare(header.PageListSection, Qt::CaseInsensitive) == 0 ||
            section.compare(header.DialogSection, Qt::CaseInsensitive) == 0 ||
            pages.contains(section, Qt::CaseInsensitive))
            continue;
        const TWizardScript script = FindScriptSection({fileName}, section, 0);
        // Evaluating a function expression parses the script without running its body. The line
        // break after the source keeps a closing line comment from swallowing the brace. The
        // section's name is passed as the file name, so it can appear in error details, where
        // lines count one higher because of the wrapper.
        const QJSValue compiled = engine.evaluate(QStringLiteral("(function () {\n%1\n})").arg(script.Source), section);
        EXPECT_FALSE(compiled.isError()) << section.toStdString() << ": " << compiled.toString().toStdString();
    }
}

// Makes one test for each wizard file found in the source tree, so a new file is covered without a
// change here.
INSTANTIATE_TEST_SUITE_P(Files, ShippedWizards, ::testing::ValuesIn([] {
                             QStringList files;
                             const QDir folder(QStringLiteral(QV_SOURCE_DIR "/data/Wizards"));
                             for (const QString &name : folder.entryList({QStringLiteral("*.crw")}, QDir::Files))
                                 files << folder.filePath(name);
                             return files;
                         }()),
                         [](const ::testing::TestParamInfo<QString> &info) {
                             // The test framework accepts only letters, digits and underscores in
                             // such a name and wants each to be unique: BasicReport.crw becomes
                             // BasicReport.
                             return QFileInfo(info.param).baseName().toStdString();
                         });

// The layouts, styles and themes the program ships, with their pictures and
// style sheets, and the reports every style and layout make.

namespace {

// Root is a handle into Document and is valid only as long as that lives. The document cannot be
// copied, so the choices are held by pointer, which also keeps them in place when the list grows.
struct TShippedChoice
{
    QString File;
    pugi::xml_document Document;
    pugi::xml_node Root;
    // The preview as the choice list resolves it; empty without one.
    QString Picture;
};

// Every file of the kind in the source tree, read.
std::vector<std::unique_ptr<TShippedChoice>> ShippedChoices(TChoiceKind kind)
{
    std::vector<std::unique_ptr<TShippedChoice>> choices;
    // Only the last part of the choice folder's path is used, so the files come from the source
    // tree wherever the program itself would look.
    const QDir folder(QStringLiteral(QV_SOURCE_DIR "/data/Wizards/") + QFileInfo(ChoiceFolder(kind)).fileName());
    for (const QString &name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        auto choice = std::make_unique<TShippedChoice>();
        choice->File = folder.filePath(name);
        const QByteArray bytes = ReadFileBytes(choice->File);
        // A file that does not parse is kept with a null root. Reading a null node yields empty
        // names and attributes, so the file fails the later check of its root's name instead of
        // dropping out unnoticed.
        if (choice->Document.load_buffer(bytes.constData(), size_t(bytes.size())))
            choice->Root = choice->Document.document_element();
        const QString picture = NodeAttribute(choice->Root, "displayImage");
        if (!picture.isEmpty())
            choice->Picture = ResolveWizardPath(choice->File, picture);
        choices.push_back(std::move(choice));
    }
    return choices;
}

// The preview shown for the choice when the two others are picked: beside
// the picture, in its folder, under the others' picture names.
QString KeyedPicture(const TShippedChoice &choice, const TShippedChoice &first, const TShippedChoice &second)
{
    // With the pictures P/a.png for the choice and b.png and c.png for the others, the result is
    // P/a/b/c.png. Folder and suffix come from the choice's own picture; the others give only
    // their base names.
    const QFileInfo picture(choice.Picture);
    return QStringLiteral("%1/%2/%3/%4.%5")
        .arg(picture.absolutePath(), picture.completeBaseName(), QFileInfo(first.Picture).completeBaseName(),
             QFileInfo(second.Picture).completeBaseName(), picture.suffix());
}

} // namespace

// The new-report gallery lists the report and label wizards only, each with
// a picture that loads and fits the gallery's frame.
TEST(ShippedGallery, ListsTheReportAndLabelWizardsWithTheirPictures)
{
    const QDir folder(QStringLiteral(QV_SOURCE_DIR "/data/Wizards"));
    QStringList listed;
    // The sorting makes the order of the list fixed, which the comparison at the end relies on.
    for (const QString &name : folder.entryList({QStringLiteral("*.crw")}, QDir::Files, QDir::Name)) {
        const TWizardMetaData wizard(folder.filePath(name));
        if (!wizard.Visible)
            continue;
        listed << name;
        const QImage picture(folder.filePath(wizard.Image));
        // Needed beside the size limits, since a picture that failed to load has width and height
        // 0 and would meet them.
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_LE(picture.width(), 145) << name.toStdString();
        EXPECT_LE(picture.height(), 97) << name.toStdString();
        EXPECT_FALSE(wizard.Description.isEmpty()) << name.toStdString();
    }
    // The whole list is compared, so a wizard that becomes visible must be added here as well.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("BasicReport.crw"), QStringLiteral("LabelReport.crw")}));
}

TEST(ShippedLooks, EachFileHasItsRootAndItsPictures)
{
    // Indexed directly by the kind, which requires the three kinds to have the values 0 to 2. The
    // lists are kept because the second loop combines all three.
    std::vector<std::unique_ptr<TShippedChoice>> kinds[3];
    for (const TChoiceKind kind : {ckLayout, ckStyle, ckTheme}) {
        kinds[kind] = ShippedChoices(kind);
        EXPECT_FALSE(kinds[kind].empty()) << ChoiceRootName(kind).toStdString();
        for (const auto &choice : kinds[kind]) {
            SCOPED_TRACE(choice->File.toStdString());
            EXPECT_EQ(NodeName(choice->Root), ChoiceRootName(kind));
            EXPECT_FALSE(NodeAttribute(choice->Root, "displayName").isEmpty());
            EXPECT_TRUE(QFileInfo(choice->Picture).isFile()) << choice->Picture.toStdString();
        }
    }
    // Each choice has a preview for every pick of the two other lists,
    // those taken in the order layout, style, theme.
    for (const TChoiceKind kind : {ckLayout, ckStyle, ckTheme}) {
        // Layouts are paired with styles and themes, styles with layouts and themes, and themes
        // with layouts and styles. With 2 layouts, 3 styles and 4 themes, each combination needs
        // one preview per kind, 24 times 3 or 72 pictures, so one added choice calls for many new
        // files.
        const auto &firsts = kinds[kind == ckLayout ? ckStyle : ckLayout];
        const auto &seconds = kinds[kind == ckTheme ? ckStyle : ckTheme];
        for (const auto &choice : kinds[kind])
            for (const auto &first : firsts)
                for (const auto &second : seconds) {
                    const QString keyed = KeyedPicture(*choice, *first, *second);
                    EXPECT_TRUE(QFileInfo(keyed).isFile()) << keyed.toStdString();
                }
    }
}

TEST(ShippedLooks, EachListTheWizardShowsHasOneDefault)
{
    // The layouts form two separate lists, each with a default of its own, so they appear as two
    // rows of the same kind.
    struct TList
    {
        const char *Name;
        TChoiceKind Kind;
        // For layouts: the group layouts, or the others.
        bool GroupLayouts;
    };
    for (const TList &list : {TList{"group layouts", ckLayout, true}, TList{"other layouts", ckLayout, false},
                              TList{"styles", ckStyle, false}, TList{"themes", ckTheme, false}}) {
        int shown = 0;
        QStringList defaults;
        for (const auto &choice : ShippedChoices(list.Kind)) {
            // The attribute itself is kept instead of its text, because what decides the list is
            // whether it is present.
            const pugi::xml_attribute group = choice->Root.attribute("isGroupLayout");
            // A layout flagged anything but "true" is in neither list.
            if (list.Kind == ckLayout) {
                EXPECT_TRUE(!group || QLatin1String(group.value()) == QLatin1String("true"))
                    << choice->File.toStdString();
            }
            // Presence alone sorts a layout here: without the attribute it belongs to the other
            // layouts, with it to the group layouts. Styles and themes pass straight through.
            if (list.Kind == ckLayout && bool(group) != list.GroupLayouts)
                continue;
            ++shown;
            if (NodeAttribute(choice->Root, "isDefault") == QLatin1String("true"))
                defaults << QFileInfo(choice->File).fileName();
        }
        EXPECT_GT(shown, 0) << list.Name;
        // No default fails just as two do, and the message names the files that claim to be it.
        EXPECT_EQ(defaults.size(), 1) << list.Name << ": " << defaults.join(QLatin1Char(',')).toStdString();
    }
}

TEST(ShippedLooks, EachThemesSheetImportsEveryRule)
{
    test::LoadShippedSchema();
    for (const auto &theme : ShippedChoices(ckTheme)) {
        SCOPED_TRACE(theme->File.toStdString());
        // The theme names its sheet relative to its own folder.
        const QString sheet =
            QFileInfo(theme->File).absolutePath() + QLatin1Char('/') + NodeAttribute(theme->Root, "css");
        const QString text = QString::fromUtf8(ReadFileBytes(sheet));
        // An unreadable sheet would have no rules, and the count below would then agree at 0.
        ASSERT_FALSE(text.isEmpty()) << sheet.toStdString();
        QStringList messages;
        // A new report for each theme, so the styles counted come from this sheet alone.
        TQVReport report(nullptr);
        {
            // Any message the import raises is confirmed, so the run does not wait for a user, and
            // its text is kept to fail the test.
            const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
                messages << request.Text;
                return mrOk;
            });
            ImportReportStyles(sheet, false, &report);
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        // One style per rule, each with its colour.
        EXPECT_EQ(report.ReportElementCount(rkStyle), int(text.count(QLatin1Char('{'))));
        for (int i = 0; i < report.ReportElementCount(rkStyle); ++i) {
            const TXMLElement *style = report.GetReportElement(rkStyle, i);
            EXPECT_TRUE(OwnAttributeValue(style, QStringLiteral("forecolor")).startsWith(QLatin1Char('#')))
                << OwnAttributeValue(style, QStringLiteral("name")).toStdString();
        }
    }
    // Comes after the loop, when the reports that used the schema's elements are gone.
    ClearElementRegistry(DTDElementList());
}

namespace {

// Lets the wizard's generator run without a report window. The hook set here hands the generator a
// bare report and remembers it in Made, where the test picks it up after the call.
class ShippedLooksReports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::LoadShippedSchema();
        Owner = std::make_unique<TComponent>(nullptr);
        SharedRegistry().OnCreateReportWindow = [this](TXMLDocument *, const QString &, QWidget *) {
            Made = new TQVReport(Owner.get());
            return Made;
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is removed before anything it uses goes away. The
        // owner goes next, and the schema's elements are cleared last.
        SharedRegistry().OnCreateReportWindow = nullptr;
        Owner.reset();
        ClearElementRegistry(DTDElementList());
    }

    // Builds a query field as the wizard would get it, with its name and its Java class. The
    // fixture keeps the element, and the pointer returned is valid until the fixture is destroyed.
    const TXMLElement *Field(const char *name, const char *className)
    {
        auto field = std::make_unique<TXMLElement>(QStringLiteral("field"));
        for (const auto &[attribute, value] : {std::pair{"name", name}, std::pair{"class", className}})
            field->Attributes.emplace_back(QLatin1String(attribute), QLatin1String(value));
        Fields.push_back(std::move(field));
        return Fields.back().get();
    }

    std::unique_ptr<TComponent> Owner;
    // Holds the elements by pointer, so adding a field does not move those whose addresses were
    // handed out earlier.
    std::vector<std::unique_ptr<TXMLElement>> Fields;
    TQVReport *Made = nullptr;
};

// The problems of one generated report's body: elements outside the page's
// (or, in the column bands, the column's) width or their band's height,
// texts that overlap in a band, styles that no report style defines, tokens
// left over and shown fields that no expression names.
QStringList BodyProblems(const QString &body, const QStringList &shown)
{
    QStringList problems;
    pugi::xml_document document;
    const QByteArray bytes = body.toUtf8();
    // Nothing can be measured in a body that does not parse, so this is then the only problem
    // reported.
    if (!document.load_buffer(bytes.constData(), size_t(bytes.size())))
        return {QStringLiteral("the body is not well-formed")};
    const pugi::xml_node report = document.child("jasperReport");
    // A missing attribute reads as 0.
    auto number = [](const pugi::xml_node &node, const char *name) { return node.attribute(name).as_int(); };
    // The usable width: a page of 595 with margins of 20 on both sides leaves 555.
    const int pageWidth = number(report, "pageWidth") - number(report, "leftMargin") - number(report, "rightMargin");
    const int columnWidth = number(report, "columnWidth");
    QStringList styles;
    for (const pugi::xml_node &style : report.children("style"))
        styles << NodeAttribute(style, "name");
    // Bands of these owners span the page between its margins. Other bands, such as details and
    // group headers, are measured against one column.
    static const QStringList pageBands = {QStringLiteral("title"), QStringLiteral("pageHeader"),
                                          QStringLiteral("pageFooter"), QStringLiteral("summary"),
                                          QStringLiteral("background")};
    // Searches at any depth, since the bands of a group lie deeper in the tree than those of the
    // page.
    for (const pugi::xpath_node &found : report.select_nodes("//band")) {
        const pugi::xml_node band = found.node();
        const QString owner = NodeName(band.parent());
        const int width = pageBands.contains(owner) ? pageWidth : columnWidth;
        std::vector<QRect> texts;
        for (const pugi::xml_node &element : band.children()) {
            const pugi::xml_node box = element.child("reportElement");
            const QRect place(number(box, "x"), number(box, "y"), number(box, "width"), number(box, "height"));
            const QString what = QStringLiteral("%1 %2 in %3").arg(NodeName(element)).arg(place.x()).arg(owner);
            // The sum is used because QRect's right() is one less than x plus width. A box at 0
            // with width 555 exactly fills a width of 555 and is accepted. The height check works
            // the same way.
            if (place.left() < 0 || place.x() + place.width() > width)
                problems << what + QStringLiteral(" lies outside the width %1").arg(width);
            if (place.top() < 0 || place.y() + place.height() > number(band, "height"))
                problems << what + QStringLiteral(" lies outside the band's height");
            // An element without a style name is accepted; a name that is given must be defined in
            // the same body.
            if (const QString style = NodeAttribute(box, "style"); !style.isEmpty() && !styles.contains(style))
                problems << what + QStringLiteral(" names the style %1").arg(style);
            // Only texts are compared with each other, so lines, frames and pictures may lie
            // behind them.
            if (NodeName(element) != QLatin1String("staticText") && NodeName(element) != QLatin1String("textField"))
                continue;
            // Boxes that merely touch do not intersect: one at x 0 with width 100 and a neighbour
            // at x 100 are accepted.
            for (const QRect &other : texts)
                if (other.intersects(place))
                    problems << what + QStringLiteral(" overlaps another text");
            texts.push_back(place);
        }
    }
    if (body.contains(QLatin1String("REPLACETOKEN")))
        problems << QStringLiteral("a token is left");
    // A shown field counts as used when its name follows "query." somewhere in the body.
    for (const QString &field : shown)
        if (!body.contains(QStringLiteral("query.") + field))
            problems << QStringLiteral("no expression names %1").arg(field);
    return problems;
}

} // namespace

TEST_F(ShippedLooksReports, EveryStyleAndLayoutMakeAReportThatFitsItsPage)
{
    const QStringList groups = {QStringLiteral("Region"), QStringLiteral("City")};
    const QStringList others = {QStringLiteral("Amount"), QStringLiteral("Qty"), QStringLiteral("Ordered"),
                                QStringLiteral("Photo")};
    // The group fields followed by the others, in the same order as the two lists above. The
    // classes cover text, a decimal, an integer, a date and a binary stream, which the layouts may
    // treat differently.
    const std::vector<const TXMLElement *> shown = {
        Field("Region", "java.lang.String"),     Field("City", "java.lang.String"),
        Field("Amount", "java.math.BigDecimal"), Field("Qty", "java.lang.Integer"),
        Field("Ordered", "java.util.Date"),      Field("Photo", "java.io.InputStream")};
    // A page of one column with every text, and a landscape page of two
    // columns with the title on its own page and no page texts.
    struct TPage
    {
        bool Portrait;
        const char *Size;
        int Columns;
        bool TitleOnOwnPage;
        const char *Header, *Footer;
    };
    // The second page has an empty header and footer. The later search for them then holds
    // trivially, since a string contains the empty one, so it is the first page that tests these
    // texts.
    const TPage pages[] = {{true, "A4", 1, false, "Quarterly sales", "Company confidential"},
                           {false, "Letter", 2, true, "", ""}};
    // Loaded once ahead of the loops, as the themes are picked by index. The size is the divisor
    // of that index, so an empty list must stop the test.
    const auto themes = ShippedChoices(ckTheme);
    ASSERT_FALSE(themes.empty());
    int made = 0;
    for (const auto &layout : ShippedChoices(ckLayout))
        for (const auto &style : ShippedChoices(ckStyle))
            for (const TPage &page : pages) {
                // Only a group layout gets group fields. For the others, Region and City move to
                // the ungrouped fields, so the same six fields are shown in either case.
                const bool grouped = NodeAttribute(layout->Root, "isGroupLayout") == QLatin1String("true");
                TWizardAnswers answers;
                answers.ShownFields = shown;
                answers.GroupFields = grouped ? groups : QStringList();
                answers.UngroupedFields = grouped ? others : groups + others;
                answers.LayoutFile = layout->File;
                answers.StyleFile = style->File;
                // Each theme in turn: its styles are the ones the templates name.
                answers.ThemeFile = themes[size_t(made) % themes.size()]->File;
                // These answers stand for what a user would enter on the wizard's pages.
                answers.Portrait = page.Portrait;
                answers.PageSize = QLatin1String(page.Size);
                answers.ColumnCount = page.Columns;
                answers.TitleOnOwnPage = page.TitleOnOwnPage;
                answers.Title = QStringLiteral("Sales");
                answers.PageHeader = QLatin1String(page.Header);
                answers.PageFooter = QLatin1String(page.Footer);
                const std::string trace =
                    QStringLiteral("%1 with %2 and %3, %4")
                        .arg(QFileInfo(layout->File).fileName(), QFileInfo(style->File).fileName(),
                             QFileInfo(answers.ThemeFile).fileName(), QLatin1String(page.Size))
                        .toStdString();
                // Names the layout, style, theme and page size in any failure below, which is
                // otherwise hard to place among so many combinations.
                SCOPED_TRACE(trace);
                // Cleared so that a run that makes no report fails the next check instead of
                // reading the report deleted in the round before.
                Made = nullptr;
                GenerateWizardReport(answers);
                ASSERT_NE(Made, nullptr);
                ++made;
                QStringList lines;
                // The checks work on the written body, not on the report's elements, so the writer
                // is tested along with the generator.
                WriteReportBody(lines, Made);
                const QString body = lines.join(QLatin1Char('\n'));
                const QStringList problems = BodyProblems(body, groups + others);
                // The body is printed with the problems, because the coordinates in them mean
                // little without it.
                EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1String("\n")).toStdString() << "\n"
                                                << body.toStdString();
                // The texts of the page reach their bands.
                for (const char *text : {page.Header, page.Footer})
                    EXPECT_TRUE(body.contains(QLatin1String(text)));
                // The title must appear on both kinds of page, whether or not it has a page of its
                // own.
                EXPECT_TRUE(body.contains(QLatin1String("Sales")));
                // Frees each report before the next combination instead of collecting them in the
                // owner.
                delete Made;
            }
    // With no layouts or no styles the loops would not run at all, and the test would pass without
    // checking anything.
    EXPECT_GT(made, 0);
}

// Every shipped label sheet is listed under a name of its own in a unit the
// reader knows, every line of its stock list reads, and each stock's
// columns, and at least one row, fit between the page's margins.
TEST(ShippedLabelSheets, EveryStockReadsAndFitsItsPage)
{
    const QDir folder(QStringLiteral(QV_SOURCE_DIR "/data/Wizards/Labels"));
    const QStringList files = folder.entryList({QStringLiteral("*.lbl")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    QStringList sheetNames;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const TIniFile sheet(folder.filePath(file));
        const QString name = LabelSheetName(sheet);
        EXPECT_FALSE(name.isEmpty());
        // Names must differ between files, so the list is kept across the loop.
        EXPECT_FALSE(sheetNames.contains(name)) << name.toStdString();
        sheetNames << name;
        const QString unit = sheet.ReadString(QStringLiteral("Setup"), QStringLiteral("MeasurementUnit"), QString());
        EXPECT_TRUE(QStringList({"in", "mm", "metric"}).contains(unit.toLower())) << unit.toStdString();

        const std::vector<TLabelSheetStock> stocks = ReadLabelStocks(sheet);
        // Each line of the Items section must give one stock. A line the reader skipped shows up
        // as a smaller number here.
        EXPECT_EQ(stocks.size(), size_t(sheet.ReadSectionValues(QStringLiteral("Items")).size()));
        QStringList stockNames;
        for (const TLabelSheetStock &stock : stocks) {
            const TLabelInfo &s = stock.Info;
            SCOPED_TRACE(s.Name.toStdString());
            // Stock names need to be unique only within their sheet, as the list starts anew for
            // each file.
            EXPECT_FALSE(s.Name.isEmpty() || stockNames.contains(s.Name));
            stockNames << s.Name;
            EXPECT_GT(s.LabelWidth, 0);
            EXPECT_GT(s.LabelHeight, 0);
            EXPECT_GE(s.Columns, 1);
            for (const double length :
                 {s.TopMargin, s.BottomMargin, s.LeftMargin, s.RightMargin, s.HorizontalGap, s.VerticalGap})
                EXPECT_GE(length, 0);
            // The lengths are decimal fractions: a rounding error is no overflow.
            constexpr double slack = 1e-6;
            // There is one gap fewer than there are columns. Three labels of 2.5 with gaps of 0.25
            // need 8, exactly what a page of 8.5 with margins of 0.25 offers. Such sums can come
            // out slightly off in binary, as 0.1 + 0.2 exceeds 0.3, hence the slack.
            EXPECT_LE(s.Columns * s.LabelWidth + (s.Columns - 1) * s.HorizontalGap,
                      s.PageWidth - s.LeftMargin - s.RightMargin + slack);
            // Only one row is required to fit, so the vertical gap plays no part here.
            EXPECT_LE(s.LabelHeight, s.PageHeight - s.TopMargin - s.BottomMargin + slack);
        }
    }
}

namespace {

const QString kShippedChartSubTypes = QStringLiteral(QV_SOURCE_DIR "/data/Wizards/ChartSubTypes");

// The sections a sub-type file lists, in its order.
QStringList ListedChartSubTypes(const TIniFile &file)
{
    QStringList sections;
    // The key TYPE is repeated, once per sub-type, so the section is walked line by line; a lookup
    // by key would give a single value.
    for (const QString &line : file.ReadSectionValues(QStringLiteral("Sub-Type Definition"))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The key is compared without regard to case, and lines with other keys are passed over.
        if (equals > 0 && line.left(equals).trimmed().compare(QLatin1String("TYPE"), Qt::CaseInsensitive) == 0)
            sections << line.mid(equals + 1).trimmed();
    }
    return sections;
}

} // namespace

TEST(ShippedChartSubTypes, OneFilePerChartTypeListsTwoToFourSubTypesThatAllExist)
{
    QList<int> types;
    const QDir folder(kShippedChartSubTypes);
    for (const QString &name : folder.entryList({QStringLiteral("*.ini")}, QDir::Files)) {
        const TIniFile file(folder.filePath(name));
        // A file without the number adds -1, which the comparison at the end rejects.
        types << file.ReadInteger(QStringLiteral("Sub-Type Definition"), QStringLiteral("BaseTypeID"), -1);
        const QStringList listed = ListedChartSubTypes(file);
        EXPECT_GE(listed.size(), 2) << name.toStdString();
        EXPECT_LE(listed.size(), 4) << name.toStdString();
        for (const QString &section : listed)
            EXPECT_TRUE(file.SectionExists(section)) << name.toStdString() << ": " << section.toStdString();
    }
    // The files come in the order of their names, not of their numbers. Once sorted, a single
    // comparison finds a missing type, a type claimed by two files and a number out of range.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(ShippedChartSubTypes, EverySubTypeHasItsTextsAPictureAndSeriesSettingsTheEditorKeeps)
{
    // A type's position in the list of names is also the number its sub-types are read by.
    for (int type = 0; type < ChartTypeNames().size(); ++type) {
        for (const TChartSubType &subType : ReadChartSubTypes(kShippedChartSubTypes, type)) {
            const std::string context = ChartTypeNames()[type].toStdString() + "/" + subType.Name.toStdString();
            EXPECT_NE(subType.Description, QLatin1String("No Description Available")) << context;
            // Drawn on white, which the buttons not pressed leave out, and
            // without fuchsia, which the pressed one would.
            const QImage picture = QImage(subType.Picture).convertToFormat(QImage::Format_RGB32);
            // The pixel checks below need a loaded picture, so a missing one ends the test here.
            ASSERT_FALSE(picture.isNull()) << context << ": " << subType.Picture.toStdString();
            EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white)) << context;
            int fuchsia = 0;
            // Looks at each pixel, as a single one of this colour is enough to fail. Both sides
            // are fully opaque after the conversion to RGB32, so comparing the whole value is
            // sound.
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    fuchsia += picture.pixel(x, y) == qRgb(0xFF, 0x00, 0xFF);
            EXPECT_EQ(fuchsia, 0) << context;

            // A new series takes the sub-type's settings; the series editor
            // writes each of them back as it was, so each is one it offers.
            TGraphSeriesObject series;
            series.SetAttributes(subType.SeriesAttributes);
            const auto editor = CreateForm<TfrmSeriesEditor>();
            // The settings go from the sub-type's text into a series, from there into the editor's
            // controls, and back to text. A value the controls cannot represent is lost or changed
            // on the way.
            editor->LoadSeries(series, clWhite);
            QStringList names, values, storedNames, storedValues;
            // Splits the text into two lists that run in parallel, a name and its value sharing
            // one index. Both texts are split with the same options, so they stay comparable.
            SplitAttributeString(subType.SeriesAttributes, names, values, false, QString(), true);
            SplitAttributeString(editor->SeriesAttributes(), storedNames, storedValues, false, QString(), true);
            // Without this a sub-type that has no series settings would pass, as the loop below
            // would have nothing to compare.
            EXPECT_TRUE(names.contains(QLatin1String("TYPE"))) << context;
            for (qsizetype i = 0; i < names.size(); ++i) {
                // Settings are found by name, so the editor may write them in another order or add
                // more. A name it does not write gives -1 and fails.
                const qsizetype stored = storedNames.indexOf(names[i]);
                EXPECT_TRUE(stored >= 0 && storedValues[stored] == values[i])
                    << context << ": " << names[i].toStdString() << "=" << values[i].toStdString();
            }
        }
    }
}

TEST(ShippedChartSubTypes, ChartSettingsNameTheHiddenSettingsTheWizardStores)
{
    // The wizard keeps a sub-type's chart settings in hidden settings
    // controls, each keyed by its name from the first capital letter.
    QStringList keys;
    {
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            // A name such as edShowTitle would give the key showtitle. The test is for controls
            // hidden explicitly; asking whether they are visible would also pick up those that
            // merely lie on a page not shown.
            if (auto *wizard = qobject_cast<TfrmWizardTemplate *>(request.Dialog))
                for (const QLineEdit *edit :
                     wizard->FindWizardControl(QStringLiteral("pcSettings"))->findChildren<QLineEdit *>())
                    if (edit->isHidden())
                        keys << edit->objectName()
                                    .mid(edit->objectName().indexOf(QRegularExpression("[A-Z]")))
                                    .toLower();
            // Cancels any dialog, the wizard included, once the keys have been read.
            return mrCancel;
        });
        RunWizard(QStringLiteral(QV_SOURCE_DIR "/data/Wizards/Charting.crw"));
    }
    // An empty list means that the wizard did not open or has no hidden settings. Stopping here
    // gives one clear failure instead of one for each chart setting.
    ASSERT_FALSE(keys.isEmpty());
    for (int type = 0; type < ChartTypeNames().size(); ++type)
        for (const TChartSubType &subType : ReadChartSubTypes(kShippedChartSubTypes, type)) {
            QStringList names, values;
            SplitAttributeString(subType.ChartAttributes, names, values, false, QString(), false);
            // Both sides are in lower case, so the spelling in the sub-type files may differ from
            // the controls' names in case only.
            for (const QString &name : std::as_const(names))
                EXPECT_TRUE(keys.contains(name.toLower())) << subType.Name.toStdString() << ": " << name.toStdString();
        }
}
