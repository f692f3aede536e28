// Time to make a new report, and to zoom a report of 2,000 elements over ten
// bands from 1 to 4 and back.

#include "ModelBenchMain.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"

namespace {

void BM_NewReport(benchmark::State &state)
{
    qv::TComponent window(nullptr);
    for (auto _ : state) {
        auto *report = new qv::TQVReport(&window);
        report->resize(900, 600);
        benchmark::DoNotOptimize(report);
        delete report;
    }
}
BENCHMARK(BM_NewReport)->Unit(benchmark::kMillisecond);

// One zoom change per iteration, alternating between 4 and 1.
void BM_ZoomTwoThousandElements(benchmark::State &state)
{
    qv::TComponent window(nullptr);
    auto *report = new qv::TQVReport(&window);
    report->resize(900, 600);
    report->AddGroup(nullptr, true, 100);
    for (int i = 0; i < report->BandCount(); ++i)
        report->GetBand(i)->SetBandHeight(200);
    for (int i = 0; i < 2000; ++i) {
        qv::TReportBand *band = report->GetBand(i % report->BandCount());
        auto *element = qv::CreateReportElement<qv::TReportTextField>(report, band);
        element->SetBounds((i * 37) % 400, (i * 13) % 180, 80, 15);
    }
    report->show();
    int zoom = 1;
    for (auto _ : state) {
        zoom = zoom == 1 ? 4 : 1;
        report->SetZoom(zoom);
    }
    int elements = 0;
    for (int i = 0; i < report->BandCount(); ++i)
        elements += int(report->GetBand(i)->Elements().size());
    state.counters["bands"] = report->BandCount();
    state.counters["elements"] = elements;
}
BENCHMARK(BM_ZoomTwoThousandElements)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunModelBenchmarks(argc, argv);
}
