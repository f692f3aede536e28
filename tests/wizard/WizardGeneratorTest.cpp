// The report generator on the layout, style and theme files of the
// fixtures, into reports made by a stand-in of the designer's slots.

#include "FrameDualList.h"
#include "ReportTestSupport.h"
#include "u_DTDParser.h"
#include "u_FileUtils.h"
#include "u_Paths.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_QueryFunction.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_ReportWriter.h"
#include "u_SharedRegistry.h"
#include "u_WizardAdapters.h"
#include "u_WizardChoices.h"
#include "u_WizardGenerator.h"
#include "u_WizardScriptHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Gives each character a width of 6 whatever the component, so the layout does not depend on
// installed fonts: "Region" measures 36 on every machine. The golden bodies are compared with
// reports laid out by these widths, so another number here can call for new golden files.
class FixedWidths : public TTextMeasurer
{
public:
    int TextWidth(const TReportComponent *, const QString &text) const override { return 6 * int(text.size()); }
};

// Prepares a full set of answers and a registry that makes reports without the designer. A test
// adjusts Answers, calls Generate and inspects Made, the report the create hook handed out last.
// Reports belong to Owner, and the XML elements that Answers points to belong to Elements, so both
// must outlive each Generate call. With WizardRerunReport set, the generator rebuilds that report
// instead, the create hook is not called and Made keeps its value.
class Generator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::LoadShippedSchema();
        for (TChoiceKind kind : {ckLayout, ckStyle, ckTheme}) {
            // The folder is emptied first because QFile::copy does not overwrite: a file left by
            // an earlier test would make the copy fail.
            QDir folder(ChoiceFolder(kind));
            folder.removeRecursively();
            QDir().mkpath(folder.path());
            const QDir source(test::FixturesFolder() + QStringLiteral("/wizards/") + folder.dirName());
            for (const QString &file : source.entryList(QDir::Files))
                ASSERT_TRUE(QFile::copy(source.filePath(file), folder.filePath(file)));
        }
        Owner = std::make_unique<TComponent>(nullptr);
        TSharedRegistry &registry = SharedRegistry();
        // Both hooks capture this and sit in the shared registry, which outlives the fixture, so
        // TearDown has to take them out again.
        registry.OnCreateReportWindow = [this](TXMLDocument *, const QString &, QWidget *) {
            ++Created;
            Made = new TQVReport(Owner.get());
            Made->resize(900, 500);
            // Set before the generator gets the report, so the report arrives with an orientation
            // that the answers may contradict.
            if (LandscapeDefault)
                SetElementAttribute(Made->Element(), QStringLiteral("orientation"), QStringLiteral("Landscape"));
            return Made;
        };
        registry.OnAttachReportToDesigner = [this](TQVReport *) { ++Attached; };

        Answers.LayoutFile = ChoiceFolder(ckLayout) + QStringLiteral("/Columnar.xml");
        Answers.StyleFile = ChoiceFolder(ckStyle) + QStringLiteral("/Plain.xml");
        Answers.ThemeFile = ChoiceFolder(ckTheme) + QStringLiteral("/Blue.xml");
        Answers.Portrait = true;
        Answers.Title = QStringLiteral("Sales");
        Answers.PageHeader = QStringLiteral("By region");
        Answers.ShownFields = {Field("Region", "java.lang.String"), Field("Amount", "java.math.BigDecimal"),
                               Field("Qty", "java.lang.Integer")};
        Answers.OtherFields = {Field("Note", "java.lang.String")};
        // The three shown fields by name. Region stays among them until GroupByRegion moves it to
        // GroupFields.
        Answers.UngroupedFields = {QStringLiteral("Region"), QStringLiteral("Amount"), QStringLiteral("Qty")};
    }
    // Goes from what refers to what is referred to: first the hooks and the rerun pointer, then
    // the reports, then the elements used by Answers, and last the registry of the schema from
    // which those elements were cloned.
    void TearDown() override
    {
        TSharedRegistry &registry = SharedRegistry();
        registry.OnCreateReportWindow = nullptr;
        registry.OnAttachReportToDesigner = nullptr;
        registry.WizardRerunReport = nullptr;
        Owner.reset();
        Elements.clear();
        ClearElementRegistry(DTDElementList());
    }

    // A report-level element of the schema's kind (field, parameter) as the
    // wizard's lists carry it.
    const TXMLElement *Item(const char *kind, const char *name, const char *className)
    {
        // A clone, so that setting the name and class below leaves the schema's shared definition
        // as it is.
        std::unique_ptr<TXMLElement> item =
            CloneElement(FindElementDefinition(DTDElementList(), QLatin1String(kind)), {}, false);
        ExpandElementChildren(item.get(), DTDElementList());
        SetElementAttribute(item.get(), QStringLiteral("name"), QLatin1String(name));
        SetElementAttribute(item.get(), QStringLiteral("class"), QLatin1String(className));
        // The vector may move its unique_ptrs as it grows, but the elements stay where they are,
        // so pointers returned earlier remain valid until TearDown.
        Elements.push_back(std::move(item));
        return Elements.back().get();
    }
    const TXMLElement *Field(const char *name, const char *className) { return Item("field", name, className); }

    // The grouped answers of the second golden case.
    void GroupByRegion()
    {
        // Region leaves UngroupedFields and becomes the group, while ShownFields keeps all three
        // fields. Answers stays changed afterwards, so this has to come before the Generate call
        // that needs it.
        Answers.LayoutFile = ChoiceFolder(ckLayout) + QStringLiteral("/Grouped.xml");
        Answers.GroupFields = {QStringLiteral("Region")};
        Answers.UngroupedFields = {QStringLiteral("Amount"), QStringLiteral("Qty")};
        Answers.Portrait = false;
        Answers.PageSize = QStringLiteral("Letter");
        Answers.ColumnCount = 2;
    }

    // Throws an Exception when the layout or style file is missing or malformed;
    // ABadFileChangesNoReport relies on that. The report is found in Made, or in the rerun report
    // when one is set.
    void Generate() { GenerateWizardReport(Answers, &Measurer); }

    // The report's body; the element keys, numbered by a process-wide
    // counter, lose their numbers.
    static QString Body(TQVReport *report)
    {
        // With the numbers left in, a body would depend on how many elements earlier tests had
        // made. A key of "field12" and one of "field57" both become "field"; a key that does not
        // end in digits stays as it is.
        QStringList lines;
        WriteReportBody(lines, report);
        static const QRegularExpression key(QStringLiteral("key=\"([A-Za-z]+)[0-9]+\""));
        return lines.join(QLatin1Char('\n')).replace(key, QStringLiteral("key=\"\\1\"")) + QLatin1Char('\n');
    }
    static QString Attribute(const TQVReport *report, const char *name)
    {
        return OwnAttributeValue(report->Element(), QLatin1String(name));
    }
    // The body equals the reviewed file; a differing body is printed.
    static void ExpectGolden(TQVReport *report, const QString &name)
    {
        // A golden file that does not exist reads as an empty text. Body always ends in a line
        // feed, so the comparison then fails and prints the whole body instead of passing
        // unnoticed.
        const QString golden = test::FixturesFolder() + QStringLiteral("/wizards/golden/") + name;
        const QString expected = QFile::exists(golden) ? QString::fromUtf8(ReadFileBytes(golden)) : QString();
        const QString body = Body(report);
        EXPECT_TRUE(body == expected) << name.toStdString() << " differs:\n" << body.toStdString();
    }

    std::unique_ptr<TComponent> Owner;
    std::vector<std::unique_ptr<TXMLElement>> Elements;
    TWizardAnswers Answers;
    FixedWidths Measurer;
    // Points at a report owned by Owner. Each call of the create hook replaces it, while a rerun
    // leaves it alone.
    TQVReport *Made = nullptr;
    int Created = 0;
    int Attached = 0;
    bool LandscapeDefault = false;
};

