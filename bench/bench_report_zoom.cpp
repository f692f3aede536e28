// Time to make a new report, and to zoom a report of 2,000 elements over ten
// bands from 1 to 4 and back. The floors, in the same run: making a bare
// widget of the report's size with as many plain children as it has bands;
// setting the geometry of as many bare widgets over ten parents, scaled.

#include "BenchFloor.h"
#include "ModelBenchMain.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"

namespace {

void BM_NewReport(benchmark::State &state)
{
    qv::TComponent window(nullptr);
    int bands = 0;
    qv::bench::RunAgainstFloor(
        state,
        [&] {
            auto *report = new qv::TQVReport(&window);
            report->resize(900, 600);
            bands = report->BandCount();
            benchmark::DoNotOptimize(report);
            delete report;
        },
        [&] {
            auto *bare = new QWidget;
            bare->resize(900, 600);
            for (int band = 0; band < bands; ++band)
                new QWidget(bare);
            benchmark::DoNotOptimize(bare);
            delete bare;
        });
    state.counters["bands"] = bands;
}
BENCHMARK(BM_NewReport)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    // The floor's widgets, placed as the elements are.
    std::vector<std::unique_ptr<QWidget>> parents;
    std::vector<std::pair<QWidget *, QRect>> bare;
    for (int i = 0; i < 10; ++i) {
        parents.push_back(std::make_unique<QWidget>());
        parents.back()->resize(900, 200);
        parents.back()->show();
    }
    for (int i = 0; i < 2000; ++i) {
        auto *widget = new QWidget(parents[size_t(i) % parents.size()].get());
        const QRect place((i * 37) % 400, (i * 13) % 180, 80, 15);
        widget->setGeometry(place);
        bare.emplace_back(widget, place);
    }
    int zoom = 1;
    int bareZoom = 1;
    qv::bench::RunAgainstFloor(
        state,
        [&] {
            zoom = zoom == 1 ? 4 : 1;
            report->SetZoom(zoom);
        },
        [&] {
            bareZoom = bareZoom == 1 ? 4 : 1;
            for (auto &[widget, place] : bare)
                widget->setGeometry(QRect(place.topLeft() * bareZoom, place.size() * bareZoom));
        });
    int elements = 0;
    for (int i = 0; i < report->BandCount(); ++i)
        elements += int(report->GetBand(i)->Elements().size());
    state.counters["bands"] = report->BandCount();
    state.counters["elements"] = elements;
}
BENCHMARK(BM_ZoomTwoThousandElements)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunModelBenchmarks(argc, argv);
}
