// The shipped report wizard through the real main window, in a fresh
// process: the gallery's OK until the wizard's first page has painted (the
// first window), and, with the fields of a report of five fields imported
// and one group chosen, Finish until the report it builds has painted; then
// both again in the same process. Their floors, in the same run: a plain
// dialog of the wizard's size with as many plain widgets over as many pages,
// shown until painted in a fresh process whose main window is up; and the
// window's File > Open of the report the wizard built, saved, until painted.

#include "BenchFloor.h"
#include "DazurButton.h"
#include "FormMain.h"
#include "FormNew.h"
#include "FormWizardTemplate.h"
#include "FrameDualList.h"
#include "WindowPaint.h"
#include "WizardBenchMain.h"
#include "u_Modal.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportSave.h"
#include "u_WizardLaunch.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// A report of five fields and its query, whose fields the wizard imports.
QString WriteFieldsReport(const QString &folder)
{
    const QString path = folder + QStringLiteral("/fields.qvr");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("<jasperReport name=\"Sales\">\n"
               "<queryString>SELECT Region, City, Customer, Qty, Amount FROM Sales</queryString>\n"
               "<field name=\"Region\" class=\"java.lang.String\"/>\n"
               "<field name=\"City\" class=\"java.lang.String\"/>\n"
               "<field name=\"Customer\" class=\"java.lang.String\"/>\n"
               "<field name=\"Qty\" class=\"java.lang.Integer\"/>\n"
               "<field name=\"Amount\" class=\"java.math.BigDecimal\"/>\n"
               "<detail><band height=\"20\"/></detail>\n"
               "</jasperReport>\n");
    return path;
}