// Landscape swaps the portrait sides: A4 is 595 by 842, so the first case expects a width of 842
// and a height of 595.
TEST_F(Generator, PageSizeAndOrientation)
{
    const struct
    {
        bool Portrait;
        const char *Size;
        const char *Width, *Height, *Orientation;
    } cases[] = {
        {false, "A4", "842", "595", "Landscape"},
        {true, "A5", "420", "595", "Portrait"},
        {true, "Tabloid", "612", "1008", "Portrait"},
        {false, "Letter", "792", "612", "Landscape"},
    };
    for (const auto &c : cases) {
        // A default of landscape must not stay on a portrait page.
        LandscapeDefault = true;
        Answers.Portrait = c.Portrait;
        Answers.PageSize = QLatin1String(c.Size);
        Generate();
        EXPECT_EQ(Attribute(Made, "pageWidth"), QLatin1String(c.Width)) << c.Size;
        EXPECT_EQ(Attribute(Made, "pageHeight"), QLatin1String(c.Height)) << c.Size;
        EXPECT_EQ(Attribute(Made, "orientation"), QLatin1String(c.Orientation)) << c.Size;
    }
}

TEST_F(Generator, ColumnWidthFollowsThePage)
{
    const QString style = test::TempFolder() + QStringLiteral("/Margins20.xml");
    // The pattern matches each attribute whose name ends in Margin and whose value is 30, so one
    // replacement covers all sides of the page. The original style file stays untouched, since the
    // result goes into the temp folder.
    WriteFileBytes(style, QString::fromUtf8(ReadFileBytes(Answers.StyleFile))
                              .replace(QStringLiteral("Margin=\"30\""), QStringLiteral("Margin=\"20\""))
                              .toUtf8());
    Answers.StyleFile = style;
    Answers.PageSize = QStringLiteral("Letter");
    Answers.ColumnCount = 2;
    Generate();
    // Letter is 612 wide. Less two margins of 20 and one spacing of 20 that leaves 552, or 276 for
    // each of the two columns. Margins of 30 would give 266, so the number also proves that the
    // edited style was read.
    EXPECT_EQ(Attribute(Made, "columnWidth"), QLatin1String("276"));
    EXPECT_EQ(Attribute(Made, "columnCount"), QLatin1String("2"));
    EXPECT_EQ(Attribute(Made, "columnSpacing"), QLatin1String("20"));
}

