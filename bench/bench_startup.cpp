// Start-up time, from process start to the first paint of the main window:
// the designer (a seeded store, nothing to restore) against a bare Qt program
// with an empty main window, both built alike and run alternately. Reports
// both medians in milliseconds (the bare one as the floor) and their ratio, and the median peak memory
// of each at its first paint.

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

constexpr int kRuns = 11;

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
};

TFirstPaint StartToFirstPaint(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    const long long started = MonotonicNow();
    process.start(program, {});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    const QList<QByteArray> figures = process.readAllStandardOutput().simplified().split(' ');
    bool ok = figures.size() == 2;
    const long long painted = ok ? figures.at(0).toLongLong(&ok) : 0;
    if (!ok)
        return {};
    return {double(painted - started) / 1e6, figures.at(1).toDouble() / 1024};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartToFirstPaint(benchmark::State &state)
{
    const QString folder = QCoreApplication::applicationDirPath();
    QTemporaryDir config;
    QFile store(config.path() + QStringLiteral("/user.reg"));
    if (!store.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no store");
        return;
    }
    store.write("Windows Registry Editor Version 5.00\r\n\r\n"
                "[HKEY_CURRENT_USER\\Software\\Varnholt\\QVReportBuilder\\8]\r\n"
                "\"DidFirstRunWizard\"=dword:00000001\r\n"
                "\"RestoreFiles\"=dword:00000000\r\n\r\n");
    store.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QVRB_CONFIG_DIR"), config.path());
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    std::vector<TFirstPaint> designer;
    std::vector<TFirstPaint> bare;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            designer.push_back(StartToFirstPaint(folder + QStringLiteral("/bench_startup_designer"), environment));
            bare.push_back(StartToFirstPaint(folder + QStringLiteral("/bench_startup_bare"), environment));
        }
    }
    const auto unpainted = [](const TFirstPaint &run) { return run.Milliseconds < 0; };
    if (std::any_of(designer.begin(), designer.end(), unpainted) || std::any_of(bare.begin(), bare.end(), unpainted)) {
        state.SkipWithError("a program did not paint");
        return;
    }
    const auto median = [](const std::vector<TFirstPaint> &runs, double TFirstPaint::*figure) {
        std::vector<double> values;
        for (const TFirstPaint &run : runs)
            values.push_back(run.*figure);
        return Median(values);
    };
    const double designerMedian = median(designer, &TFirstPaint::Milliseconds);
    const double bareMedian = median(bare, &TFirstPaint::Milliseconds);
    state.counters["designer_ms"] = designerMedian;
    qv::bench::SetFloorCounters(state, designerMedian, bareMedian);
    state.counters["designer_peak_MiB"] = median(designer, &TFirstPaint::PeakMiB);
    state.counters["bare_peak_MiB"] = median(bare, &TFirstPaint::PeakMiB);
}

BENCHMARK(BM_StartToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
