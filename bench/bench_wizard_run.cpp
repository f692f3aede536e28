// RunWizard on a wizard of 8 pages, 200 controls and a 2,000-line start
// script, from the call until page 0 shows; the modal seam then cancels.
// Its floor, in the same run: a plain dialog with a stack of as many pages of
// as many plain controls of the same kinds in the same places, built.

#include "BenchFloor.h"
#include "FormWizardTemplate.h"
#include "WizardBenchMain.h"
#include "u_Modal.h"
#include "u_WizardFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Eight pages of 25 controls make the 200 that the benchmark checks for at its end.
constexpr int kPages = 8;
// Must be at least 5: StartScript divides it by five and takes a remainder by the result.
constexpr int kControlsPerPage = 25;
constexpr int kScriptLines = 2000;

// Page controls of several kinds, each named for the script.
QString PageMarkup(int page)
{
    // The order matches the switch in BuildPlainWizard, so control i is of the same kind in both.
    // StartScript counts on it too: index 0, 5, 10 and so on is an edit box, the next one a check
    // box.
    static const char *const tags[] = {"EDITBOX", "CHECKBOX", "COMBOBOX", "LABEL", "SPINNER"};
    QString markup = QStringLiteral("<PAGE CAPTION=\"Page %1\" ONSHOW=Shown>\n").arg(page);
    for (int i = 0; i < kControlsPerPage; ++i) {
        const QString tag = QLatin1String(tags[i % 5]);
        // Three columns 100 apart, in rows 24 apart: control 7 is in row 2, column 1, so TOP=52
        // and LEFT=104. The floor repeats this sum.
        markup += QStringLiteral("<%1 NAME=C%2_%3 CAPTION=\"Control %3\" TOP=%4 LEFT=%5 WIDTH=90 HEIGHT=21>")
                      .arg(tag)
                      .arg(page)
                      .arg(i)
                      .arg((i / 3) * 24 + 4)
                      .arg((i % 3) * 100 + 4);
        if (tag == QLatin1String("COMBOBOX"))
            markup += QStringLiteral("<ITEM CAPTION=\"One\"/><ITEM CAPTION=\"Two\"/>");
        markup += QStringLiteral("</%1>\n").arg(tag);
    }
    return markup + QStringLiteral("</PAGE>\n");
}

// A start script that reads and writes the controls, with both kinds of
// comment, kScriptLines lines long.
QString StartScript()
{
    QStringList lines{QStringLiteral("var total = 0;"), QStringLiteral("function twice(n) { return n * 2; }")};
    while (lines.size() < kScriptLines) {
        const int n = int(lines.size());
        // The control is an edit box, one of 0, 5, 10, 15 and 20. Line n = 20 writes C4_10.Text; n
        // = 11 gives page 3 and control 5, so the check box C3_6.Checked.
        const int page = n % kPages, control = (n / kPages) % (kControlsPerPage / 5) * 5;
        switch (n % 4) {
        case 0:
            lines << QStringLiteral("C%1_%2.Text = 'line ' + %3; // set the edit").arg(page).arg(control).arg(n);
            break;
        case 1:
            lines << QStringLiteral("total += twice(%1);").arg(n);
            break;
        case 2:
            lines << QStringLiteral("(* a note *) if (total > %1) { ValidateText = 'x'; }").arg(n);
            break;
        default:
            lines << QStringLiteral("C%1_%2.Checked = (total % 2) == 0;").arg(page).arg(control + 1);
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Returns the path of the written file, or a null string if it cannot be opened. The header's
// ONSTART names the [Start] section and each page's ONSHOW the [Shown] section, so those names
// must change together.
QString WriteWizard(const QString &folder)
{
    QString text = QStringLiteral("[Quavindrel ReportBuilder Wizard]\nName=Benchmark\nONSTART=Start\n"
                                  "[PageListSection]\n");
    for (int page = 0; page < kPages; ++page)
        text += QStringLiteral("%1=Page%1\n").arg(page);
    for (int page = 0; page < kPages; ++page)
        text += QStringLiteral("[Page%1]\n").arg(page) + PageMarkup(page);
    text += QStringLiteral("[Start]\n") + StartScript() + QStringLiteral("\n[Shown]\nAllowNext = true;\n");
    const QString path = folder + QStringLiteral("/Bench.crw");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The file object flushes and closes as it goes out of scope, so the text is complete before
    // the caller runs it.
    file.write(text.toUtf8());
    return path;
}

// The floor's plain wizard, built and not shown.
void BuildPlainWizard()
{
    // Owns the whole tree and lives on the stack, so taking the controls down again is part of
    // this call's time.
    QDialog dialog;
    auto *pages = new QStackedWidget(&dialog);
    for (int page = 0; page < kPages; ++page) {
        auto *controls = new QWidget;
        for (int i = 0; i < kControlsPerPage; ++i) {
            QWidget *control = nullptr;
            switch (i % 5) {
            case 0:
                control = new QLineEdit(controls);
                break;
            case 1:
                control = new QCheckBox(QStringLiteral("Control %1").arg(i), controls);
                break;
            case 2:
                control = new QComboBox(controls);
                static_cast<QComboBox *>(control)->addItems({QStringLiteral("One"), QStringLiteral("Two")});
                break;
            case 3:
                control = new QLabel(QStringLiteral("Control %1").arg(i), controls);
                break;
            default:
                control = new QSpinBox(controls);
                break;
            }
            control->setGeometry((i % 3) * 100 + 4, (i / 3) * 24 + 4, 90, 21);
        }
        pages->addWidget(controls);
    }
    benchmark::DoNotOptimize(pages->count());
}

void BM_RunWizardUntilPageZeroShows(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = WriteWizard(folder.path());
    int controls = 0;
    QElapsedTimer clock;
    double shown = 0;
    // The responder writes to this function's locals by reference, so the previous one has to be
    // put back before they go out of scope.
    const qv::TModalResponder previous = qv::SetModalResponder([&](const qv::TModalRequest &request) {
        auto *form = qobject_cast<qv::TfrmWizardTemplate *>(request.Dialog);
        // The count stays 0 if no wizard form ever comes up at page 0, and the check after the
        // loop then fails the benchmark.
        if (form && form->nbWizard->currentIndex() == 0)
            controls = int(form->psWizard.PublishedControls().size());
        // The clock stops when page 0 shows; closing is not timed.
        shown = double(clock.nsecsElapsed()) / 1e6;
        return std::optional<int>(qv::mrCancel);
    });
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        clock.start();
        qv::RunWizard(path);
        work += shown;
        // Manual time is given in seconds while the measured value is in milliseconds, so 250 ms
        // is reported as 0.25. The floor built next falls outside that time.
        state.SetIterationTime(shown / 1e3);
        floor += qv::bench::Milliseconds(BuildPlainWizard);
    }
    qv::SetModalResponder(previous);
    qv::bench::SetFloorTotals(state, work, floor);
    if (controls != kPages * kControlsPerPage)
        state.SkipWithError("the wizard did not publish every control");
    state.counters["controls"] = controls;
}
BENCHMARK(BM_RunWizardUntilPageZeroShows)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunWizardBenchmarks(argc, argv);
}