// A numeric field gets two variables, one reset with the report and one with the group, the latter
// with the group's name in front: SumAmount and RegionSumAmount. Amount is a BigDecimal and Qty an
// Integer, so four variables come out; Region is a String and gets none.
TEST_F(Generator, NumericFieldsGetSumsPerScope)
{
    GroupByRegion();
    Generate();
    QStringList variables;
    for (int i = 0; i < Made->ReportElementCount(rkVariable); ++i) {
        TXMLElement *variable = Made->GetReportElement(rkVariable, i);
        // A variable reset with the report has no resetGroup, and its empty value leaves the two
        // spaces in a row that the expected text shows after "Report".
        variables << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(OwnAttributeValue(variable, QStringLiteral("name")),
                              OwnAttributeValue(variable, QStringLiteral("resetType")),
                              OwnAttributeValue(variable, QStringLiteral("resetGroup")),
                              OwnAttributeValue(variable, QStringLiteral("calculation")),
                              FindElementByName(QStringLiteral("variableExpression"), variable)->Text);
    }
    EXPECT_EQ(variables.join(QStringLiteral(" | ")).toStdString(),
              "SumAmount Report  Sum query.Amount | RegionSumAmount Group Region Sum query.Amount | "
              "SumQty Report  Sum query.Qty | RegionSumQty Group Region Sum query.Qty");
    // ASSERT, because GetGroup(0) below needs a group to exist.
    ASSERT_EQ(Made->GroupCount(), 1);
    EXPECT_EQ(Made->GetGroup(0)->GetGroupExpression(), QLatin1String("query.Region"));
    // The shown fields, then the others.
    EXPECT_EQ(Made->ReportElementCount(rkField), 4);
    // The three shown fields take the indexes 0 to 2, which puts the one from OtherFields at 3.
    EXPECT_EQ(OwnAttributeValue(Made->GetReportElement(rkField, 3), QStringLiteral("name")), QLatin1String("Note"));
}

TEST_F(Generator, ASubreportIsAsWideAsItsElementAndHasNoMargins)
{
    // The bounds of a subreport element grow with the zoom, the page made from them must not: at
    // zoom 2 the element is set 600 wide and still has to give a pageWidth of 300.
    for (const int zoom : {1, 2}) {
        auto *host = new TQVReport(Owner.get());
        host->resize(900, 500);
        host->SetZoom(zoom);
        TReportBand *band = host->GetStandardBand(sbDetail);
        band->SetBandHeight(100);
        auto *subreport = CreateReportElement<TReportSubReport>(host, band);
        ASSERT_NE(subreport, nullptr);
        subreport->SetBounds(0, 0, 300 * zoom, 40 * zoom);
        SharedRegistry().WizardSubreport = subreport;
        Answers.ForSubreport = true;
        Generate();
        // Cleared here because TearDown does not do it, and the pointer would outlast the host
        // report that holds the element.
        SharedRegistry().WizardSubreport = nullptr;
        EXPECT_EQ(Attribute(Made, "pageWidth"), QLatin1String("300")) << "zoom " << zoom;
        for (const char *margin : {"leftMargin", "rightMargin", "topMargin", "bottomMargin"})
            EXPECT_EQ(Attribute(Made, margin), QLatin1String("0")) << margin << ", zoom " << zoom;
    }
}

// SubTitle and Heading are listed once each, so a style defined by both files is not added twice.
// The black forecolor is the one from the style file, while Theme still records the theme by its
// file name without the suffix, Blue for Blue.xml.
TEST_F(Generator, TheStyleFilesStyleReplacesTheThemes)
{
    Generate();
    QStringList styles;
    for (int i = 0; i < Made->ReportElementCount(rkStyle); ++i)
        styles << OwnAttributeValue(Made->GetReportElement(rkStyle, i), QStringLiteral("name"));
    EXPECT_EQ(styles.join(QLatin1Char(',')).toStdString(), "SubTitle,Heading");
    EXPECT_EQ(OwnAttributeValue(Made->GetReportElement(rkStyle, 0), QStringLiteral("forecolor")),
              QLatin1String("#000000"));
    EXPECT_EQ(Made->Theme, QLatin1String("Blue"));
}

