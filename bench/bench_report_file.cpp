// Time to open and to save a report file of 2,000 elements of every kind
// over ten bands (the standard bands and one group's header and footer).

#include "ModelBenchMain.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportReader.h"
#include "u_ReportSave.h"
#include "u_XMLDocument.h"

#include <QFileInfo>

namespace {

constexpr int kElements = 2000;

template <class T> qv::TReportComponent *Make(qv::TQVReport *report, qv::TReportBand *band)
{
    return qv::CreateReportElement<T>(report, band);
}

// A report with its elements spread over all bands, kind after kind.
std::unique_ptr<qv::TQVReport> MakeReport(qv::TComponent *owner)
{
    auto report = std::make_unique<qv::TQVReport>(owner);
    report->resize(900, 600);
    report->AddGroup(nullptr, true, 100);
    for (int i = 0; i < report->BandCount(); ++i) {
        report->GetBand(i)->SetBandHeight(400);
        qv::StoreElementProperties(report->GetBand(i), false, false);
    }
    using TMaker = qv::TReportComponent *(*)(qv::TQVReport *, qv::TReportBand *);
    static const TMaker makers[] = {
        Make<qv::TReportStaticText>, Make<qv::TReportTextField>,   Make<qv::TReportImage>,
        Make<qv::TReportRectangle>,  Make<qv::TReportLine>,        Make<qv::TReportEllipse>,
        Make<qv::TReportPageBreak>,  Make<qv::TReportDynamicArea>, Make<qv::TReportSubReport>,
        Make<qv::TReportGraph>,
    };
    for (int i = 0; i < kElements; ++i) {
        qv::TReportBand *band = report->GetBand(i % report->BandCount());
        qv::TReportComponent *element = makers[(i / report->BandCount()) % std::size(makers)](report.get(), band);
        element->SetName(QStringLiteral("Element%1").arg(i));
        element->SetBounds((i * 37) % 400, (i * 13) % 380, 80, 15);
        if (auto *text = dynamic_cast<qv::TReportStaticText *>(element))
            text->SetCaption(QStringLiteral("Text %1").arg(i));
        qv::StoreElementProperties(element, false, false);
    }
    return report;
}

struct TBenchFile
{
    QTemporaryDir Folder;
    QString FileName = Folder.filePath(QStringLiteral("bench.qvr"));
};

// The generated report, saved once.
const TBenchFile &BenchFile()
{
    static TBenchFile file;
    if (!QFile::exists(file.FileName))
        qv::SaveReportFile(MakeReport(nullptr).get(), file.FileName);
    return file;
}

int ElementCount(qv::TQVReport *report)
{
    int elements = 0;
    for (int i = 0; i < report->BandCount(); ++i)
        elements += int(report->GetBand(i)->Elements().size());
    return elements;
}

void BM_OpenReportFile(benchmark::State &state)
{
    const QString fileName = BenchFile().FileName;
    qv::TComponent window(nullptr);
    qv::TXMLDocument document;
    int elements = 0;
    for (auto _ : state) {
        auto *report = qv::OpenReportFile(document, fileName, &window, nullptr);
        state.PauseTiming();
        elements = ElementCount(report);
        state.counters["bands"] = report->BandCount();
        delete report;
        state.ResumeTiming();
    }
    state.counters["elements"] = elements;
    state.counters["bytes"] = double(QFileInfo(fileName).size());
}
BENCHMARK(BM_OpenReportFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveReportFile(benchmark::State &state)
{
    qv::TComponent window(nullptr);
    qv::TXMLDocument document;
    qv::TQVReport *report = qv::OpenReportFile(document, BenchFile().FileName, &window, nullptr);
    const QString fileName = BenchFile().Folder.filePath(QStringLiteral("saved.qvr"));
    for (auto _ : state)
        qv::SaveReportFile(report, fileName);
    state.counters["elements"] = ElementCount(report);
    state.counters["bands"] = report->BandCount();
}
BENCHMARK(BM_SaveReportFile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunModelBenchmarks(argc, argv);
}
