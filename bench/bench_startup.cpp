// Start-up time, from process start to the first paint of the main window:
// the designer (a seeded store, nothing to restore) against a bare Qt program
// with an empty main window, both built alike and run alternately. Reports
// both medians in milliseconds and their ratio.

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

// Milliseconds from the start of the program to the clock it prints at its
// first paint; negative when it printed none.
double StartToFirstPaint(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    const long long started = MonotonicNow();
    process.start(program, {});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    bool ok = false;
    const long long painted = process.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? double(painted - started) / 1e6 : -1;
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

    std::vector<double> designer;
    std::vector<double> bare;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            designer.push_back(StartToFirstPaint(folder + QStringLiteral("/bench_startup_designer"), environment));
            bare.push_back(StartToFirstPaint(folder + QStringLiteral("/bench_startup_bare"), environment));
        }
    }
    if (std::count(designer.begin(), designer.end(), -1.0) || std::count(bare.begin(), bare.end(), -1.0)) {
        state.SkipWithError("a program did not paint");
        return;
    }
    const double designerMedian = Median(designer);
    const double bareMedian = Median(bare);
    state.counters["designer_ms"] = designerMedian;
    state.counters["bare_ms"] = bareMedian;
    state.counters["ratio"] = designerMedian / bareMedian;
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
