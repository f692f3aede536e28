#pragma once
// What the benchmarks of the real main window share: their main (offscreen,
// a settings store of their own that has seen a first run, every modal
// answered with OK), a report of elements laid out in a grid, the window
// with that report open, and their floor: a bare Qt main window of the same
// size holding plain labels laid out as the elements are.

#include "BenchFloor.h"
#include "FormMain.h"
#include "u_Application.h"
#include "u_Modal.h"
#include "u_ProgramStart.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportBand.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace qv::bench {

// Where the grid puts element i: ten to a row 50 points apart, rows
// `rowStep` points apart.
inline QPoint GridPlace(int i, int rowStep)
{
    return {10 + (i % 10) * 50, 10 + (i / 10) * rowStep};
}

// A report whose detail, at least 800 points high, holds `count` elements
// placed on the grid; `element` gives element i's XML from its index and the
// position attributes of its reportElement.
inline QString GridReport(int count, int rowStep, const std::function<QString(int, const QString &)> &element)
{
    const int height = std::max(800, GridPlace(count, rowStep).y() + 50);
    QString text = QStringLiteral("<jasperReport name=\"Bench\"><detail><band height=\"%1\">").arg(height);
    for (int i = 0; i < count; ++i) {
        const QPoint place = GridPlace(i, rowStep);
        text += element(i, QStringLiteral("x=\"%1\" y=\"%2\"").arg(place.x()).arg(place.y()));
    }
    return text + QStringLiteral("</band></detail></jasperReport>");
}

// The floor of the main window's benchmarks: a bare main window of the
// window's size, shown, whose central widget holds plain labels of the
// elements' size placed on the same grid; the plain repaint is its own.
struct TBareWindow
{
    TBareWindow(int count, int rowStep, QSize size) : RowStep(rowStep), Size(size)
    {
        Window.resize(1200, 900);
        Surface = new QWidget;
        Window.setCentralWidget(Surface);
        for (int i = 0; i < count; ++i)
            Add(i);
        Window.show();
        QApplication::processEvents();
    }
    // A label at the grid place of element i.
    QLabel *Add(int i)
    {
        auto *label = new QLabel(QStringLiteral("Label %1").arg(i), Surface);
        label->setGeometry(QRect(GridPlace(i, RowStep), Size));
        label->show();
        Labels.push_back(label);
        return label;
    }
    void Paint() { Window.repaint(); }

    int RowStep;
    QSize Size;
    QMainWindow Window;
    QWidget *Surface = nullptr;
    std::vector<QLabel *> Labels;
};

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
        Window->Areas().Surface->CurrentBand = Detail;
        Window->Areas().Surface->UpdateActionStates(false, false, Report);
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
