// A full walk over a tree of 16,000 rows (4 parents of 3,999 children each):
// the string tree's rows in order, with the model index of each, beside the
// same walk over a QStandardItemModel of the same shape. The string tree's
// walk is also given against the standard model's, its floor, measured in the
// same run.

#include "BenchFloor.h"
#include "StringTree.h"
#include "WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

namespace {

constexpr int kParents = 4;
constexpr int kChildren = 3999;

// The next item in pre-order, as GetNext walks the string tree.
QStandardItem *NextItem(const QStandardItemModel &model, QStandardItem *item)
{
    if (item->hasChildren())
        return item->child(0);
    for (; item; item = item->parent()) {
        QStandardItem *parent = item->parent() ? item->parent() : model.invisibleRootItem();
        if (item->row() + 1 < parent->rowCount())
            return parent->child(item->row() + 1);
    }
    return nullptr;
}

// The standard model of the walked shape.
std::unique_ptr<QStandardItemModel> MakeStandardItemModel()
{
    auto model = std::make_unique<QStandardItemModel>();
    for (int i = 0; i < kParents; ++i) {
        auto *parent = new QStandardItem;
        for (int j = 0; j < kChildren; ++j)
            parent->appendRow(new QStandardItem);
        model->appendRow(parent);
    }
    return model;
}

// Walks the model's rows in order with the model index of each; gives the
// rows walked.
int WalkStandardItemModel(const QStandardItemModel &model)
{
    int rows = 0;
    for (QStandardItem *item = model.item(0); item; item = NextItem(model, item)) {
        benchmark::DoNotOptimize(model.indexFromItem(item).parent());
        ++rows;
    }
    return rows;
}

// The standard model's walk in nanoseconds: the best of 20.
double StandardItemModelWalkNanoseconds()
{
    const std::unique_ptr<QStandardItemModel> model = MakeStandardItemModel();
    double best = 0;
    for (int run = 0; run < 20; ++run) {
        QElapsedTimer timer;
        timer.start();
        WalkStandardItemModel(*model);
        const double time = double(timer.nsecsElapsed());
        best = run == 0 ? time : std::min(best, time);
    }
    return best;
}

void BM_WalkStandardItemModel(benchmark::State &state)
{
    const std::unique_ptr<QStandardItemModel> model = MakeStandardItemModel();
    int rows = 0;
    for (auto _ : state)
        rows = WalkStandardItemModel(*model);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_WalkStandardItemModel)->Unit(benchmark::kMillisecond);

void BM_WalkStringTree(benchmark::State &state)
{
    qv::TStringTree tree;
    for (int i = 0; i < kParents; ++i) {
        const qv::PVirtualNode parent = tree.AddChild(nullptr);
        for (int j = 0; j < kChildren; ++j)
            tree.AddChild(parent);
    }
    int rows = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        rows = 0;
        for (qv::PVirtualNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
            benchmark::DoNotOptimize(tree.IndexOf(node).parent());
            ++rows;
        }
    }
    const double walk = double(timer.nsecsElapsed()) / double(state.iterations());
    state.counters["rows"] = rows;
    qv::bench::SetFloorCounters(state, walk / 1e6, StandardItemModelWalkNanoseconds() / 1e6);
}
BENCHMARK(BM_WalkStringTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return RunWidgetBenchmarks(argc, argv);
}
