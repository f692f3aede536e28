// The shipped report wizard run from the real program, on what the author
// types and imports: typed SQL stays through Previous and an import, runs on
// the data source the Query page names and opens in the query builder; an
// imported report's query comes along; the Fields page says why it has no
// fields and offers the import; and the page of the new report, its
// orientation and its bands agree.

#include "FormAlternatePVXServer.h"
#include "FormNew.h"
#include "FormWizardTemplate.h"
#include "FrameDualList.h"
#include "LoopbackRunTest.h"
#include "ReportEditingTest.h"
#include "u_BetterWideComboBox.h"
#include "u_QueryFunction.h"
#include "u_ReportBand.h"
#include "u_Scintilla.h"
#include "u_Settings.h"

#include <QCheckBox>
#include <QFile>
#include <QJSEngine>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStackedWidget>

using namespace qv;
using namespace qv::test;

namespace {

const QString kTypedSql = QStringLiteral("SELECT Name, Amount FROM Orders");

// The report wizard chosen in the gallery.
void ChooseReportWizard(TfrmNew &gallery)
{
    gallery.show();
    Click(gallery.rbWizard);
    const QList<QListWidgetItem *> found =
        gallery.lbWizards->findItems(QStringLiteral("Report Wizard"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(gallery.lbWizards->viewport(), Qt::LeftButton, Qt::NoModifier,
                      gallery.lbWizards->visualItemRect(found[0]).center());
    Click(gallery.btnOK);
}

// A report of another designer with two fields and no query, on a page of
// that orientation and size.
QString WriteFieldsReport(const QString &fileName, bool landscape)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<jasperReport name=\"Source\" orientation=\"%1\" pageWidth=\"%2\" pageHeight=\"%3\" "
                              "columnWidth=\"%4\" leftMargin=\"36\" rightMargin=\"36\">\n"
                              "<field name=\"Name\" class=\"java.lang.String\"/>\n"
                              "<field name=\"Amount\" class=\"java.math.BigDecimal\"/>\n"
                              "<detail><band height=\"20\"/></detail>\n"
                              "</jasperReport>\n")
                   .arg(landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait"))
                   .arg(landscape ? 842 : 595)
                   .arg(landscape ? 595 : 842)
                   .arg(landscape ? 770 : 523)
                   .toUtf8());
    return fileName;
}

template <class T> T *PageControl(TfrmWizardTemplate &wizard, const char *name)
{
    T *control = WizardControl<T>(wizard, name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// A control's text as the wizard's scripts read it.
QString ControlText(TfrmWizardTemplate &wizard, const char *name)
{
    return wizard.psWizard.Engine().evaluate(QStringLiteral("%1.Text").arg(QLatin1String(name))).toString();
}

// Clicks the page's button of that name, which the shipped wizard must have.
void ClickPageButton(TfrmWizardTemplate &wizard, const char *name)
{
    if (auto *button = PageControl<QAbstractButton>(wizard, name))
        Click(button);
}

void TypeQuery(TfrmWizardTemplate &wizard, const QString &sql)
{
    QWidget *editor = PageControl<QWidget>(wizard, "cedQuery");
    if (!editor)
        return;
    editor->setFocus();
    QTest::keyClicks(editor, sql);
}

// Selects the whole query and types another in its place.
void RetypeQuery(TfrmWizardTemplate &wizard, const QString &sql)
{
    if (QWidget *editor = PageControl<QWidget>(wizard, "cedQuery")) {
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, sql);
    }
}

// What the Query page says about where the query runs.
QString QuerySourceShown(TfrmWizardTemplate &wizard)
{
    const auto *label = PageControl<QLabel>(wizard, "lblQuerySource");
    return label && label->isVisible() ? label->text() : QString();
}

// Next to the last page, then Finish.
void FinishFrom(TfrmWizardTemplate &wizard)
{
    // A page that refuses Next ends the walk there.
    for (int page = wizard.nbWizard->currentIndex(); page < wizard.nbWizard->count() - 1; ++page) {
        if (!wizard.btnWizardNavNext->isEnabled())
            break;
        Click(wizard.btnWizardNavNext);
    }
    Click(wizard.btnWizardNavOK);
}

// What the Fields page showed.
struct TFieldsPage
{
    bool ListShown = false;
    bool ImportOffered = false;
    QString Reason;
    QStringList Fields;
};

TFieldsPage ReadFieldsPage(TfrmWizardTemplate &wizard)
{
    TFieldsPage page;
    auto *fields = PageControl<TfrmDualList>(wizard, "dlFields");
    auto *reason = PageControl<QLabel>(wizard, "lblNoFields");
    auto *import = PageControl<QWidget>(wizard, "btnImportFieldsHere");
    if (!fields || !reason || !import)
        return page;
    page.ListShown = fields->isVisible();
    page.ImportOffered = import->isVisible() && import->isEnabled();
    page.Reason = reason->isVisible() ? reason->text() : QString();
    page.Fields = ItemTexts(fields->lbSelected);
    return page;
}

// Sets the run up to start the report wizard from the gallery, with the file
// for its file dialogs: the author's steps on the wizard, then Next to the
// end and Finish. The program's save questions are answered No.
void RunReportWizard(TRun &run, const QString &file, std::function<void(TfrmWizardTemplate &wizard)> steps)
{
    run.Gallery = ChooseReportWizard;
    run.Files = {file};
    run.Answer = [&run, steps = std::move(steps)](const TModalRequest &request) {
        if (request.Text.contains(QLatin1String("was modified")))
            return int(mrNo);
        TfrmWizardTemplate *wizard = OpenedWizard(run, request);
        if (!wizard)
            return int(mrOk);
        steps(*wizard);
        FinishFrom(*wizard);
        return wizard->result();
    };
}

using ReportWizardInputTest = TProgramRunTest;
using ReportWizardServerTest = TLoopbackRunTest;

// Orders to read, in two data sources of the loopback server.
constexpr const char *kOrdersData = R"(
CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY, Name TEXT, Amount NUMERIC);
INSERT INTO Orders VALUES (1, 'Ann', 50), (2, 'Bob', 70);
)";
const QString kSales = QStringLiteral("Sales");
const QString kArchive = QStringLiteral("Archive");

