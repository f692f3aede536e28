// The report and label wizards of the new-report gallery, run from the real
// program on wizard files of the test fixtures: chosen in the gallery, their
// pages answered as a user answers them, and the report they build opened
// in a window of its own.

#include "DazurButton.h"
#include "FormWizardTemplate.h"
#include "FrameDualList.h"
#include "ProgramRunTest.h"
#include "u_DTDParser.h"
#include "u_DocumentWindows.h"
#include "u_Paths.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportReader.h"
#include "u_ReportWriter.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>

using namespace qv;
using namespace qv::test;

namespace {

// The program folder holds the fixture wizards alone, the report wizard
// under the name the rerun command runs.
class FixtureWizardRunTest : public TProgramRunTest
{
protected:
    void SetUp() override
    {
        // The base class sets up the program folder first; its wizards are then replaced.
        TProgramRunTest::SetUp();
        const QString fixtures = FixturesFolder() + QStringLiteral("/wizards/");
        const QString wizards = HomeFolder() + QStringLiteral("/Wizards/");
        // Emptying the folder makes the gallery's list predictable: it shows the two wizards
        // copied below and nothing else. It also clears the way for QFile::copy(), which does not
        // overwrite.
        ASSERT_TRUE(QDir(wizards).removeRecursively());
        for (const char *folder : {"Layouts", "Styles", "Themes", "Labels"})
            CopyTree(fixtures + QLatin1String(folder), wizards + QLatin1String(folder));
        ASSERT_TRUE(
            QFile::copy(fixtures + QStringLiteral("ReportWizard.crw"), wizards + QStringLiteral("BasicReport.crw")));
        ASSERT_TRUE(
            QFile::copy(fixtures + QStringLiteral("LabelWizard.crw"), wizards + QStringLiteral("LabelWizard.crw")));
        // The report file that supplies the wizards with fields through the file dialog, and that
        // the last test opens at the start.
        Fields = fixtures + QStringLiteral("Sales.qvr");
    }

    // The gallery's answer: the wizard of that name, with what the gallery
    // listed and described.
    std::function<void(TfrmNew &)> ChooseWizard(const QString &name)
    {
        // The lambda runs later, when the gallery opens, so it holds its own copy of the name; the
        // fixture must still exist then. The results are left in Listed and Described for the
        // checks after the run.
        return [this, name](TfrmNew &gallery) {
            gallery.show();
            for (int row = 0; row < gallery.lbWizards->count(); ++row)
                Listed << gallery.lbWizards->item(row)->text();
            const QList<QListWidgetItem *> items = gallery.lbWizards->findItems(name, Qt::MatchExactly);
            // On a mismatch this leaves the lambda before OK is clicked, so no other wizard is
            // started by mistake.
            ASSERT_EQ(items.size(), 1);
            // visualItemRect() is in coordinates of the viewport, so the click goes to the
            // viewport and not to the list itself.
            QTest::mouseClick(gallery.lbWizards->viewport(), Qt::LeftButton, Qt::NoModifier,
                              gallery.lbWizards->visualItemRect(items.first()).center());
            // Read after the click, as the description belongs to the chosen entry.
            Described = gallery.lblDescription->text();
            Click(gallery.btnOK);
        };
    }