// The style and layout files have to be read before the generator touches a report. A missing
// style and a malformed layout must each raise an error that names the file, while the rerun
// report keeps its body, its undo entries and an undo depth of 0.
TEST_F(Generator, ABadFileChangesNoReport)
{
    Generate();
    TQVReport *rerun = Made;
    const QString before = Body(rerun);
    const int undoCount = rerun->UndoCount();
    SharedRegistry().WizardRerunReport = rerun;

    const QString malformed = test::TempFolder() + QStringLiteral("/Malformed.xml");
    WriteFileBytes(malformed, "<QVReportLayout><options");
    const QString layout = Answers.LayoutFile;
    for (const QString &bad : {QStringLiteral("style"), QStringLiteral("layout")}) {
        // Each turn spoils one file and puts the good one back for the other, so the error can
        // only come from the file being tried.
        Answers.StyleFile = bad == QLatin1String("style") ? test::TempFolder() + QStringLiteral("/Missing.xml")
                                                          : ChoiceFolder(ckStyle) + QStringLiteral("/Plain.xml");
        Answers.LayoutFile = bad == QLatin1String("layout") ? malformed : layout;
        try {
            Generate();
            // Reached only if Generate returned without throwing.
            ADD_FAILURE() << bad.toStdString() << ": no error";
        } catch (const Exception &error) {
            EXPECT_TRUE(error.Message().contains(bad == QLatin1String("style") ? QStringLiteral("Missing.xml")
                                                                               : QStringLiteral("Malformed.xml")))
                << error.Message().toStdString();
        }
        EXPECT_EQ(Body(rerun), before) << bad.toStdString();
        EXPECT_EQ(rerun->UndoCount(), undoCount);
        EXPECT_EQ(rerun->UndoDepth(), 0);
    }
    EXPECT_EQ(Created, 1);

    // Without a rerun report no window is made either.
    SharedRegistry().WizardRerunReport = nullptr;
    // Answers still names the malformed layout of the last turn. The error has to come before the
    // create hook is called, which is why Created stays at 1.
    EXPECT_THROW(Generate(), Exception);
    EXPECT_EQ(Created, 1);
}

// The first run makes a new, untitled and modified report with a single undo entry. The rerun
// works on that same report: its body comes out equal, the file name given in between is kept, and
// the undo list again holds one entry rather than two.
TEST_F(Generator, ARerunRebuildsTheSameReport)
{
    GroupByRegion();
    Generate();
    TQVReport *report = Made;
    EXPECT_EQ(report->FileName(), QString(UntitledReportName));
    EXPECT_TRUE(report->IsModified());
    EXPECT_EQ(report->UndoCount(), 1);
    EXPECT_TRUE(report->UndoList().first().contains(QLatin1String("Generated Report")));
    EXPECT_EQ(report->UndoDepth(), 0);
    EXPECT_EQ(Attached, 1);
    // The reference for the rerun and for each undo and redo further down.
    const QString first = Body(report);

    const QString folder = test::TempFolder();
    report->SetFileName(folder + QStringLiteral("/Sales.qvr"));
    SharedRegistry().WizardRerunReport = report;
    Generate();
    EXPECT_EQ(Created, 1);
    EXPECT_EQ(Body(report).toStdString(), first.toStdString());
    EXPECT_EQ(report->FileName(), folder + QStringLiteral("/Sales.qvr"));
    EXPECT_EQ(report->UndoCount(), 1);
    // Two numeric fields times two scopes. A rerun that added to the old variables instead of
    // replacing them would give 8.
    EXPECT_EQ(report->ReportElementCount(rkVariable), 4);

    // Undo and redo of the one entry change no XML, so the rebuilt report
    // stays modified either way until it is saved.
    report->Undo();
    EXPECT_EQ(Body(report), first);
    EXPECT_TRUE(report->IsModified());
    report->Redo();
    EXPECT_EQ(Body(report), first);
    EXPECT_TRUE(report->IsModified());
    report->MarkSaved();
    EXPECT_FALSE(report->IsModified());
}

// Notes the names of each kind after the first run, adds an element named Added to each kind and
// reruns with the same answers. The lists must then equal the first ones, with neither Added nor a
// second copy left: parameters read "From,To", not "From,To,From,To".
TEST_F(Generator, ARerunReplacesTheReportLevelItemsInsteadOfAddingToThem)
{
    GroupByRegion();
    Answers.Parameters = {Item("parameter", "From", "java.util.Date"), Item("parameter", "To", "java.util.Date")};
    Generate();
    TQVReport *report = Made;
    const auto names = [report](int kind) {
        QStringList list;
        for (int i = 0; i < report->ReportElementCount(kind); ++i)
            list << OwnAttributeValue(report->GetReportElement(kind, i), QStringLiteral("name"));
        return list.join(QLatin1Char(',')).toStdString();
    };
    // Generated is filled while the table is built, so it holds the names from before the Added
    // elements. The order matters: built later, the table would take Added for a generated name.
    const struct
    {
        int Kind;
        const char *Name;
        std::string Generated;
    } kinds[] = {{rkParameter, "parameters", names(rkParameter)},
                 {rkField, "fields", names(rkField)},
                 {rkVariable, "variables", names(rkVariable)},
                 {rkStyle, "styles", names(rkStyle)}};
    EXPECT_EQ(kinds[0].Generated, "From,To");
    // What the author added after the first run goes as well: the rerun's
    // answers hold everything the report keeps.
    for (const auto &kind : kinds)
        SetElementAttribute(report->GetReportElement(kind.Kind, report->AddReportElement(kind.Kind)),
                            QStringLiteral("name"), QStringLiteral("Added"));

    SharedRegistry().WizardRerunReport = report;
    Generate();
    EXPECT_EQ(Created, 1);
    for (const auto &kind : kinds)
        EXPECT_EQ(names(kind.Kind), kind.Generated) << kind.Name;
}

