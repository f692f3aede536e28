// Time to open, save and close report files of 500 to 32,000 elements (the
// open up to 100,000) of every kind over ten bands (the standard bands and one group's header and
// footer), each beside its floor measured in the same run:
// - open: deciphering the file, pugixml parsing the same bytes and making as
//   many bare widgets;
// - save: serialising the same XML and enciphering it; writing the file
//   (with its sync to disk) is timed apart, and the save's time without it
//   is given against the floor too;
// - close: deleting as many bare widgets.
// A report is closed, as the bare widgets are deleted, once the events its
// opening posted (each new widget's polish request) are delivered, as the
// program's event loop delivers them before anybody can close the report.
// The save timed, as the open, follows one save of the same report.
// The opens timed here follow one open in this process, as the floors do: a
// fresh process opens the files too, for the first open's time against a
// later one and the peak memory per element; it runs first, while this
// process is still small. So do the opens of reports whose bulk is text, up
// to the largest file a report may be, for their peak memory against the
// file's size.

#include "ModelBenchMain.h"
#include "ReportFileFloor.h"
#include "u_FileUtils.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportComponentText.h"
#include "u_ReportContainer.h"
#include "u_ReportControls.h"
#include "u_ReportReader.h"
#include "u_ReportSave.h"
#include "u_XMLDocument.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <sys/mman.h>
#include <sys/resource.h>

#include <map>
#include <sstream>

