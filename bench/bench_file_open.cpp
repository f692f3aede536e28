// File > Open in the designer's main window, from the command until the
// opened report has painted, and File > Close of it, each against its floor
// in the same run: the model's OpenReportFile of the same file, and the
// deletion of the report that made. The files are bench_report_file's
// generated reports of 2,000 and 32,000 elements of every kind (sub-reports
// and charts among them) over ten bands; the time per element shows whether
// the window stays linear, and the close is given against the open.

#include "BenchFloor.h"
#include "FormMain.h"
#include "WindowPaint.h"
#include "WizardBenchMain.h"
#include "u_Modal.h"
#include "u_QVReport.h"
#include "u_ReportReader.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QTimer>

#include <map>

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

// The milliseconds of an open and of the close after it.
struct TOpenClose
{
    double Open = 0;
    double Close = 0;
};

// The model's open of the file and the report's deletion.
TOpenClose OpenAndCloseThroughTheModel(const QString &fileName)
{
    qv::TComponent owner(nullptr);
    qv::TXMLDocument document;
    TOpenClose times;
    qv::TQVReport *report = nullptr;
    times.Open = qv::bench::Milliseconds([&] { report = qv::OpenReportFile(document, fileName, &owner, nullptr); });
    QCoreApplication::sendPostedEvents();
    times.Close = qv::bench::Milliseconds([&] { delete report; });
    return times;
}

TOpenClose OpenAndCloseThroughTheWindow(qv::TfrmQVReportBuilder &window, const QString &fileName)
{
    TOpenClose times;
    times.Open = qv::bench::OpenUntilPainted(window, fileName);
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
    const QString small = BenchFile(500);
    OpenAndCloseThroughTheWindow(*window, small);
    OpenAndCloseThroughTheModel(small);
    return window;
}

// Each iteration opens and closes the file in the window and through the
// model; the iteration's time, and the counters, are the window's figure
// that `figure` names, against the model's as its floor.
void RunOpenAndClose(benchmark::State &state, double TOpenClose::*figure)
{
    const int elements = int(state.range(0));
    const QString fileName = BenchFile(elements);
    const std::unique_ptr<qv::TfrmQVReportBuilder> window = ShownWindow();
    TOpenClose designer;
    TOpenClose model;
    for (auto _ : state) {
        const TOpenClose inWindow = OpenAndCloseThroughTheWindow(*window, fileName);
        state.SetIterationTime(inWindow.*figure / 1e3);
        const TOpenClose inModel = OpenAndCloseThroughTheModel(fileName);
        for (auto [total, run] : {std::pair{&designer, inWindow}, std::pair{&model, inModel}}) {
            total->Open += run.Open;
            total->Close += run.Close;
        }
    }
    const double iterations = double(state.iterations());
    qv::bench::SetFloorCounters(state, designer.*figure / iterations, model.*figure / iterations);
    state.counters["elements"] = elements;
    state.counters["us_per_element"] = designer.*figure / iterations * 1e3 / elements;
    state.counters["open_ms"] = designer.Open / iterations;
    state.counters["x_open"] = designer.*figure / designer.Open;
}

void BM_FileOpenUntilPainted(benchmark::State &state)
{
    RunOpenAndClose(state, &TOpenClose::Open);
}

void BM_FileCloseInTheWindow(benchmark::State &state)
{
    RunOpenAndClose(state, &TOpenClose::Close);
}

BENCHMARK(BM_FileOpenUntilPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(2000);
BENCHMARK(BM_FileOpenUntilPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(32000);
BENCHMARK(BM_FileCloseInTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(2000);
BENCHMARK(BM_FileCloseInTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(32000);

} // namespace

int main(int argc, char *argv[])
{
    // The first start's wizard question is answered too.
    qv::SetModalResponder([](const qv::TModalRequest &) { return qv::mrOk; });
    return qv::bench::RunWizardBenchmarks(argc, argv);
}