// The style's title templates are chosen by onNewPage. When the title shares the first page, the
// one marked false and the one without the attribute are both used, in the order of the file. When
// it has a page of its own, only the one marked true is used. The value "yes" fits neither choice
// and never shows up.
TEST_F(Generator, TheTitleTemplateFollowsTheTitlePageChoice)
{
    // One title template per kind of onNewPage, each with a text of its own.
    QString titles;
    for (const char *attribute : {R"( onNewPage="false")", "", R"( onNewPage="true")", R"( onNewPage="yes")"})
        titles += QStringLiteral("<title%1><band height=\"20\"><staticText>"
                                 "<reportElement x=\"0\" y=\"0\" width=\"100\" height=\"15\"/>"
                                 "<text>title%2</text></staticText></band></title>\n")
                      .arg(QLatin1String(attribute), QString::fromLatin1(attribute).toHtmlEscaped());
    QString text = QString::fromUtf8(ReadFileBytes(Answers.StyleFile));
    // The style's own title is cut out, from its opening tag to the end of the first closing tag,
    // and all four templates take its place. If the style had no title, start would be -1 and the
    // assertion below would stop the test before anything is replaced.
    const qsizetype start = text.indexOf(QStringLiteral("<title"));
    const QString closing = QStringLiteral("</title>");
    const qsizetype end = text.indexOf(closing) + closing.size();
    ASSERT_TRUE(start > 0 && end > start);
    text.replace(start, end - start, titles);
    const QString style = test::TempFolder() + QStringLiteral("/Titles.xml");
    WriteFileBytes(style, text.toUtf8());
    Answers.StyleFile = style;

    const struct
    {
        bool OwnPage;
        const char *Texts;
        const char *TitleNewPage;
    } cases[] = {
        {false, R"(title onNewPage="false"|title)", "false"},
        {true, R"(title onNewPage="true")", "true"},
    };
    for (const auto &c : cases) {
        Answers.TitleOnOwnPage = c.OwnPage;
        Generate();
        QStringList texts;
        // Each template carries its own attribute as escaped text; reading the file turns it back
        // into the plain form, so the joined texts tell which templates were used and in what
        // order.
        for (const TReportComponent *element : Made->GetStandardBand(sbTitle)->Elements())
            texts << FindElementByName(QStringLiteral("text"), element->Element())->Text;
        EXPECT_EQ(texts.join(QLatin1Char('|')), QLatin1String(c.Texts)) << c.OwnPage;
        EXPECT_EQ(Attribute(Made, "isTitleNewPage"), QLatin1String(c.TitleNewPage)) << c.OwnPage;
    }
}

// The columnar report comes first because GroupByRegion changes Answers for the rest of the test.
TEST_F(Generator, GoldenReports)
{
    Generate();
    ExpectGolden(Made, QStringLiteral("Columnar.xml"));
    GroupByRegion();
    Generate();
    ExpectGolden(Made, QStringLiteral("Grouped.xml"));
}

// The wizard's page controls as CreateReport and the rerun's filling see
// them, published to an engine under the names the calls use.
struct WizardPage
{
    // Fills the three choice panels by kind, from the same kinds of folder that the fixture's
    // SetUp prepares, so a page is meant to be made inside a Generator test. Each control gets its
    // object name before it is published, because scripts reach it by that name, such as dlFields.
    WizardPage()
    {
        for (TDataPanel *panel : {&Layouts, &Styles, &Themes})
            panel->resize(200, 120);
        SetupChoiceList(&Layouts, true, ckLayout, nullptr);
        SetupChoiceList(&Styles, false, ckStyle, nullptr);
        SetupChoiceList(&Themes, false, ckTheme, nullptr);
        // Letter has to be among the entries: a combo box that is not editable cannot show a text
        // it does not list, and the rerun must be able to select it.
        PageSize.addItems({QStringLiteral("A4"), QStringLiteral("Letter")});
        const std::pair<QWidget *, const char *> named[] = {
            {&Fields, "dlFields"},       {&Groups, "dlGroups"},        {&Layouts, "gbLayouts"},
            {&Styles, "gbStyles"},       {&Themes, "gbThemes"},        {&Landscape, "cbLandscape"},
            {&PageSize, "cbPageSize"},   {&Totals, "cbTotals"},        {&Columns, "seColumns"},
            {&Spacing, "seSpacing"},     {&Title, "edTitle"},          {&Header, "edHeader"},
            {&Footer, "edFooter"},       {&Query, "meQuery"},          {&Subreport, "cbSubreport"},
            {&TitlePage, "cbTitlePage"}, {&Parameters, "lbParameters"}};
        for (const auto &[control, name] : named) {
            control->setObjectName(QLatin1String(name));
            EXPECT_TRUE(Host.Publish(control)) << name;
        }
    }
    // An exception in the script does not leave evaluate as a C++ exception; it comes back as the
    // returned value.
    QJSValue Run(const QString &script) { return Host.Engine().evaluate(script); }
    // Puts a field on one side of a dual list and attaches an element to the new row. That element
    // is made for this page's Host and receives a copy of the values, so the row does not share
    // the fixture's element. The Add calls of the list give a row index, which item turns into the
    // entry that SetItemElement needs.
    void Add(TfrmDualList &list, bool selected, const TXMLElement *field)
    {
        const QString name = OwnAttributeValue(field, QStringLiteral("name"));
        // The cast gives both branches of the conditional the same pointer type.
        QListWidget *target = selected ? static_cast<QListWidget *>(list.lbSelected) : list.lbAvailable;
        QListWidgetItem *item = target->item(selected ? list.AddSelectedItem(name) : list.AddAvailableItem(name));
        if (auto *copy = NewScriptElement(rkField, &Host)) {
            CopyElementValues(field, copy->Element());
            SetItemElement(item, copy);
        }
    }

