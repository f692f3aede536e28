// The chart wizard run from the chart command of the main window, on a
// report's chart, with the server rendering its preview.

#include "ChartWizardSteps.h"
#include "FormSeriesEditor.h"
#include "PVXTestServer.h"
#include "QvTestMain.h"
#include "ReportEditingTest.h"
#include "u_ChartSettings.h"
#include "u_CorePVX.h"
#include "u_PVX_Types.h"
#include "u_RemoteGraphingProvider.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace qv;

namespace {

// The chart has no type, series or attributes in the XML, so what the test reads back afterwards
// comes from the wizard's run. Its key "Sales" is the name Element() and Select() look it up by.
constexpr const char *kChartReport = R"(<jasperReport name="Charts">
<summary><band height="200">
<chart><reportElement key="Sales" x="0" y="0" width="300" height="200"/></chart>
</band></summary>
</jasperReport>)";

class ChartWizardRunTest : public test::TReportEditingTest
{
protected:
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        const QString wizards = test::HomeFolder() + QStringLiteral("/Wizards");
        ASSERT_TRUE(QDir().mkpath(wizards + QStringLiteral("/ChartSubTypes")));
        // QFile::copy() does not overwrite, and TearDown() removes the ChartSubTypes folder but
        // not Charting.crw, so each target is removed before it is copied again.
        for (const char *file : {"Charting.crw", "ChartSubTypes/Bar.ini"}) {
            QFile::remove(wizards + QLatin1Char('/') + QLatin1String(file));
            ASSERT_TRUE(QFile::copy(test::FixturesFolder() + QStringLiteral("/wizards/") + QLatin1String(file),
                                    wizards + QLatin1Char('/') + QLatin1String(file)));
        }
        // A new QImage holds uninitialised pixels, so it is filled before Chart() makes the
        // server's reply from it.
        Picture.fill(Qt::darkCyan);
        Server.SetReply(QStringLiteral("IDE_DEFAULT"), test::TPVXTestReply::Probe(7));
        Server.SetReply(QStringLiteral("GRAPHING"), test::TPVXTestReply::Chart(Picture));
        TServerRecordManager &manager = *ServerRecordManager();
        const std::shared_ptr<TServerRecord> profile = manager.GetRecord(manager.Add());
        profile->Name = QStringLiteral("Charts");
        profile->Host = QStringLiteral("127.0.0.1");
        profile->Port = Server.Port();
        profile->UserName = QStringLiteral("bob");
        profile->Password = QStringLiteral("pw");
        // The setting refers to the profile by its Name, so both strings must agree. Remote
        // graphing is initialised last, once profile and setting are in place.
        SetSetting(siDefaultPVXServer, QStringLiteral("Charts"));
        InitialiseRemoteGraphing();
    }
    void TearDown() override
    {
        // The profile was added to the manager behind ServerRecordManager(), not to a member of
        // the fixture, so it does not go away with the fixture.
        ServerRecordManager()->ClearAll();
        QDir(test::HomeFolder() + QStringLiteral("/Wizards/ChartSubTypes")).removeRecursively();
        TReportEditingTest::TearDown();
    }

    QImage Picture{16, 10, QImage::Format_RGB32};
    test::TPVXTestServer Server;
};

} // namespace

TEST_F(ChartWizardRunTest, TheWizardGivesTheChartItsChoicesInOneUndoableStep)
{
    Open(kChartReport);
    auto *chart = dynamic_cast<TReportGraph *>(Element("Sales"));
    ASSERT_NE(chart, nullptr);
    Select({QStringLiteral("Sales")});
    const QString before = GetChartInfoText(chart);
    const int undo = Report->UndoCount();

    QImage preview;
    QStringList shown;
    // The responder is entered again while it is still running: the click on btnAddSeries in the
    // wizard's branch opens the series editor, which is answered before that click returns. The
    // wait dialog gets no answer from here, and an unexpected dialog is cancelled.
    const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        if (request.Dialog && request.Dialog->inherits("qv::TfrmPVXPleaseWaitDialog"))
            return std::nullopt;
        if (auto *editor = dynamic_cast<TfrmSeriesEditor *>(request.Dialog)) {
            shown << editor->windowTitle();
            editor->edSeriesName->setText(QStringLiteral("North"));
            return mrOk;
        }
        auto *wizard = dynamic_cast<TfrmWizardTemplate *>(request.Dialog);
        if (!wizard)
            return mrCancel;
        shown << wizard->windowTitle();
        wizard->show();
        const QList<TChartSpeedButton *> buttons = test::SubTypeButtons(*wizard);
        // Without a second button, buttons[1] would be out of range. Cancelling here lets the test
        // go on to its checks, which then fail.
        if (buttons.size() != 2)
            return mrCancel;
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        test::ClickWizardButton(*wizard, "btnAddSeries");
        auto *title = qobject_cast<QLineEdit *>(wizard->FindWizardControl(QStringLiteral("edTitle")));
        title->setFocus();
        QTest::keyClicks(title, QStringLiteral("Sales"));
        preview = test::WaitForChartPreview(*wizard);
        QTest::mouseClick(wizard->btnWizardNavOK, Qt::LeftButton);
        return wizard->result();
    });
    Action("acPopupChartWizard")->trigger();

    EXPECT_EQ(shown, QStringList({"Chart type and series", "Add Chart Series"}));
    // QImage's comparison takes the pixel format into account, and a pixmap may give back another
    // one, so the preview is first converted to the format of Picture.
    EXPECT_EQ(preview.convertToFormat(QImage::Format_RGB32), Picture);
    EXPECT_EQ(chart->ChartType, QLatin1String("Bar"));
    EXPECT_EQ(chart->ChartSubType, QLatin1String("Stacked"));
    ASSERT_EQ(chart->Series.size(), 1u);
    EXPECT_EQ(chart->Series[0].Name, QLatin1String("North"));
    EXPECT_EQ(chart->ChartAttributes, QLatin1String("title=Sales;showlegend=no"));
    // Type, sub-type, series and title together count as one step, so the single undo below must
    // bring back the whole text taken before the run.
    ASSERT_EQ(Report->UndoCount(), undo + 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().constFirst()), QLatin1String("Chart Wizard"));
    Window->Areas().Surface->PerformUndoRedo(true);
    EXPECT_EQ(GetChartInfoText(chart), before);
}
