// The shipped chart wizard run from the real program on a report's chart:
// a double click opens it, the server renders its preview, Finish gives the
// chart its type, sub-type, series and settings as one undoable step, and
// Cancel leaves the report as it was.

#include "ChartWizardSteps.h"
#include "DazurButton.h"
#include "FormSeriesEditor.h"
#include "Handles.h"
#include "PVXTestServer.h"
#include "ProgramRunTest.h"
#include "u_CorePVX.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_RemoteGraphingProvider.h"
#include "u_ReportComponentText.h"
#include "u_ReportControls.h"
#include "u_ReportWriter.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>

using namespace qv;
using namespace qv::test;

namespace {

TReportGraph *MixedChart()
{
    return dynamic_cast<TReportGraph *>(ActiveReport()->FindComponent(QStringLiteral("Mixed")));
}

// The report as its file holds it.
QString ReportText()
{
    return JoinWriterLines(WriteReportComponent(ActiveReport()));
}

// A double click on the chart, as the author gives it on the design surface.
void DoubleClickChart(TfrmQVReportBuilder &window)
{
    TReportGraph *chart = MixedChart();
    ASSERT_NE(chart, nullptr);
    // However slow the machine, the second click comes in time.
    window.Areas().Surface->timerDoubleClick->setInterval(std::chrono::minutes(10));
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, chart->rect().center());
    TStretchHandle *handle = window.Areas().Surface->shReport;
    const QPoint at = handle->mapFromGlobal(chart->mapToGlobal(chart->rect().center()));
    QTest::mouseMove(handle, at);
    QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, at);
}

void ChooseChartType(TfrmWizardTemplate &wizard, const QString &type)
{
    auto *types = qobject_cast<QListWidget *>(wizard.FindWizardControl(QStringLiteral("lbTypes")));
    const QList<QListWidgetItem *> found = types->findItems(type, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(types->viewport(), Qt::LeftButton, Qt::NoModifier, types->visualItemRect(found[0]).center());
}

class ChartingRunTest : public TProgramRunTest
{
protected:
    void SetUp() override
    {
        TProgramRunTest::SetUp();
        Picture.fill(Qt::darkMagenta);
        Server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
        Server.SetReply(QStringLiteral("GRAPHING"), TPVXTestReply::Chart(Picture));
        // The store the program starts from: the loopback server as the
        // default server, which renders the charts.
        TServerRecord profile;
        profile.Name = QStringLiteral("Charts");
        profile.Host = QStringLiteral("127.0.0.1");
        profile.Port = Server.Port();
        profile.Password = QStringLiteral("pw");
        TRegistry registry(HKEY_CURRENT_USER);
        SaveServerProfile(profile, registry);
        SetSetting(siDefaultPVXServer, profile.Name);
        LoadSaveSettings(1);
        InitialiseRemoteGraphing();
        ReportFile = Folder + QStringLiteral("/charts.qvr");
        ASSERT_TRUE(QFile::copy(FixturesFolder() + QStringLiteral("/reports/charts.qvr"), ReportFile));
    }
    void TearDown() override
    {
        ServerRecordManager()->ClearAll();
        TProgramRunTest::TearDown();
    }

    QImage Picture{20, 12, QImage::Format_RGB32};
    TPVXTestServer Server;
    QString ReportFile;
};

} // namespace