    QString Fields;
    QStringList Listed;
    QString Described;
};

// Moves the item of that text to the other side of the dual list.
void Move(TfrmDualList *list, QListWidget *from, const QString &text)
{
    const QList<QListWidgetItem *> found = from->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // An item still selected from before would move along with the wanted one.
    from->clearSelection();
    found.first()->setSelected(true);
    from->setCurrentItem(found.first());
    // The source list decides the button: an item of lbSelected, such as "Qty", is unselected,
    // while one of lbAvailable, such as "Region", is selected.
    Click(from == list->lbSelected ? list->btnUnSelect : list->btnSelect);
}

// The report's body; element keys, numbered by a process-wide counter, lose
// their numbers.
QString Body(TQVReport *report)
{
    QStringList lines;
    WriteReportBody(lines, report);
    // Letters followed by digits lose the digits, so key="Band12" becomes key="Band". Without
    // this, two builds of the same report in one process would differ in their keys alone.
    static const QRegularExpression key(QStringLiteral("key=\"([A-Za-z]+)[0-9]+\""));
    return lines.join(QLatin1Char('\n')).replace(key, QStringLiteral("key=\"\\1\""));
}

// What a step sees of the program's one report window.
struct TWindowState
{
    // The texts and numbers are copies that stay valid after the program has closed. Report is a
    // guarded pointer and turns null once the report is destroyed, so details of the report have
    // to be read during a step.
    int Windows = 0;
    QString Title;
    QString FileName;
    bool Modified = false;
    QStringList Undo;
    QString Body;
    QPointer<TQVReport> Report;
};

TWindowState StateOf(TfrmQVReportBuilder &window)
{
    TWindowState state;
    state.Windows = window.Areas().Documents->tsMDITabs->count();
    state.Report = window.ActiveDocumentReport();
    if (QMdiSubWindow *document = window.Areas().Documents->DocumentWindow(0))
        state.Title = document->windowTitle();
    // Without an active report the remaining members keep their defaults, while the window count
    // and title are already filled in.
    if (!state.Report)
        return state;
    state.FileName = state.Report->FileName();
    state.Modified = state.Report->IsModified();
    for (const QString &group : state.Report->UndoList())
        state.Undo << UndoGroupMessage(group);
    state.Body = Body(state.Report);
    return state;
}

} // namespace

