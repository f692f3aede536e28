// The shipped report wizard run from the real program, on what the author
// types and imports: typed SQL stays through Previous and an import, the
// Fields page says why it has no fields and offers the import, and the page
// of the new report, its orientation and its bands agree.

#include "FormNew.h"
#include "FormWizardTemplate.h"
#include "FrameDualList.h"
#include "LoopbackRunTest.h"
#include "ReportEditingTest.h"
#include "u_ReportBand.h"
#include "u_Settings.h"

#include <QCheckBox>
#include <QFile>
#include <QJSEngine>
#include <QLabel>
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
    run.Steps = {[&reportQuery](TfrmQVReportBuilder &w) {
        reportQuery = ActiveReport()->QueryXml();
        Exit(w);
    }};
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
    EXPECT_EQ(reportQuery, kTypedSql);
}

TEST_F(ReportWizardServerTest, TheFieldsPageGivesTheServersReasonAndImportsFieldsInTheListsPlace)
{
    const QString fields = WriteFieldsReport(Folder + QStringLiteral("/fields.xml"), false);
    TFieldsPage before, after;
    QString query;
    TRun run;
    RunReportWizard(run, fields, [&](TfrmWizardTemplate &wizard) {
        TypeQuery(wizard, QStringLiteral("SELECT Nothing FROM Nowhere"));
        Click(wizard.btnWizardNavNext);
        before = ReadFieldsPage(wizard);
        ClickPageButton(wizard, "btnImportFieldsHere");
        after = ReadFieldsPage(wizard);
        query = ControlText(wizard, "cedQuery");
    });
    run.Steps = {Exit};
    EXPECT_EQ(Start({}, run), 0);

    EXPECT_FALSE(before.ListShown);
    EXPECT_TRUE(before.ImportOffered);
    // The server's own words: typed SQL names no data source.
    EXPECT_TRUE(
        before.Reason.startsWith(QStringLiteral("No fields: the query could not be run because Data source not found")))
        << before.Reason.toStdString();
    EXPECT_TRUE(after.ListShown);
    EXPECT_FALSE(after.ImportOffered);
    EXPECT_EQ(after.Fields, (QStringList{QStringLiteral("Name"), QStringLiteral("Amount")}));
    EXPECT_EQ(query, QStringLiteral("SELECT Nothing FROM Nowhere"));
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
                    return w.vstProperties->GetNodeData<TPropertyRowData>(row)->Attribute;
                };
                shown.OwnRows =
                    attribute(orientation) == FindElementAttribute(QStringLiteral("orientation"), report->Element()) &&
                    attribute(width) == FindElementAttribute(QStringLiteral("pageWidth"), report->Element());
                shown.Orientation = w.vstProperties->GetText(orientation, 1);
                shown.PageWidth = w.vstProperties->GetText(width, 1);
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
