// The shipped report wizard run from the real program: a new report from the
// gallery over a query built in the query builder window, saved and read
// back, then the wizard run again on it from the Report menu.

#include "FormNew.h"
#include "FormWizardTemplate.h"
#include "FrameDualList.h"
#include "LoopbackRunTest.h"
#include "u_DTDParser.h"
#include "u_DocumentWindows.h"
#include "u_Paths.h"
#include "u_PropertySync.h"
#include "u_QueryFunction.h"
#include "u_ReportBand.h"
#include "u_ReportGroup.h"
#include "u_ReportHelpers.h"
#include "u_ReportReader.h"
#include "u_ReportWriter.h"
#include "u_UndoJournal.h"
#include "u_WizardChoices.h"
#include "u_XmlText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJSEngine>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>

#include <pugixml.hpp>

using namespace qv;
using namespace qv::test;

namespace {

// Customers listed out of name order, so that only a sort by name gives
// the rows by name.
constexpr const char *kSalesData = R"(
CREATE TABLE Customers (CustomerID INTEGER PRIMARY KEY, Name TEXT NOT NULL, City TEXT);
INSERT INTO Customers VALUES (1, 'Cid', 'Oslo'), (2, 'Ann', 'Rome'), (3, 'Bob', 'Lima');
CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY, CustomerID INTEGER, Total NUMERIC);
INSERT INTO Orders VALUES (10, 1, 50), (11, 2, 150), (12, 1, 1200), (13, 3, 70);
)";

const QString kSalesSource = QStringLiteral("Sales");

// The choices picked by caption, as the shipped lists show them.
const QString kGroupLayout = QStringLiteral("Outline");
const QString kStyle = QStringLiteral("Modern");
const QString kOtherStyle = QStringLiteral("Classic");
const QString kTheme = QStringLiteral("Ocean");

// The control, which the shipped wizard must have.
template <class T> T *Control(TfrmWizardTemplate &wizard, const char *name)
{
    T *control = WizardControl<T>(wizard, name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Clicks the item of that text.
void ClickItem(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found[0]).center());
}

QString CheckedCaption(TfrmWizardTemplate &wizard, const char *container)
{
    const TSpecialRadio *choice = CheckedChoice(Control<TDataPanel>(wizard, container));
    return choice ? choice->text() : QString();
}

void ClickChoice(TfrmWizardTemplate &wizard, const char *container, const QString &caption)
{
    for (TSpecialRadio *choice : ChoiceList(Control<TDataPanel>(wizard, container)))
        if (choice->text() == caption) {
            Click(choice);
            return;
        }
    ADD_FAILURE() << "no choice " << caption.toStdString() << " in " << container;
}

// The page the wizard shows.
QString PageName(TfrmWizardTemplate &wizard)
{
    return wizard.nbWizard->currentWidget()->objectName();
}

// What a run of the wizard showed on its pages.
struct TAnswers
{
    QStringList Fields, OtherFields, Groups;
    QString Layout, Style, Theme, PageSize, Title, Query;
    bool Landscape = false, Totals = false;
};

// The answers the pages hold; the layout as the looks page shows it.
void ReadAnswers(TfrmWizardTemplate &wizard, TAnswers &answers)
{
    const auto *fields = Control<TfrmDualList>(wizard, "dlFields");
    answers.Fields = ItemTexts(fields->lbSelected);
    answers.OtherFields = ItemTexts(fields->lbAvailable);
    answers.Groups = ItemTexts(Control<TfrmDualList>(wizard, "dlGroups")->lbSelected);
    answers.Style = CheckedCaption(wizard, "grpStyles");
    answers.Theme = CheckedCaption(wizard, "grpThemes");
    answers.Landscape = Control<QCheckBox>(wizard, "landscape")->isChecked();
    answers.PageSize = Control<QComboBox>(wizard, "pageSize")->currentText();
    answers.Totals = Control<QCheckBox>(wizard, "totals")->isChecked();
    answers.Title = Control<QLineEdit>(wizard, "title")->text();
}

class BasicReportRunTest : public TLoopbackRunTest
{
protected:
    void SetUp() override
    {
        TLoopbackRunTest::SetUp();
        db.AddDataSource(kSalesSource, kSalesData);
    }

