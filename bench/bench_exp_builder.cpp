// The expression builder with the shipped catalogue and a report of 2,000
// query fields, 2,000 parameters and 2,000 variables: the first show in a
// fresh process and a later one (the query fields' list refilled and the
// window painted), and "query." filling the completion list. The floors, in
// the same run: a plain dialog of the builder's size holding a tree of the
// same categories and a list of the same 2,000 names, shown first in a fresh
// process and then again; a plain list widget filled with the same names.

#include "BenchFloor.h"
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

#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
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

// Milliseconds of one plain dialog of the builder's size shown and painted:
// a tree of the categories and a list of the names.
double ShowPlainOnce(const QSize &size, const QStringList &categories, const QStringList &names)
{
    return qv::bench::Milliseconds([&] {
        QDialog dialog;
        auto *layout = new QHBoxLayout(&dialog);
        auto *tree = new QTreeWidget;
        for (const QString &category : categories)
            new QTreeWidgetItem(tree, QStringList{category});
        auto *list = new QListWidget;
        list->addItems(names);
        layout->addWidget(tree);
        layout->addWidget(list);
        dialog.resize(size);
        dialog.show();
        QApplication::processEvents();
    });
}

QStringList ItemNames()
{
    QStringList names;
    for (int i = 0; i < kItems; ++i)
        names << QStringLiteral("Item%1").arg(i);
    return names;
}

// The floor's child, after the builder's in a process of its own: the
// builder's size and its categories given as arguments.
void ShowPlainTwiceChild(const QStringList &arguments)
{
    const QSize size(arguments.value(0).toInt(), arguments.value(1).toInt());
    const QStringList categories = arguments.mid(2);
    const QStringList names = ItemNames();
    const double first = ShowPlainOnce(size, categories, names);
    double later = 0;
    for (int i = 0; i < 5; ++i)
        later += ShowPlainOnce(size, categories, names) / 5;
    std::printf("%f\n%f\n", first, later);
}

void BM_ShowBuilder(benchmark::State &state)
{
    QStringList figures;
    QStringList floors;
    QStringList categories;
    const QTreeWidget &tree = *qv::ExpBuilder().treeCategories;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        categories << tree.topLevelItem(i)->text(0);
    const QSize size = qv::ExpBuilder().size();
    for (auto _ : state) {
        figures = qv::bench::RunBenchChild(QStringLiteral("show-twice"), {});
        floors = qv::bench::RunBenchChild(QStringLiteral("show-plain-twice"),
                                          QStringList{QString::number(size.width()), QString::number(size.height())} +
                                              categories);
    }
    if (figures.size() != 3 || floors.size() != 2) {
        state.SkipWithError("the child failed");
        return;
    }
    state.counters["first_ms"] = figures.at(0).toDouble();
    state.counters["later_ms"] = figures.at(1).toDouble();
    state.counters["listed"] = figures.at(2).toDouble();
    qv::bench::SetFloorCounters(state, figures.at(0).toDouble(), floors.at(0).toDouble());
    state.counters["later_floor_ms"] = floors.at(1).toDouble();
    state.counters["x_later_floor"] = figures.at(1).toDouble() / floors.at(1).toDouble();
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
    const QStringList names = ItemNames();
    QListWidget plain;
    plain.show();
    qv::bench::RunAgainstFloor(
        state, [&] { list.SetItems(catalogue->FillCompletionList(QStringLiteral("query"), QStringLiteral("query"))); },
        [&] {
            plain.clear();
            plain.addItems(names);
        });
    state.counters["items"] = double(list.model()->rowCount());
    qv::SharedRegistry().OnGetActiveReport = nullptr;
}
BENCHMARK(BM_QueryCompletion)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    qv::bench::BenchChildren()[QStringLiteral("show-twice")] = ShowTwiceChild;
    qv::bench::BenchChildren()[QStringLiteral("show-plain-twice")] = ShowPlainTwiceChild;
    return qv::bench::RunModelBenchmarks(argc, argv, qv::MarkupUnits());
}
