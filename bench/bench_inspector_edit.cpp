// A value typed into the property inspector of the real main window for a
// large selection: 200 text fields selected with Ctrl+A, their font size
// changed by one live change of the inspector's row, and that edit's
// commit, each timed on its own. The floor of each, in the same run: the
// font size set on 200 plain labels of the same size in a bare main window
// of the same size, repainted.

#include "Handles.h"
#include "MainWindowBench.h"
#include "u_PropertyInspector.h"
#include "u_PropertyTreeFilling.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportPropertyEditors.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFields = 200;
constexpr int kRowStep = 14;
constexpr QSize kFieldSize(40, 12);

QString FieldsReport()
{
    return qv::bench::GridReport(kFields, kRowStep, [](int i, const QString &place) {
        return QStringLiteral("<textField><reportElement key=\"F%1\" %2 width=\"40\" height=\"12\"/>"
                              "<textElement><font size=\"10\"/></textElement>"
                              "<textFieldExpression>query.f%1</textFieldExpression></textField>")
            .arg(i)
            .arg(place);
    });
}

// The main window with the report open and every text field selected.
struct TInspector : qv::bench::TMainWindowWithReport
{
    TInspector() : TMainWindowWithReport(FieldsReport(), QStringLiteral("/bench/fields.qvr")) { SelectAll(); }
    // The size row of the inspector as it is filled now.
    qv::PVirtualNode SizeRow() const
    {
        qv::TVTPropertyTree *tree = Window->Areas().Inspector->PropertyTree();
        for (qv::PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node)) {
            const auto *row = tree->GetNodeData<qv::TPropertyRowData>(node);
            if (row && row->Attribute && row->Attribute->Name() == QLatin1String("size"))
                return node;
        }
        return nullptr;
    }
};

// Alternates between two sizes so that every change changes something.
QString NextSize(int &turn)
{
    return (turn++ % 2) ? QStringLiteral("10") : QStringLiteral("12");
}

// The floor: the bare labels' font size set, repainted.
struct TBareFields : qv::bench::TBareWindow
{
    TBareFields() : TBareWindow(kFields, kRowStep, kFieldSize) {}
    double SetSize(const QString &size)
    {
        return qv::bench::Milliseconds([&] {
            QFont font = Labels.front()->font();
            font.setPointSize(size.toInt());
            for (QLabel *label : Labels)
                label->setFont(font);
            Paint();
        });
    }
};

void BM_LiveSizeChangeOf200TextFields(benchmark::State &state)
{
    TInspector inspector;
    TBareFields bare;
    int turn = 0;
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        const qv::PVirtualNode row = inspector.SizeRow();
        const QString old = inspector.Window->Areas().Inspector->PropertyTree()->GetText(row, 1);
        const QString size = NextSize(turn);
        work += qv::bench::TimeIteration(state, [&] {
            inspector.Window->Areas().Inspector->vstPropertiesSetValue(row, size);
            inspector.Window->repaint();
        });
        inspector.Window->Areas().Inspector->vstPropertiesPostData(row, old, size);
        floor += bare.SetSize(size);
    }
    qv::bench::SetFloorTotals(state, work, floor);
    state.counters["selected"] = inspector.Window->Areas().Surface->shReport->GetChildCount();
}
BENCHMARK(BM_LiveSizeChangeOf200TextFields)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SizeCommitOf200TextFields(benchmark::State &state)
{
    TInspector inspector;
    TBareFields bare;
    int turn = 0;
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        const qv::PVirtualNode row = inspector.SizeRow();
        const QString old = inspector.Window->Areas().Inspector->PropertyTree()->GetText(row, 1);
        const QString size = NextSize(turn);
        inspector.Window->Areas().Inspector->vstPropertiesSetValue(row, size);
        work += qv::bench::TimeIteration(state, [&] {
            inspector.Window->Areas().Inspector->vstPropertiesPostData(row, old, size);
            inspector.Window->repaint();
        });
        floor += bare.SetSize(size);
    }
    qv::bench::SetFloorTotals(state, work, floor);
    state.counters["selected"] = inspector.Window->Areas().Surface->shReport->GetChildCount();
    state.counters["undo"] = inspector.Report->UndoCount();
}
BENCHMARK(BM_SizeCommitOf200TextFields)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunMainWindowBenchmarks(argc, argv);
}
