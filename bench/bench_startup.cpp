// Start-up time of the designer (a seeded store, nothing to restore) against
// a bare Qt program with an empty main window of the size the designer's
// window had in the run before it, both built alike and run alternately:
// from process start to the first paint of the main window (11 runs of
// each), with the median peak memory of each at its first paint, and as
// whole processes, from process start to the exit that follows the first
// paint (15 runs of each). Reports the medians in milliseconds (the bare
// program's as the floor) and their ratio.

#include "BenchFloor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

constexpr int kFirstPaintRuns = 11;
constexpr int kWholeProcessRuns = 15;

long long MonotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// What a run of a program gave at its first paint.
struct TFirstPaint
{
    double Milliseconds = -1; // from its start; negative when it printed none
    double PeakMiB = 0;
    double ExitMilliseconds = 0; // from its start to its exit
    QStringList WindowSize;      // the painted window's width and height
};

TFirstPaint StartToFirstPaint(const QString &program, const QStringList &arguments,
                              const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    const long long started = MonotonicNow();
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    const long long exited = MonotonicNow();
    const QList<QByteArray> figures = process.readAllStandardOutput().simplified().split(' ');
    bool ok = figures.size() == 4;
    const long long painted = ok ? figures.at(0).toLongLong(&ok) : 0;
    if (!ok)
        return {};
    return {double(painted - started) / 1e6,
            figures.at(1).toDouble() / 1024,
            double(exited - started) / 1e6,
            {QString::fromLatin1(figures.at(2)), QString::fromLatin1(figures.at(3))}};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the designer and the bare program alternately, `runs` times each;
// false when a run did not paint, or painted a bare window of another size
// than the designer's.
bool RunAlternately(int runs, std::vector<TFirstPaint> &designer, std::vector<TFirstPaint> &bare)
{
    const QString folder = QCoreApplication::applicationDirPath();
    QTemporaryDir config;
    QFile store(config.path() + QStringLiteral("/user.reg"));
    if (!store.open(QIODevice::WriteOnly))
        return false;
    store.write("Windows Registry Editor Version 5.00\r\n\r\n"
                "[HKEY_CURRENT_USER\\Software\\Varnholt\\QVReportBuilder\\8]\r\n"
                "\"DidFirstRunWizard\"=dword:00000001\r\n"
                "\"RestoreFiles\"=dword:00000000\r\n\r\n");
    store.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QVRB_CONFIG_DIR"), config.path());
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int run = 0; run < runs; ++run) {
        designer.push_back(StartToFirstPaint(folder + QStringLiteral("/bench_startup_designer"), {}, environment));
        bare.push_back(
            StartToFirstPaint(folder + QStringLiteral("/bench_startup_bare"), designer.back().WindowSize, environment));
    }
    const auto unpainted = [](const TFirstPaint &run) { return run.Milliseconds < 0; };
    return std::none_of(designer.begin(), designer.end(), unpainted) &&
           std::none_of(bare.begin(), bare.end(), unpainted) &&
           std::equal(designer.begin(), designer.end(), bare.begin(), bare.end(),
                      [](const TFirstPaint &a, const TFirstPaint &b) { return a.WindowSize == b.WindowSize; });
}

double MedianOf(const std::vector<TFirstPaint> &runs, double TFirstPaint::*figure)
{
    std::vector<double> values;
    for (const TFirstPaint &run : runs)
        values.push_back(run.*figure);
    return Median(values);
}

// To the first paint: times and peak memory.
void BM_StartToFirstPaint(benchmark::State &state)
{
    std::vector<TFirstPaint> designer;
    std::vector<TFirstPaint> bare;
    for (auto _ : state)
        if (!RunAlternately(kFirstPaintRuns, designer, bare)) {
            state.SkipWithError("a program did not paint, or not at the designer's size");
            return;
        }
    const double designerMedian = MedianOf(designer, &TFirstPaint::Milliseconds);
    state.counters["designer_ms"] = designerMedian;
    qv::bench::SetFloorCounters(state, designerMedian, MedianOf(bare, &TFirstPaint::Milliseconds));
    const double designerPeak = MedianOf(designer, &TFirstPaint::PeakMiB);
    const double barePeak = MedianOf(bare, &TFirstPaint::PeakMiB);
    state.counters["designer_peak_MiB"] = designerPeak;
    state.counters["bare_peak_MiB"] = barePeak;
    state.counters["x_bare_peak"] = designerPeak / barePeak;
}

// Whole processes: from start to the exit after the first paint.
void BM_StartToExit(benchmark::State &state)
{
    std::vector<TFirstPaint> designer;
    std::vector<TFirstPaint> bare;
    for (auto _ : state)
        if (!RunAlternately(kWholeProcessRuns, designer, bare)) {
            state.SkipWithError("a program did not paint, or not at the designer's size");
            return;
        }
    const double designerMedian = MedianOf(designer, &TFirstPaint::ExitMilliseconds);
    state.counters["designer_ms"] = designerMedian;
    qv::bench::SetFloorCounters(state, designerMedian, MedianOf(bare, &TFirstPaint::ExitMilliseconds));
}

BENCHMARK(BM_StartToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToExit)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
