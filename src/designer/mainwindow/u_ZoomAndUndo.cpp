// The View menu's zoom commands and how the sizing handle follows a zoom,
// the page keys that scroll the active report, and Undo and Redo with the
// drop-down lists of their newest entries.

#include "u_ZoomAndUndo.h"

#include "u_Application.h"
#include "u_CommandNames.h"
#include "u_MainWindowControls.h"
#include "u_SurfaceEditing.h"

#include "FormQVReportBase.h"
#include "Handles.h"
#include "RSSettingUtils.h"
#include "u_ImageList.h"
#include "u_MenuImages.h"
#include "u_QVReport.h"
#include "u_ReportTextUtils.h"
#include "u_SelectionHelpers.h"
#include "u_SharedRegistry.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QStringListModel>

namespace qv {

namespace {

// Doubling from 1 gives the steps 1, 2 and 4; MagnifyReport accepts this same top value.
constexpr int kMaxZoom = 4;
// The keypad's zoom keys, beside the Ctrl ones.
constexpr QKeyCombination kKeypadZoomIn(Qt::KeypadModifier, Qt::Key_Plus);
constexpr QKeyCombination kKeypadZoomOut(Qt::KeypadModifier, Qt::Key_Minus);

// A drop-down list of an undo list's entries for the command's buttons:
// choosing entry i calls chosen(i).
QMenu *MakeUndoListMenu(QWidget *owner, QStringListModel *list, const char *name, std::function<void(int index)> chosen)
{
    // The menu holds no entries until it is about to show. It is then refilled from the list's
    // current strings, so the index each action captures matches the entry the user sees.
    auto *menu = Named(new QMenu(owner), name);
    QObject::connect(menu, &QMenu::aboutToShow, menu, Guarded(menu, [menu, list, chosen] {
                         // Clearing also deletes the actions the menu owns, and with them the
                         // connections made at the last showing; without it the entries would pile
                         // up.
                         menu->clear();
                         const QStringList entries = list->stringList();
                         for (int index = 0; index < entries.size(); ++index)
                             QObject::connect(menu->addAction(DoubleAmpersands(entries[index])), &QAction::triggered,
                                              menu, Guarded(menu, [chosen, index] { chosen(index); }));
                     }));
    return menu;
}

} // namespace

// Has to run before Publish and before the menus are linked to buttons, since the lists and menus
// are null until it has made them.
void TZoomAndUndo::Connect()
{
    // The reports' zoom items show the magnifications' menu images.
    for (const int image : {miZoom1, miZoom2, miZoom4})
        Controls().ilZoom->Add(Controls().ilMenuSmall->Icon(image));

    QAction *zoomIn = Core().ConnectCommand(CommandName::acZoomIn, [this] { acZoomInExecute(); });
    QAction *zoomOut = Core().ConnectCommand(CommandName::acZoomOut, [this] { acZoomOutExecute(); });
    // setShortcuts replaces the whole list, so the shortcut the action already has is passed in
    // again, first, which keeps it the primary one.
    zoomIn->setShortcuts({zoomIn->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(kKeypadZoomIn)});
    zoomOut->setShortcuts({zoomOut->shortcut(), QKeySequence(kKeypadZoomOut)});
    for (const auto &[name, factor] :
         {std::pair{CommandName::acZoom1, 1}, std::pair{CommandName::acZoom2, 2}, std::pair{CommandName::acZoom4, 4}}) {
        QAction *magnify = Core().Action(QLatin1String(name));
        // The factor travels in the action's data: the handler passes the action itself as the
        // sender, and MagnifyReport reads the number back from it.
        magnify->setData(factor);
        Core().ConnectCommand(name, [this, magnify] { MagnifyReport(magnify); });
    }
    // Each page command is always on: it finds its report when it runs.
    Core().ConnectCommand(CommandName::acPageUp, [this] { acPageUpExecute(); })->setEnabled(true);
    Core().ConnectCommand(CommandName::acPageDown, [this] { acPageDownExecute(); })->setEnabled(true);
    // The argument gives the direction: true undoes, false redoes.
    Core().ConnectCommand(CommandName::acUndo, [this] { Areas().Surface->PerformUndoRedo(true); });
    Core().ConnectCommand(CommandName::acRedo, [this] { Areas().Surface->PerformUndoRedo(false); });
    ulUndo = Named(new QStringListModel(this), "ulUndo");
    ulRedo = Named(new QStringListModel(this), "ulRedo");
    // The customizer links them to the commands' toolbar buttons.
    groupUndo = MakeUndoListMenu(Core().Window(), ulUndo, "groupUndo", [this](int index) { ulUndoClick(index); });
    groupRedo = MakeUndoListMenu(Core().Window(), ulRedo, "groupRedo", [this](int index) { ulRedoClick(index); });
}

// Hands over the list pointers themselves, so entries written through the registry appear in the
// drop-down menus. The lists stay owned by this object.
void TZoomAndUndo::Publish(TSharedRegistry &registry) const
{
    registry.UndoListStrings = ulUndo;
    registry.RedoListStrings = ulRedo;
}

// Does nothing without a sizing handle or a report. The handle takes the grid and zoom first, so
// that its children are attached again at the new scale.
void TZoomAndUndo::ApplyZoomToHandle(TQVReport *report)
{
    if (!Areas().Surface->shReport || !report)
        return;
    SetHandleGrid(*Areas().Surface->shReport, report->Zoom());
    Areas().Surface->shReport->SetZoom(report->Zoom());
    {
        // The selection stays as it is: nothing follows each re-attached child.
        const TUpdatingElements updating;
        Areas().Surface->shReport->ReAttachAll();
    }
    // Comes after the block above, so that the updating guard has already ended.
    Areas().Surface->UpdateSelectionRulers();
}

void TZoomAndUndo::acZoomInExecute()
{
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    // At 4 the zoom stays, but the steps below still run.
    if (report->Zoom() < kMaxZoom)
        report->SetZoom(report->Zoom() * 2);
    ApplyZoomToHandle(report);
    report->PositionBandSplitters(-1, -1);
}

void TZoomAndUndo::acZoomOutExecute()
{
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    // The test keeps the integer division from reaching 0: 4 gives 2, 2 gives 1, and 1 is left
    // alone.
    if (report->Zoom() > 1)
        report->SetZoom(report->Zoom() / 2);
    ApplyZoomToHandle(report);
    report->PositionBandSplitters(-1, -1);
}

void TZoomAndUndo::MagnifyReport(QObject *sender)
{
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    // The cast gives null for a null sender or one that is no action, and the factor is then 1.
    const auto *action = qobject_cast<const QAction *>(sender);
    const int factor = action ? action->data().toInt() : 1;
    // Missing data reads as 0, which, like any other number except 2 and 4, ends as zoom 1.
    report->SetZoom(factor == 2 || factor == kMaxZoom ? factor : 1);
    ApplyZoomToHandle(report);
}

// Needs DocumentArea to be set before any widget has the focus. The area is compared separately
// because isAncestorOf does not count a widget as its own ancestor.
bool TZoomAndUndo::PageKeysScrollReport() const
{
    const QWidget *focus = QApplication::focusWidget();
    return !focus || focus == DocumentArea || DocumentArea->isAncestorOf(focus);
}

bool TZoomAndUndo::KeepSurfaceKeyForFocus(QKeyEvent *event) const
{
    // The combination includes the modifiers, so a plus typed on the main keyboard does not match
    // the keypad's.
    const QKeyCombination pressed = event->keyCombination();
    if (pressed != kKeypadZoomIn && pressed != kKeypadZoomOut &&
        QKeySequence(pressed) != Core().Action(CommandName::acPageUp)->shortcut() &&
        QKeySequence(pressed) != Core().Action(CommandName::acPageDown)->shortcut())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    // A focus in another window, such as a dialog, is not handled here; nor is one in the document
    // area, where the shortcut is meant to fire.
    if (!focus || focus->window() != Core().Window() || PageKeysScrollReport())
        return false;
    // Accepting a shortcut override makes Qt send the key to the focused control as an ordinary
    // key press instead of triggering the shortcut.
    event->accept();
    return true;
}

void TZoomAndUndo::acPageUpExecute()
{
    // The focus is tested here as well, because the action is always enabled and can be triggered
    // without passing KeepSurfaceKeyForFocus.
    if (TQVReport *report = Core().ActiveDocumentReport(); report && PageKeysScrollReport())
        report->ScrollPageUp();
}

void TZoomAndUndo::acPageDownExecute()
{
    if (TQVReport *report = Core().ActiveDocumentReport(); report && PageKeysScrollReport())
        report->ScrollPageDown();
}

void TZoomAndUndo::ulUndoClick(int index)
{
    // The bound is inclusive: entry 0 undoes one group, entry 2 undoes three. The index is a plain
    // number, so a list that changes during the steps does not alter their count.
    for (int step = 0; step <= index; ++step)
        Areas().Surface->PerformUndoRedo(true);
}

void TZoomAndUndo::ulRedoClick(int index)
{
    // Counts as in ulUndoClick, so choosing an entry also redoes those listed above it.
    for (int step = 0; step <= index; ++step)
        Areas().Surface->PerformUndoRedo(false);
}

} // namespace qv