    // Customers and Orders out of the tree, joined by the builder on their
    // key; Name, City and Total picked; the query confirmed.
    static int BuildQuery(TfrmQueryBuilder &form)
    {
        form.show();
        const bool added = AddTables(form, kSalesSource, {QStringLiteral("Customers"), QStringLiteral("Orders")});
        EXPECT_TRUE(added);
        if (!added)
            return mrCancel;
        PickField(form, QStringLiteral("Customers"), QStringLiteral("Name"));
        PickField(form, QStringLiteral("Customers"), QStringLiteral("City"));
        PickField(form, QStringLiteral("Orders"), QStringLiteral("Total"));
        Click(form.btnSave);
        return form.result();
    }

    static void Next(TfrmWizardTemplate &wizard)
    {
        ASSERT_TRUE(wizard.btnWizardNavNext->isEnabled()) << PageName(wizard).toStdString();
        Click(wizard.btnWizardNavNext);
    }

    // The first run: every page answered, then Finish.
    void FirstRun(TfrmWizardTemplate &wizard)
    {
        // Without a query Next stays on the first page.
        Click(wizard.btnWizardNavNext);
        EXPECT_EQ(PageName(wizard), QStringLiteral("QueryPage"));
        Click(Control<QAbstractButton>(wizard, "btnQueryBuilder"));
        Next(wizard);

        // City goes to Available; without a field Next stays.
        auto *fields = Control<TfrmDualList>(wizard, "dlFields");
        ClickedFields = ItemTexts(fields->lbSelected);
        Click(fields->btnUnSelectAll);
        Click(wizard.btnWizardNavNext);
        EXPECT_EQ(PageName(wizard), QStringLiteral("FieldsPage"));
        Click(fields->btnSelectAll);
        ClickItem(fields->lbSelected, QStringLiteral("City"));
        Click(fields->btnUnSelect);
        Next(wizard);

        auto *groups = Control<TfrmDualList>(wizard, "dlGroups");
        GroupsOffered = ItemTexts(groups->lbAvailable);
        ClickItem(groups->lbAvailable, QStringLiteral("Name"));
        Click(groups->btnSelect);
        Next(wizard);

        ClickChoice(wizard, "grpLayouts", kGroupLayout);
        ClickChoice(wizard, "grpStyles", kStyle);
        ClickChoice(wizard, "grpThemes", kTheme);
        Next(wizard);

        Click(Control<QCheckBox>(wizard, "landscape"));
        auto *size = Control<QComboBox>(wizard, "pageSize");
        size->setCurrentIndex(size->findText(QStringLiteral("Letter")));
        QTest::keyClicks(Control<QLineEdit>(wizard, "title"), QStringLiteral("Sales"));
        Next(wizard);

        ReadAnswers(wizard, Given);
        Given.Layout = kGroupLayout;
        Click(wizard.btnWizardNavOK);
    }

    // The rerun: what it shows at first and on the looks page, then another
    // style and Finish.
    void Rerun(TfrmWizardTemplate &wizard)
    {
        ReadAnswers(wizard, Shown);
        Shown.Query = ScriptText(wizard, "cedQuery");
        Next(wizard);
        Next(wizard);
        RerunGroupsOffered = ItemTexts(Control<TfrmDualList>(wizard, "dlGroups")->lbAvailable);
        Next(wizard);
        Shown.Layout = CheckedCaption(wizard, "grpLayouts");
        ClickChoice(wizard, "grpStyles", kOtherStyle);
        Next(wizard);
        Next(wizard);
        Click(wizard.btnWizardNavOK);
    }

    // A control's text as the wizard's scripts read it.
    static QString ScriptText(TfrmWizardTemplate &wizard, const char *name)
    {
        return wizard.psWizard.Engine().evaluate(QStringLiteral("%1.Text").arg(QLatin1String(name))).toString();
    }

    QStringList ClickedFields, GroupsOffered, RerunGroupsOffered;
    TAnswers Given, Shown;
};

// The report as its file holds it.
std::unique_ptr<TQVReport> ReadReport(TXMLDocument &document, const QString &file)
{
    ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
    LoadComponentPropertyMappings();
    return std::unique_ptr<TQVReport>(OpenReportFile(document, file, nullptr, nullptr));
}