TEST_F(FixtureWizardRunTest, TheReportWizardBuildsAReportAndItsRerunRebuildsItInTheSameWindow)
{
    // Canonical, because the path is compared as text with the report's file name, and a temporary
    // folder may be reached through a symbolic link.
    const QString saved = QFileInfo(Folder).canonicalFilePath() + QStringLiteral("/sales.qvr");
    TRun run;
    run.Gallery = ChooseWizard(QStringLiteral("Sales Report Wizard"));
    // The answers to the file dialogs in the order they open: first the import of the fields, then
    // the name to save under.
    run.Files = {Fields, saved};
    // What each run of the wizard showed when it opened and once past the
    // fields page.
    struct TShown
    {
        QStringList Selected, Available, Grouped;
        bool Landscape = false;
        QString PageSize, Title;
    };
    std::vector<TShown> shown;
    run.Answer = [&](const TModalRequest &request) {
        // Gives null for a dialog that is not the wizard. The mrOk below then also confirms the
        // question asked before the rerun.
        auto *wizard = OpenedWizard(run, request);
        if (!wizard)
            return int(mrOk);
        auto *fields = WizardControl<TfrmDualList>(*wizard, "dlFields");
        auto *groups = WizardControl<TfrmDualList>(*wizard, "dlGroups");
        auto *landscape = WizardControl<QCheckBox>(*wizard, "cbLandscape");
        auto *title = WizardControl<QLineEdit>(*wizard, "edTitle");
        if (!fields || !groups || !landscape || !title)
            return int(mrCancel);
        // Taken before emplace_back() adds the entry of this run. The second run changes nothing,
        // so whatever it shows must have come from the answers kept with the report.
        const bool first = shown.empty();
        if (first) {
            // Opens a file dialog within the click and takes the first entry of run.Files, so the
            // fields are in the list when the next line moves one.
            Click(WizardControl<QAbstractButton>(*wizard, "btnImportFields"));
            Move(fields, fields->lbSelected, QStringLiteral("Qty"));
        }
        // The reference stays valid for the rest of this call, since the next entry is added when
        // the wizard runs again.
        TShown &seen = shown.emplace_back();
        seen.Selected = ItemTexts(fields->lbSelected);
        seen.Available = ItemTexts(fields->lbAvailable);
        QTest::mouseClick(wizard->btnWizardNavNext, Qt::LeftButton);
        if (first) {
            Move(groups, groups->lbAvailable, QStringLiteral("Region"));
            Click(landscape);
            WizardControl<QComboBox>(*wizard, "cbPageSize")->setCurrentIndex(1);
            title->clear();
            QTest::keyClicks(title, QStringLiteral("Sales by Region"));
        }
        // Read on both runs: after the changes on the first, and as the wizard filled them in on
        // the second.
        seen.Grouped = ItemTexts(groups->lbSelected);
        seen.Landscape = landscape->isChecked();
        seen.PageSize = WizardControl<QComboBox>(*wizard, "cbPageSize")->currentText();
        seen.Title = title->text();
        QTest::mouseClick(wizard->btnWizardNavOK, Qt::LeftButton);
        return wizard->result();
    };
    TWindowState built, named, rebuilt;
    // Build, save, rerun, save again, leave. Each state is taken before the step's own command, so
    // `named` shows the result of the save and `rebuilt` that of the rerun.
    run.Steps = {[&](TfrmQVReportBuilder &w) {
                     built = StateOf(w);
                     Keys(w, Qt::Key_S, Qt::ControlModifier);
                 },
                 [&](TfrmQVReportBuilder &w) {
                     named = StateOf(w);
                     ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miReport")),
                                   w.Action(QStringLiteral("acRerunReportWizard")));
                 },
                 [&](TfrmQVReportBuilder &w) {
                     rebuilt = StateOf(w);
                     Keys(w, Qt::Key_S, Qt::ControlModifier);
                 },
                 Exit};
    EXPECT_EQ(Start({}, run), 0);

    EXPECT_EQ(Listed, (QStringList{"Sales Report Wizard", "Mailing Label Wizard"}));
    EXPECT_EQ(Described, QStringLiteral("Lists the fields of a report's query, grouped, with a layout, a style and a "
                                        "theme."));
    // The fields came from a report file, the new report was saved under a
    // name, and the rerun asked before it started.
    ASSERT_EQ(run.Shown.size(), 6) << run.Shown.join(QLatin1Char('|')).toStdString();
    // The first "[file]" is the import of the fields, the second the save under a new name. The
    // save after the rerun opens no dialog, as the report has its name by then; a third entry
    // would break the count of 6.
    EXPECT_EQ(run.Shown.mid(0, 4), (QStringList{"[gallery]", "Fields", "[file]", "[file]"}));
    EXPECT_TRUE(run.Shown[4].startsWith(QStringLiteral("Are you sure you want to run the report wizard again")));
    EXPECT_EQ(run.Shown[5], QStringLiteral("Fields"));

    // Finish opened the new report, modified, with the one entry.
    EXPECT_EQ(built.Windows, 1);
    EXPECT_EQ(built.Title, QStringLiteral("NewQuavindrelReport *"));
    EXPECT_EQ(built.FileName, QStringLiteral("NewQuavindrelReport"));
    EXPECT_TRUE(built.Modified);
    EXPECT_EQ(built.Undo, QStringList{QStringLiteral("Generated Report")});
    EXPECT_TRUE(built.Body.contains(QStringLiteral("<group name=\"Region\"")));
    EXPECT_TRUE(built.Body.contains(QStringLiteral("orientation=\"Landscape\"")));
    EXPECT_EQ(named.FileName, saved);

    // The rerun showed the answers and rebuilt the same report in the same
    // window under the saved name.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Selected, (QStringList{"Region", "Amount"}));
    EXPECT_EQ(shown[0].Available, QStringList{QStringLiteral("Qty")});
    for (const TShown &seen : shown) {
        EXPECT_EQ(seen.Grouped, QStringList{QStringLiteral("Region")});
        EXPECT_TRUE(seen.Landscape);
        EXPECT_EQ(seen.PageSize, QStringLiteral("Letter"));
        EXPECT_EQ(seen.Title, QStringLiteral("Sales by Region"));
    }
    EXPECT_EQ(shown[1].Selected, shown[0].Selected);
    EXPECT_EQ(shown[1].Available, shown[0].Available);
    EXPECT_EQ(rebuilt.Windows, 1);
    EXPECT_EQ(rebuilt.Report, named.Report);
    EXPECT_EQ(rebuilt.FileName, saved);
    // The save took the star off the title, and the rerun puts it back, as the rebuilt report
    // differs from the saved state.
    EXPECT_EQ(rebuilt.Title, named.Title + QStringLiteral(" *"));
    EXPECT_TRUE(rebuilt.Modified);
    // One entry again: the rerun's undo list is no longer than that of the first build.
    EXPECT_EQ(rebuilt.Undo, QStringList{QStringLiteral("Generated Report")});
    EXPECT_EQ(rebuilt.Body.toStdString(), built.Body.toStdString());

    // The saved file reads back as the report that was rebuilt, with the
    // schema the program's close let go.
    ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
    LoadComponentPropertyMappings();
    TXMLDocument document;
    // Declared after the document, so the report is destroyed first and the document outlives it.
    const std::unique_ptr<TQVReport> model(OpenReportFile(document, saved, nullptr, nullptr));
    EXPECT_EQ(Body(model.get()).toStdString(), rebuilt.Body.toStdString());
}

