// The shipped subreport wizard run from the real program: a master's
// subreport without a file gets one chosen in the wizard and values for its
// parameters, as one undoable step.

#include "DazurButton.h"
#include "FormWizardTemplate.h"
#include "ProgramRunTest.h"
#include "SubreportTestSupport.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportWriter.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

using namespace qv;
using namespace qv::test;

namespace {

using SubreportWizardRoadTest = TProgramRunTest;

// Looked up afresh by its name at every use, so the steps hold no pointer across the wizard or the
// undo. The result is null when the report has no Sub1 or when Sub1 is of another type.
TReportSubReport *Subreport()
{
    return dynamic_cast<TReportSubReport *>(ActiveReport()->FindComponent(QStringLiteral("Sub1")));
}

// The report's own writer gives the Detail band as text, so two snapshots can be compared whole.
// Whatever the wizard writes into the band shows up as a difference.
std::string DetailXml()
{
    QStringList lines;
    WriteBandXml(lines, ActiveReport()->GetStandardBand(sbDetail), 0);
    return lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST_F(SubreportWizardRoadTest, ChoosesTheFileAndBindsItsParametersInOneUndoableStep)
{
    // The master's subreport names no file; the subreport with two
    // parameters lies in a folder below the master's.
    const QString folder = QFileInfo(Folder).canonicalFilePath();
    const QString master = folder + QStringLiteral("/master.qvr");
    const QString orders = folder + QStringLiteral("/sub/orders.qvr");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    ASSERT_TRUE(QFile::copy(FixturesFolder() + QStringLiteral("/reports/subreport-master.xml"), master));
    ASSERT_TRUE(QFile::copy(FixturesFolder() + QStringLiteral("/reports/subreport-orders.xml"), orders));

    TRun run;
    // The master itself is refused and the file asked for again.
    run.Files = {master, orders};
    // Starts as true so that the check at the end fails if the answer below never reaches the
    // wizard.
    bool finishBeforeChoosing = true;
    QString chosen;
    QStringList rows;
    run.Answer = [&](const TModalRequest &request) {
        // A request that yields no wizard is cancelled, which ends the dialog instead of leaving
        // the run waiting.
        auto *wizard = OpenedWizard(run, request);
        if (!wizard)
            return int(mrCancel);
        finishBeforeChoosing = wizard->btnWizardNavOK->isEnabled();
        EXPECT_EQ(wizard->BrowseButtons.size(), 1u);
        // One click has to cover both files: the list of shown dialogs expects the file dialog,
        // the refusal and the file dialog again.
        for (const auto &[edit, button] : wizard->BrowseButtons)
            Click(button);
        chosen = qobject_cast<QLineEdit *>(wizard->FindWizardControl(QStringLiteral("edtFile")))->text();
        // Read only after the browse, because the parameter rows belong to the chosen file.
        // Without the group box the list stays empty and the check of the rows fails.
        QWidget *container = wizard->FindWizardControl(QStringLiteral("grpParameters"));
        const QList<QComboBox *> values = container ? container->findChildren<QComboBox *>() : QList<QComboBox *>();
        for (QComboBox *value : values) {
            // The tool tip of each value box carries the parameter's name, which serves both as
            // the row's label and to build the typed value.
            rows << value->toolTip();
            // Cleared first, so the value is exactly what is typed, such as param.Customer.
            value->lineEdit()->clear();
            QTest::keyClicks(value->lineEdit(), QStringLiteral("param.") + value->toolTip());
        }
        QTest::mouseClick(wizard->btnWizardNavOK, Qt::LeftButton);
        return wizard->result();
    };
    std::string before;
    std::string after;
    QString expression;
    QStringList parameters;
    QStringList undoGroups;
    // The steps run in this order: snapshot and wizard, reading the result and undoing it,
    // comparing with the snapshot, leaving the program.
    run.Steps = {[&before](TfrmQVReportBuilder &w) {
                     ASSERT_NE(Subreport(), nullptr);
                     before = DetailXml();
                     QTest::mouseClick(Subreport(), Qt::LeftButton);
                     w.Action(QStringLiteral("acPopupSubReport"))->trigger();
                 },
                 [&](TfrmQVReportBuilder &w) {
                     const TXMLElement *file =
                         FindElementByName(QStringLiteral("subreportExpression"), Subreport()->Element());
                     expression = file ? file->Text : QStringLiteral("(none)");
                     parameters = SubreportParameterTexts(*Subreport());
                     for (const QString &group : ActiveReport()->UndoList())
                         undoGroups << UndoGroupMessage(group);
                     // Taken before the undo. Together with the last check it proves that the
                     // wizard changed the band, so that the undo had something to restore.
                     after = DetailXml();
                     w.Areas().Surface->PerformUndoRedo(true);
                 },
                 [&before](TfrmQVReportBuilder &) { EXPECT_EQ(DetailXml(), before); }, Exit};
    EXPECT_EQ(Start({master}, run), 0);

    EXPECT_EQ(run.Shown, (QStringList{"Subreport Wizard", "[file]",
                                      "A report cannot be its own subreport. Choose another report.", "[file]"}));
    EXPECT_FALSE(finishBeforeChoosing);
    EXPECT_EQ(chosen, QStringLiteral("sub/orders.qvr"));
    EXPECT_EQ(rows, (QStringList{"Customer", "Since"}));
    // The wizard shows the bare path relative to the master, while the report stores it as an
    // expression, a string in quotes.
    EXPECT_EQ(expression, QStringLiteral("\"sub/orders.qvr\""));
    EXPECT_EQ(parameters, (QStringList{"Customer=param.Customer", "Since=param.Since"}));
    EXPECT_EQ(undoGroups, QStringList{QStringLiteral("Subreport Wizard")});
    EXPECT_NE(after, before);
}
