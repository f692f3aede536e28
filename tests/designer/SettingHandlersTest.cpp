#include "Handles.h"
#include "QvTestMain.h"
#include "RSSettingUtils.h"
#include "u_DTDParser.h"
#include "u_Exception.h"
#include "u_MeasurementUnit.h"
#include "u_Paths.h"
#include "u_QVReport.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"

#include <QApplication>
#include <QTabBar>
#include <gtest/gtest.h>

#include <memory>

using namespace qv;

namespace {

// Two reports in document tabs, the designer's sizing handle, and the six
// handlers registered on default preferences.
class SettingHandlers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::UseShippedData();
        FinaliseSharedRegistry();
        InitialiseSharedRegistry();
        ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
        ResetSettingsToDefaults();
        for (int i = 0; i < 2; ++i) {
            m_owners.push_back(std::make_unique<TComponent>(nullptr));
            Reports[i] = new TQVReport(m_owners.back().get());
            Reports[i]->setParent(&m_windows[i]);
            Reports[i]->SetGridX(7);
            Reports[i]->SetGridY(7);
            m_tabs.addTab(QStringLiteral("report %1").arg(i));
            m_tabs.setTabData(i, QVariant::fromValue<QObject *>(&m_windows[i]));
        }
        SharedRegistry().MDITabSet = &m_tabs;
        SharedRegistry().DesignerStretchHandle = &Handle;
        SharedRegistry().OnGetActiveReport = [this] { return Active; };
        RegisterSettingHandlers();
    }
    void TearDown() override
    {
        for (int index : {siSnapToGrid, siShowGrid, siGridX, siGridY, siDisplayLanguage, siUseUnicodeFonts})
            SetSettingChangeHandler(index, {});
        ResetSettingsToDefaults();
        GlobalMeasurementUnit = m_unit;
        for (TQVReport *report : Reports)
            report->setParent(nullptr);
        m_owners.clear();
        FinaliseSharedRegistry();
        InitialiseSharedRegistry();
        ClearElementRegistry(DTDElementList());
    }

    TStretchHandle Handle{nullptr};
    TQVReport *Reports[2] = {};
    TQVReport *Active = nullptr;

protected:
    QWidget m_windows[2];
    QTabBar m_tabs;

private:
    TMeasurementUnit m_unit = GlobalMeasurementUnit;
    std::vector<std::unique_ptr<TComponent>> m_owners;
};

} // namespace

TEST_F(SettingHandlers, TheHandleSnapsToTheMinorUnitTimesTheZoomAndReportsPaintTheirStep)
{
    struct TCase
    {
        const char *Name;
        TMeasurementUnit Unit;
        int Zoom; // 0: no report is open
        bool SnapBefore;
        int Index;
        QVariant Value;
        double HandleGrid;
        double ReportGridX; // the painted step of every report
        double ReportGridY;
    };
    const TCase cases[] = {
        {"snapping on", muDPI, 2, false, siSnapToGrid, true, 20, 7, 7},
        {"snapping off", muDPI, 2, true, siSnapToGrid, false, 2, 7, 7},
        {"GridX 15, snapping on", muDPI, 2, true, siGridX, 15, 20, 15, 7},
        {"inches, snapping on", muInches, 2, false, siSnapToGrid, true, 14.4, 7, 7},
        {"no report, GridY 12", muDPI, 0, true, siGridY, 12, 10, 7, 7},
        {"GridX 15, snapping off", muDPI, 4, false, siGridX, 15, 4, 15, 7},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        GlobalMeasurementUnit = c.Unit;
        Active = c.Zoom ? Reports[1] : nullptr;
        if (Active)
            Active->SetZoom(c.Zoom);
        else
            SharedRegistry().MDITabSet = nullptr;
        SetSetting(siSnapToGrid, c.SnapBefore);
        Handle.SetGridX(99);
        Handle.SetGridY(99);
        Handle.SetSnapToGrid(false);

        SetSetting(c.Index, c.Value);

        EXPECT_DOUBLE_EQ(Handle.GridX(), c.HandleGrid);
        EXPECT_DOUBLE_EQ(Handle.GridY(), c.HandleGrid);
        EXPECT_TRUE(Handle.SnapToGrid());
        for (const TQVReport *report : Reports) {
            EXPECT_DOUBLE_EQ(report->GridX(), c.ReportGridX);
            EXPECT_DOUBLE_EQ(report->GridY(), c.ReportGridY);
        }

        if (Active)
            Active->SetZoom(1);
        SharedRegistry().MDITabSet = &m_tabs;
        SetSetting(siGridX, GetSettingDefault(siGridX));
        SetSetting(siGridY, GetSettingDefault(siGridY));
        for (TQVReport *report : Reports) {
            report->SetGridX(7);
            report->SetGridY(7);
        }
    }
}

TEST_F(SettingHandlers, AnEqualValueCallsNothing)
{
    Handle.SetGridX(99);
    for (int index : {siSnapToGrid, siGridX, siGridY, siShowGrid})
        SetSetting(index, GetSetting(index));
    EXPECT_EQ(Handle.GridX(), 99);
    EXPECT_EQ(Reports[0]->GridX(), 7);
}

TEST_F(SettingHandlers, ShowGridReachesEveryReport)
{
    SetSetting(siShowGrid, false);
    for (const TQVReport *report : Reports)
        EXPECT_FALSE(report->ShowGrid());
    SetSetting(siShowGrid, true);
    for (const TQVReport *report : Reports)
        EXPECT_TRUE(report->ShowGrid());
}

TEST_F(SettingHandlers, AMissingLanguageRaisesAndChangesNothing)
{
    const QVariant before = GetSetting(siDisplayLanguage);
    EXPECT_THROW(SetSetting(siDisplayLanguage, QByteArray("Nope")), Exception);
    EXPECT_EQ(GetSetting(siDisplayLanguage), before);
    EXPECT_EQ(before.toByteArray(), QByteArray("English"));
}

TEST_F(SettingHandlers, UnicodeFontsGiveMenusTheirFace)
{
    SetSetting(siUseUnicodeFonts, false);
    SetSetting(siUseUnicodeFonts, true);
    EXPECT_EQ(QApplication::font("QMenu").family(), QStringLiteral("Arial Unicode MS"));
    SetSetting(siUseUnicodeFonts, false);
    EXPECT_EQ(QApplication::font("QMenu").family(), QApplication::font().family());
}