TEST_F(ChartingRunTest, FinishGivesTheChartItsChoicesInOneUndoableStepAndCancelChangesNothing)
{
    TRun run;
    QStringList subTypes;
    QImage opened;
    QImage preview;
    QStringList previewRequest;
    bool finishing = true;
    run.Answer = [&](const TModalRequest &request) {
        if (auto *editor = dynamic_cast<TfrmSeriesEditor *>(request.Dialog)) {
            run.Shown.last() = editor->windowTitle();
            editor->edSeriesName->setText(QStringLiteral("North"));
            return int(mrOk);
        }
        auto *wizard = OpenedWizard(run, request);
        if (!wizard)
            return int(mrNo); // the modified report is not saved on exit
        if (finishing)
            opened = WaitForChartPreview(*wizard);
        const size_t openingRequests = Server.Requests(QStringLiteral("GRAPHING")).size();
        ChooseChartType(*wizard, QStringLiteral("Line"));
        const QList<TChartSpeedButton *> buttons = SubTypeButtons(*wizard);
        for (const TChartSpeedButton *button : buttons)
            subTypes << button->toolTip();
        if (buttons.size() < 2)
            return int(mrCancel);
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        if (!finishing) {
            QTest::mouseClick(wizard->btnWizardNavCancel, Qt::LeftButton);
            return wizard->result();
        }
        ClickWizardButton(*wizard, "btnAddSeries");
        QTest::mouseClick(qobject_cast<QCheckBox *>(wizard->FindWizardControl(QStringLiteral("cbShowLegend"))),
                          Qt::LeftButton);
        // The changes' preview: one more request once the timer has run.
        QElapsedTimer clock;
        clock.start();
        while (Server.Requests(QStringLiteral("GRAPHING")).size() <= openingRequests && clock.elapsed() < 10000)
            QTest::qWait(20);
        preview = WaitForChartPreview(*wizard);
        if (const std::vector<TPVXTestRequest> requests = Server.Requests(QStringLiteral("GRAPHING"));
            !requests.empty())
            previewRequest = requests.back().Fields;
        QTest::mouseClick(wizard->btnWizardNavOK, Qt::LeftButton);
        return wizard->result();
    };

    QString before, finished, undone, cancelled;
    QString type, subType, attributes;
    QStringList series;
    QStringList undoGroups;
    int undoAfterCancel = -1;
    run.Steps = {[&](TfrmQVReportBuilder &w) {
                     before = ReportText();
                     DoubleClickChart(w);
                 },
                 [&](TfrmQVReportBuilder &w) {
                     TReportGraph *chart = MixedChart();
                     type = chart->ChartType;
                     subType = chart->ChartSubType;
                     attributes = chart->ChartAttributes;
                     for (const TNamedSeries &entry : chart->Series)
                         series << entry.Name + QLatin1Char('|') + entry.Series->GetAttributes();
                     for (const QString &group : ActiveReport()->UndoList())
                         undoGroups << UndoGroupMessage(group);
                     finished = ReportText();
                     w.Areas().Surface->PerformUndoRedo(true);
                     undone = ReportText();
                     finishing = false;
                     DoubleClickChart(w);
                 },
                 [&](TfrmQVReportBuilder &) {
                     cancelled = ReportText();
                     undoAfterCancel = ActiveReport()->UndoCount();
                 },
                 Exit};
    EXPECT_EQ(Start({ReportFile}, run), 0);

    EXPECT_EQ(run.Shown.mid(0, 3), QStringList({"Chart Wizard", "Add Chart Series", "Chart Wizard"}));
    EXPECT_EQ(subTypes, QStringList({"Squares", "Circles", "Labelled", "Squares", "Circles", "Labelled"}));
    // The chart shows as the wizard opens, before anything changes.
    EXPECT_EQ(opened.convertToFormat(QImage::Format_RGB32), Picture);
    EXPECT_EQ(preview.convertToFormat(QImage::Format_RGB32), Picture);
    // The preview was asked for with the changed legend and the three series.
    ASSERT_GE(previewRequest.size(), 3);
    EXPECT_TRUE(previewRequest[1].contains(QLatin1String("showlegend=no"))) << previewRequest[1].toStdString();
    EXPECT_EQ(previewRequest[2], QLatin1String("3"));
    EXPECT_EQ(type, QLatin1String("Line"));
    EXPECT_EQ(subType, QLatin1String("Circles"));
    // The sub-type's series settings reach every series that has them: the
    // bar series becomes a line, the new one has the sub-type's markers.
    ASSERT_EQ(series.size(), 3);
    EXPECT_TRUE(series[0].startsWith(QLatin1String("Plan|"))) << series[0].toStdString();
    EXPECT_TRUE(series[1].startsWith(QLatin1String("Actual|"))) << series[1].toStdString();
    EXPECT_TRUE(series[2].startsWith(QLatin1String("North|serieslabel=North;type=line;"))) << series[2].toStdString();
    EXPECT_TRUE(series[2].contains(QLatin1String(";markerStyle=circle;"))) << series[2].toStdString();
    for (const QString &entry : std::as_const(series))
        EXPECT_TRUE(entry.contains(QLatin1String("type=line"))) << entry.toStdString();
    EXPECT_TRUE(attributes.contains(QLatin1String("showlegend=no"))) << attributes.toStdString();
    EXPECT_EQ(undoGroups, QStringList{QStringLiteral("Chart Wizard")});
    EXPECT_NE(finished, before);
    EXPECT_EQ(undone, before);
    EXPECT_EQ(cancelled, before);
    EXPECT_EQ(undoAfterCancel, 0);
}