// The query function a report holds: its SQL on that data source of the
// loopback profile.
QString QueryFunctionText(const QString &sql, const QString &dataSource)
{
    TQueryFunctionValues values;
    values.QueryName = QStringLiteral("ReportQuery");
    values.ServerName = QStringLiteral("Loop");
    values.DataSource = dataSource;
    values.Sql = sql;
    return WriteQueryFunction(values).join(QStringLiteral("\r\n"));
}

// A report in the designer's own form whose query reads the archive, with
// two fields and a parameter.
QString WriteQueryReport(const QString &folder)
{
    const QString text =
        QStringLiteral("<qvcomponent>\r\n<qvfunction name=\"GetReportXML\" output=\"no\">\r\n"
                       "<qvsavecontent variable=\"XMLDocument\">\r\n<jasperReport name=\"Archive\">\r\n"
                       "<parameter name=\"Year\" class=\"java.lang.Integer\"/>\r\n"
                       "<field name=\"Name\" class=\"java.lang.String\"/>\r\n"
                       "<field name=\"Amount\" class=\"java.math.BigDecimal\"/>\r\n"
                       "<detail><band height=\"20\"/></detail>\r\n</jasperReport>\r\n"
                       "</qvsavecontent>\r\n</qvfunction>\r\n") +
        QueryFunctionText(QStringLiteral("SELECT Name, Amount FROM Orders"), kArchive) +
        QStringLiteral("\r\n</qvcomponent>\r\n");
    const QString plain = folder + QStringLiteral("/archive.txt");
    QFile file(plain);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    const QString report = folder + QStringLiteral("/archive.qvr");
    CopyAsReportFile(plain, report);
    return report;
}

// What a query function holds, or why it cannot be read.
TQueryFunctionValues ReadFunction(const QString &text)
{
    TQueryFunctionValues values;
    try {
        ReadQueryFunction(text, values);
    } catch (const std::exception &error) {
        ADD_FAILURE() << error.what() << ": " << text.toStdString();
    }
    return values;
}

