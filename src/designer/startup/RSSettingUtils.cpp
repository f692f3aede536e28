/*
 * Carries changed preferences over to the running designer. RegisterSettingHandlers ties each
 * setting to its handler; the grid handlers then update the shared stretch handle through
 * SetHandleGrid, the open reports through ForEachOpenReport, or both, while the language and the
 * menu font have handlers of their own. The handle's step comes from the stored snap preference,
 * the ruler unit and the active report's zoom, not from the value a handler is passed.
 */
#include "RSSettingUtils.h"

#include "Handles.h"
#include "u_Localization.h"
#include "u_QVReport.h"
#include "u_ReportItemUtils.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"

#include <QApplication>
#include <QFont>

#include <functional>

namespace qv {

namespace {

int ActiveZoom()
{
    const TQVReport *report = ActiveReport();
    return report ? report->Zoom() : 1;
}

void UpdateHandleGrid()
{
    if (TStretchHandle *handle = SharedRegistry().DesignerStretchHandle)
        SetHandleGrid(*handle, ActiveZoom());
}

// Changes every open report; a report that fails keeps its state and the
// others still change. The active report is repainted.
void ForEachOpenReport(const std::function<void(TQVReport &)> &change)
{
    for (TQVReport *report : OpenReports()) {
        try {
            change(*report);
        } catch (const std::exception &) {
            // One report's failure stops no other.
        }
    }
    if (TQVReport *active = ActiveReport())
        active->update();
}

} // namespace

void SetHandleGrid(TStretchHandle &handle, int zoom)
{
    // At zoom 2 the step is twice the ruler's minor unit with the preference on, and 2 with it
    // off. The preference is read from the settings, so these must hold the new value before
    // SnapToGridChanged runs.
    const double step = GetSetting(siSnapToGrid).toBool() ? RulerMinorUnit() * zoom : zoom;
    handle.SetGridX(step);
    handle.SetGridY(step);
    // The handle always snaps: without the preference its step is one
    // zoomed pixel.
    handle.SetSnapToGrid(true);
}

void SnapToGridChanged(const QVariant &)
{
    UpdateHandleGrid();
}

void ShowGridChanged(const QVariant &shown)
{
    ForEachOpenReport([on = shown.toBool()](TQVReport &report) { report.SetShowGrid(on); });
}

void GridXChanged(const QVariant &step)
{
    UpdateHandleGrid();
    ForEachOpenReport([value = step.toDouble()](TQVReport &report) { report.SetGridX(value); });
}

void GridYChanged(const QVariant &step)
{
    UpdateHandleGrid();
    ForEachOpenReport([value = step.toDouble()](TQVReport &report) { report.SetGridY(value); });
}

void DisplayLanguageChanged(const QVariant &name)
{
    LoadLanguageFile(QString::fromUtf8(name.toByteArray()));
}

void UseUnicodeFontsChanged(const QVariant &on)
{
    // Starts from the present menu font, so that its size and weight stay and the family alone
    // changes.
    QFont font = QApplication::font("QMenu");
    font.setFamily(on.toBool() ? QStringLiteral("Arial Unicode MS") : QApplication::font().family());
    QApplication::setFont(font, "QMenu");
}

void RegisterSettingHandlers()
{
    SetSettingChangeHandler(siSnapToGrid, SnapToGridChanged);
    SetSettingChangeHandler(siShowGrid, ShowGridChanged);
    SetSettingChangeHandler(siGridX, GridXChanged);
    SetSettingChangeHandler(siGridY, GridYChanged);
    SetSettingChangeHandler(siDisplayLanguage, DisplayLanguageChanged);
    SetSettingChangeHandler(siUseUnicodeFonts, UseUnicodeFontsChanged);
}

} // namespace qv