double Since(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

std::unique_ptr<qv::TfrmQVReportBuilder> ShownWindow()
{
    auto window = qv::CreateForm<qv::TfrmQVReportBuilder>();
    window->FirstUpTimer->stop();
    window->resize(1200, 900);
    window->show();
    qv::bench::WaitUntilPainted(window.get());
    return window;
}

// What one run of the wizard gave.
struct TWizardRun
{
    double FirstWindow = -1;
    double Finish = -1;
    int Groups = 0; // of the report built
    int Widgets = 0;
    int Pages = 0;
    QSize Size;
};

// The answers a user gives, as the modal seam's responder: the report wizard
// in the gallery; on the wizard's first page the fields imported from the
// file, then Next to the groups page, the first field as the group, Next to
// the last page and Finish.
TWizardRun RunReportWizard(qv::TfrmQVReportBuilder &window, const QString &fieldsFile)
{
    TWizardRun run;
    QElapsedTimer clock;
    const qv::TModalResponder previous =
        qv::SetModalResponder([&](const qv::TModalRequest &request) -> std::optional<int> {
            if (auto *gallery = qobject_cast<qv::TfrmNew *>(request.Dialog)) {
                gallery->rbWizard->setChecked(true);
                const QList<QListWidgetItem *> found =
                    gallery->lbWizards->findItems(QStringLiteral("Report Wizard"), Qt::MatchExactly);
                if (found.isEmpty())
                    return qv::mrCancel;
                gallery->lbWizards->setCurrentItem(found.first());
                clock.start();
                return qv::mrOk;
            }
            if (auto *dialog = qobject_cast<QFileDialog *>(request.Dialog)) {
                dialog->selectFile(fieldsFile);
                return qv::mrOk;
            }
            auto *wizard = qobject_cast<qv::TfrmWizardTemplate *>(request.Dialog);
            if (!wizard)
                return qv::mrOk;
            wizard->show();
            qv::bench::WaitUntilPainted(wizard);
            run.FirstWindow = Since(clock);
            run.Widgets = int(wizard->nbWizard->findChildren<QWidget *>().size());
            run.Pages = wizard->nbWizard->count();
            run.Size = wizard->size();
            if (auto *import =
                    qobject_cast<QAbstractButton *>(wizard->FindWizardControl(QStringLiteral("btnImportFields"))))
                import->click();
            wizard->btnWizardNavNext->click();
            wizard->btnWizardNavNext->click();
            if (auto *groups = qobject_cast<qv::TfrmDualList *>(wizard->FindWizardControl(QStringLiteral("dlGroups")));
                groups && groups->lbAvailable->count() > 0) {
                groups->lbAvailable->setCurrentRow(0);
                groups->btnSelect->click();
            }
            while (wizard->btnWizardNavNext->isVisible() && wizard->btnWizardNavNext->isEnabled() &&
                   wizard->nbWizard->currentIndex() < wizard->nbWizard->count() - 1)
                wizard->btnWizardNavNext->click();
            clock.start();
            wizard->btnWizardNavOK->click();
            return wizard->result();
        });
    window.Areas().Wizards->NewReportFromGallery(false);
    qv::SetModalResponder(previous);
    if (qv::TQVReport *report = window.ActiveDocumentReport(); report && run.FirstWindow >= 0) {
        qv::bench::WaitUntilPainted(report->BandSurface());
        run.Finish = Since(clock);
        run.Groups = report->GroupCount();
    }
    return run;
}

// The child: two runs of the wizard, then the open of the report the last
// one built; prints the first window and Finish of each, the open, the
// groups of the first report built, and the wizard's widgets, pages, width
// and height.
void WizardChild(const QStringList &)
{
    QTemporaryDir folder;
    const QString fieldsFile = WriteFieldsReport(folder.path());
    const std::unique_ptr<qv::TfrmQVReportBuilder> window = ShownWindow();
    const TWizardRun first = RunReportWizard(*window, fieldsFile);
    const TWizardRun later = RunReportWizard(*window, fieldsFile);
    double open = -1;
    if (qv::TQVReport *built = window->ActiveDocumentReport()) {
        const QString saved = folder.path() + QStringLiteral("/built.qvr");
        qv::SaveReportFile(built, saved);
        // The reports built close unsaved, without a question.
        const qv::TModalResponder previous =
            qv::SetModalResponder([](const qv::TModalRequest &) { return std::optional<int>(qv::mrNo); });
        window->Action(QStringLiteral("acCloseAll"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qv::SetModalResponder(previous);
        open = qv::bench::OpenUntilPainted(*window, saved);
    }
    std::printf("%f\n%f\n%f\n%f\n%f\n%d\n%d\n%d\n%d\n%d\n", first.FirstWindow, first.Finish, later.FirstWindow,
                later.Finish, open, first.Groups, first.Widgets, first.Pages, first.Size.width(), first.Size.height());
}

// The floor's child: with the main window up, a plain dialog of that size
// with that many labels over that many pages, shown until painted; prints
// its milliseconds.
void PlainWizardChild(const QStringList &arguments)
{
    const int widgets = arguments.value(0).toInt();
    const int pages = std::max(1, arguments.value(1).toInt());
    const QSize size(arguments.value(2).toInt(), arguments.value(3).toInt());
    const std::unique_ptr<qv::TfrmQVReportBuilder> window = ShownWindow();
    const double time = qv::bench::Milliseconds([&] {
        QDialog dialog(window.get());
        auto *stack = new QStackedWidget(&dialog);
        stack->resize(size);
        for (int page = 0; page < pages; ++page)
            stack->addWidget(new QWidget);
        for (int i = 0; i < widgets; ++i)
            (new QLabel(QStringLiteral("Control %1").arg(i), stack->widget(i % pages)))
                ->setGeometry(10 + (i % 4) * 140, 10 + (i / 4 % 16) * 24, 130, 21);
        dialog.resize(size);
        dialog.show();
        qv::bench::WaitUntilPainted(&dialog);
    });
    std::printf("%f\n", time);
}

void BM_ReportWizardThroughTheWindow(benchmark::State &state)
{
    QStringList figures;
    QStringList floor;
    for (auto _ : state) {
        figures = qv::bench::RunBenchChild(QStringLiteral("wizard"), {});
        if (figures.size() == 10)
            floor = qv::bench::RunBenchChild(QStringLiteral("plain-wizard"), figures.mid(6));
    }
    // The report built has the group chosen.
    if (figures.size() != 10 || floor.size() != 1 || figures.at(1).toDouble() < 0 || figures.at(5).toInt() != 1) {
        state.SkipWithError("the wizard did not run to its report");
        return;
    }
    state.counters["first_window_ms"] = figures.at(0).toDouble();
    state.counters["finish_ms"] = figures.at(1).toDouble();
    state.counters["later_first_window_ms"] = figures.at(2).toDouble();
    state.counters["later_finish_ms"] = figures.at(3).toDouble();
    qv::bench::SetFloorCounters(state, figures.at(0).toDouble(), floor.at(0).toDouble());
    state.counters["finish_floor_ms"] = figures.at(4).toDouble();
    state.counters["x_finish_floor"] = figures.at(1).toDouble() / figures.at(4).toDouble();
}
BENCHMARK(BM_ReportWizardThroughTheWindow)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char *argv[])
{
    qv::bench::BenchChildren()[QStringLiteral("wizard")] = WizardChild;
    qv::bench::BenchChildren()[QStringLiteral("plain-wizard")] = PlainWizardChild;
    // The first start's wizard question is answered too.
    qv::SetModalResponder([](const qv::TModalRequest &) { return qv::mrOk; });
    return qv::bench::RunWizardBenchmarks(argc, argv);
}
