// Time of File > Open in the designer's main window, from the command until
// the opened report has painted, against the model's OpenReportFile of the
// same file in the same run. The file is bench_report_file's generated
// report of 2,000 elements of every kind over ten bands.

#include "FormMain.h"
#include "ModelBenchMain.h"
#include "u_InspectorUnits.h"
#include "u_MarkupUnits.h"
#include "u_Modal.h"
#include "u_QVReport.h"
#include "u_QueryBuilderUnits.h"
#include "u_ReportReader.h"
#include "u_ServerUnits.h"
#include "u_WizardUnits.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMdiArea>
#include <QPaintEvent>
#include <QTimer>

namespace {

constexpr int kElements = 2000;

// The generated report, made once by bench_report_file's own generator.
QString BenchFile()
{
    static QTemporaryDir folder;
    static QString fileName;
    if (fileName.isEmpty()) {
        fileName = folder.filePath(QStringLiteral("bench%1.qvr").arg(kElements));
        QProcess generator;
        generator.start(QStringLiteral(QV_REPORT_FILE_BENCH),
                        {QStringLiteral("--child"), QStringLiteral("generate"), QString::number(kElements), fileName});
        generator.waitForFinished(-1);
    }
    return fileName;
}

// Tells when a widget has painted.
class TPaintWatch : public QObject
{
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            Painted = true;
        return false;
    }
};

double Milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One File > Open of the file in the window: the Open dialog is answered at
// once with the file; the time runs until the report's bands have painted.
double OpenThroughTheWindow(qv::TfrmQVReportBuilder &window, const QString &fileName)
{
    const qv::TModalResponder previous =
        qv::SetModalResponder([&fileName](const qv::TModalRequest &request) -> std::optional<int> {
            auto *dialog = qobject_cast<QFileDialog *>(request.Dialog);
            if (!dialog)
                return qv::mrOk;
            dialog->selectFile(fileName);
            return qv::mrOk;
        });
    QElapsedTimer timer;
    timer.start();
    window.Action(QStringLiteral("acOpen"))->trigger();
    qv::TQVReport *report = window.ActiveDocumentReport();
    TPaintWatch watch;
    if (report)
        report->BandSurface()->installEventFilter(&watch);
    while (report && !watch.Painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double time = Milliseconds(timer);
    if (report)
        report->BandSurface()->removeEventFilter(&watch);
    qv::SetModalResponder(previous);
    // Closed outside the time, without a question: the report is unchanged.
    window.Action(QStringLiteral("acClose"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return time;
}

double OpenThroughTheModel(const QString &fileName)
{
    qv::TComponent owner(nullptr);
    qv::TXMLDocument document;
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<qv::TQVReport> report(qv::OpenReportFile(document, fileName, &owner, nullptr));
    return Milliseconds(timer);
}

void BM_FileOpenUntilPainted(benchmark::State &state)
{
    const QString fileName = BenchFile();
    // The first start's wizard question is answered too.
    const qv::TModalResponder previous = qv::SetModalResponder([](const qv::TModalRequest &) { return qv::mrOk; });
    const std::unique_ptr<qv::TfrmQVReportBuilder> window = qv::CreateForm<qv::TfrmQVReportBuilder>();
    window->FirstUpTimer->stop();
    window->resize(1200, 900);
    window->show();
    QCoreApplication::processEvents();
    window->FirstUpTimer->stop();
    // One open of each first: the dialog, fonts and caches are made once
    // per process, not per open.
    OpenThroughTheWindow(*window, fileName);
    OpenThroughTheModel(fileName);
    double designer = 0;
    double model = 0;
    for (auto _ : state) {
        const double time = OpenThroughTheWindow(*window, fileName);
        state.SetIterationTime(time / 1e3);
        designer += time;
        model += OpenThroughTheModel(fileName);
    }
    const double iterations = double(state.iterations());
    state.counters["elements"] = kElements;
    state.counters["model_ms"] = model / iterations;
    state.counters["x_model"] = designer / model;
    qv::SetModalResponder(previous);
}
BENCHMARK(BM_FileOpenUntilPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char *argv[])
{
    qv::TUnitList higher;
    for (const qv::TUnitList &units :
         {qv::InspectorUnits(), qv::ServerUnits(), qv::MarkupUnits(), qv::QueryBuilderUnits(), qv::WizardUnits()})
        higher.insert(higher.end(), units.begin(), units.end());
    return qv::bench::RunModelBenchmarks(argc, argv, higher);
}