    TfrmDualList Fields, Groups;
    TDataPanel Layouts, Styles, Themes;
    QCheckBox Landscape, Totals, Subreport, TitlePage;
    QComboBox PageSize;
    QSpinBox Columns, Spacing;
    QLineEdit Title, Header, Footer;
    QPlainTextEdit Query;
    QListWidget Parameters;
    TWizardScriptVariables Variables;
    // Declared last and so destroyed first, while Variables, which it is built on, and the
    // published controls still exist. Moving it further up would reverse that.
    TWizardScriptHost Host{Variables, nullptr};
};

// The literals repeat the answers of GroupByRegion: not portrait, Letter, two columns, with the
// fixture's title and page header. That is why the outcome can be compared with Grouped.xml. The
// sixth argument stands for portrait, so its false has to come back as a checked cbLandscape when
// the pages are filled again.
const char *const CreateCall = "CreateReport(dlFields, dlGroups, gbLayouts, gbStyles, gbThemes, false, 'Letter', "
                               "true, 2, 20, 'Sales', 'By region', '', meQuery, false, false, lbParameters)";

// Follows the path of a wizard script: CreateReport on filled pages,
// PopulateItemsWithExistingReport on fresh ones, then CreateReport again. The first report is held
// to the same golden file as the direct call in GoldenReports, so both ways into the generator
// have to agree.
TEST_F(Generator, TheScriptBuildsAndTheRerunFillsThePagesBack)
{
    std::unique_ptr<WizardPage> page = std::make_unique<WizardPage>();
    // Without its required lists the call makes nothing.
    EXPECT_TRUE(page->Run(QStringLiteral("CreateReport(dlFields)")).isUndefined());
    EXPECT_EQ(Created, 0);

    for (const TXMLElement *field : Answers.ShownFields)
        page->Add(page->Fields, true, field);
    page->Add(page->Fields, false, Answers.OtherFields.front());
    // The groups are given by name alone, while the rows of Fields carry a copy of the field's
    // element as well.
    page->Groups.AddSelectedItem(QStringLiteral("Region"));
    page->Groups.AddAvailableItem(QStringLiteral("Amount"));
    page->Groups.AddAvailableItem(QStringLiteral("Qty"));
    EXPECT_TRUE(page->Run(QLatin1String(CreateCall)).toBool());
    ASSERT_EQ(Created, 1);
    TQVReport *report = Made;
    const QString first = Body(report);
    ExpectGolden(report, QStringLiteral("Grouped.xml"));

    // The rerun shows the answers again on fresh pages.
    report->SetFileName(QStringLiteral("/reports/Sales.qvr"));
    SharedRegistry().WizardRerunReport = report;
    // A fresh page has none of the earlier input, so whatever the checks below find was put there
    // from the report. The new page is complete before the assignment destroys the old one.
    page = std::make_unique<WizardPage>();
    page->Run(QStringLiteral("PopulateItemsWithExistingReport(dlFields, dlGroups, gbLayouts, gbStyles, gbThemes, "
                             "cbLandscape, cbPageSize, cbTotals, seColumns, seSpacing, edTitle, edHeader, edFooter, "
                             "meQuery, cbSubreport, cbTitlePage, lbParameters)"));
    QStringList selected;
    for (int i = 0; i < page->Fields.lbSelected->count(); ++i)
        selected << page->Fields.lbSelected->item(i)->text();
    EXPECT_EQ(selected.join(QLatin1Char(',')).toStdString(), "Region,Amount,Qty");
    // ASSERT, because item(0) of an empty list is null and the next line would read through it.
    ASSERT_EQ(page->Fields.lbAvailable->count(), 1);
    EXPECT_EQ(page->Fields.lbAvailable->item(0)->text(), QLatin1String("Note"));
    ASSERT_EQ(page->Groups.lbSelected->count(), 1);
    EXPECT_EQ(page->Groups.lbSelected->item(0)->text(), QLatin1String("Region"));
    EXPECT_TRUE(CheckedChoice(&page->Layouts)->FileName.endsWith(QLatin1String("/Grouped.xml")));
    EXPECT_TRUE(page->Landscape.isChecked());
    EXPECT_EQ(page->PageSize.currentText(), QLatin1String("Letter"));
    EXPECT_TRUE(page->Totals.isChecked());
    EXPECT_EQ(page->Columns.value(), 2);
    EXPECT_EQ(page->Spacing.value(), 20);
    EXPECT_EQ(page->Title.text(), QLatin1String("Sales"));
    EXPECT_EQ(page->Header.text(), QLatin1String("By region"));
    EXPECT_FALSE(page->Subreport.isChecked());

    // The same answers give the same report, under its own name, with one
    // undo entry.
    page->Groups.AddAvailableItem(QStringLiteral("Amount"));
    page->Groups.AddAvailableItem(QStringLiteral("Qty"));
    EXPECT_TRUE(page->Run(QLatin1String(CreateCall)).toBool());
    EXPECT_EQ(Created, 1);
    EXPECT_EQ(Body(report).toStdString(), first.toStdString());
    EXPECT_EQ(report->FileName(), QLatin1String("/reports/Sales.qvr"));
    EXPECT_EQ(report->UndoCount(), 1);

    // The margins of the active report.
    SharedRegistry().OnGetActiveReport = [report] { return report; };
    // The arguments run top, bottom, left, right. Four different numbers are used so that a
    // swapped pair would show in the checks.
    page->Run(QStringLiteral("SetReportMargins(10, 12, 14, 16)"));
    // The hook captures report and TearDown does not clear it, so it is removed here before Owner
    // deletes the report.
    SharedRegistry().OnGetActiveReport = nullptr;
    EXPECT_EQ(Attribute(report, "topMargin"), QLatin1String("10"));
    EXPECT_EQ(Attribute(report, "bottomMargin"), QLatin1String("12"));
    EXPECT_EQ(Attribute(report, "leftMargin"), QLatin1String("14"));
    EXPECT_EQ(Attribute(report, "rightMargin"), QLatin1String("16"));
}

