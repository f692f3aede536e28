#pragma once
// What the benchmarks of the real main window share: their main (offscreen,
// a settings store of their own that has seen a first run, every modal
// answered with OK), a report of elements laid out in a grid, and the window
// with that report open.

#include "FormMain.h"
#include "u_Application.h"
#include "u_Modal.h"
#include "u_ProgramStart.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportBand.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace qv::bench {

// A report whose detail holds `count` elements, ten to a row 50 points
// apart, rows `rowStep` points apart; `element` gives element i's XML from
// its index and the position attributes of its reportElement.
inline QString GridReport(int count, int rowStep, const std::function<QString(int, const QString &)> &element)
{
    QString text = QStringLiteral("<jasperReport name=\"Bench\"><detail><band height=\"800\">");
    for (int i = 0; i < count; ++i)
        text += element(i, QStringLiteral("x=\"%1\" y=\"%2\"").arg(10 + (i % 10) * 50).arg(10 + (i / 10) * rowStep));
    return text + QStringLiteral("</band></detail></jasperReport>");
}

// The main window, shown at 1200 × 900 without its first-up work, with the
// report open, its detail the current band and the commands of an open
// report enabled.
struct TMainWindowWithReport
{
    TMainWindowWithReport(const QString &reportText, const QString &fileName)
    {
        Window = CreateForm<TfrmQVReportBuilder>();
        Window->resize(1200, 900);
        Window->show();
        // No first-up work: its gallery would open a report of its own.
        Window->FirstUpTimer->stop();
        TXMLDocument document;
        document.SetText(reportText);
        document.Activate();
        Report = SharedRegistry().OnCreateReportWindow(&document, fileName, nullptr);
        SharedRegistry().OnAttachReportToDesigner(Report);
        Detail = Report->GetStandardBand(sbDetail);
        Window->CurrentBand = Detail;
        Window->UpdateActionStates(false, false, Report);
        QApplication::processEvents();
    }
    // Ctrl+A on the current band.
    void SelectAll()
    {
        Window->Action(QStringLiteral("acSelectAll"))->trigger();
        QApplication::processEvents();
    }
    void Paint() { Window->repaint(); }

    std::unique_ptr<TfrmQVReportBuilder> Window;
    TQVReport *Report = nullptr;
    TReportBand *Detail = nullptr;
};

inline int RunMainWindowBenchmarks(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("QVRB_CONFIG_DIR", config.path().toUtf8());
    TApplication application(argc, argv);
    InitialiseUnits(ProgramUnits());
    SetModalResponder([](const TModalRequest &) -> std::optional<int> { return 1; });
    {
        TRegistry registry(HKEY_CURRENT_USER);
        if (registry.OpenKey(SettingsRegistryKey(), true))
            registry.WriteBool(QStringLiteral("DidFirstRunWizard"), true);
        registry.CloseKey();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinaliseUnits();
    return 0;
}

} // namespace qv::bench