// The last step of a run: keeps the new report's query, then quits.
std::function<void(TfrmQVReportBuilder &)> KeepQueryAndExit(QString &query)
{
    return [&query](TfrmQVReportBuilder &w) {
        query = ActiveReport()->QueryXml();
        Exit(w);
    };
}

} // namespace

TEST_F(ReportWizardInputTest, TypedSqlStaysThroughPreviousAndAnImportOfFieldsWithoutQuery)
{
    const QString fields = WriteFieldsReport(Folder + QStringLiteral("/fields.xml"), false);
    QString afterPrevious, afterImport;
    TFieldsPage before, after;
    TRun run;
    RunReportWizard(run, fields, [&](TfrmWizardTemplate &wizard) {
        TypeQuery(wizard, kTypedSql);
        Click(wizard.btnWizardNavNext);
        before = ReadFieldsPage(wizard);
        Click(wizard.btnWizardNavPrevious);
        afterPrevious = ControlText(wizard, "cedQuery");
        ClickPageButton(wizard, "btnImportFields");
        afterImport = ControlText(wizard, "cedQuery");
        Click(wizard.btnWizardNavNext);
        after = ReadFieldsPage(wizard);
    });
    QString reportQuery;
    run.Steps = {KeepQueryAndExit(reportQuery)};
    EXPECT_EQ(Start({}, run), 0);

    // Without a server the page said why it had no fields.
    EXPECT_FALSE(before.ListShown);
    EXPECT_TRUE(before.ImportOffered);
    EXPECT_EQ(before.Reason,
              QStringLiteral("No fields: the query could not be run because there is no server profile \"%1\".")
                  .arg(GetSettingDefault(siDefaultPVXServer).toString()));
    EXPECT_EQ(afterPrevious, kTypedSql);
    EXPECT_EQ(afterImport, kTypedSql);
    EXPECT_TRUE(after.ListShown);
    EXPECT_FALSE(after.ImportOffered);
    EXPECT_EQ(after.Fields, (QStringList{QStringLiteral("Name"), QStringLiteral("Amount")}));
    // The report's query is the function of the typed SQL, on the preferred
    // server, which names no data source yet.
    const TQueryFunctionValues stored = ReadFunction(reportQuery);
    EXPECT_EQ(stored.Sql, kTypedSql);
    EXPECT_EQ(stored.ServerName, GetSettingDefault(siDefaultPVXServer).toString());
    EXPECT_EQ(stored.DataSource, QString());
    EXPECT_FALSE(stored.Advanced);
}

