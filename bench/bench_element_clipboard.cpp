// Picking, copying, pasting and duplicating a large selection in the real
// main window, painted: 500 labels and fields on one band, selected by one
// rubber band; Copy of the 500; Paste and Duplicate of them with their undo
// groups; and, for comparison in the same run, the model building the same
// 500 elements from their XML (ReadElements), which both commands do first.

#include "DragSelect.h"
#include "Handles.h"
#include "MainWindowBench.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportClipboard.h"
#include "u_ReportControls.h"
#include "u_ReportReader.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kElements = 500;

QString ElementsReport()
{
    return qv::bench::GridReport(kElements, 14, [](int i, const QString &place) {
        const QString placed = place + QStringLiteral(" width=\"40\" height=\"12\"");
        if (i % 2)
            return QStringLiteral("<textField><reportElement key=\"E%1\" %2/>"
                                  "<textFieldExpression>query.F%1</textFieldExpression></textField>")
                .arg(i)
                .arg(placed);
        return QStringLiteral("<staticText><reportElement key=\"E%1\" %2/><text>Label %1</text></staticText>")
            .arg(i)
            .arg(placed);
    });
}

// The main window with the report of 500 elements open.
struct TSurface : qv::bench::TMainWindowWithReport
{
    TSurface() : TMainWindowWithReport(ElementsReport(), QStringLiteral("/bench/elements.qvr")) {}
    // One rubber band over the whole band, in the band surface's coordinates.
    void PickAll()
    {
        const QRect bounds = Detail->geometry();
        Window->RubberBandDone(Report->Selector(), qv::TRect::FromQRect(bounds));
    }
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
        surface.Window->Areas().Clipboard->acCopyExecute();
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
            surface.Window->Areas().Clipboard->acCopyExecute();
            state.ResumeTiming();
            surface.Window->Areas().Clipboard->PasteIntoBand({-1, -1}, surface.Detail);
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
            surface.Window->Areas().Clipboard->acDuplicateExecute();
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
            surface.Window->Areas().Clipboard->acCopyExecute();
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
    return qv::bench::RunMainWindowBenchmarks(argc, argv);
}
