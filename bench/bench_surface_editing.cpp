// Moving a large selection on the design surface of the real main window,
// painted: 1,000 labels on one band, selected with Ctrl+A, moved by one
// arrow-key step (with its commit) and by one drag step of the handle (with
// release and commit), against moving 1,000 bare widgets of the same size by
// the same step; Zoom In from 100 % with the 1,000 selected; the Delete of
// the 1,000; and the alignment commands on the 1,000 with their undo groups:
// Align Left Edges, Space Equally and the Undo of Space Equally.

#include "Handles.h"
#include "MainWindowBench.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_SharedRegistry.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLabels = 1000;
constexpr QSize kLabelSize(40, 12);

QString LabelsReport()
{
    return qv::bench::GridReport(kLabels, 7, [](int i, const QString &place) {
        return QStringLiteral("<staticText><reportElement key=\"L%1\" %2 width=\"%3\" height=\"%4\"/>"
                              "<text>Label %1</text></staticText>")
            .arg(i)
            .arg(place)
            .arg(kLabelSize.width())
            .arg(kLabelSize.height());
    });
}

// The main window with the report of 1,000 labels open, snapping off and
// all of them selected.
struct TSurface : qv::bench::TMainWindowWithReport
{
    TSurface() : TMainWindowWithReport(LabelsReport(), QStringLiteral("/bench/labels.qvr"))
    {
        Window->shReport->SetSnapToGrid(false);
        SelectAll();
    }
};

void SendKey(QWidget *target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void SendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void BM_ArrowKeyStepOf1000Labels(benchmark::State &state)
{
    TSurface surface;
    int direction = 0;
    for (auto _ : state) {
        SendKey(surface.Window->shReport, direction++ % 2 ? Qt::Key_Left : Qt::Key_Right);
        surface.Paint();
    }
    state.counters["selected"] = surface.Window->shReport->GetChildCount();
}
BENCHMARK(BM_ArrowKeyStepOf1000Labels)->Unit(benchmark::kMillisecond);

void BM_HandleDragStepOf1000Labels(benchmark::State &state)
{
    TSurface surface;
    qv::TStretchHandle *handle = surface.Window->shReport;
    // A point inside the first label, in the handle's coordinates.
    const QPoint start = handle->mapFromGlobal(handle->GetChild(0)->mapToGlobal(QPoint(5, 5)));
    int direction = 0;
    for (auto _ : state) {
        const QPoint step(direction++ % 2 ? -10 : 10, 0);
        SendMouse(handle, QEvent::MouseMove, start, Qt::NoButton);
        SendMouse(handle, QEvent::MouseButtonPress, start, Qt::LeftButton);
        SendMouse(handle, QEvent::MouseMove, start + QPoint(1, 0), Qt::LeftButton);
        SendMouse(handle, QEvent::MouseMove, start + step, Qt::LeftButton);
        SendMouse(handle, QEvent::MouseButtonRelease, start + step, Qt::NoButton);
        surface.Paint();
    }
    state.counters["selected"] = handle->GetChildCount();
}
BENCHMARK(BM_HandleDragStepOf1000Labels)->Unit(benchmark::kMillisecond);

void BM_ZoomInWith1000SelectedLabels(benchmark::State &state)
{
    TSurface surface;
    QAction *zoomIn = surface.Window->Action(QStringLiteral("acZoomIn"));
    QAction *zoom100 = surface.Window->Action(QStringLiteral("acZoom1"));
    for (auto _ : state) {
        zoomIn->trigger();
        surface.Paint();
        state.PauseTiming();
        zoom100->trigger();
        surface.Paint();
        state.ResumeTiming();
    }
    state.counters["selected"] = surface.Window->shReport->GetChildCount();
}
BENCHMARK(BM_ZoomInWith1000SelectedLabels)->Unit(benchmark::kMillisecond);

template <int Step> void BM_Move1000BareWidgets(benchmark::State &state)
{
    QWidget parent;
    parent.resize(1200, 900);
    std::vector<QWidget *> widgets;
    for (int i = 0; i < kLabels; ++i) {
        auto *widget = new QWidget(&parent);
        widget->setGeometry(QRect(QPoint(10 + (i % 10) * 50, 10 + (i / 10) * 7), kLabelSize));
        widget->setAutoFillBackground(true);
        widgets.push_back(widget);
    }
    parent.show();
    int direction = 0;
    for (auto _ : state) {
        const int dx = direction++ % 2 ? -Step : Step;
        for (QWidget *widget : widgets)
            widget->move(widget->x() + dx, widget->y());
        parent.repaint();
    }
}
BENCHMARK(BM_Move1000BareWidgets<1>)->Name("BM_Move1000BareWidgets/arrow")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Move1000BareWidgets<10>)->Name("BM_Move1000BareWidgets/drag")->Unit(benchmark::kMillisecond);

// Runs the Alignment menu's item of the operation on the selection.
void AlignSelection(TSurface &surface, int operation)
{
    surface.Window->groupAlignment->findChild<QAction *>(QStringLiteral("miAlignment%1").arg(operation))->trigger();
}

// The operation and its paint, timed; its Undo puts the labels back untimed.
template <int Operation> void BM_AlignmentOf1000Labels(benchmark::State &state)
{
    TSurface surface;
    for (auto _ : state) {
        AlignSelection(surface, Operation);
        surface.Paint();
        state.PauseTiming();
        surface.Window->PerformUndoRedo(true);
        surface.Paint();
        state.ResumeTiming();
    }
    state.counters["selected"] = surface.Window->shReport->GetChildCount();
}
BENCHMARK(BM_AlignmentOf1000Labels<0>)->Name("BM_AlignLeftEdgesOf1000Labels")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignmentOf1000Labels<9>)->Name("BM_SpaceEquallyOf1000Labels")->Unit(benchmark::kMillisecond);

void BM_UndoSpaceEquallyOf1000Labels(benchmark::State &state)
{
    TSurface surface;
    for (auto _ : state) {
        state.PauseTiming();
        AlignSelection(surface, 9);
        surface.Paint();
        state.ResumeTiming();
        surface.Window->PerformUndoRedo(true);
        surface.Paint();
    }
    state.counters["selected"] = surface.Window->shReport->GetChildCount();
}
BENCHMARK(BM_UndoSpaceEquallyOf1000Labels)->Unit(benchmark::kMillisecond);

void BM_Delete1000Labels(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            TSurface surface;
            state.ResumeTiming();
            SendKey(surface.Window->shReport, Qt::Key_Delete);
            surface.Paint();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Delete1000Labels)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunMainWindowBenchmarks(argc, argv);
}