TEST_F(ReportWizardServerTest, TypedSqlRunsOnTheChosenDataSourceOpensInTheBuilderAndBecomesTheReportsQuery)
{
    db.AddDataSource(kSales, kOrdersData);
    db.AddDataSource(kArchive, kOrdersData);
    const QString sql = QStringLiteral("SELECT Name, Amount FROM Orders");
    QStringList sources;
    TFieldsPage unchosen, chosen, built;
    QStringList offered;
    QString builtQuery;
    struct
    {
        int Mode = -1;
        QString Text, DataSource;
    } builder;
    TRun run;
    run.Gallery = ChooseReportWizard;
    run.Answer = [&](const TModalRequest &request) {
        if (request.Text.contains(QLatin1String("was modified")))
            return int(mrNo);
        if (auto *dialog = dynamic_cast<TfrmAlternateDSN *>(request.Dialog)) {
            dialog->show();
            for (int i = 0; i < dialog->cbSelectedDataSource->count(); ++i)
                offered << dialog->cbSelectedDataSource->itemText(i);
            dialog->cbSelectedDataSource->setCurrentIndex(dialog->cbSelectedDataSource->findText(kSales));
            Click(dialog->btnOK);
            return dialog->result();
        }
        if (auto *form = dynamic_cast<TfrmQueryBuilder *>(request.Dialog)) {
            form->show();
            builder = {form->ModeIndex(), form->seAdvanced->text(), form->cbSelectedDataSource->currentText()};
            Click(form->btnSave);
            return form->result();
        }
        TfrmWizardTemplate *wizard = OpenedWizard(run, request);
        if (!wizard)
            return int(mrOk);
        sources << QuerySourceShown(*wizard);
        TypeQuery(*wizard, sql);
        Click(wizard->btnWizardNavNext);
        unchosen = ReadFieldsPage(*wizard);
        Click(wizard->btnWizardNavPrevious);
        ClickPageButton(*wizard, "btnQuerySource");
        sources << QuerySourceShown(*wizard);
        Click(wizard->btnWizardNavNext);
        chosen = ReadFieldsPage(*wizard);
        Click(wizard->btnWizardNavPrevious);
        ClickPageButton(*wizard, "btnQueryBuilder");
        sources << QuerySourceShown(*wizard);
        builtQuery = ControlText(*wizard, "cedQuery");
        Click(wizard->btnWizardNavNext);
        built = ReadFieldsPage(*wizard);
        FinishFrom(*wizard);
        return wizard->result();
    };
    QString reportQuery;
    run.Steps = {KeepQueryAndExit(reportQuery)};
    EXPECT_EQ(Start({}, run), 0);

    // The page names where the SQL runs: the preferred server, whose two
    // data sources leave the choice to the author, then the one chosen.
    const QString onSales = QStringLiteral("The query runs on the data source \"Sales\" of the server \"Loop\".");
    EXPECT_EQ(sources, (QStringList{QStringLiteral("The query runs on the server \"Loop\"; no data source is chosen."),
                                    onSales, onSales}));
    EXPECT_FALSE(unchosen.ListShown);
    EXPECT_EQ(unchosen.Reason, QStringLiteral("No fields: the query could not be run because no data source of the "
                                              "server \"Loop\" is chosen for it."));
    EXPECT_EQ(offered, (QStringList{kArchive, kSales}));
    EXPECT_TRUE(chosen.ListShown);
    EXPECT_EQ(chosen.Fields, (QStringList{QStringLiteral("Name"), QStringLiteral("Amount")}));

    // The builder opened on the SQL as it was typed, as the advanced text
    // of a query on the chosen data source, and gave it back with its fields.
    EXPECT_EQ(builder.Mode, 1);
    EXPECT_TRUE(builder.Text.contains(sql)) << builder.Text.toStdString();
    EXPECT_TRUE(builder.Text.startsWith(QStringLiteral("<qvquery name=\"ReportQuery\" datasource=\"Sales\"")))
        << builder.Text.toStdString();
    EXPECT_EQ(builder.DataSource, kSales);
    const TQueryFunctionValues fromBuilder = ReadFunction(builtQuery);
    EXPECT_EQ(fromBuilder.Sql, sql);
    EXPECT_EQ(fromBuilder.DataSource, kSales);
    EXPECT_EQ(built.Fields, (QStringList{QStringLiteral("Name"), QStringLiteral("Amount")}));
    for (const QString &shown : run.Shown)
        EXPECT_FALSE(shown.contains(QLatin1String("well-formed"))) << shown.toStdString();

    // The report reads the query on the loopback profile's data source.
    const TQueryFunctionValues stored = ReadFunction(reportQuery);
    EXPECT_EQ(stored.ServerName, QStringLiteral("Loop"));
    EXPECT_EQ(stored.DataSource, kSales);
    EXPECT_EQ(stored.Sql, sql);
}

