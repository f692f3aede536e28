// Time of one inspector fill on a large report: 2,000 elements and 50
// styles, the inspector and the formatting toolbar published, filled in
// turn for two text fields (so that every fill refocuses and re-mirrors).
// The inspector is shown in a window of its own, and each fill is timed
// until it has painted. Its floor: a plain two-column QTreeWidget, shown in
// a window of the same size, filled with as many rows of the same texts
// until it has painted, in the same run.

#include "BenchFloor.h"
#include "Handles.h"
#include "ModelBenchMain.h"
#include "PaintWait.h"
#include "u_InspectorUnits.h"
#include "u_PropertyTreeFilling.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportPropertyEditors.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

namespace {

constexpr int kElements = 2000;
constexpr int kStyles = 50;

// The formatting toolbar's controls, published as the main window does.
void PublishToolbar(QWidget *bar)
{
    qv::TSharedRegistry &registry = qv::SharedRegistry();
    registry.ReportFontLabel = new QLabel(bar);
    registry.FontNameLabel = new QLabel(bar);
    for (QPointer<QComboBox> *combo : {&registry.ReportFontCombo, &registry.FontNameCombo, &registry.FontSizeCombo}) {
        *combo = new QComboBox(bar);
        (*combo)->setEditable(combo != &registry.ReportFontCombo);
    }
    for (int i = 0; i < kStyles; ++i)
        registry.ReportFontCombo->addItem(QStringLiteral("Style %1").arg(i));
    registry.FontNameCombo->addItems({QStringLiteral("Arial"), QStringLiteral("Courier New")});
    for (QPointer<QAction> *action :
         {&registry.FontBoldAction, &registry.FontItalicAction, &registry.FontUnderlineAction,
          &registry.FontStrikethroughAction, &registry.JustifyLeftAction, &registry.JustifyCenterAction,
          &registry.JustifyRightAction, &registry.JustifyFullAction, &registry.TransparentAction,
          &registry.ForeColorAction, &registry.BackColorAction}) {
        *action = new QAction(bar);
        (*action)->setCheckable(true);
    }
}

void BM_FillInspectorForTextFields(benchmark::State &state)
{
    auto report = std::make_unique<qv::TQVReport>(nullptr);
    auto *band = new qv::TReportBand(report.get());
    band->SetParent(report.get());
    band->SetBounds(0, 0, 535, 2000);
    for (int i = 0; i < kStyles; ++i) {
        qv::TXMLElement *style = report->GetReportElement(qv::rkStyle, report->AddReportElement(qv::rkStyle));
        qv::SetElementAttribute(style, QStringLiteral("name"), QStringLiteral("Style %1").arg(i));
        qv::SetElementAttribute(style, QStringLiteral("isDefault"),
                                i == kStyles - 1 ? QStringLiteral("true") : QStringLiteral("false"));
        qv::SetElementAttribute(style, QStringLiteral("fontSize"), QString::number(8 + i % 6));
    }
    std::vector<qv::TReportTextField *> fields;
    for (int i = 0; i < kElements; ++i) {
        auto *field = qv::CreateReportElement<qv::TReportTextField>(report.get(), band);
        field->SetBounds((i % 4) * 130, (i / 4) * 4, 121, 17);
        fields.push_back(field);
    }
    qv::SetElementAttribute(fields[0]->Element()->Children[0].Element.get(), QStringLiteral("style"),
                            QStringLiteral("Style 7"));

    QWidget bar;
    PublishToolbar(&bar);
    qv::TVTPropertyTree tree;
    tree.resize(300, 800);
    tree.show();
    qv::TStretchHandle handle(nullptr);
    handle.SetParent(report.get());
    qv::TSharedRegistry &registry = qv::SharedRegistry();
    registry.PropertyTree = &tree;
    registry.DesignerStretchHandle = &handle;
    registry.OnGetActiveReport = [&report] { return report.get(); };

    // The rows' texts, name and value, as the fill gives them.
    qv::FillPropertyTree(&handle, nullptr, nullptr);
    QStringList names;
    QStringList values;
    for (qv::PVirtualNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        names << tree.GetText(node, 0);
        values << tree.GetText(node, 1);
    }
    QTreeWidget plain;
    plain.setColumnCount(2);
    plain.resize(tree.size());
    plain.show();
    QApplication::processEvents();

    size_t turn = 0;
    double work = 0;
    double floor = 0;
    for (auto _ : state) {
        handle.DetachAll();
        handle.Attach(fields[turn++ % 2 == 0 ? 0 : kElements - 1]);
        const double fill = qv::bench::MillisecondsUntilPainted(
            tree.viewport(), [&] { qv::FillPropertyTree(&handle, nullptr, nullptr); });
        state.SetIterationTime(fill / 1e3);
        work += fill;
        floor += qv::bench::MillisecondsUntilPainted(plain.viewport(), [&] {
            plain.clear();
            QList<QTreeWidgetItem *> rows;
            for (qsizetype row = 0; row < names.size(); ++row)
                rows << new QTreeWidgetItem(QStringList{names.at(row), values.at(row)});
            plain.addTopLevelItems(rows);
        });
    }
    qv::bench::SetFloorTotals(state, work, floor);
    state.counters["rows"] = tree.TotalCount();
    registry.OnGetActiveReport = nullptr;
}
BENCHMARK(BM_FillInspectorForTextFields)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return qv::bench::RunModelBenchmarks(argc, argv, qv::InspectorUnits());
}
