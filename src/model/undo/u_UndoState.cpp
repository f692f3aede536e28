// The undo state of a report as the main window shows it.

#include "u_FileUtils.h"
#include "u_Localization.h"
#include "u_QVReport.h"
#include "u_ReportTextUtils.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QStringListModel>
#include <QTabBar>

namespace qv {

namespace {

inline constexpr int MaxUndoListEntries = 10;
const QLatin1StringView ModifiedMark(" *");

void SetEnabled(QAction *action, bool enabled)
{
    if (action)
        action->setEnabled(enabled);
}

// Puts the mark on the window title and on the matching tab. An existing mark is cut off first, so
// repeated calls don't pile up marks.
void ShowModifiedMark(TQVReport *report)
{
    const bool modified = report->IsModified();
    QWidget *window = ReportDocumentWindow(report);
    QString caption = window->windowTitle();
    if (caption.endsWith(ModifiedMark))
        caption.chop(ModifiedMark.size());
    window->setWindowTitle(modified ? caption + ModifiedMark : caption);

    QTabBar *tabs = SharedRegistry().MDITabSet;
    if (!tabs)
        return;
    // Tabs are matched by the window stored in their data, not by their text. Ampersands are
    // doubled because a single one would mark a shortcut key in a tab text.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabData(i).value<QObject *>() == window)
            tabs->setTabText(i, QLatin1Char(' ') + DoubleAmpersands(ExtractFileBaseName(report->FileName())) +
                                    (modified ? QString(ModifiedMark) : QString()) + QLatin1String("  "));
}

void FillList(QStringListModel *list, const QStringList &groups, bool enabled, bool sameReport)
{
    if (!list)
        return;
    // A disabled action shows an empty list, whatever the report still holds.
    if (!enabled) {
        list->setStringList({});
        return;
    }
    if (sameReport && list->rowCount() == groups.size())
        return;
    QStringList entries;
    // Stops at ten groups even if the report has more.
    for (qsizetype i = 0; i < groups.size() && i < MaxUndoListEntries; ++i) {
        const QString message = UndoGroupMessage(groups[i]);
        entries.append(message.isEmpty() ? TranslateText(QStringLiteral("Unknown Undo Item")) : message);
    }
    list->setStringList(entries);
}

} // namespace

// Climbs from the report until it meets an MDI subwindow, a top-level window or a widget without a
// parent. The result is never null for a valid report.
QWidget *ReportDocumentWindow(TQVReport *report)
{
    QWidget *widget = report;
    while (!widget->isWindow() && !qobject_cast<QMdiSubWindow *>(widget) && widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

// Without a report the active one is used; if there is none either, both actions are switched off
// and the rest is skipped.
void RefreshUndoState(TQVReport *report, bool disable)
{
    TSharedRegistry &registry = SharedRegistry();
    if (!report)
        report = ActiveReport();
    // A missing save action counts as enabled, while a disabled one blocks undo and redo as well.
    const bool saveEnabled = !registry.SaveAction || registry.SaveAction->isEnabled();
    const bool undoEnabled = saveEnabled && report && ReportCanUndo(report) && !disable;
    const bool redoEnabled = saveEnabled && report && report->IsRedoChanged() && !disable;
    SetEnabled(registry.UndoAction, undoEnabled);
    SetEnabled(registry.RedoAction, redoEnabled);
    if (!report)
        return;
    if (!disable)
        ShowModifiedMark(report);
    const bool sameReport = registry.LastUndoStateReport == report;
    FillList(registry.UndoListStrings, report->UndoList(), undoEnabled, sameReport);
    FillList(registry.RedoListStrings, report->RedoList(), redoEnabled, sameReport);
    // Stored last, since sameReport above needs the report of the previous call.
    registry.LastUndoStateReport = report;
}

} // namespace qv
