// The main window's commands that hand a report's server-side parts to
// their editors and take the result back with an undo group: the report
// query, the report functions, the default server, group management, and
// the pop-up commands that open the editor of the selected element. Also
// the queue of charts whose pictures the server renders.

#include "u_ReportQueryCommands.h"

#include "FormGroupManagement.h"
#include "Handles.h"
#include "u_Application.h"
#include "u_ChartSettings.h"
#include "u_CommandNames.h"
#include "u_CorePVX.h"
#include "u_DesignerCore.h"
#include "u_DocumentWindows.h"
#include "u_Localization.h"
#include "u_MainWindowControls.h"
#include "u_PropertyInspector.h"
#include "u_QVReport.h"
#include "u_QueryFunction.h"
#include "u_ReportControls.h"
#include "u_ReportItemUtils.h"
#include "u_ReportPanels.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"
#include <QMainWindow>

#include <QAction>
#include <QScopeGuard>
#include <QTimer>

namespace qv {

void TReportQueryCommands::Connect()
{
    Core().ConnectCommand(CommandName::acReportQuery, [this] { acReportQueryExecute(); });
    Core().ConnectCommand(CommandName::acReportFunctions, [this] { EditReportFunctionsAt(QString(), -1, -1, -1); });
    Core().ConnectCommand(CommandName::acPVXServer, [this] { acPVXServerExecute(); })->setEnabled(true);
    Core().ConnectCommand(CommandName::acGroupManagement, [this] { ShowGroupManagementAt(-1, QString()); });
    // Both open the editor that fits the primary selection. Their keys also
    // reach them from inside an inspector editor: what was typed there is
    // taken first, so the editor starts from it and nothing posts over its
    // result afterwards.
    for (const char *name : {CommandName::acPopupExpressionBuilder, CommandName::acPopupEditText})
        Core()
            .ConnectCommand(name,
                            [this] {
                                if (!Areas().Surface->shReport || !Areas().Surface->shReport->HasChildren())
                                    return;
                                Areas().Inspector->CloseEditors();
                                Areas().Surface->shReportDblClick(Areas().Surface->shReport->GetChild(0));
                            })
            ->setEnabled(true);
    timerGraphQueue = Named(new QTimer(this), "timerGraphQueue");
    timerGraphQueue->setInterval(50);
    connect(timerGraphQueue, &QTimer::timeout, this, Guarded(this, &TReportQueryCommands::timerGraphQueueTimer));
}

void TReportQueryCommands::Publish(TSharedRegistry &registry)
{
    registry.GraphQueue = &GraphQueue;
    registry.GraphQueueTimer = timerGraphQueue;
}

void TReportQueryCommands::Withdraw(TSharedRegistry &registry) const
{
    registry.GraphQueue = nullptr;
}

void TReportQueryCommands::acReportQueryExecute()
{
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    State().QueryBuilderOpen = true;
    const auto closed = qScopeGuard([this] { State().QueryBuilderOpen = false; });

    // The builder works on copies: the report takes them only from a
    // confirmed visual query, else they go with this list.
    std::vector<std::unique_ptr<TXMLElement>> parameters = CopyReportElements(report, rkParameter);
    QStringList columns;
    TQueryBuilderRequest request;
    request.Parameters = &parameters;
    request.FieldList = &columns;
    request.Report = report;
    const QStringList before = report->GetQueryLines();
    QStringList lines = before;
    const bool visual = EditReportQuery(lines, request);
    const bool changed = lines != before;
    if (!visual && !changed)
        return;

    report->BeginUndoGroup(TranslateText(QStringLiteral("SQL Statement Modified")));
    {
        const auto endGroup = qScopeGuard([report] { report->EndUndoGroup(); });
        const QString oldQuery = report->QueryXml();
        if (changed)
            report->SetQueryXml(lines.join(QStringLiteral("\r\n")));
        WriteQueryInfoRecord(report, oldQuery, report->QueryXml());
        if (visual) {
            ReplaceReportElements(report, rkParameter, std::move(parameters), QString());
            if (request.MetadataRetrieved)
                ReplaceReportElements(report, rkField, QueryResultFields(columns), QString());
        }
    }
    if (visual) {
        Areas().Panels->RefreshReportPanels(false);
        Areas().Panels->RestoreFieldsExpansion();
    }
    RefreshUndoState(report);
}

void TReportQueryCommands::EditReportFunctionsAt(const QString &functionName, int column, int line, int selectionLength)
{
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    const auto refresh = qScopeGuard([this] {
        Core().SetupHelpFile();
        ApplyRulerUnits();
        Areas().Inspector->RefreshValues();
    });
    const TReportFunctions before = CaptureReportFunctions(report);
    if (!EditReportFunctions(*report, functionName, column, line, selectionLength))
        return;
    // Recorded even when nothing changed: the editor stored the functions.
    report->BeginUndoGroup(TranslateText(QStringLiteral("Report Functions Modified (can't be undone)")));
    WriteReportFunctionsRecord(report, before, CaptureReportFunctions(report));
    report->EndUndoGroup();
    RefreshUndoState(report);
}

void TReportQueryCommands::acPVXServerExecute()
{
    QString server = GetSetting(siDefaultPVXServer).toString();
    if (!ShowAlternateServerDialog(server, true))
        return;
    SetSetting(siDefaultPVXServer, server);
    SelectPreferredServer(GetSetting(siDefaultPVXServer).toString());
}

void TReportQueryCommands::ShowGroupManagementAt(int groupIndex, const QString &focusField)
{
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    ShowGroupManagement(report, QString(), false, focusField, groupIndex);
    Areas().Inspector->RefillElementList();
    Areas().Inspector->ShowInInspector(nullptr, Areas().Surface->shReport, false, report, nullptr);
    RefreshUndoState(report);
}

void TReportQueryCommands::timerGraphQueueTimer()
{
    timerGraphQueue->stop();
    if (ProcessingGraphQueue)
        return;
    ProcessingGraphQueue = true;
    const auto done = qScopeGuard([this] {
        ProcessingGraphQueue = false;
        if (!GraphQueue.isEmpty())
            timerGraphQueue->start();
    });
    // The charts queued now, the last first. A render processes events: a
    // chart may be deleted or taken off the queue meanwhile, and one queued
    // meanwhile waits for the next pass.
    const QList<QPointer<TReportGraph>> pass = GraphQueue;
    for (auto entry = pass.crbegin(); entry != pass.crend(); ++entry) {
        const QPointer<TReportGraph> chart = *entry;
        if (!GraphQueue.removeOne(chart) || !chart)
            continue;
        try {
            RefreshChartImage(chart);
        } catch (const std::exception &) {
            // A failed render is skipped; the other charts still render.
        }
    }
}

} // namespace qv
