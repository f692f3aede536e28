// A value typed into the property inspector of the real main window for a
// large selection: 200 text fields selected with Ctrl+A, their font size
// changed by one live change of the inspector's row, and that edit's
// commit, each timed on its own.

#include "FormMain.h"
#include "Handles.h"
#include "u_Application.h"
#include "u_Modal.h"
#include "u_ProgramStart.h"
#include "u_PropertyTreeFilling.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportBand.h"
#include "u_ReportPropertyEditors.h"
#include "u_SharedRegistry.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFields = 200;

QString FieldsReport()
{
    QString text = QStringLiteral("<jasperReport name=\"Bench\"><detail><band height=\"800\">");
    for (int i = 0; i < kFields; ++i)
        text += QStringLiteral("<textField><reportElement key=\"F%1\" x=\"%2\" y=\"%3\" width=\"40\" height=\"12\"/>"
                               "<textElement><font size=\"10\"/></textElement>"
                               "<textFieldExpression>query.f%1</textFieldExpression></textField>")
                    .arg(i)
                    .arg(10 + (i % 10) * 50)
                    .arg(10 + (i / 10) * 14);
    return text + QStringLiteral("</band></detail></jasperReport>");
}

// The main window with the report open and every text field selected.
struct TInspector
{
    TInspector()
    {
        Window = qv::CreateForm<qv::TfrmQVReportBuilder>();
        Window->resize(1200, 900);
        Window->show();
        Window->FirstUpTimer->stop();
        qv::TXMLDocument document;
        document.SetText(FieldsReport());
        document.Activate();
        Report = qv::SharedRegistry().OnCreateReportWindow(&document, QStringLiteral("/bench/fields.qvr"), nullptr);
        qv::SharedRegistry().OnAttachReportToDesigner(Report);
        Window->CurrentBand = Report->GetStandardBand(qv::sbDetail);
        Window->UpdateActionStates(false, false, Report);
        Window->Action(QStringLiteral("acSelectAll"))->trigger();
        QApplication::processEvents();
    }
    // The size row of the inspector as it is filled now.
    qv::PVirtualNode SizeRow() const
    {
        qv::TVTPropertyTree *tree = Window->vstProperties;
        for (qv::PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node)) {
            const auto *row = tree->GetNodeData<qv::TPropertyRowData>(node);
            if (row && row->Attribute && row->Attribute->Name == QLatin1String("size"))
                return node;
        }
        return nullptr;
    }

    std::unique_ptr<qv::TfrmQVReportBuilder> Window;
    qv::TQVReport *Report = nullptr;
};

// Alternates between two sizes so that every change changes something.
QString NextSize(int &turn)
{
    return (turn++ % 2) ? QStringLiteral("10") : QStringLiteral("12");
}

void BM_LiveSizeChangeOf200TextFields(benchmark::State &state)
{
    TInspector inspector;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qv::PVirtualNode row = inspector.SizeRow();
        const QString old = inspector.Window->vstProperties->GetText(row, 1);
        const QString size = NextSize(turn);
        state.ResumeTiming();
        inspector.Window->vstPropertiesSetValue(row, size);
        inspector.Window->repaint();
        state.PauseTiming();
        inspector.Window->vstPropertiesPostData(row, old, size);
        state.ResumeTiming();
    }
    state.counters["selected"] = inspector.Window->shReport->GetChildCount();
}
BENCHMARK(BM_LiveSizeChangeOf200TextFields)->Unit(benchmark::kMillisecond);

void BM_SizeCommitOf200TextFields(benchmark::State &state)
{
    TInspector inspector;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qv::PVirtualNode row = inspector.SizeRow();
        const QString old = inspector.Window->vstProperties->GetText(row, 1);
        const QString size = NextSize(turn);
        inspector.Window->vstPropertiesSetValue(row, size);
        state.ResumeTiming();
        inspector.Window->vstPropertiesPostData(row, old, size);
        inspector.Window->repaint();
    }
    state.counters["selected"] = inspector.Window->shReport->GetChildCount();
    state.counters["undo"] = inspector.Report->UndoCount();
}
BENCHMARK(BM_SizeCommitOf200TextFields)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("QVRB_CONFIG_DIR", config.path().toUtf8());
    qv::TApplication application(argc, argv);
    qv::InitialiseUnits(qv::ProgramUnits());
    qv::SetModalResponder([](const qv::TModalRequest &) -> std::optional<int> { return 1; });
    {
        qv::TRegistry registry(qv::HKEY_CURRENT_USER);
        if (registry.OpenKey(QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\"), true))
            registry.WriteBool(QStringLiteral("DidFirstRunWizard"), true);
        registry.CloseKey();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qv::FinaliseUnits();
    return 0;
}