namespace {

using qv::bench::CloseFloor;
using qv::bench::Milliseconds;
using qv::bench::OpenFloor;
using qv::bench::TimeIteration;

template <class T> qv::TReportComponent *Make(qv::TQVReport *report, qv::TReportBand *band)
{
    return qv::CreateReportElement<T>(report, band);
}

// A report with its elements spread over all bands, kind after kind.
std::unique_ptr<qv::TQVReport> MakeReport(qv::TComponent *owner, int elements)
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
    for (int i = 0; i < elements; ++i) {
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

// The child: saves a generated report of that many elements under the name.
void GenerateChild(const QStringList &arguments)
{
    qv::SaveReportFile(MakeReport(nullptr, arguments.value(0).toInt()).get(), arguments.value(1));
}

// The child: saves under the name a report whose bulk is text, of about
// that many megabytes: static texts of 256 KiB each on the detail band.
void GenerateTextChild(const QStringList &arguments)
{
    constexpr int kTextBytes = 256 * 1024;
    auto report = std::make_unique<qv::TQVReport>(nullptr);
    qv::TReportBand *band = report->GetStandardBand(qv::sbDetail);
    const QString text = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ")
                             .repeated(kTextBytes / 57)
                             .left(kTextBytes);
    const int elements = arguments.value(0).toInt() * 1024 * 1024 / kTextBytes;
    for (int i = 0; i < elements; ++i) {
        auto *element = qv::CreateReportElement<qv::TReportStaticText>(report.get(), band);
        element->SetName(QStringLiteral("Text%1").arg(i));
        element->SetCaption(text);
        qv::StoreElementProperties(element, false, false);
    }
    qv::SaveReportFile(report.get(), arguments.value(1));
}

// The generated reports, each saved once, by element count. A child makes
// them, so that this process stays small for the children that measure the
// peak memory (a child starts with the peak of its parent).
QString BenchFile(int elements)
{
    static QTemporaryDir folder;
    static std::map<int, QString> files;
    QString &fileName = files[elements];
    if (fileName.isEmpty()) {
        fileName = folder.filePath(QStringLiteral("bench%1.qvr").arg(elements));
        qv::bench::RunBenchChild(QStringLiteral("generate"), {QString::number(elements), fileName});
    }
    return fileName;
}

int ElementCount(qv::TQVReport *report)
{
    int elements = 0;
    for (int i = 0; i < report->BandCount(); ++i)
        elements += int(report->GetBand(i)->Elements().size());
    return elements;
}

struct TSaveFloor
{
    double Serialise = 0; // serialising and enciphering
    double Write = 0;     // writing the enciphered file as a save does
};

TSaveFloor SaveFloor(qv::TQVReport *report, const QString &fileName)
{
    const QStringList lines = qv::WriteReportComponent(report);
    pugi::xml_document document;
    const QByteArray text = lines.join(QLatin1StringView("\r\n")).toUtf8();
    document.load_buffer(text.constData(), size_t(text.size()));
    QByteArray container;
    TSaveFloor floor;
    floor.Serialise = qv::bench::BestMilliseconds([&] {
        std::ostringstream serialised;
        document.save(serialised, "", pugi::format_raw);
        const QStringList written = QString::fromStdString(serialised.str()).split(QLatin1StringView("\r\n"));
        container = qv::EncodeReportContainer(written, "abcd", "efgh");
    });
    floor.Write = qv::bench::BestMilliseconds([&] { qv::WriteFileBytes(fileName, container); });
    return floor;
}

// The sizes measured: each four times the one before.
void ElementCounts(benchmark::internal::Benchmark *benchmark)
{
    for (const int elements : {500, 2000, 8000, 32000})
        benchmark->Arg(elements);
}

void SetElementCounters(benchmark::State &state, double total, double floor, int elements)
{
    const double mean = total / double(state.iterations());
    qv::bench::SetFloorCounters(state, mean, floor);
    state.counters["elements"] = elements;
    state.counters["us_per_element"] = mean * 1e3 / elements;
}

rusage Usage()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

long PageFaults()
{
    const rusage usage = Usage();
    return usage.ru_minflt + usage.ru_majflt;
}

// The milliseconds the system takes to give the process one page of fresh
// memory: 64 MiB mapped and touched once, page by page.
double FreshPageMilliseconds()
{
    constexpr size_t bytes = size_t(64) << 20;
    const long pageSize = sysconf(_SC_PAGESIZE);
    void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return 0;
    auto *pages = static_cast<volatile char *>(memory);
    const double time = Milliseconds([&] {
        for (size_t offset = 0; offset < bytes; offset += size_t(pageSize))
            pages[offset] = 1;
    });
    munmap(memory, bytes);
    return time / double(bytes / size_t(pageSize));
}

// The child: opens the file twice and prints the first open's time, the
// second's, the peak memory the first open added in KiB, the page faults of
// each open and the milliseconds of one fresh page.
void OpenTwiceChild(const QStringList &arguments)
{
    qv::TComponent window(nullptr);
    qv::TXMLDocument document;
    const long before = Usage().ru_maxrss;
    long faults = PageFaults();
    qv::TQVReport *report = nullptr;
    const double first =
        Milliseconds([&] { report = qv::OpenReportFile(document, arguments.value(0), &window, nullptr); });
    const long peak = Usage().ru_maxrss - before;
    const long firstFaults = PageFaults() - faults;
    delete report;
    faults = PageFaults();
    const double later =
        Milliseconds([&] { report = qv::OpenReportFile(document, arguments.value(0), &window, nullptr); });
    const long laterFaults = PageFaults() - faults;
    delete report;
    std::printf("%f\n%f\n%ld\n%ld\n%ld\n%f\n", first, later, peak, firstFaults, laterFaults, FreshPageMilliseconds());
}

// The child: opens the file once and prints the peak memory the open added,
// in KiB.
void OpenPeakChild(const QStringList &arguments)
{
    qv::TComponent window(nullptr);
    qv::TXMLDocument document;
    const long before = Usage().ru_maxrss;
    delete qv::OpenReportFile(document, arguments.value(0), &window, nullptr);
    std::printf("%ld\n", Usage().ru_maxrss - before);
}

// The peak memory of opening a report whose bulk is text against the file's
// size, for files up to the size a report may have.
void BM_PeakMemoryOfLargeFiles(benchmark::State &state)
{
    static QTemporaryDir folder;
    const int megabytes = int(state.range(0));
    const QString fileName = folder.filePath(QStringLiteral("text%1.qvr").arg(megabytes));
    if (!QFileInfo::exists(fileName))
        qv::bench::RunBenchChild(QStringLiteral("generate-text"), {QString::number(megabytes), fileName});
    QStringList figures;
    for (auto _ : state)
        figures = qv::bench::RunBenchChild(QStringLiteral("open-peak"), {fileName});
    if (figures.size() != 1) {
        state.SkipWithError("the child failed");
        return;
    }
    const double fileMiB = double(QFileInfo(fileName).size()) / (1024 * 1024);
    const double peakMiB = figures.at(0).toDouble() / 1024;
    state.counters["file_MiB"] = fileMiB;
    state.counters["peak_MiB"] = peakMiB;
    state.counters["x_file"] = peakMiB / fileMiB;
}
BENCHMARK(BM_PeakMemoryOfLargeFiles)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(16)->Arg(60);

void BM_OpenInFreshProcess(benchmark::State &state)
{
    const int elements = int(state.range(0));
    const QString fileName = BenchFile(elements);
    QStringList figures;
    for (auto _ : state)
        figures = qv::bench::RunBenchChild(QStringLiteral("open-twice"), {fileName});
    if (figures.size() != 6) {
        state.SkipWithError("the child failed");
        return;
    }
    const double first = figures.at(0).toDouble();
    const double later = figures.at(1).toDouble();
    const double firstFaults = figures.at(3).toDouble();
    const double laterFaults = figures.at(4).toDouble();
    const double pageMilliseconds = figures.at(5).toDouble();
    state.counters["elements"] = elements;
    state.counters["first_ms"] = first;
    state.counters["later_ms"] = later;
    state.counters["x_later"] = first / later;
    state.counters["peak_KiB_per_element"] = figures.at(2).toDouble() / elements;
    // The page faults of each open, and the two opens again without them, each
    // fault taken at the cost of a fresh page.
    state.counters["first_faults"] = firstFaults;
    state.counters["later_faults"] = laterFaults;
    state.counters["fresh_page_us"] = pageMilliseconds * 1e3;
    state.counters["x_later_besides_faults"] =
        (first - firstFaults * pageMilliseconds) / (later - laterFaults * pageMilliseconds);
}
BENCHMARK(BM_OpenInFreshProcess)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(2000)->Arg(32000);

void BM_OpenReportFile(benchmark::State &state)
{
    const QString fileName = BenchFile(int(state.range(0)));
    qv::TComponent window(nullptr);
    qv::TXMLDocument document;
    delete qv::OpenReportFile(document, fileName, &window, nullptr);
    int elements = 0;
    double total = 0;
    for (auto _ : state) {
        qv::TQVReport *report = nullptr;
        total += TimeIteration(state, [&] { report = qv::OpenReportFile(document, fileName, &window, nullptr); });
        elements = ElementCount(report);
        delete report;
    }
    SetElementCounters(state, total, OpenFloor(fileName, elements), elements);
    state.counters["bytes"] = double(QFileInfo(fileName).size());
}
BENCHMARK(BM_OpenReportFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Apply(ElementCounts);
// The largest, for the time per element against the smaller ones'.
BENCHMARK(BM_OpenReportFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(100000);

void BM_CloseReport(benchmark::State &state)
{
    const QString fileName = BenchFile(int(state.range(0)));
    qv::TComponent window(nullptr);
    qv::TXMLDocument document;
    int elements = 0;
    double open = 0;
    double total = 0;
    for (auto _ : state) {
        qv::TQVReport *report = nullptr;
        open += Milliseconds([&] { report = qv::OpenReportFile(document, fileName, &window, nullptr); });
        elements = ElementCount(report);
        QCoreApplication::sendPostedEvents();
        total += TimeIteration(state, [&] { delete report; });
    }
    SetElementCounters(state, total, CloseFloor(elements), elements);
    state.counters["open_ms"] = open / double(state.iterations());
    state.counters["x_open"] = total / open;
}
BENCHMARK(BM_CloseReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Apply(ElementCounts);

void BM_SaveReportFile(benchmark::State &state)
{
    const QString fileName = BenchFile(int(state.range(0)));
    qv::TComponent window(nullptr);
    qv::TXMLDocument document;
    std::unique_ptr<qv::TQVReport> report(qv::OpenReportFile(document, fileName, &window, nullptr));
    const QString savedName = fileName + QStringLiteral(".saved.qvr");
    qv::SaveReportFile(report.get(), savedName);
    double total = 0;
    const long faults = PageFaults();
    for (auto _ : state)
        total += TimeIteration(state, [&] { qv::SaveReportFile(report.get(), savedName); });
    state.counters["faults"] = double(PageFaults() - faults) / double(state.iterations());
    const TSaveFloor floor = SaveFloor(report.get(), savedName);
    SetElementCounters(state, total, floor.Serialise, ElementCount(report.get()));
    state.counters["write_ms"] = floor.Write;
    state.counters["x_floor_besides_write"] = (total / double(state.iterations()) - floor.Write) / floor.Serialise;
}
// A small report saves in a few milliseconds, of which the disk's sync takes
// a varying part: it is timed over more saves.
BENCHMARK(BM_SaveReportFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(24)->Arg(500)->Arg(2000);
BENCHMARK(BM_SaveReportFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(8000)->Arg(32000);

} // namespace

int main(int argc, char *argv[])
{
    qv::bench::BenchChildren()[QStringLiteral("generate")] = GenerateChild;
    qv::bench::BenchChildren()[QStringLiteral("open-twice")] = OpenTwiceChild;
    qv::bench::BenchChildren()[QStringLiteral("generate-text")] = GenerateTextChild;
    qv::bench::BenchChildren()[QStringLiteral("open-peak")] = OpenPeakChild;
    return qv::bench::RunModelBenchmarks(argc, argv);
}
