// Time and heap memory per report element: 2,000 elements of one kind made
// on one band of a report, each with its XML element from the shipped schema.

#include "ModelBenchMain.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"

#include <malloc.h>

namespace {

constexpr int kElements = 2000;

template <class T> void BM_CreateElements(benchmark::State &state)
{
    size_t heapBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto report = std::make_unique<qv::TQVReport>(nullptr);
        auto *band = new qv::TReportBand(report.get());
        band->SetParent(report.get());
        band->SetBounds(0, 0, 535, 2000);
        const size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        for (int i = 0; i < kElements; ++i) {
            auto *element = qv::CreateReportElement<T>(report.get(), band);
            element->SetBounds((i % 4) * 130, (i / 4) * 4, 121, 17);
        }
        state.PauseTiming();
        heapBytes = mallinfo2().uordblks - before;
        report.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = kElements;
    state.counters["time_per_element"] =
        benchmark::Counter(kElements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_element"] = double(heapBytes) / kElements;
}
BENCHMARK(BM_CreateElements<qv::TReportTextField>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateElements<qv::TReportImage>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateElements<qv::TReportSubReport>)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunModelBenchmarks(argc, argv);
}
