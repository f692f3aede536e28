// Picking, copying, pasting and duplicating a large selection in the real
// main window, painted: 500 labels and fields on one band, selected by one
// rubber band; Copy of the 500; Paste and Duplicate of them with their undo
// groups. Each is given against its floor in the same run: pugixml parsing
// the copied XML (Paste and Duplicate), making 500 plain labels in a bare
// main window of the same size (Paste and Duplicate) or framing them (the
// pick), each with its repaint; pugixml writing the same elements (Copy).
// Beside them the model alone builds the same 500 elements from their XML
// (ReadElements) onto a report outside the window, painted.

#include "DragSelect.h"
#include "Handles.h"
#include "MainWindowBench.h"
#include "u_ElementInsertion.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportClipboard.h"
#include "u_ReportControls.h"
#include "u_ReportReader.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <pugixml.hpp>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

using qv::bench::Milliseconds;
using qv::bench::TBareWindow;
using qv::bench::TimeIteration;

constexpr int kElements = 500;
constexpr int kRowStep = 14;
constexpr QSize kElementSize(40, 12);

QString ElementsReport()
{
    return qv::bench::GridReport(kElements, kRowStep, [](int i, const QString &place) {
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
        Window->Areas().Insertion->RubberBandDone(Report->Selector(), qv::TRect::FromQRect(bounds));
    }
};

// The copied elements as the clipboard holds them.
QString CopiedText(TSurface &surface)
{
    surface.PickAll();
    surface.Window->Areas().Clipboard->acCopyExecute();
    return QStringLiteral("<reportComponents>") + qv::GetClipboardText(qv::ReportClipboardFormat) +
           QStringLiteral("</reportComponents>");
}

// The floor of Paste and Duplicate: the copied XML parsed by pugixml and as
// many plain labels made in the bare window, painted.
double PasteFloor(const QByteArray &copied)
{
    TBareWindow bare(kElements, kRowStep, kElementSize);
    return Milliseconds([&] {
        pugi::xml_document document;
        document.load_buffer(copied.constData(), size_t(copied.size()));
        for (int i = 0; i < kElements; ++i)
            bare.Add(i);
        bare.Paint();
    });
}

void BM_RubberBandPicks500(benchmark::State &state)
{
    TSurface surface;
    TBareWindow bare(kElements, kRowStep, kElementSize);
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        surface.Window->Areas().Surface->shReport->DetachAll();
        surface.Paint();
        work += TimeIteration(state, [&] {
            surface.PickAll();
            surface.Paint();
        });
        for (QLabel *label : bare.Labels)
            label->setFrameShape(QFrame::NoFrame);
        bare.Paint();
        floor += Milliseconds([&] {
            for (QLabel *label : bare.Labels)
                label->setFrameShape(QFrame::Box);
            bare.Paint();
        });
    }
    qv::bench::SetFloorTotals(state, work, floor);
    state.counters["selected"] = surface.Window->Areas().Surface->shReport->GetChildCount();
}
BENCHMARK(BM_RubberBandPicks500)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Copy500(benchmark::State &state)
{
    TSurface surface;
    const QByteArray copied = CopiedText(surface).toUtf8();
    pugi::xml_document document;
    document.load_buffer(copied.constData(), size_t(copied.size()));
    qv::bench::RunAgainstFloor(
        state, [&] { surface.Window->Areas().Clipboard->acCopyExecute(); },
        [&] {
            struct TDiscard : pugi::xml_writer
            {
                void write(const void *, size_t) override {}
            } discard;
            document.save(discard, "", pugi::format_raw);
        });
    state.counters["chars"] = double(qv::GetClipboardText(qv::ReportClipboardFormat).size());
}
BENCHMARK(BM_Copy500)->UseManualTime()->Unit(benchmark::kMillisecond);

// Paste (with its undo group) of the 500 just copied, painted.
void BM_Paste500(benchmark::State &state)
{
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        TSurface surface;
        const QByteArray copied = CopiedText(surface).toUtf8();
        work += TimeIteration(state, [&] {
            surface.Window->Areas().Clipboard->PasteIntoBand({-1, -1}, surface.Detail);
            surface.Paint();
        });
        state.counters["pasted"] = surface.Window->Areas().Surface->shReport->GetChildCount();
        floor += PasteFloor(copied);
    }
    qv::bench::SetFloorTotals(state, work, floor);
}
BENCHMARK(BM_Paste500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Duplicate500(benchmark::State &state)
{
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        TSurface surface;
        const QByteArray copied = CopiedText(surface).toUtf8();
        work += TimeIteration(state, [&] {
            surface.Window->Areas().Clipboard->acDuplicateExecute();
            surface.Paint();
        });
        state.counters["copies"] = surface.Window->Areas().Surface->shReport->GetChildCount();
        floor += PasteFloor(copied);
    }
    qv::bench::SetFloorTotals(state, work, floor);
}
BENCHMARK(BM_Duplicate500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The model alone: the same 500 built from their XML onto the detail of the
// same report read outside the window, which no inspector follows, painted;
// against the paste's floor.
void BM_ReadElements500(benchmark::State &state)
{
    QByteArray copied;
    {
        TSurface surface;
        copied = CopiedText(surface).toUtf8();
    }
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        qv::TXMLDocument report;
        report.SetText(ElementsReport());
        report.Activate();
        qv::TComponent owner(nullptr);
        std::unique_ptr<qv::TQVReport> model(qv::ReadReportFile(&report, &owner, nullptr, QStringLiteral("bench.qvr")));
        model->resize(1200, 900);
        model->show();
        QApplication::processEvents();
        qv::TXMLDocument elements;
        elements.SetText(QString::fromUtf8(copied));
        elements.Activate();
        qv::TReportBand *detail = model->GetStandardBand(qv::sbDetail);
        work += TimeIteration(state, [&] {
            model->IncUndoDepth();
            qv::ReadElements(model.get(), elements.DocumentElement().first_child(), detail, nullptr, true);
            model->DecUndoDepth();
            model->repaint();
        });
        floor += PasteFloor(copied);
    }
    qv::bench::SetFloorTotals(state, work, floor);
}
BENCHMARK(BM_ReadElements500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunMainWindowBenchmarks(argc, argv);
}