TEST_F(ReportWizardServerTest, AnImportedReportsQueryComesWhenNoneIsTypedAndOtherwiseTheAuthorChooses)
{
    db.AddDataSource(kSales, kOrdersData);
    db.AddDataSource(kArchive, kOrdersData);
    const QString report = WriteQueryReport(Folder);
    const QString typed = QStringLiteral("SELECT Amount FROM Orders");
    QStringList queries, sources, questions;
    std::deque<int> answers{mrNo, mrYes};
    TRun run;
    run.Gallery = ChooseReportWizard;
    run.Files = {report, report, report};
    run.Answer = [&](const TModalRequest &request) {
        if (request.Text.contains(QLatin1String("was modified")))
            return int(mrNo);
        if (request.Text.startsWith(QLatin1String("The report you import has a query of its own."))) {
            questions << request.Text;
            const int answer = answers.empty() ? int(mrCancel) : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return answer;
        }
        TfrmWizardTemplate *wizard = OpenedWizard(run, request);
        if (!wizard)
            return int(mrOk);
        const auto import = [&] {
            ClickPageButton(*wizard, "btnImportFields");
            queries << ControlText(*wizard, "cedQuery");
            sources << QuerySourceShown(*wizard);
        };
        // Nothing typed: the query comes; typed: kept, then replaced.
        import();
        RetypeQuery(*wizard, typed);
        import();
        import();
        FinishFrom(*wizard);
        return wizard->result();
    };
    QString reportQuery;
    run.Steps = {KeepQueryAndExit(reportQuery)};
    EXPECT_EQ(Start({}, run), 0);

    ASSERT_EQ(queries.size(), 3);
    const TQueryFunctionValues first = ReadFunction(queries[0]);
    EXPECT_EQ(first.Sql, QStringLiteral("SELECT Name, Amount FROM Orders"));
    EXPECT_EQ(first.DataSource, kArchive);
    EXPECT_EQ(first.ServerName, QStringLiteral("Loop"));
    EXPECT_EQ(queries[1], typed);
    EXPECT_EQ(queries[2], queries[0]);
    EXPECT_EQ(questions.size(), 2) << questions.join(u'|').toStdString();
    const QString onArchive = QStringLiteral("The query runs on the data source \"Archive\" of the server \"Loop\".");
    EXPECT_EQ(sources, (QStringList{onArchive, onArchive, onArchive}));
    EXPECT_EQ(ReadFunction(reportQuery).Sql, first.Sql);
}

TEST_F(ReportWizardInputTest, ARerunOnAQueryTheFieldsPageCannotRunSaysWhyAndTheAuthorGoesOn)
{
    // The fixture's query is code of the tag markup, with no SQL to run.
    const QString file = Folder + QStringLiteral("/functions.qvr");
    CopyAsReportFile(test::FixturesFolder() + QStringLiteral("/reports/functions.qvr"), file);
    TFieldsPage page;
    QString pageName;
    TRun run;
    run.Answer = [&](const TModalRequest &request) {
        TfrmWizardTemplate *wizard = OpenedWizard(run, request);
        if (!wizard)
            return int(mrOk);
        Click(wizard->btnWizardNavNext);
        page = ReadFieldsPage(*wizard);
        pageName = wizard->nbWizard->currentWidget()->objectName();
        Click(wizard->btnWizardNavCancel);
        return wizard->result();
    };
    run.Steps = {[](TfrmQVReportBuilder &w) {
                     ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miReport")),
                                   w.Action(QStringLiteral("acRerunReportWizard")));
                 },
                 Exit};
    EXPECT_EQ(Start({file}, run), 0);

    EXPECT_EQ(pageName, QStringLiteral("FieldsPage"));
    EXPECT_FALSE(page.ListShown);
    EXPECT_TRUE(page.ImportOffered);
    EXPECT_EQ(page.Reason, QStringLiteral("No fields: the query could not be run because the query holds no SQL "
                                          "statement."));
    for (const QString &shown : run.Shown)
        EXPECT_FALSE(shown.contains(QLatin1String("well-formed"))) << shown.toStdString();
}

TEST_F(ReportWizardServerTest, TheFieldsPageGivesTheServersReasonAndImportsFieldsInTheListsPlace)
{
    // The server's only data source is the one typed SQL runs on.
    db.AddDataSource(kSales, kOrdersData);
    const QString fields = WriteFieldsReport(Folder + QStringLiteral("/fields.xml"), false);
    TFieldsPage before, after;
    QString query, source;
    TRun run;
    RunReportWizard(run, fields, [&](TfrmWizardTemplate &wizard) {
        source = QuerySourceShown(wizard);
        TypeQuery(wizard, QStringLiteral("SELECT Name FROM Nowhere"));
        Click(wizard.btnWizardNavNext);
        before = ReadFieldsPage(wizard);
        ClickPageButton(wizard, "btnImportFieldsHere");
        after = ReadFieldsPage(wizard);
        query = ControlText(wizard, "cedQuery");
    });
    run.Steps = {Exit};
    EXPECT_EQ(Start({}, run), 0);

    EXPECT_EQ(source, QStringLiteral("The query runs on the data source \"Sales\" of the server \"Loop\"."));
    EXPECT_FALSE(before.ListShown);
    EXPECT_TRUE(before.ImportOffered);
    // The server's own words: the data source has no such table.
    EXPECT_EQ(before.Reason, QStringLiteral("No fields: the query could not be run because no such table: Nowhere."))
        << before.Reason.toStdString();
    EXPECT_TRUE(after.ListShown);
    EXPECT_FALSE(after.ImportOffered);
    EXPECT_EQ(after.Fields, (QStringList{QStringLiteral("Name"), QStringLiteral("Amount")}));
    EXPECT_EQ(query, QStringLiteral("SELECT Name FROM Nowhere"));
}