TEST_F(FixtureWizardRunTest, TheLabelWizardBuildsALabelReportOnTheChosenSheet)
{
    TRun run;
    run.Gallery = ChooseWizard(QStringLiteral("Mailing Label Wizard"));
    run.Files = {Fields};
    QString width;
    bool previewed = false;
    run.Answer = [&](const TModalRequest &request) {
        // The new report is not saved on the way out.
        auto *wizard = OpenedWizard(run, request);
        if (!wizard)
            return int(mrNo);
        auto *sheets = WizardControl<QComboBox>(*wizard, "cbSheets");
        auto *labels = WizardControl<QListWidget>(*wizard, "lbLabels");
        auto *text = WizardControl<QPlainTextEdit>(*wizard, "mmLabelText");
        if (!sheets || !labels || !text)
            return int(mrCancel);
        // The sheet is chosen before the label is looked up, so the search runs on the list that
        // goes with that sheet.
        sheets->setCurrentIndex(sheets->findText(QStringLiteral("Letter")));
        const QList<QListWidgetItem *> stock = labels->findItems(QStringLiteral("5160"), Qt::MatchExactly);
        // The lambda returns an int, which rules out ASSERT_EQ here. Cancelling ends the wizard,
        // and the checks after the run then report the failure.
        if (stock.size() != 1)
            return int(mrCancel);
        QTest::mouseClick(labels->viewport(), Qt::LeftButton, Qt::NoModifier,
                          labels->visualItemRect(stock.first()).center());
        // Width and preview are read before Next, while the sheet page is still the current one.
        width = WizardControl<QLabel>(*wizard, "lblWidth")->text();
        previewed = !WizardControl<QLabel>(*wizard, "imgSheet")->pixmap().isNull();
        QTest::mouseClick(wizard->btnWizardNavNext, Qt::LeftButton);
        Click(WizardControl<QAbstractButton>(*wizard, "btnImportFields"));
        text->setFocus();
        // Typed as plain text. The wizard splits it into a literal and a field, and the detail
        // band holds the expression "Region: " & query.Region.
        QTest::keyClicks(text, QStringLiteral("Region: query.Region"));
        QTest::mouseClick(wizard->btnWizardNavOK, Qt::LeftButton);
        return wizard->result();
    };
    TWindowState built;
    int columns = 0;
    QString detail;
    run.Steps = {[&](TfrmQVReportBuilder &w) {
                     built = StateOf(w);
                     // After a cancelled wizard there is no report to ask for columns; the values
                     // keep their defaults and the checks below fail without a crash.
                     if (!built.Report)
                         return;
                     columns = built.Report->ColumnCount();
                     QStringList lines;
                     WriteBandXml(lines, built.Report->GetStandardBand(sbDetail), 0);
                     detail = lines.join(QLatin1Char('\n'));
                 },
                 Exit};
    EXPECT_EQ(Start({}, run), 0);

    // The fourth entry is the question about saving on the way out, which was answered with No.
    ASSERT_EQ(run.Shown.size(), 4) << run.Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(run.Shown.mid(0, 3), (QStringList{"[gallery]", "Label sheet", "[file]"}));
    EXPECT_EQ(width, QStringLiteral("Width: 2.625"));
    EXPECT_TRUE(previewed);
    EXPECT_EQ(built.Windows, 1);
    EXPECT_EQ(built.Title, QStringLiteral("NewQuavindrelReport *"));
    EXPECT_TRUE(built.Modified);
    EXPECT_EQ(built.Undo, QStringList{QStringLiteral("Generated Report")});
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(detail.count(QStringLiteral("<textField>")), 1) << detail.toStdString();
    // The label's size in points: the width of 2.625 inches shown in the wizard, times 72, is 189,
    // and the height of 72 is one inch.
    EXPECT_TRUE(detail.contains(QStringLiteral("x=\"0\" y=\"0\" width=\"189\" height=\"72\"")));
    EXPECT_TRUE(detail.contains(QStringLiteral("<![CDATA[\"Region: \" & query.Region]]>")));
}

