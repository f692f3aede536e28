// The main window's stacking commands and element groups: front, back, one
// step forward or backward, the stacking dialog of a band, Group and
// Ungroup. Each change is one undo group whose records give back the exact
// stacking order and element groups it found.

#include "u_StackingCommands.h"

#include "FormAdjustZOrder.h"
#include "Handles.h"
#include "u_CommandNames.h"
#include "u_DesignerCore.h"
#include "u_Localization.h"
#include "u_MainWindowControls.h"
#include "u_Modal.h"
#include "u_PropertyInspector.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_SelectionHelpers.h"
#include "u_SurfaceEditing.h"
#include "u_ToolPalette.h"
#include "u_UndoJournal.h"
#include <QMainWindow>

#include <QAction>
#include <QScopeGuard>
#include <QToolBar>

namespace qv {

// Binds every command before the palette is made, because the palette takes its icons from the
// bound actions. Hints are read from the action at each request, and a click triggers the action
// itself, so palette, menu and shortcut end in the same handler. The action names are a static
// array, which lets the palette's handlers use them after this method has returned.
void TStackingCommands::Connect(QToolBar *positionToolbar)
{
    Core().ConnectCommand(CommandName::acBringToFront, [this] {
        RestackSelection("Bring To Front", [](TStretchHandle *handle) { handle->BringChildrenToFront(); });
    });
    Core().ConnectCommand(CommandName::acSendToBack, [this] {
        RestackSelection("Send To Back", [](TStretchHandle *handle) { handle->SendChildrenToBack(); });
    });
    Core().ConnectCommand(CommandName::acBringForward1,
                          [this] { RestackSelection("Bring Forward", &BringSelectionForward); });
    Core().ConnectCommand(CommandName::acSendBack1,
                          [this] { RestackSelection("Send Backward", &SendSelectionBackward); });
    Core().ConnectCommand(CommandName::acZOrder, [this] { acZOrderExecute(); });
    Core().ConnectCommand(CommandName::acGroup, [this] { acGroupExecute(); });
    Core().ConnectCommand(CommandName::acUngroup, [this] { acUngroupExecute(); });

    // The Position toolbar's palette: column 0 brings to the front, column 1
    // sends to the back.
    static const char *const paletteActions[] = {CommandName::acBringToFront, CommandName::acSendToBack};
    tpBringToFront = Named(new TToolPalette(positionToolbar), "tpBringToFront");
    tpBringToFront->SetImages({Core().Action(QLatin1String(paletteActions[0]))->icon(),
                               Core().Action(QLatin1String(paletteActions[1]))->icon()});
    tpBringToFront->OnGetCellHint = [this](TToolPalette *, int cell, QString &hint) {
        hint = Core().Action(QLatin1String(paletteActions[cell]))->statusTip();
    };
    // The cell is deselected first, so the palette acts as a pair of push buttons and keeps no
    // pressed state. A disabled action swallows the click.
    tpBringToFront->OnCellClick = [this](TToolPalette *sender, int cell) {
        sender->SetSelectedCell(-1);
        if (QAction *action = Core().Action(QLatin1String(paletteActions[cell])); action->isEnabled())
            action->trigger();
    };
    tpBringToFront->SetGrid(2, 1);
    tpBringToFront->setEnabled(false);
    positionToolbar->addWidget(tpBringToFront);
}

// The step is a plain function pointer, so only captureless lambdas and free functions fit. The
// report is that of the primary element; with no selected report element, or none that has a
// report, nothing happens and no undo group is opened.
void TStackingCommands::RestackSelection(const char *groupName, void (*step)(TStretchHandle *handle))
{
    const std::vector<TReportComponent *> elements =
        Areas().Surface->shReport ? SelectedElements(*Areas().Surface->shReport) : std::vector<TReportComponent *>();
    TQVReport *report = elements.empty() ? nullptr : FindOwnerReport(elements.front());
    if (!report)
        return;
    // Every band of the selection with its order before the step.
    std::vector<std::pair<TReportBand *, QStringList>> bands;
    // The orders must be read before the step runs, since nothing else keeps them. Parents that
    // are not bands are passed over.
    for (int i = 0; i < Areas().Surface->shReport->GetParentCount(); ++i)
        if (auto *band = dynamic_cast<TReportBand *>(Areas().Surface->shReport->GetParentControl(i)))
            bands.emplace_back(band, ElementStackingOrder(band));
    report->BeginUndoGroup(TranslateText(QString::fromUtf8(groupName)));
    {
        // Ends the group even when the step or a record throws, then refreshes the undo state,
        // which has to see the closed group. The inner block makes this happen before the repaint
        // and the list refill below.
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        step(Areas().Surface->shReport);
        for (const auto &[band, before] : bands)
            WriteZOrderRecord(report, band, before, ElementStackingOrder(band));
    }
    Areas().Surface->shReport->update();
    Areas().Inspector->RefillElementList();
}

// A band with fewer than two elements has no order to change, so the dialog stays away.
void TStackingCommands::acZOrderExecute()
{
    TReportBand *band = Areas().Surface->CurrentBand;
    if (!band || band->Elements().size() < 2)
        return;
    // The selection is dropped before the dialog opens and is not restored here, even after a
    // cancel.
    Areas().Surface->shReport->DetachAll();
    ShowAdjustZOrder(band);
    // ShowAdjustZOrder does not refresh the undo state itself, unlike RestackSelection; its caller
    // does.
    RefreshUndoState(band->Report());
}

void TStackingCommands::ShowAdjustZOrder(TReportBand *band)
{
    TQVReport *report = band->Report();
    if (!report)
        return;
    const std::unique_ptr<TfrmAdjustZOrder> form = CreateForm<TfrmAdjustZOrder>(Core().Window());
    form->SetElements(band->Elements());
    if (ExecModal(*form, form->windowTitle()) != mrOk)
        return;
    // The dialog's order is turned into names so that it can be compared with the band's present
    // order. An OK without a real change then leaves no empty undo group.
    const std::vector<TReportComponent *> ordered = form->Elements();
    const QStringList before = ElementStackingOrder(band);
    QStringList after;
    for (const TReportComponent *element : ordered)
        after << element->Name();
    if (after == before)
        return;
    // Raising every element in turn yields the dialog's order whatever the order was. For example,
    // from A, B, C (back to front) to C, A, B: raising C gives A, B, C, raising A gives B, C, A,
    // and raising B gives C, A, B.
    report->BeginUndoGroup(TranslateText(QStringLiteral("Adjust Z-Order")));
    {
        const auto endGroup = qScopeGuard([report] { report->EndUndoGroup(); });
        // The first entry goes to the back: each in turn comes to the front.
        for (TReportComponent *element : ordered)
            element->BringToFront();
        // The new order is read back from the band, so the record holds what the band really has.
        WriteZOrderRecord(report, band, before, ElementStackingOrder(band));
    }
    Areas().Inspector->RefillElementList();
}

// Captures the group state around the callback, which runs before this method returns. Only the
// given members are captured, so the caller must pass every element whose group number the change
// can touch.
void TStackingCommands::ChangeElementGroups(TReportBand *band, const char *groupName,
                                            const std::vector<TReportComponent *> &members,
                                            const std::function<void(TQVReport *report)> &change)
{
    TQVReport *report = band->Report();
    if (!report)
        return;
    report->BeginUndoGroup(TranslateText(QString::fromUtf8(groupName)));
    {
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        const TElementGroupState before = CaptureElementGroups(report, members);
        change(report);
        WriteElementGroupRecord(report, before, CaptureElementGroups(report, members));
    }
    band->update();
    // The handle draws a group's frame from the numbers it asks for on attach.
    Areas().Surface->shReport->ReAttachAll();
    Areas().Surface->UpdateGroupActions();
}

// The primary element decides the band; when it stands outside a band, nothing is grouped.
void TStackingCommands::acGroupExecute()
{
    const std::vector<TReportComponent *> elements =
        Areas().Surface->shReport ? SelectedElements(*Areas().Surface->shReport) : std::vector<TReportComponent *>();
    if (TReportBand *band = elements.empty() ? nullptr : SurfaceBandOf(elements.front()))
        ChangeElementGroups(band, "Group", elements, [this](TQVReport *report) {
            report->GroupElements(Areas().Surface->shReport->Children());
        });
}

void TStackingCommands::acUngroupExecute()
{
    auto *band = Areas().Surface->shReport && Areas().Surface->shReport->HasChildren()
                     ? dynamic_cast<TReportBand *>(Areas().Surface->shReport->GetParentControl(0))
                     : nullptr;
    const auto *first = Areas().Surface->shReport
                            ? dynamic_cast<const TReportComponent *>(Areas().Surface->shReport->GetChild(0))
                            : nullptr;
    // A negative number means the element is in no group, so 0 is a valid group.
    if (!band || !first || first->ElementGroupId() < 0)
        return;
    // Members come from the whole band, not the selection, and are gathered while they still carry
    // the number. With the primary in group 3 and elements numbered 3, 5, 3, the first and third
    // are recorded.
    const int id = first->ElementGroupId();
    std::vector<TReportComponent *> members;
    for (TReportComponent *element : band->Elements())
        if (element->ElementGroupId() == id)
            members.push_back(element);
    ChangeElementGroups(band, "Ungroup", members, [band, id](TQVReport *report) { report->UngroupElements(band, id); });
}

} // namespace qv