// A rerun shows the report's parameters and title page choice again; the
// rebuilt report has its parameters once each and the title page as chosen
// now.
TEST_F(Generator, TheRerunShowsTheParametersAndPageChoicesAgain)
{
    // The two Checked properties are read when the script runs, so the state of the check boxes at
    // each call decides. The same text can therefore serve the first run and the rerun with the
    // opposite choice.
    const char *const call = "CreateReport(dlFields, dlGroups, gbLayouts, gbStyles, gbThemes, false, 'Letter', "
                             "true, 1, 20, 'Sales', '', '', meQuery, cbSubreport.Checked, cbTitlePage.Checked, "
                             "lbParameters)";
    const char *const populate =
        "PopulateItemsWithExistingReport(dlFields, dlGroups, gbLayouts, gbStyles, gbThemes, cbLandscape, "
        "cbPageSize, cbTotals, seColumns, seSpacing, edTitle, edHeader, edFooter, meQuery, cbSubreport, "
        "cbTitlePage, lbParameters)";
    // Reads Made at the moment of the call, not when the lambda is made. A parameter without a
    // class keeps the colon at its end, as in "Region:".
    const auto parameters = [this] {
        QStringList names;
        for (int i = 0; i < Made->ReportElementCount(rkParameter); ++i) {
            const TXMLElement *parameter = Made->GetReportElement(rkParameter, i);
            names << OwnAttributeValue(parameter, QStringLiteral("name")) + QLatin1Char(':') +
                         OwnAttributeValue(parameter, QStringLiteral("class"));
        }
        return names.join(QLatin1Char(',')).toStdString();
    };
    for (const bool titlePage : {false, true}) {
        // Without this the second turn would rebuild the report of the first instead of making a
        // new one.
        SharedRegistry().WizardRerunReport = nullptr;
        std::unique_ptr<WizardPage> page = std::make_unique<WizardPage>();
        for (const TXMLElement *field : Answers.ShownFields)
            page->Add(page->Fields, true, field);
        // Region has an empty class and the name of a shown field. It must still come out as a
        // parameter, with its class left empty.
        for (const auto &[name, className] : {std::pair{"From", "java.util.Date"}, std::pair{"Region", ""}}) {
            auto *item = new QListWidgetItem(QLatin1String(name), &page->Parameters);
            auto *parameter = NewScriptElement(rkParameter, &page->Host);
            CopyElementValues(Item("parameter", name, className), parameter->Element());
            SetItemElement(item, parameter);
        }
        page->TitlePage.setChecked(titlePage);
        ASSERT_TRUE(page->Run(QLatin1String(call)).toBool());
        TQVReport *report = Made;
        // Taken before the rerun, to be compared with the parameters of the rebuilt report.
        const std::string generated = parameters();
        EXPECT_EQ(generated, "From:java.util.Date,Region:");

        SharedRegistry().WizardRerunReport = report;
        page = std::make_unique<WizardPage>();
        page->Run(QLatin1String(populate));
        QStringList listed;
        for (int i = 0; i < page->Parameters.count(); ++i)
            listed << page->Parameters.item(i)->text();
        EXPECT_EQ(listed, QStringList({"From", "Region"}));
        EXPECT_EQ(page->TitlePage.isChecked(), titlePage);
        // The style has no title for a title page of its own, which leaves
        // the first band empty: the report is still no subreport.
        EXPECT_FALSE(page->Subreport.isChecked());

        EXPECT_EQ(Attribute(report, "isTitleNewPage"), titlePage ? QLatin1String("true") : QLatin1String("false"));

        // The author turns the title page around for the rerun.
        page->TitlePage.setChecked(!titlePage);
        // The call now takes its answers from the refilled page. If the rerun added its parameters
        // to the old ones, From and Region would each appear twice below.
        ASSERT_TRUE(page->Run(QLatin1String(call)).toBool());
        // Had the create hook been called again, Made would point to another report.
        EXPECT_EQ(Made, report);
        EXPECT_EQ(parameters(), generated);
        EXPECT_EQ(Attribute(report, "isTitleNewPage"), titlePage ? QLatin1String("false") : QLatin1String("true"));
    }
}

