// The main window's ways into the report wizards: the new-report gallery,
// the chart and subreport wizards on a selected element (each one undo
// group with the element's image before and after), and the rerun of the
// basic report wizard on the active report.

#include "u_WizardLaunch.h"

#include "FormGenericDontAskDialog.h"
#include "FormNew.h"
#include "Handles.h"
#include "OKDialog.h"
#include "RSSettingUtils.h"
#include "u_ChartSettings.h"
#include "u_CommandNames.h"
#include "u_DesignerCore.h"
#include "u_Localization.h"
#include "u_MainWindowControls.h"
#include "u_Modal.h"
#include "u_Paths.h"
#include "u_PropertyInspector.h"
#include "u_QVReport.h"
#include "u_ReportControls.h"
#include "u_ReportFiles.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_UndoJournal.h"
#include <QMainWindow>

#include <QAction>
#include <QScopeGuard>

namespace qv {

namespace {

// The path of a wizard file in the Wizards folder beneath the program's folder.
QString WizardFile(const char *name)
{
    return ProgramFolder() + QStringLiteral("/Wizards/") + QLatin1String(name);
}

// The first selected element when it is of that kind.
template <class TElement> TElement *FirstSelected(const TStretchHandle *handle)
{
    // Only the first element counts: with a line selected first and a chart second, asking for a
    // chart gives null. A missing handle and an empty selection give null too.
    return handle && handle->HasChildren() ? dynamic_cast<TElement *>(handle->GetChild(0)) : nullptr;
}

} // namespace

// Routes the requests of the other areas and the menu commands to the methods below. The areas
// have to exist by now, since their signals are connected here.
void TWizardLaunch::Connect()
{
    connect(Areas().Surface, &TSurfaceEditing::chartWizardRequested, this, [this] { RunChartWizard(); });
    connect(Areas().Inspector, &TPropertyInspector::chartWizardRequested, this, [this] { RunChartWizard(); });
    connect(Areas().Files, &TReportFiles::subreportWizardRequested, this, [this] { RunSubreportWizard(); });
    Core().ConnectCommand(CommandName::acNew, [this] { NewReportFromGallery(false); })->setEnabled(true);
    // Shown on a chart's menu only; it acts on the selected chart.
    Core().ConnectCommand(CommandName::acPopupChartWizard, [this] { RunChartWizard(); })->setEnabled(true);
    // Unlike the two commands above, this one is not enabled here.
    Core().ConnectCommand(CommandName::acRerunReportWizard, [this] { RerunReportWizard(); });
}

// Shows the gallery and acts on the answer: a report file is opened, a wizard is run, and an empty
// choice that is no wizard leads to the Open command. An empty wizard choice does nothing.
void TWizardLaunch::NewReportFromGallery(bool withRecentFiles)
{
    QString choice;
    bool isWizard = false;
    if (ShowNewReportGallery(choice, isWizard, withRecentFiles, Areas().Files->mruRecentFiles.Items())) {
        if (!isWizard) {
            if (!choice.isEmpty())
                Areas().Files->OpenReportFile(choice, false, true);
            else
                Core().Action(CommandName::acOpen)->trigger();
        } else if (!choice.isEmpty()) {
            // The report a wizard made shows as an opened one does.
            if (WizardRunner(choice))
                Areas().Files->ShowOpenedReport();
            // Asked for again after the wizard, as the active report may be another one now; with
            // none the name becomes empty.
            const TQVReport *active = Core().ActiveDocumentReport();
            State().ActiveFileName = active ? active->FileName() : QString();
        }
    }
    // Done whatever the gallery returned, so the surface's grid matches the zoom of the report
    // that is active in the end.
    if (const TQVReport *active = Core().ActiveDocumentReport(); active && Areas().Surface->shReport)
        SetHandleGrid(*Areas().Surface->shReport, active->Zoom());
}

// Runs the chart wizard on the chart already set in the registry or, failing that, on the first
// selected element. The change becomes one undo step, and nothing is recorded if the wizard does
// not finish.
void TWizardLaunch::RunChartWizard()
{
    TQVReport *report = Core().ActiveDocumentReport();
    TSharedRegistry &registry = SharedRegistry();
    // Made before the first return, so the registry's chart is cleared on every way out, an
    // exception included. A leftover pointer would otherwise be taken for the next run's chart.
    const auto done = qScopeGuard([&registry] { registry.WizardChart = nullptr; });
    if (!report)
        return;
    if (!registry.WizardChart)
        registry.WizardChart = FirstSelected<TReportGraph>(Areas().Surface->shReport);
    // A QPointer turns null when its object is deleted, which lets the code after the wizard
    // notice that the chart is gone.
    const QPointer<TReportGraph> chart = registry.WizardChart;
    if (!chart)
        return;
    // Opened only once a chart is known, so the early returns above leave no group open.
    report->BeginUndoGroup(TranslateText(QStringLiteral("Chart Wizard")));
    // Taken before the wizard runs, as the undo record needs the chart's state from before the
    // change.
    const QString before = GetChartInfoText(chart);
    bool finished = false;
    try {
        finished = WizardRunner(WizardFile("Charting.crw"));
    } catch (...) {
        // The group must be closed before the exception leaves, or later edits would fall into it.
        report->CancelUndoGroup();
        throw;
    }
    // A finished wizard whose chart was deleted meanwhile counts as cancelled, since there is no
    // state left to record.
    if (finished && chart) {
        WriteChartInfoRecord(chart, before, GetChartInfoText(chart));
        report->EndUndoGroup();
        RefreshChartImage(chart);
    } else {
        report->CancelUndoGroup();
    }
    RefreshUndoState(report);
    if (chart)
        chart->update();
    if (Areas().Surface->shReport)
        Areas().Surface->shReport->update();
}

// The same course as RunChartWizard for a subreport, except that a successful run also updates the
// active file name.
void TWizardLaunch::RunSubreportWizard()
{
    // Comes first, so that a value still being edited in the inspector is settled before the
    // wizard's undo group opens and the state before it is read.
    Areas().Inspector->CommitEdit();
    TSharedRegistry &registry = SharedRegistry();
    // Runs on every way out, the early returns and exceptions included, so the undo state needs no
    // refresh of its own in the branches below.
    const auto done = qScopeGuard([this, &registry] {
        registry.WizardSubreport = nullptr;
        RefreshUndoState(Core().ActiveDocumentReport());
    });
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    if (!registry.WizardSubreport)
        registry.WizardSubreport = FirstSelected<TReportSubReport>(Areas().Surface->shReport);
    const QPointer<TReportSubReport> subreport = registry.WizardSubreport;
    if (!subreport)
        return;
    report->BeginUndoGroup(TranslateText(QStringLiteral("Subreport Wizard")));
    try {
        const QString before = GetSubReportInfoText(subreport);
        if (WizardRunner(WizardFile("SubReports.crw")) && subreport) {
            const TQVReport *active = Core().ActiveDocumentReport();
            State().ActiveFileName = active ? active->FileName() : QString();
            // The record is written while the group is still open; ending the group first would
            // leave it outside the wizard's undo step.
            WriteSubReportInfoRecord(subreport, before, GetSubReportInfoText(subreport));
            report->EndUndoGroup();
        } else {
            report->CancelUndoGroup();
        }
    } catch (const std::exception &error) {
        // Cancelled before the error is passed on as an Exception with the same message text.
        report->CancelUndoGroup();
        throw Exception(ExceptionMessage(error));
    }
}

// Runs the basic report wizard again on the active report once the user agrees. The prompt warns
// that this cannot be undone, and accordingly no undo group is opened here.
void TWizardLaunch::RerunReportWizard()
{
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    const int answer = ShowDontAskDialog(
        ApplicationTitle(),
        TranslateText(QStringLiteral(
            "Are you sure you want to run the report wizard again for this file?\n\nDoing so will erase all layout "
            "changes you have currently made as well as delete any other report items that were added to the report "
            "(charts, lines, rectangles, subreports, etc). Subreports that have been saved will not be affected, "
            "however they will need to be re-added to the master report.\n\nOnce the wizard has been run these "
            "changes cannot be undone.")),
        TranslateText(QStringLiteral("Don't ask me this again, just run the wizard")),
        GetSettingName(siRerunReportWizard), mrOk, {mbOK, mbCancel});
    // Returns before anything is touched, so any answer but OK leaves the selection, the inspector
    // and the registry as they were.
    if (answer != mrOk)
        return;
    TSharedRegistry &registry = SharedRegistry();
    // Set for the length of the wizard's run only; the guard on the next line clears it even when
    // the wizard throws.
    registry.WizardRerunReport = report;
    const auto done = qScopeGuard([&registry] { registry.WizardRerunReport = nullptr; });
    // The handles and then the inspector let go of the report's elements before the wizard starts,
    // since it is about to erase them.
    if (Areas().Surface->shReport)
        Areas().Surface->shReport->DetachAll();
    Areas().Inspector->ClearProperties();
    WizardRunner(WizardFile("BasicReport.crw"));
    // Rebuilt or not, the report shows again as after an open.
    Areas().Files->ShowOpenedReport();
}

} // namespace qv
