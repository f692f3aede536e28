// Picking, copying, pasting and duplicating a large selection in the real
// main window, painted: 500 labels and fields on one band, selected by one
// rubber band; Copy of the 500; Paste and Duplicate of them with their undo
// groups; and, for comparison in the same run, the model building the same
// 500 elements from their XML (ReadElements), which both commands do first.

#include "DragSelect.h"
#include "FormMain.h"
#include "Handles.h"
#include "u_Application.h"
#include "u_Modal.h"
#include "u_ProgramStart.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportReader.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kElements = 500;

QString ElementsReport()
{
    QString text = QStringLiteral("<jasperReport name=\"Bench\"><detail><band height=\"800\">");
    for (int i = 0; i < kElements; ++i) {
        const QString place = QStringLiteral("x=\"%1\" y=\"%2\" width=\"40\" height=\"12\"")
                                  .arg(10 + (i % 10) * 50)
                                  .arg(10 + (i / 10) * 14);
        if (i % 2)
            text += QStringLiteral("<textField><reportElement key=\"E%1\" %2/>"
                                   "<textFieldExpression>query.F%1</textFieldExpression></textField>")
                        .arg(i)
                        .arg(place);
        else
            text += QStringLiteral("<staticText><reportElement key=\"E%1\" %2/><text>Label %1</text></staticText>")
                        .arg(i)
                        .arg(place);
    }
    return text + QStringLiteral("</band></detail></jasperReport>");
}

// The main window with the report of 500 elements open.
struct TSurface
{
    TSurface()
    {
        Window = qv::CreateForm<qv::TfrmQVReportBuilder>();
        Window->resize(1200, 900);
        Window->show();
        // No first-up work: its gallery would open a report of its own.
        Window->FirstUpTimer->stop();
        qv::TXMLDocument document;
        document.SetText(ElementsReport());
        document.Activate();
        Report = qv::SharedRegistry().OnCreateReportWindow(&document, QStringLiteral("/bench/elements.qvr"), nullptr);
        qv::SharedRegistry().OnAttachReportToDesigner(Report);
        Detail = Report->GetStandardBand(qv::sbDetail);
        Window->CurrentBand = Detail;
        Window->UpdateActionStates(false, false, Report);
        QApplication::processEvents();
    }
    // One rubber band over the whole band, in the band surface's coordinates.
    void PickAll()
    {
        const QRect bounds = Detail->geometry();
        Window->RubberBandDone(Report->Selector(), qv::TRect::FromQRect(bounds));
    }
    void Paint() { Window->repaint(); }

    std::unique_ptr<qv::TfrmQVReportBuilder> Window;
    qv::TQVReport *Report = nullptr;
    qv::TReportBand *Detail = nullptr;
};

void BM_RubberBandPicks500(benchmark::State &state)
{
    TSurface surface;
    for (auto _ : state) {
        state.PauseTiming();
        surface.Window->shReport->DetachAll();
        surface.Paint();
        state.ResumeTiming();
        surface.PickAll();
        surface.Paint();
    }
    state.counters["selected"] = surface.Window->shReport->GetChildCount();
}
BENCHMARK(BM_RubberBandPicks500)->Unit(benchmark::kMillisecond);

void BM_Copy500(benchmark::State &state)
{
    TSurface surface;
    surface.PickAll();
    for (auto _ : state)
        surface.Window->acCopyExecute();
    state.counters["chars"] = double(qv::GetClipboardText(qv::ReportClipboardFormat).size());
}
BENCHMARK(BM_Copy500)->Unit(benchmark::kMillisecond);

// Paste (with its undo group) of the 500 just copied, painted.
void BM_Paste500(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            TSurface surface;
            surface.PickAll();
            surface.Window->acCopyExecute();
            state.ResumeTiming();
            surface.Window->PasteIntoBand({-1, -1}, surface.Detail);
            surface.Paint();
            state.PauseTiming();
            state.counters["pasted"] = surface.Window->shReport->GetChildCount();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste500)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Duplicate500(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            TSurface surface;
            surface.PickAll();
            state.ResumeTiming();
            surface.Window->acDuplicateExecute();
            surface.Paint();
            state.PauseTiming();
            state.counters["copies"] = surface.Window->shReport->GetChildCount();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Duplicate500)->Unit(benchmark::kMillisecond)->Iterations(3);

// The model alone: the same 500 built from their XML onto the band.
void BM_ReadElements500(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            TSurface surface;
            surface.PickAll();
            surface.Window->acCopyExecute();
            qv::TXMLDocument document;
            document.SetText(QStringLiteral("<reportComponents>") + qv::GetClipboardText(qv::ReportClipboardFormat) +
                             QStringLiteral("</reportComponents>"));
            document.Activate();
            state.ResumeTiming();
            surface.Report->IncUndoDepth();
            qv::ReadElements(surface.Report, document.DocumentElement().first_child(), surface.Detail, nullptr, true);
            surface.Report->DecUndoDepth();
            surface.Paint();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadElements500)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("QVRB_CONFIG_DIR", config.path().toUtf8());
    qv::TApplication application(argc, argv);
    qv::InitialiseUnits(qv::ProgramUnits());
    qv::SetModalResponder([](const qv::TModalRequest &) -> std::optional<int> { return 1; });
    {
        qv::TRegistry registry(qv::HKEY_CURRENT_USER);
        if (registry.OpenKey(QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\"), true))
            registry.WriteBool(QStringLiteral("DidFirstRunWizard"), true);
        registry.CloseKey();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qv::FinaliseUnits();
    return 0;
}