TEST_F(ReportWizardInputTest, ANewReportsPageOrientationSizeAndBandsAgreeWithWhatTheInspectorShows)
{
    const QString source = WriteFieldsReport(Folder + QStringLiteral("/landscape.xml"), true);
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "Landscape ticked" : "Landscape left unticked");
        // The landscape report is open; a new report from the wizard takes
        // its fields.
        TRun run;
        RunReportWizard(run, source, [landscape](TfrmWizardTemplate &wizard) {
            ClickPageButton(wizard, "btnImportFields");
            auto *box = PageControl<QCheckBox>(wizard, "landscape");
            for (int page = 0; box && !box->isVisible() && page < wizard.nbWizard->count(); ++page)
                Click(wizard.btnWizardNavNext);
            if (box)
                box->setChecked(landscape);
        });
        struct TShown
        {
            QString Orientation, PageWidth;
            bool OwnRows = false;
            int PageWidthPoints = 0, ColumnWidth = 0, Margins = 0;
            QList<int> BandWidths;
        } shown;
        run.Steps = {
            [](TfrmQVReportBuilder &w) { w.Action(QStringLiteral("acNew"))->trigger(); },
            [&shown](TfrmQVReportBuilder &w) {
                TQVReport *report = ActiveReport();
                const PVirtualNode orientation = PropertyRow(w, QStringLiteral("orientation"));
                const PVirtualNode width = PropertyRow(w, QStringLiteral("pageWidth"));
                ASSERT_NE(orientation, nullptr);
                ASSERT_NE(width, nullptr);
                const auto attribute = [&w](PVirtualNode row) {
                    return w.Areas().Inspector->PropertyTree()->GetNodeData<TPropertyRowData>(row)->Attribute;
                };
                shown.OwnRows =
                    attribute(orientation) == FindElementAttribute(QStringLiteral("orientation"), report->Element()) &&
                    attribute(width) == FindElementAttribute(QStringLiteral("pageWidth"), report->Element());
                shown.Orientation = w.Areas().Inspector->PropertyTree()->GetText(orientation, 1);
                shown.PageWidth = w.Areas().Inspector->PropertyTree()->GetText(width, 1);
                shown.PageWidthPoints = OwnAttributeValue(report->Element(), QStringLiteral("pageWidth")).toInt();
                shown.Margins = OwnAttributeValue(report->Element(), QStringLiteral("leftMargin")).toInt() +
                                OwnAttributeValue(report->Element(), QStringLiteral("rightMargin")).toInt();
                shown.ColumnWidth = report->GetColumnWidth();
                for (int i = 0; i < report->BandCount(); ++i)
                    shown.BandWidths << report->GetBand(i)->width();
            },
            Exit};
        EXPECT_EQ(Start({source}, run), 0);
        EXPECT_TRUE(shown.OwnRows);
        EXPECT_EQ(shown.Orientation, landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait"));
        EXPECT_EQ(shown.PageWidthPoints, landscape ? 842 : 595);
        EXPECT_EQ(shown.PageWidth, FormatMeasurement(GlobalMeasurementUnit, shown.PageWidthPoints));
        EXPECT_EQ(shown.ColumnWidth, shown.PageWidthPoints - shown.Margins);
        EXPECT_EQ(shown.BandWidths, QList<int>(shown.BandWidths.size(), shown.ColumnWidth));
        EXPECT_FALSE(shown.BandWidths.isEmpty());
    }
}
