// The View menu's zoom commands and how the sizing handle follows a zoom,
// the page keys that scroll the active report, and Undo and Redo with the
// drop-down lists of their newest entries.

#include "FormMain.h"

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
#include <QMdiArea>
#include <QMenu>
#include <QStringListModel>

namespace qv {

namespace {

constexpr int kMaxZoom = 4;
// The keypad's zoom keys, beside the Ctrl ones.
constexpr QKeyCombination kKeypadZoomIn(Qt::KeypadModifier, Qt::Key_Plus);
constexpr QKeyCombination kKeypadZoomOut(Qt::KeypadModifier, Qt::Key_Minus);

// A drop-down list of an undo list's entries for the command's buttons:
// choosing entry i calls chosen(i).
QMenu *MakeUndoListMenu(QWidget *owner, QStringListModel *list, const char *name, std::function<void(int index)> chosen)
{
    auto *menu = Named(new QMenu(owner), name);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, list, chosen] {
        menu->clear();
        const QStringList entries = list->stringList();
        for (int index = 0; index < entries.size(); ++index)
            QObject::connect(menu->addAction(DoubleAmpersands(entries[index])), &QAction::triggered, menu,
                             [chosen, index] { chosen(index); });
    });
    return menu;
}

} // namespace

void TfrmQVReportBuilder::ConnectZoomAndUndo()
{
    // The reports' zoom items show the magnifications' menu images.
    for (const int image : {miZoom1, miZoom2, miZoom4})
        ilZoom->Add(ilMenuSmall->Icon(image));

    QAction *zoomIn = ConnectCommand("acZoomIn", [this] { acZoomInExecute(); });
    QAction *zoomOut = ConnectCommand("acZoomOut", [this] { acZoomOutExecute(); });
    zoomIn->setShortcuts({zoomIn->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(kKeypadZoomIn)});
    zoomOut->setShortcuts({zoomOut->shortcut(), QKeySequence(kKeypadZoomOut)});
    for (const auto &[name, factor] : {std::pair{"acZoom1", 1}, std::pair{"acZoom2", 2}, std::pair{"acZoom4", 4}}) {
        QAction *magnify = Action(QLatin1String(name));
        magnify->setData(factor);
        ConnectCommand(name, [this, magnify] { MagnifyReport(magnify); });
    }
    // Each page command is always on: it finds its report when it runs.
    ConnectCommand("acPageUp", [this] { acPageUpExecute(); })->setEnabled(true);
    ConnectCommand("acPageDown", [this] { acPageDownExecute(); })->setEnabled(true);
    ConnectCommand("acUndo", [this] { PerformUndoRedo(true); });
    ConnectCommand("acRedo", [this] { PerformUndoRedo(false); });
    // The customizer links them to the commands' toolbar buttons.
    groupUndo = MakeUndoListMenu(this, ulUndo, "groupUndo", [this](int index) { ulUndoClick(index); });
    groupRedo = MakeUndoListMenu(this, ulRedo, "groupRedo", [this](int index) { ulRedoClick(index); });
}

void TfrmQVReportBuilder::ApplyZoomToHandle(TQVReport *report)
{
    if (!shReport || !report)
        return;
    SetHandleGrid(*shReport, report->Zoom());
    shReport->SetZoom(report->Zoom());
    {
        // The selection stays as it is: nothing follows each re-attached child.
        const TUpdatingElements updating;
        shReport->ReAttachAll();
    }
    UpdateSelectionRulers();
}

void TfrmQVReportBuilder::acZoomInExecute()
{
    TQVReport *report = ActiveDocumentReport();
    if (!report)
        return;
    if (report->Zoom() < kMaxZoom)
        report->SetZoom(report->Zoom() * 2);
    ApplyZoomToHandle(report);
    report->PositionBandSplitters(-1, -1);
}

void TfrmQVReportBuilder::acZoomOutExecute()
{
    TQVReport *report = ActiveDocumentReport();
    if (!report)
        return;
    if (report->Zoom() > 1)
        report->SetZoom(report->Zoom() / 2);
    ApplyZoomToHandle(report);
    report->PositionBandSplitters(-1, -1);
}

void TfrmQVReportBuilder::MagnifyReport(QObject *sender)
{
    TQVReport *report = ActiveDocumentReport();
    if (!report)
        return;
    const auto *action = qobject_cast<const QAction *>(sender);
    const int factor = action ? action->data().toInt() : 1;
    report->SetZoom(factor == 2 || factor == kMaxZoom ? factor : 1);
    ApplyZoomToHandle(report);
}

bool TfrmQVReportBuilder::PageKeysScrollReport() const
{
    const QWidget *focus = QApplication::focusWidget();
    return !focus || focus == mdiArea || mdiArea->isAncestorOf(focus);
}

bool TfrmQVReportBuilder::KeepSurfaceKeyForFocus(QKeyEvent *event) const
{
    const QKeyCombination pressed = event->keyCombination();
    if (pressed != kKeypadZoomIn && pressed != kKeypadZoomOut &&
        QKeySequence(pressed) != Action(QStringLiteral("acPageUp"))->shortcut() &&
        QKeySequence(pressed) != Action(QStringLiteral("acPageDown"))->shortcut())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != this || PageKeysScrollReport())
        return false;
    event->accept();
    return true;
}

void TfrmQVReportBuilder::acPageUpExecute()
{
    if (TQVReport *report = ActiveDocumentReport(); report && PageKeysScrollReport())
        report->ScrollPageUp();
}

void TfrmQVReportBuilder::acPageDownExecute()
{
    if (TQVReport *report = ActiveDocumentReport(); report && PageKeysScrollReport())
        report->ScrollPageDown();
}

void TfrmQVReportBuilder::ulUndoClick(int index)
{
    for (int step = 0; step <= index; ++step)
        PerformUndoRedo(true);
}

void TfrmQVReportBuilder::ulRedoClick(int index)
{
    for (int step = 0; step <= index; ++step)
        PerformUndoRedo(false);
}

} // namespace qv