// The group keys go in front, and an existing key that names one of them is dropped without regard
// to case. In the first case "city" meets City and goes, "name" stays, and the clause reads
// Region, City, name. The new clause starts on a line of its own; the space before the line break
// is what stood in front of the old ORDER BY, so it is absent when the statement had none.
TEST(GroupOrderBy, GroupFieldsBecomeTheFirstSortKeys)
{
    const struct
    {
        const char *Sql;
        // Written into the clause as they stand and in this order, ahead of the keys that are
        // kept.
        QStringList Keys;
        // Bare field names, even where the key is qualified, as with a.Region and Region.
        QStringList Groups;
        const char *Expected;
    } cases[] = {
        {"SELECT * FROM t ORDER BY city, name",
         {"Region", "City"},
         {"Region", "City"},
         "SELECT * FROM t \r\nORDER BY  Region, City, name"},
        {"SELECT * FROM t", {"Region"}, {"Region"}, "SELECT * FROM t\r\nORDER BY  Region"},
        // Kept keys stay as written: quoted names and literals keep their case.
        {"SELECT * FROM t ORDER BY \"Name\", CASE WHEN s='Open' THEN 1 END",
         {"Region"},
         {"Region"},
         "SELECT * FROM t \r\nORDER BY  Region, \"Name\", CASE WHEN s='Open' THEN 1 END"},
        // A qualified key drops the existing bare one.
        {"SELECT a.Region FROM a, b WHERE a.id = b.id ORDER BY region DESC, b.x",
         {"[Sales Area].Region"},
         {"Region"},
         "SELECT a.Region FROM a, b WHERE a.id = b.id \r\nORDER BY  [Sales Area].Region, region DESC, b.x"},
        {"SELECT a.Region FROM a ORDER BY a.REGION",
         {"a.Region"},
         {"Region"},
         "SELECT a.Region FROM a \r\nORDER BY  a.Region"},
        // A key with commas inside parentheses or quotes is one key: its
        // pieces are neither matched against the group fields nor respaced.
        {"SELECT * FROM t ORDER BY CONCAT(x, Region, y), COALESCE(a,b), CASE WHEN s IN ('a,b',2) THEN 1 END",
         {"Region"},
         {"Region"},
         "SELECT * FROM t \r\nORDER BY  Region, CONCAT(x, Region, y), COALESCE(a,b), CASE WHEN s IN ('a,b',2) THEN 1 "
         "END"},
        {"SELECT * FROM t ORDER BY [a,b], \"c,d\", Region",
         {"Region"},
         {"Region"},
         "SELECT * FROM t \r\nORDER BY  Region, [a,b], \"c,d\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GroupOrderBySql(QLatin1String(c.Sql), c.Keys, c.Groups).toStdString(), c.Expected) << c.Sql;
}

// Grouping by Region would otherwise bring a sort key into the query, as the cases above show for
// plain SQL. These texts have to reach the report unchanged: a query function with advanced code,
// one with plain SQL, and a text that ends in the middle of a tag. The last is not well-formed
// XML, so it must be kept as it is and must not make Generate throw.
TEST_F(Generator, QueriesWithoutAVisualDefinitionKeepTheirText)
{
    TQueryFunctionValues advanced;
    advanced.QueryName = QStringLiteral("ReportQuery");
    // The advanced code has an ORDER BY of its own, so an inserted group key would show as a
    // changed text.
    advanced.Advanced = true;
    advanced.AdvancedCode = QStringLiteral("SELECT * FROM t ORDER BY x");
    TQueryFunctionValues plain;
    plain.QueryName = QStringLiteral("ReportQuery");
    plain.Sql = QStringLiteral("SELECT * FROM t");
    const QString texts[] = {WriteQueryFunction(advanced).join(QStringLiteral("\r\n")),
                             WriteQueryFunction(plain).join(QStringLiteral("\r\n")),
                             QStringLiteral("<qvfunction name=\"GetQueryObject\"><qvquery")};
    for (const QString &text : texts) {
        Answers.QueryText = text;
        Answers.GroupFields = {QStringLiteral("Region")};
        Generate();
        EXPECT_EQ(Made->QueryXml(), text);
    }
}

} // namespace
