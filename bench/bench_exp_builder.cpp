// The expression builder with the shipped catalogue and a report of 2,000
// query fields, 2,000 parameters and 2,000 variables: the first show in a
// fresh process and a later one (the query fields' list refilled and the
// window painted), and "query." filling the completion list.

#include "ModelBenchMain.h"
#include "u_CompletionList.h"
#include "u_EditorCompletion.h"
#include "u_EditorControlHooks.h"
#include "u_ExpBuilder.h"
#include "u_MarkupUnits.h"
#include "u_Modal.h"
#include "u_QVReport.h"
#include "u_ReportItemUtils.h"
#include "u_Scintilla.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>

#include <memory>

namespace {

constexpr int kItems = 2000;

std::unique_ptr<qv::TQVReport> LargeReport()
{
    auto report = std::make_unique<qv::TQVReport>(nullptr);
    for (const int kind : {qv::rkField, qv::rkParameter, qv::rkVariable}) {
        for (int i = 0; i < kItems; ++i) {
            qv::TXMLElement *item = report->GetReportElement(kind, report->AddReportElement(kind));
            qv::SetElementAttribute(item, QStringLiteral("name"), QStringLiteral("Item%1").arg(i));
        }
    }
    qv::SharedRegistry().OnGetActiveReport = [raw = report.get()] { return raw; };
    return report;
}

// Milliseconds of one opening of the builder, up to its window painted.
double ShowOnce()
{
    const qv::TModalResponder previous = qv::SetModalResponder([](const qv::TModalRequest &request) {
        request.Dialog->show();
        QApplication::processEvents();
        request.Dialog->hide();
        return std::optional<int>(qv::mrCancel);
    });
    QElapsedTimer clock;
    clock.start();
    QString expression = QStringLiteral("query.Item1");
    qv::ShowExpressionBuilder(expression, nullptr, QStringLiteral("printWhenExpression"), false);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    qv::SetModalResponder(previous);
    return elapsed;
}

void SelectQueryFields()
{
    QTreeWidget &tree = *qv::ExpBuilder().treeCategories;
    const auto found = tree.findItems(QStringLiteral("Query Fields"), Qt::MatchExactly);
    if (!found.isEmpty())
        tree.setCurrentItem(found.first());
}

// The child: prints the first show's and a later show's milliseconds.
void ShowTwiceChild(const QStringList &)
{
    const std::unique_ptr<qv::TQVReport> report = LargeReport();
    const double first = ShowOnce();
    SelectQueryFields();
    double later = 0;
    for (int i = 0; i < 5; ++i)
        later += ShowOnce() / 5;
    std::printf("%f\n%f\n%d\n", first, later, qv::ExpBuilder().lstElements->count());
    qv::SharedRegistry().OnGetActiveReport = nullptr;
}

void BM_ShowBuilder(benchmark::State &state)
{
    QStringList figures;
    for (auto _ : state)
        figures = qv::bench::RunBenchChild(QStringLiteral("show-twice"), {});
    if (figures.size() != 3) {
        state.SkipWithError("the child failed");
        return;
    }
    state.counters["first_ms"] = figures.at(0).toDouble();
    state.counters["later_ms"] = figures.at(1).toDouble();
    state.counters["listed"] = figures.at(2).toDouble();
}
BENCHMARK(BM_ShowBuilder)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_QueryCompletion(benchmark::State &state)
{
    const std::unique_ptr<qv::TQVReport> report = LargeReport();
    auto editor = std::make_unique<QsciScintilla>();
    editor->show();
    qv::HookCodeEditor(editor.get(), nullptr, true);
    qv::TCompletionList &list = qv::EditorHooks()->Completion().List();
    qv::TCodeCatalogue *catalogue = qv::CodeCatalogue();
    catalogue->FillCompletionList(QStringLiteral("query"), QStringLiteral("query"));
    for (auto _ : state)
        list.SetItems(catalogue->FillCompletionList(QStringLiteral("query"), QStringLiteral("query")));
    state.counters["items"] = double(list.model()->rowCount());
    qv::SharedRegistry().OnGetActiveReport = nullptr;
}
BENCHMARK(BM_QueryCompletion)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    qv::bench::BenchChildren()[QStringLiteral("show-twice")] = ShowTwiceChild;
    return qv::bench::RunModelBenchmarks(argc, argv, qv::MarkupUnits());
}