// A wizard whose script loops without end, started from the gallery while a
// report is open: the script is stopped, the wizard names the file and why,
// and the designer goes on with the report as it was.
TEST_F(FixtureWizardRunTest, ARunawayWizardScriptIsStoppedAndTheOpenReportStaysAsItWas)
{
    const QString wizardFile = HomeFolder() + QStringLiteral("/Wizards/Runaway.crw");
    QFile file(wizardFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Leaving page One runs the section Leave, whose loop never ends and makes its array longer on
    // each pass.
    file.write("[Quavindrel ReportBuilder Wizard]\nName=Runaway Wizard\nType=Wizard\n\n"
               "[PageListSection]\n1=One\n2=Two\n\n"
               "[One]\n<PAGE CAPTION=\"One\" ONNEXT=Leave/>\n\n[Two]\n<PAGE CAPTION=\"Two\"/>\n\n"
               "[Leave]\nvar grown = [];\nwhile (true)\n  grown.push(grown.length);\n");
    // Closing writes out what is still buffered, so the program reads the complete wizard file.
    file.close();

    TRun run;
    run.Gallery = ChooseWizard(QStringLiteral("Runaway Wizard"));
    QString stayedOn;
    run.Answer = [&](const TModalRequest &request) {
        auto *wizard = OpenedWizard(run, request);
        if (!wizard)
            return int(mrOk);
        // Half a second keeps the test short. The second limit, 2 to the power of 40, is far out
        // of reach in that time, so the time limit is the one that stops the script; an int could
        // not hold that shift.
        wizard->psWizard.SetLimits({std::chrono::milliseconds(500), qint64(1) << 40});
        // The click returns once the script has been stopped. The message about it opens meanwhile
        // and reaches this same lambda, where it is answered with mrOk.
        QTest::mouseClick(wizard->btnWizardNavNext, Qt::LeftButton);
        // The script ran on the way out of page One, so the wizard must not have moved on to Two.
        stayedOn = wizard->nbWizard->currentWidget()->objectName();
        QTest::mouseClick(wizard->btnWizardNavCancel, Qt::LeftButton);
        return wizard->result();
    };
    TWindowState before, after;
    run.Steps = {[&](TfrmQVReportBuilder &w) {
                     before = StateOf(w);
                     // Opens the gallery over the open report, after `before` has been taken.
                     w.Action(QStringLiteral("acNew"))->trigger();
                 },
                 [&](TfrmQVReportBuilder &w) { after = StateOf(w); }, Exit};
    EXPECT_EQ(Start({Fields}, run), 0);

    // The gallery, the wizard under its page caption and the message about the stopped script; no
    // question about saving follows, as the open report is unmodified.
    ASSERT_EQ(run.Shown.size(), 3) << run.Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(run.Shown.mid(0, 2), (QStringList{"[gallery]", "One"}));
    // The page's tag names the section in capitals: a page's markup is read
    // in capitals, file names aside.
    EXPECT_TRUE(run.Shown[2].contains(QStringLiteral("The script section \"LEAVE\" of the wizard file \"") +
                                      wizardFile + QStringLiteral("\" was stopped: it ran for more than 0.5 seconds.")))
        << run.Shown[2].toStdString();
    EXPECT_EQ(stayedOn, QStringLiteral("One"));
    EXPECT_EQ(after.Windows, 1);
    EXPECT_EQ(after.Report, before.Report);
    EXPECT_FALSE(after.Modified);
    EXPECT_EQ(after.Undo, before.Undo);
    EXPECT_EQ(after.Body, before.Body);
}
