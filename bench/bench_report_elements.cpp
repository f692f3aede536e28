// Time and heap memory per report element: 2,000 elements of one kind made
// on one band of a report, each with its XML element from the shipped schema.
// Each kind's heap memory is also given against an image element's, and its
// time against its floor, making as many bare widgets on a bare parent of the
// band's size, both measured in the same run.

#include "BenchFloor.h"
#include "ModelBenchMain.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"

#include <malloc.h>

namespace {

constexpr int kElements = 2000;

// A report with one band to make the elements on.
struct TElementBand
{
    std::unique_ptr<qv::TQVReport> Report = std::make_unique<qv::TQVReport>(nullptr);
    qv::TReportBand *Band = new qv::TReportBand(Report.get());

    TElementBand()
    {
        Band->SetParent(Report.get());
        Band->SetBounds(0, 0, 535, 2000);
    }
};

// Makes the elements on the band; returns the heap bytes they took.
template <class T> size_t MakeElements(TElementBand &target)
{
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < kElements; ++i) {
        auto *element = qv::CreateReportElement<T>(target.Report.get(), target.Band);
        element->SetBounds((i % 4) * 130, (i / 4) * 4, 121, 17);
    }
    return mallinfo2().uordblks - before;
}

// The heap bytes of one image element.
double ImageElementBytes()
{
    static const double bytes = [] {
        TElementBand target;
        return double(MakeElements<qv::TReportImage>(target)) / kElements;
    }();
    return bytes;
}

template <class T> void BM_CreateElements(benchmark::State &state)
{
    size_t heapBytes = 0;
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        auto target = std::make_unique<TElementBand>();
        work += qv::bench::TimeIteration(state, [&] { heapBytes = MakeElements<T>(*target); });
        target.reset();
        QWidget parent;
        parent.resize(535, 2000);
        floor += qv::bench::Milliseconds([&] {
            for (int i = 0; i < kElements; ++i)
                (new QWidget(&parent))->setGeometry((i % 4) * 130, (i / 4) * 4, 121, 17);
        });
    }
    qv::bench::SetFloorTotals(state, work, floor);
    state.counters["elements"] = kElements;
    state.counters["time_per_element"] =
        benchmark::Counter(kElements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_element"] = double(heapBytes) / kElements;
    state.counters["x_image"] = double(heapBytes) / kElements / ImageElementBytes();
}
BENCHMARK(BM_CreateElements<qv::TReportTextField>)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateElements<qv::TReportImage>)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateElements<qv::TReportSubReport>)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunModelBenchmarks(argc, argv);
}