std::string BandXml(TQVReport &report, int band)
{
    QStringList lines;
    WriteBandXml(lines, report.GetStandardBand(band), 0);
    return lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST_F(BasicReportRunTest, BuildsAReportFromTheQueryAndRebuildsItOnARerun)
{
    const QString file = Folder + QStringLiteral("/sales.qvr");
    const QString firstSave = Folder + QStringLiteral("/first.qvr");
    int wizards = 0;
    TRun run;
    run.Gallery = [](TfrmNew &gallery) {
        gallery.show();
        Click(gallery.rbWizard);
        ClickItem(gallery.lbWizards, QStringLiteral("Report Wizard"));
        Click(gallery.btnOK);
    };
    run.Files = {file};
    run.Answer = [&](const TModalRequest &request) {
        if (auto *form = dynamic_cast<TfrmQueryBuilder *>(request.Dialog))
            return BuildQuery(*form);
        auto *wizard = OpenedWizard(run, request);
        if (!wizard)
            return int(mrOk);
        if (wizards++ == 0)
            FirstRun(*wizard);
        else
            Rerun(*wizard);
        return wizard->result();
    };

    TQVReport *built = nullptr;
    QString builtName, builtStyle;
    bool builtModified = false;
    QStringList builtUndo, rebuiltUndo;
    int tabs = 0;
    TQVReport *rebuilt = nullptr;
    QString rebuiltName;
    TWizardSettings rebuiltSettings;
    const auto undoTexts = [](const TQVReport &report) {
        QStringList texts;
        for (const QString &group : report.UndoList())
            texts << UndoGroupMessage(group);
        return texts;
    };
    run.Steps = {[&](TfrmQVReportBuilder &w) {
                     built = ActiveReport();
                     builtName = built->FileName();
                     builtStyle = built->WizardSettings.StyleFile;
                     builtModified = built->IsModified();
                     builtUndo = undoTexts(*built);
                     tabs = w.Areas().Documents->tsMDITabs->count();
                     Keys(w, Qt::Key_S, Qt::ControlModifier);
                 },
                 [&](TfrmQVReportBuilder &w) {
                     QFile::copy(file, firstSave);
                     ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miReport")),
                                   w.Action(QStringLiteral("acRerunReportWizard")));
                 },
                 [&](TfrmQVReportBuilder &w) {
                     rebuilt = ActiveReport();
                     rebuiltName = rebuilt->FileName();
                     rebuiltUndo = undoTexts(*rebuilt);
                     rebuiltSettings = rebuilt->WizardSettings;
                     tabs += w.Areas().Documents->tsMDITabs->count();
                     Keys(w, Qt::Key_S, Qt::ControlModifier);
                 },
                 Exit};
    EXPECT_EQ(Start({}, run), 0);

    // The gallery, the wizard with the builder inside it and the message of
    // the empty query, the file; then the question before the rerun and
    // the wizard again.
    QStringList shown = WithoutWaits(run.Shown);
    ASSERT_EQ(shown.size(), 8) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[6].startsWith(QStringLiteral("Are you sure you want to run the report wizard again")))
        << shown.join(u'|').toStdString();
    shown[6] = QStringLiteral("[rerun]");
    EXPECT_EQ(shown, (QStringList{"[gallery]", "Report Wizard - Query",
                                  "The report has no query yet. Build one with the Query Builder, or import the "
                                  "fields of another report.",
                                  "Query Builder", "Choose at least one field for the report to show.", "[file]",
                                  "[rerun]", "Report Wizard - Query"}));
    EXPECT_EQ(ClickedFields, (QStringList{"Name", "City", "Total"}));
    EXPECT_EQ(GroupsOffered, (QStringList{"Name", "Total"}));
    EXPECT_EQ(Given.Fields, (QStringList{"Name", "Total"}));
    EXPECT_EQ(Given.OtherFields, QStringList{"City"});
    EXPECT_EQ(Given.Groups, QStringList{"Name"});
    EXPECT_TRUE(Given.Landscape);
    EXPECT_TRUE(Given.Totals);

    // A new report, modified, whose one undo entry is its making.
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(builtName, QStringLiteral("NewQuavindrelReport"));
    EXPECT_TRUE(builtModified);
    EXPECT_EQ(builtUndo, QStringList{"Generated Report"});

    // The rerun showed every answer and rebuilt the report in its window.
    EXPECT_EQ(Shown.Fields, Given.Fields);
    EXPECT_EQ(Shown.OtherFields, Given.OtherFields);
    EXPECT_EQ(Shown.Groups, Given.Groups);
    EXPECT_EQ(RerunGroupsOffered, QStringList{"Total"});
    EXPECT_EQ(Shown.Layout, Given.Layout);
    EXPECT_EQ(Shown.Style, Given.Style);
    EXPECT_EQ(Shown.Theme, Given.Theme);
    EXPECT_EQ(Shown.Landscape, Given.Landscape);
    EXPECT_EQ(Shown.PageSize, QStringLiteral("Letter"));
    EXPECT_EQ(Shown.Totals, Given.Totals);
    EXPECT_EQ(Shown.Title, QStringLiteral("Sales"));
    EXPECT_TRUE(Shown.Query.contains(QStringLiteral("ORDER BY"))) << Shown.Query.toStdString();
    EXPECT_EQ(tabs, 2);
    EXPECT_EQ(rebuilt, built);
    EXPECT_EQ(rebuiltName, file);
    EXPECT_EQ(rebuiltUndo, QStringList{"Generated Report"});
    EXPECT_NE(rebuiltSettings.StyleFile, builtStyle);

    // The first file: the page, the fields, the group with its sums, the
    // theme's styles and the style's own, the title.
    TXMLDocument document;
    const std::unique_ptr<TQVReport> saved = ReadReport(document, firstSave);
    ASSERT_NE(saved, nullptr);
    const TXMLElement *root = saved->Element();
    EXPECT_EQ(OwnAttributeValue(root, QStringLiteral("pageWidth")), QStringLiteral("792"));
    EXPECT_EQ(OwnAttributeValue(root, QStringLiteral("pageHeight")), QStringLiteral("612"));
    EXPECT_EQ(OwnAttributeValue(root, QStringLiteral("orientation")), QStringLiteral("Landscape"));
    EXPECT_EQ(ElementNames(*saved, rkField), (QStringList{"Name", "Total", "City"}));
    ASSERT_EQ(saved->GroupCount(), 1);
    EXPECT_EQ(saved->GetGroup(0)->GetName(), QStringLiteral("Name"));
    EXPECT_EQ(ElementNames(*saved, rkVariable), (QStringList{"SumTotal", "NameSumTotal"}));
    const QStringList styles = ElementNames(*saved, rkStyle);
    for (const char *style : {"Title", "Heading", "ColumnHeader", "SubTitle"})
        EXPECT_TRUE(styles.contains(QLatin1String(style))) << style << ": " << styles.join(u',').toStdString();
    EXPECT_NE(BandXml(*saved, sbTitle).find("Sales"), std::string::npos) << BandXml(*saved, sbTitle);
    // The title as the style's template sets it, on its coloured band; the
    // theme's styles of the two give only their colours.
    pugi::xml_document title;
    const std::string titleXml = BandXml(*saved, sbTitle);
    ASSERT_TRUE(title.load_string(titleXml.c_str())) << titleXml;
    const pugi::xml_node text = title.select_node("/title/band/staticText").node();
    EXPECT_EQ(NodeAttribute(text.child("textElement"), "verticalAlignment"), QStringLiteral("Middle")) << titleXml;
    const pugi::xml_node font = text.child("textElement").child("font");
    EXPECT_EQ(NodeAttribute(font, "fontName"), QStringLiteral("SansSerif")) << titleXml;
    EXPECT_EQ(NodeAttribute(font, "size"), QStringLiteral("18")) << titleXml;
    EXPECT_EQ(NodeAttribute(font, "isBold"), QStringLiteral("true")) << titleXml;
    EXPECT_EQ(NodeAttribute(title.select_node("/title/band/rectangle/graphicElement").node(), "pen"),
              QStringLiteral("None"))
        << titleXml;

    // Its query, run on the database, gives the rows by name.
    TQueryFunctionValues values;
    ReadQueryFunction(saved->GetQueryLines().join(QStringLiteral("\r\n")), values);
    const QString sql = ReadGeneratedSql(values.QueryDefinition);
    QStringList names;
    for (const QString &row : db.Rows(kSalesSource, sql))
        names << row.section(u'|', 0, 0);
    EXPECT_EQ(names, (QStringList{"Ann", "Bob", "Cid", "Cid"})) << sql.toStdString();
}
