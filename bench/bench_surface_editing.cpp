// Editing on the design surface of the real main window, painted, each
// against its floor in the same run: the same change made to plain labels of
// the same size in a bare main window of the same size, repainted.
// - 1,000 labels on one band, selected with Ctrl+A: moved by one arrow-key
//   step (with its commit) and by one drag step of the handle (with release
//   and commit); Zoom In from 100 %; the Delete of the 1,000; and the
//   alignment commands with their undo groups: Align Left Edges, Space
//   Equally and the Undo of Space Equally.
// - One label among 200 and among 2,000: a click that selects it, and the
//   Undo of its move by one arrow-key step. Each costs what it changes, so
//   the figures among 2,000 stay those among 200.

#include "Handles.h"
#include "MainWindowBench.h"
#include "u_AlignmentCommands.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_SurfaceEditing.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

namespace {

using qv::bench::Milliseconds;
using qv::bench::TBareWindow;
using qv::bench::TimeIteration;

constexpr int kLabels = 1000;
constexpr int kRowStep = 7;
constexpr QSize kLabelSize(40, 12);

QString LabelsReport(int count)
{
    return qv::bench::GridReport(count, kRowStep, [](int i, const QString &place) {
        return QStringLiteral("<staticText><reportElement key=\"L%1\" %2 width=\"%3\" height=\"%4\"/>"
                              "<text>Label %1</text></staticText>")
            .arg(i)
            .arg(place)
            .arg(kLabelSize.width())
            .arg(kLabelSize.height());
    });
}

// The main window with a report of that many labels open and snapping off.
struct TSurface : qv::bench::TMainWindowWithReport
{
    explicit TSurface(int count = kLabels)
        : TMainWindowWithReport(LabelsReport(count), QStringLiteral("/bench/labels.qvr"))
    {
        Window->Areas().Surface->shReport->SetSnapToGrid(false);
    }
};

// The 1,000 labels, all selected.
struct TSelectedSurface : TSurface
{
    TSelectedSurface() { SelectAll(); }
};

// The floor's window with as many labels.
struct TBareLabels : TBareWindow
{
    explicit TBareLabels(int count = kLabels) : TBareWindow(count, kRowStep, kLabelSize) {}
    void MoveAll(int dx)
    {
        for (QLabel *label : Labels)
            label->move(label->x() + dx, label->y());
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

void SendClick(QWidget *target, QPoint at)
{
    SendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Each iteration times `work`, then `floor`, each followed by `untimed`
// and `floorUntimed` (which put things back); manual time is the work's.
template <class W, class WU, class F, class FU>
void RunAgainstFloor(benchmark::State &state, W &&work, WU &&untimed, F &&floor, FU &&floorUntimed)
{
    double workTotal = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        workTotal += TimeIteration(state, work);
        untimed();
        floorTotal += Milliseconds(floor);
        floorUntimed();
    }
    qv::bench::SetFloorTotals(state, workTotal, floorTotal);
}

const auto kNothing = [] {};

void BM_ArrowKeyStepOf1000Labels(benchmark::State &state)
{
    TSelectedSurface surface;
    TBareLabels bare;
    int direction = 0;
    int bareDirection = 0;
    RunAgainstFloor(
        state,
        [&] {
            SendKey(surface.Window->Areas().Surface->shReport, direction++ % 2 ? Qt::Key_Left : Qt::Key_Right);
            surface.Paint();
        },
        kNothing,
        [&] {
            bare.MoveAll(bareDirection++ % 2 ? -1 : 1);
            bare.Paint();
        },
        kNothing);
    state.counters["selected"] = surface.Window->Areas().Surface->shReport->GetChildCount();
}
BENCHMARK(BM_ArrowKeyStepOf1000Labels)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HandleDragStepOf1000Labels(benchmark::State &state)
{
    TSelectedSurface surface;
    TBareLabels bare;
    qv::TStretchHandle *handle = surface.Window->Areas().Surface->shReport;
    // A point inside the first label, in the handle's coordinates.
    const QPoint start = handle->mapFromGlobal(handle->GetChild(0)->mapToGlobal(QPoint(5, 5)));
    int direction = 0;
    int bareDirection = 0;
    RunAgainstFloor(
        state,
        [&] {
            const QPoint step(direction++ % 2 ? -10 : 10, 0);
            SendMouse(handle, QEvent::MouseMove, start, Qt::NoButton);
            SendMouse(handle, QEvent::MouseButtonPress, start, Qt::LeftButton);
            SendMouse(handle, QEvent::MouseMove, start + QPoint(1, 0), Qt::LeftButton);
            SendMouse(handle, QEvent::MouseMove, start + step, Qt::LeftButton);
            SendMouse(handle, QEvent::MouseButtonRelease, start + step, Qt::NoButton);
            surface.Paint();
        },
        kNothing,
        [&] {
            bare.MoveAll(bareDirection++ % 2 ? -10 : 10);
            bare.Paint();
        },
        kNothing);
    state.counters["selected"] = handle->GetChildCount();
}
BENCHMARK(BM_HandleDragStepOf1000Labels)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor doubles the labels' geometry, as a zoom from 100 % to 200 % does.
void BM_ZoomInWith1000SelectedLabels(benchmark::State &state)
{
    TSelectedSurface surface;
    TBareLabels bare;
    QAction *zoomIn = surface.Window->Action(QStringLiteral("acZoomIn"));
    QAction *zoom100 = surface.Window->Action(QStringLiteral("acZoom1"));
    const auto scale = [&bare](int times, int by) {
        for (QLabel *label : bare.Labels)
            label->setGeometry(QRect(label->pos() * times / by, label->size() * times / by));
        bare.Paint();
    };
    RunAgainstFloor(
        state,
        [&] {
            zoomIn->trigger();
            surface.Paint();
        },
        [&] {
            zoom100->trigger();
            surface.Paint();
        },
        [&] { scale(2, 1); }, [&] { scale(1, 2); });
    state.counters["selected"] = surface.Window->Areas().Surface->shReport->GetChildCount();
}
BENCHMARK(BM_ZoomInWith1000SelectedLabels)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs the Alignment menu's item of the operation on the selection.
void AlignSelection(TSurface &surface, int operation)
{
    surface.Window->Areas()
        .Alignment->groupAlignment->findChild<QAction *>(QStringLiteral("miAlignment%1").arg(operation))
        ->trigger();
}

// The floor moves the labels to where the operation puts them (all to the
// first label's left edge; spaced equally across the first row's span) and
// back, each with its paint.
struct TAlignmentFloor
{
    explicit TAlignmentFloor(int operation) : Operation(operation)
    {
        for (QLabel *label : Bare.Labels)
            Places.push_back(label->pos());
    }
    void Align()
    {
        const int count = int(Bare.Labels.size());
        for (int i = 0; i < count; ++i) {
            QLabel *label = Bare.Labels[size_t(i)];
            const int x = Operation == 0 ? Places[0].x() : Places[0].x() + (450 * i) / (count - 1);
            label->move(x, label->y());
        }
        Bare.Paint();
    }
    void PutBack()
    {
        for (size_t i = 0; i < Places.size(); ++i)
            Bare.Labels[i]->move(Places[i]);
        Bare.Paint();
    }
    int Operation;
    TBareLabels Bare;
    std::vector<QPoint> Places;
};

// The operation and its paint, timed; its Undo puts the labels back untimed.
template <int Operation> void BM_AlignmentOf1000Labels(benchmark::State &state)
{
    TSelectedSurface surface;
    TAlignmentFloor floor(Operation);
    RunAgainstFloor(
        state,
        [&] {
            AlignSelection(surface, Operation);
            surface.Paint();
        },
        [&] {
            surface.Window->Areas().Surface->PerformUndoRedo(true);
            surface.Paint();
        },
        [&] { floor.Align(); }, [&] { floor.PutBack(); });
    state.counters["selected"] = surface.Window->Areas().Surface->shReport->GetChildCount();
}
BENCHMARK(BM_AlignmentOf1000Labels<0>)
    ->Name("BM_AlignLeftEdgesOf1000Labels")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignmentOf1000Labels<9>)
    ->Name("BM_SpaceEquallyOf1000Labels")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_UndoSpaceEquallyOf1000Labels(benchmark::State &state)
{
    TSelectedSurface surface;
    TAlignmentFloor floor(9);
    AlignSelection(surface, 9);
    surface.Paint();
    floor.Align();
    RunAgainstFloor(
        state,
        [&] {
            surface.Window->Areas().Surface->PerformUndoRedo(true);
            surface.Paint();
        },
        [&] {
            AlignSelection(surface, 9);
            surface.Paint();
        },
        [&] { floor.PutBack(); }, [&] { floor.Align(); });
    state.counters["selected"] = surface.Window->Areas().Surface->shReport->GetChildCount();
}
BENCHMARK(BM_UndoSpaceEquallyOf1000Labels)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor deletes as many labels from the bare window.
void BM_Delete1000Labels(benchmark::State &state)
{
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        {
            TSelectedSurface surface;
            work += TimeIteration(state, [&] {
                SendKey(surface.Window->Areas().Surface->shReport, Qt::Key_Delete);
                surface.Paint();
            });
        }
        TBareLabels bare;
        floor += Milliseconds([&] {
            for (QLabel *label : bare.Labels)
                delete label;
            bare.Labels.clear();
            bare.Paint();
        });
    }
    qv::bench::SetFloorTotals(state, work, floor);
}
BENCHMARK(BM_Delete1000Labels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The label in the middle of the grid and one beside it.
constexpr int MiddleLabel(int count)
{
    return count / 2;
}

// A click on an unselected label among that many selects it alone, and
// what it changed repaints; the floor marks the bare label as a selected one
// (a frame), unmarks the one before, and repaints what that changed. Each
// delivers the repaints it asked for, no more.
void BM_ClickOneLabelAmong(benchmark::State &state)
{
    const int count = int(state.range(0));
    TSurface surface(count);
    TBareLabels bare(count);
    QWidget *labels[] = {surface.Detail->Elements()[size_t(MiddleLabel(count))],
                         surface.Detail->Elements()[size_t(MiddleLabel(count) + 1)]};
    QLabel *bareLabels[] = {bare.Labels[size_t(MiddleLabel(count))], bare.Labels[size_t(MiddleLabel(count) + 1)]};
    int turn = 0;
    int bareTurn = 0;
    RunAgainstFloor(
        state,
        [&] {
            QWidget *label = labels[turn++ % 2];
            SendClick(label, label->rect().center());
            QApplication::processEvents();
        },
        kNothing,
        [&] {
            bareLabels[bareTurn % 2]->setFrameShape(QFrame::Box);
            bareLabels[(bareTurn + 1) % 2]->setFrameShape(QFrame::NoFrame);
            ++bareTurn;
            QApplication::processEvents();
        },
        kNothing);
    state.counters["labels"] = count;
    state.counters["selected"] = surface.Window->Areas().Surface->shReport->GetChildCount();
}
BENCHMARK(BM_ClickOneLabelAmong)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(200)->Arg(2000);

// One label among that many, selected and moved by an arrow-key step
// (untimed); its Undo, painted, is timed. The floor moves a bare label back.
void BM_UndoMoveOfOneLabelAmong(benchmark::State &state)
{
    const int count = int(state.range(0));
    TSurface surface(count);
    TBareLabels bare(count);
    QWidget *label = surface.Detail->Elements()[size_t(MiddleLabel(count))];
    SendClick(label, label->rect().center());
    QLabel *bareLabel = bare.Labels[size_t(MiddleLabel(count))];
    const auto moveLabel = [&] {
        SendKey(surface.Window->Areas().Surface->shReport, Qt::Key_Right);
        surface.Paint();
    };
    moveLabel();
    bareLabel->move(bareLabel->x() + 1, bareLabel->y());
    RunAgainstFloor(
        state,
        [&] {
            surface.Window->Areas().Surface->PerformUndoRedo(true);
            surface.Paint();
        },
        moveLabel,
        [&] {
            bareLabel->move(bareLabel->x() - 1, bareLabel->y());
            bare.Paint();
        },
        [&] { bareLabel->move(bareLabel->x() + 1, bareLabel->y()); });
    state.counters["labels"] = count;
    state.counters["undo"] = surface.Report->UndoCount();
}
BENCHMARK(BM_UndoMoveOfOneLabelAmong)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(200)->Arg(2000);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunMainWindowBenchmarks(argc, argv);
}
