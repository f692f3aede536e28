// File > Open in the designer's main window, from the command until the
// opened report has painted, and File > Close of it, each against its floor
// in the same run: deciphering the file, parsing it with pugixml and making
// one bare widget per element, and deleting those widgets. The files are
// bench_report_file's generated reports of 2,000, 32,000 and 100,000
// elements of every kind (sub-reports and charts among them) over ten
// bands; the time per element shows whether the window stays linear. The
// open also gives the memory it adds per element, and, where it runs more
// than once, its first time in this process against its last: a second open
// of the same file is no slower than the first.

#include "FormMain.h"
#include "ReportFileFloor.h"
#include "WindowPaint.h"
#include "WizardBenchMain.h"
#include "u_Modal.h"

#include <QAction>
#include <QFile>
#include <QTimer>

#include <map>
#include <unistd.h>

namespace {

// The generated report of that many elements, made once by
// bench_report_file's own generator.
QString BenchFile(int elements)
{
    static QTemporaryDir folder;
    static std::map<int, QString> files;
    QString &fileName = files[elements];
    if (fileName.isEmpty()) {
        fileName = folder.filePath(QStringLiteral("bench%1.qvr").arg(elements));
        QProcess generator;
        generator.start(QStringLiteral(QV_REPORT_FILE_BENCH),
                        {QStringLiteral("--child"), QStringLiteral("generate"), QString::number(elements), fileName});
        generator.waitForFinished(-1);
    }
    return fileName;
}

// File > Close of the unchanged report, until it is deleted.
double CloseThroughTheWindow(qv::TfrmQVReportBuilder &window)
{
    return qv::bench::Milliseconds([&] {
        window.Action(QStringLiteral("acClose"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

// The resident memory of the process in KiB.
double ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024 : 0;
}

// What an open and the close after it cost.
struct TOpenClose
{
    double Open = 0;  // milliseconds
    double Close = 0; // milliseconds
    double AddedKiB = 0;
};

TOpenClose OpenAndCloseThroughTheWindow(qv::TfrmQVReportBuilder &window, const QString &fileName)
{
    TOpenClose times;
    const double before = ResidentKiB();
    times.Open = qv::bench::OpenUntilPainted(window, fileName);
    times.AddedKiB = ResidentKiB() - before;
    times.Close = CloseThroughTheWindow(window);
    return times;
}

// The main window, shown, after one open and close of a small report: the
// dialog, fonts and caches are made once per process, not per open.
std::unique_ptr<qv::TfrmQVReportBuilder> ShownWindow()
{
    auto window = qv::CreateForm<qv::TfrmQVReportBuilder>();
    window->FirstUpTimer->stop();
    window->resize(1200, 900);
    window->show();
    QCoreApplication::processEvents();
    window->FirstUpTimer->stop();
    OpenAndCloseThroughTheWindow(*window, BenchFile(500));
    return window;
}

// Each iteration opens and closes the file in the window; the iteration's
// time is the figure that `figure` names, against its floor.
void RunOpenAndClose(benchmark::State &state, double TOpenClose::*figure, double floor)
{
    const int elements = int(state.range(0));
    const QString fileName = BenchFile(elements);
    const std::unique_ptr<qv::TfrmQVReportBuilder> window = ShownWindow();
    std::vector<TOpenClose> runs;
    for (auto _ : state) {
        runs.push_back(OpenAndCloseThroughTheWindow(*window, fileName));
        state.SetIterationTime(runs.back().*figure / 1e3);
    }
    double total = 0;
    double open = 0;
    for (const TOpenClose &run : runs) {
        total += run.*figure;
        open += run.Open;
    }
    const double iterations = double(runs.size());
    qv::bench::SetFloorCounters(state, total / iterations, floor);
    state.counters["elements"] = elements;
    state.counters["us_per_element"] = total / iterations * 1e3 / elements;
    state.counters["open_ms"] = open / iterations;
    state.counters["x_open"] = total / open;
    state.counters["first_open_ms"] = runs.front().Open;
    state.counters["KiB_per_element"] = runs.front().AddedKiB / elements;
    if (runs.size() > 1) {
        state.counters["last_open_ms"] = runs.back().Open;
        state.counters["x_last_open"] = runs.back().Open / runs.front().Open;
    }
}

void BM_FileOpenUntilPainted(benchmark::State &state)
{
    const int elements = int(state.range(0));
    RunOpenAndClose(state, &TOpenClose::Open, qv::bench::OpenFloor(BenchFile(elements), elements));
}

void BM_FileCloseInTheWindow(benchmark::State &state)
{
    RunOpenAndClose(state, &TOpenClose::Close, qv::bench::CloseFloor(int(state.range(0))));
}

BENCHMARK(BM_FileOpenUntilPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(2000);
BENCHMARK(BM_FileOpenUntilPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(32000);
BENCHMARK(BM_FileOpenUntilPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(100000);
BENCHMARK(BM_FileCloseInTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(2000);
BENCHMARK(BM_FileCloseInTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(32000);

} // namespace

int main(int argc, char *argv[])
{
    // The first start's wizard question is answered too.
    qv::SetModalResponder([](const qv::TModalRequest &) { return qv::mrOk; });
    return qv::bench::RunWizardBenchmarks(argc, argv);
}
