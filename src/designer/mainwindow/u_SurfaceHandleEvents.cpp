// The sizing handle's events on the design surface: what a press on an
// element, a drag, a release, a double click and a key do to the selection
// of the one handle, and how moves and resizes become undoable XML changes.

#include "u_SurfaceEditing.h"

#include "u_CommandNames.h"
#include "u_DesignerCore.h"
#include "u_MainWindowControls.h"
#include <QMainWindow>

#include "DragSelect.h"
#include "FormTextEdit.h"
#include "OKDialog.h"
#include "Ruler.h"
#include "u_Localization.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportHelpers.h"
#include "u_ReportItemUtils.h"
#include "u_SelectionHelpers.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"

#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStatusBar>

#include <QTimer>
#include <utility>

namespace qv {

// Adds a margin of 4 plus 4 for each full hundred of the measured width. The division is integral,
// so 99 gives 103, 100 gives 108 and 250 gives 262; a width of 0 still gives 4.
int FittedTextWidth(int measuredWidth)
{
    return measuredWidth + 4 * (measuredWidth / 100) + 4;
}

namespace {

// Anything that is not a line, a null pointer included, gives lmNone; callers use that value to
// skip the on-the-line tests. A line has two cases only: top-down, or everything else as
// bottom-left to top-right.
TLineMode LineModeOf(const TReportComponent *element)
{
    const auto *line = qobject_cast<const TReportLine *>(element);
    if (!line)
        return lmNone;
    return line->Shape() == gstLineTopDown ? lmTopLeftToBottomRight : lmBottomLeftToTopRight;
}

QString MoveGroupName(int count)
{
    return TranslateText(count < 2 ? QStringLiteral("Move Component") : QStringLiteral("Move Components"));
}

// The height of the band's bottom resize bar.
int ResizeBarHeight(const TReportBand *band)
{
    // A band without a splitter has no bar to allow for, so its whole height counts as usable.
    return band->Splitter() ? band->Splitter()->Height() : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Element events

void TSurfaceEditing::AttachStretchHandleMouseDown(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                                   int x, int y)
{
    auto *element = dynamic_cast<TReportComponent *>(sender);
    // The sender may be an object that is no report element; the press then ends in a refresh
    // request and the selection stays as it was.
    if (!element) {
        Q_EMIT elementListOutdated();
        return;
    }
    Q_EMIT editStarting();
    TStretchHandle *handle = shReport;
    const bool selectionTool = Core().Action(CommandName::acToolSelection)->isChecked();
    // With a drawing tool active, a press on an element that is already selected must not change
    // the selection. An unselected element still falls through and gets attached.
    if (handle->IndexOfChild(element) >= 0 && !selectionTool)
        return;
    // The modifiers are compared for equality, so Shift alone or Ctrl alone adds to the selection,
    // while both together, or another button, replace it.
    const bool adding = button == Qt::LeftButton && (shift == Qt::ShiftModifier || shift == Qt::ControlModifier);
    if (!adding)
        handle->DetachAll();

    TReportBand *band = SurfaceBandOf(element);
    if (const TLineMode mode = LineModeOf(element); mode != lmNone) {
        // The coordinates arrive relative to the element; PointOnLine and the band's handler take
        // them relative to the band.
        const QPoint inBand = element->pos() + QPoint(x, y);
        // A line's rectangle is mostly empty space. A press inside it but off the stroke is handed
        // to the band as if the line were not there. The old selection is already gone by then,
        // unless the press was an adding one.
        if (!handle->PointOnLine(element, mode, true, inBand)) {
            if (band && band->OnMouseDown) {
                const TMouseButton pressed = button == Qt::RightButton    ? mbRight
                                             : button == Qt::MiddleButton ? mbMiddle
                                                                          : mbLeft;
                band->OnMouseDown(band, pressed, ShiftStateOf(shift, button), inBand.x(), inBand.y());
            }
            CurrentBand = band;
            return;
        }
    }
    handle->Attach(element);
    Q_EMIT selectionChanged(handle->GetChild(0), handle, FindOwnerReport(element), CurrentBand);
    // Selecting an element ends drawing: the selection tool becomes active again and each open
    // report gets the same default drawing tool.
    Core().Action(CommandName::acToolSelection)->setChecked(true);
    for (TQVReport *report : OpenReports())
        report->SetDrawingTool(dsSolidRect);
    // The timer marks the double-click interval, and shReportMouseUp treats a release during it as
    // a double click. It is restarted for a single selected element only, so clicks that build a
    // multiple selection cannot open an editor.
    timerDoubleClick->setProperty("tag", 0);
    timerDoubleClick->stop();
    if (handle->GetChildCount() == 1)
        timerDoubleClick->start();
}

void TSurfaceEditing::InternalDblClickSetupMouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TSurfaceEditing::TrackRulersMouseMove(QObject *sender, Qt::KeyboardModifiers, int x, int y)
{
    auto *element = dynamic_cast<TReportComponent *>(sender);
    TReportBand *band = SurfaceBandOf(element);
    TQVReport *report = band ? band->Report() : nullptr;
    // This return must come before the element is used below, because a sender that is no element
    // leaves the pointer null.
    if (!report)
        return;
    // Adding the element's own offset turns its local position into one inside the band. The
    // horizontal ruler also needs the scroll position taken off: x 10 in an element at Left 200,
    // scrolled by 50, is shown at 160.
    band->SetRulerMouse(y + element->Top());
    report->HorizontalRuler()->SetMousePosition(x + element->Left() - report->HorizontalPosition());
    report->VerticalRuler()->SetMousePosition(-2);
}

// ---------------------------------------------------------------------------
// The handle's events

void TSurfaceEditing::shReportMoving(TStretchHandle *sender)
{
    // The two flags exclude each other and tell shReportMouseUp what kind of drag it is ending;
    // shReportMouseDown clears both. Only a move may carry the selection to another band.
    HandleMoved = true;
    HandleSized = false;
    // Once the selection has moved, the coming release must not be taken for the second half of a
    // double click.
    timerDoubleClick->stop();
    if (sender->KeyboardMoving())
        UpdateSelectionRulers();
    // Outside a drag the change came from the keyboard and no mouse release will follow to store
    // it, so it is committed at once. A drag is committed once, in shReportMouseUp.
    if (!sender->Dragging()) {
        // Committing re-attaches the selection. While this flag is set, the before and after
        // attach handlers return early and leave the scroll position alone; the rollback restores
        // the flag on leaving the block.
        const QScopedValueRollback<bool> committing(CommittingKeyboardEdit, true);
        CommitMoveOrResize();
    }
}

void TSurfaceEditing::shReportSizing(TStretchHandle *sender)
{
    HandleSized = true;
    HandleMoved = false;
    timerDoubleClick->stop();
    UpdateSelectionRulers();
    // As with moves, a keyboard resize is stored step by step, a mouse resize only on release.
    if (!sender->Dragging()) {
        const QScopedValueRollback<bool> committing(CommittingKeyboardEdit, true);
        CommitMoveOrResize();
    }
}

void TSurfaceEditing::shReportAttach(TControl *control)
{
    // Attaching the other members of a group below can bring control back here; the flag stops
    // those calls from expanding the group again.
    if (AttachingGroupMembers || !control)
        return;
    TSharedRegistry &registry = SharedRegistry();
    auto *element = dynamic_cast<TReportComponent *>(control);
    TReportBand *band = SurfaceBandOf(element);
    // A negative group id means the element is in no group. Otherwise the elements of the same
    // band with the same id are selected with it: attaching one element of group 3 attaches the
    // other members of group 3. Bulk operations skip this, since they choose the elements
    // themselves.
    if (!registry.UpdatingElements && element && band && element->ElementGroupId() >= 0) {
        const TUpdatingElements updating;
        const QScopedValueRollback<bool> members(AttachingGroupMembers, true);
        for (TReportComponent *member : band->Elements())
            if (member != element && member->ElementGroupId() == element->ElementGroupId())
                shReport->Attach(member, true);
    }
    // A control that is no report element clears the current band instead of leaving the previous
    // one in place.
    CurrentBand = element ? band : nullptr;
    // Commands that attach many elements refresh the commands once, after.
    if (!registry.UpdatingElements)
        RefreshAfterAttach(false);
    shReport->update();
}

void TSurfaceEditing::RefreshAfterAttach(bool takeKeys)
{
    TStretchHandle *handle = shReport;
    UpdateGroupActions();
    UpdateSelectionRulers();
    UpdateActionStates(handle->HasChildren(), false, Core().ActiveDocumentReport());
    UpdateZOrderActions();
    // Focus is taken only on request and only with something selected, so that a refresh on its
    // own does not pull the keyboard away from another control.
    if (takeKeys && handle->HasChildren() && handle->isVisible())
        handle->setFocus();
}

void TSurfaceEditing::shReportDetach(TControl *)
{
    // Bulk operations detach many elements in a row; they skip the refresh here and bring the
    // state up to date themselves.
    if (!SharedRegistry().UpdatingElements)
        RefreshAfterDetach();
}

void TSurfaceEditing::AllowMouseEventToOccur(TStretchHandleMouseEvent, TMouseButton, TShiftState, int, int, bool &allow)
{
    allow = Core().Action(CommandName::acToolSelection)->isChecked();
}

void TSurfaceEditing::CheckCursor(TControl *sender, TControl *hoverControl, TCursor &cursor)
{
    // The tests run from the strongest claim to the weakest: an active drawing tool, the control
    // under the pointer, a report element, the handle itself, a band, then whatever sent the
    // event.
    const bool selectionTool = Core().Action(CommandName::acToolSelection)->isChecked();
    if (!selectionTool) {
        cursor = crCross;
    } else if (hoverControl) {
        cursor = hoverControl->Cursor();
    } else if (auto *element = dynamic_cast<TReportComponent *>(sender)) {
        const TLineMode mode = LineModeOf(element);
        const QPoint point = element->pos() + QPoint(shReport->CursorSwitchX(), shReport->CursorSwitchY());
        // Off its stroke a line shows the cross, as a band does, which matches
        // AttachStretchHandleMouseDown passing such a press on to the band.
        cursor = mode == lmNone || shReport->PointOnLine(element, mode, true, point) ? crArrow : crCross;
    } else if (sender == shReport.data()) {
        TReportBand *band = SurfaceBandOf(shReport->GetChild(0));
        cursor = band ? band->Cursor() : sender->Cursor();
    } else if (dynamic_cast<TReportBand *>(sender)) {
        cursor = crCross;
    } else if (sender) {
        cursor = sender->Cursor();
    }
    // Skipped for drawing tools, so that their cross is left unchanged.
    if (selectionTool)
        AdjustDesignCursor(cursor);
}

void TSurfaceEditing::GetDragLocations(TControl *child, TDragLocations &locations, QRect &rect, bool &primary)
{
    // The handle asks for every child in turn, the primary one first: the
    // locked state of the selection is looked up once per round.
    if (child == shReport->GetChild(0)) {
        const std::vector<TReportComponent *> selected = SelectedElements(*shReport);
        SelectionLocked =
            std::any_of(selected.begin(), selected.end(), [](const TReportComponent *e) { return e->Locked(); });
    }
    static constexpr TDragLocations corners = dlTopLeft | dlTopRight | dlBottomRight | dlBottomLeft;
    // The stretch states belong to the handle and not to one child, so limits set for an earlier
    // child are lifted before this one is judged.
    shReport->SetStretchStates(AllStretchStates);
    auto *element = dynamic_cast<TReportComponent *>(child);
    TReportBand *band = SurfaceBandOf(element);
    // A grouped child reports the bounds of its whole group and corner grips only, so the group
    // appears as one object. It counts as primary when the primary selection belongs to the same
    // group, whichever member is being asked about.
    if (element && band && band->Report() && element->ElementGroupId() >= 0) {
        const TRect bounds = band->Report()->GetElementGroupBounds(band, element->ElementGroupId());
        rect = QRect(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        locations = corners;
        const auto *first = dynamic_cast<const TReportComponent *>(shReport->GetChild(0));
        primary = first && first->ElementGroupId() == element->ElementGroupId();
    } else if (qobject_cast<TReportPageBreak *>(element)) {
        // A page break can only be moved vertically. The group test comes first, so a page break
        // inside a group follows the group's rules instead.
        shReport->SetStretchStates(ssCanMoveY);
        locations = dlTopLeft | dlTopRight | dlNoSizeMiddleTop;
    }
    // Placed last to override the cases above: one locked element takes moving and resizing away
    // from the whole selection.
    if (SelectionLocked) {
        shReport->SetStretchStates({});
        locations = corners;
    }
}

void TSurfaceEditing::shReportClick(TControl *)
{
    Q_EMIT editStarting();
    shReport->setFocus();
    const TShiftState shift = shReport->DragShift();
    // With Shift or Ctrl held the click is about membership of the selection, so the primary
    // element stays as it is.
    if (shift & (ssShift | ssCtrl))
        return;
    // HandlePointer is relative to the handle, while ChildAtPos takes a position in the handle's
    // parent.
    TControl *under = shReport->ChildAtPos(shReport->Left() + HandlePointer.x(), shReport->Top() + HandlePointer.y());
    // Index 0 is already the primary element and a negative index is not selected, so both are
    // left alone.
    if (under && shReport->IndexOfChild(under) > 0)
        MakePrimarySelection(under);
}

bool TSurfaceEditing::PointerOnRightGrabEdge() const
{
    // The grab zone is the last 7 pixels: in a handle 100 wide, x 93 qualifies and 92 does not.
    // The cursor test limits it to a handle that offers horizontal sizing there.
    return shReport->Cursor() == crSizeWE && shReport->Width() - HandlePointer.x() <= 7;
}

void TSurfaceEditing::shReportDblClick(TControl *sender)
{
    TStretchHandle *handle = shReport;
    if (!handle->HasChildren() || !Core().Action(CommandName::acToolSelection)->isChecked())
        return;
    timerDoubleClick->stop();
    // The branches below leave from many places, some after a dialog; the guard gives the keyboard
    // back to the handle on each of them, provided something is still selected.
    const auto focusAtEnd = qScopeGuard([handle] {
        if (handle->HasChildren())
            handle->setFocus();
    });
    TControl *target = sender;
    if (!sender || sender == handle)
        target = handle->ChildAtPos(handle->Left() + HandlePointer.x(), handle->Top() + HandlePointer.y());
    // On a sizing edge the pointer may be over the grip and not over the element. With a single
    // selection there is no doubt which element is meant.
    if (handle->GetChildCount() == 1 && (handle->Cursor() == crSizeWE || handle->Cursor() == crSizeNS))
        target = handle->GetChild(0);
    auto *element = dynamic_cast<TReportComponent *>(target);
    if (!element)
        return;
    TQVReport *report = FindOwnerReport(element);

    QString childName;
    bool confirmed = false;
    QString text;
    TXMLElement *child = nullptr;
    // Fills childName, child and text together for the branches below. When the XML child is
    // missing it returns false, no dialog opens, and confirmed stays false.
    auto childText = [&](const char *name) {
        childName = QLatin1String(name);
        child = FindElementByName(childName, element->Element());
        text = child ? child->Text : QString();
        return child != nullptr;
    };
    if (auto *chart = qobject_cast<TReportGraph *>(element)) {
        SharedRegistry().WizardChart = chart;
        Q_EMIT chartWizardRequested();
        return;
    }
    if (auto *subreport = qobject_cast<TReportSubReport *>(element)) {
        Q_EMIT subreportOpenRequested(subreport);
        return;
    }
    if (qobject_cast<TReportTextField *>(element)) {
        // On the right edge a double click fits the width to the text instead of opening the
        // editor.
        if (PointerOnRightGrabEdge())
            return AutoFitTextWidth(element);
        if (childText("textFieldExpression"))
            confirmed = EditExpressionChecked(text, childName, nullptr, false, report);
    } else if (qobject_cast<TReportImage *>(element)) {
        if (childText("imageExpression"))
            confirmed = EditExpressionChecked(text, childName, FindElementAttribute(QStringLiteral("class"), child),
                                              false, report);
    } else if (qobject_cast<TReportStaticText *>(element)) {
        if (PointerOnRightGrabEdge())
            return AutoFitTextWidth(element);
        if (childText("text"))
            confirmed = EditTextDialog(text);
    }
    // Text that was cancelled or left unchanged must not create an undo step, so nothing is
    // written before this point.
    if (!confirmed || !child || text == child->Text || !report)
        return;

    report->BeginUndoGroup(TranslateText(QStringLiteral("Modify Text")));
    {
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        // The old text has to be read before the assignment, as the undo record needs both values.
        const QString old = child->Text;
        child->Text = text;
        WriteModifyRecord(element, childName, old, text, false, true, true, report);
        ReadElementProperties(element, false, false, true, false);
        element->update();
        // New text can change the width needed, so the selected static texts marked for automatic
        // sizing are fitted again inside the same undo group; undoing the edit then covers their
        // widths too.
        for (TReportComponent *selected : SelectedElements(*handle)) {
            const TXMLAttribute *autoSize =
                FindElementAttribute(QStringLiteral("designerAutoSize"),
                                     FindElementByName(QStringLiteral("reportElement"), selected->Element()));
            if (qobject_cast<TReportStaticText *>(selected) && autoSize && autoSize->Value == QLatin1String("true"))
                FitTextWidth(selected);
        }
        if (handle->GetChildCount() <= 1)
            handle->ReAttachAll();
    }
    Q_EMIT valuesChanged();
    Q_EMIT elementListOutdated();
}

void TSurfaceEditing::timerDoubleClickTimer()
{
    // Stopping on the first timeout makes the timer a single shot: the next release is an ordinary
    // one.
    timerDoubleClick->stop();
}

void TSurfaceEditing::shReportMouseDown(TControl *, TMouseButton button, TShiftState shift, int x, int y)
{
    // Clicks and double clicks read the position from here, as their own events carry none.
    HandlePointer = {x, y};
    HandleMoved = false;
    HandleSized = false;
    Q_EMIT editStarting();
    TStretchHandle *handle = shReport;
    TControl *under = handle->ChildAtPos(handle->Left() + x, handle->Top() + y);
    if (!under)
        return;
    // A press with Shift or Ctrl takes the element under the pointer out of the selection. The
    // count test means the last selected element cannot be removed this way.
    if (handle->GetChildCount() > 1 && (shift & (ssShift | ssCtrl)) && handle->IndexOfChild(under) >= 0) {
        handle->Detach(under);
        UpdateSelectionRulers();
        if (TQVReport *report = FindOwnerReport(under))
            report->LayoutBands(false);
        UpdateActionStates(handle->HasChildren(), false, Core().ActiveDocumentReport());
    }
    if (button == mbRight)
        handle->setFocus();
}

void TSurfaceEditing::shReportMouseMove(TControl *, TShiftState, int x, int y)
{
    HandlePointer = {x, y};
    TStretchHandle *handle = shReport;
    TReportBand *firstBand = SurfaceBandOf(handle->GetChild(0));
    if (!firstBand)
        return;
    // Children are looked up in the coordinates of the handle's parent, hence the added offset.
    const QPoint inParent(handle->Left() + x, handle->Top() + y);
    if (QStatusBar *status = Core().Window()->statusBar()) {
        auto *element = dynamic_cast<TReportComponent *>(handle->ChildAtPos(inParent.x(), inParent.y()));
        if (element && handle->IsOverSelectedChild(inParent) && !handle->CoveringControl())
            status->showMessage(element->Caption());
        else
            status->clearMessage();
    }
    if (!handle->Dragging())
        return;
    const int mode = handle->StretchMode();
    // The range test relies on the four corner modes lying together in the enumeration, from
    // smTopLeft to smBottomRight.
    const bool sideOrCornerX = mode == smLeft || mode == smRight || (mode >= smTopLeft && mode <= smBottomRight);
    const bool sideOrCornerY = mode == smTop || mode == smBottom || (mode >= smTopLeft && mode <= smBottomRight);
    // The selection may span several bands, and each one's ruler has to follow the drag.
    for (int i = 0; i < handle->GetParentCount(); ++i) {
        auto *band = dynamic_cast<TReportBand *>(handle->GetParentControl(i));
        TQVReport *report = band ? band->Report() : nullptr;
        if (!report)
            continue;
        // The handle and the band are different widgets, so the position goes through global
        // coordinates.
        const QPoint inBand = band->mapFromGlobal(handle->mapToGlobal(QPoint(x, y)));
        if (band->rect().contains(inBand)) {
            // The rulers are corrected for the grip in use. With a corner grip, the pointer at
            // 120, 50 in the band and a scroll of 20, the band's ruler gets 49 and the horizontal
            // one 98.
            band->SetRulerMouse(inBand.y() - (sideOrCornerX ? 1 : 0));
            report->HorizontalRuler()->SetMousePosition(inBand.x() - report->HorizontalPosition() -
                                                        (sideOrCornerY ? 2 : 0));
        } else {
            band->SetRulerMouse(-2);
        }
        report->ShowSelectionOnRulers(band);
    }
}

void TSurfaceEditing::shReportMouseUp(TControl *, TMouseButton button, TShiftState shift, int x, int y)
{
    TSharedRegistry &registry = SharedRegistry();
    // The flag is cleared as it is read, so it swallows exactly one release.
    if (std::exchange(registry.BandSelectedByEscape, false))
        return;
    // Still running means no move, resize or timeout came since the press on the element, so this
    // release completes a double click and must not commit anything.
    if (timerDoubleClick->isActive()) {
        timerDoubleClick->stop();
        shReportDblClick(shReport);
        return;
    }
    TStretchHandle *handle = shReport;
    const QScopedValueRollback<bool> inRelease(InHandleMouseUp, true);
    Q_EMIT editEnding();
    TReportBand *firstBand = SurfaceBandOf(handle->GetChild(0));
    TQVReport *report = firstBand ? firstBand->Report() : Core().ActiveDocumentReport();
    const bool grouped = firstBand && report;
    // Remembered so that a refused page break can later be told apart from a release that recorded
    // nothing.
    const quint64 newestBefore = report ? report->NewestUndoSerial() : 0;
    if (grouped)
        report->BeginUndoGroup(MoveGroupName(handle->GetChildCount()));
    bool pageBreakRefused = false;
    {
        // The inner block closes the undo group before the undo further down runs; undoing with
        // the group still open would act on an unfinished step.
        const auto endGroup = qScopeGuard([&] {
            if (grouped) {
                report->EndUndoGroup();
                RefreshUndoState(report);
            }
        });
        if (handle->Dragging()) {
            // A change of band is considered for a real move with one parent band. A resize, or a
            // selection spread over several bands, stays in its bands and is only stored.
            if (handle->GetParentCount() == 1 && HandleMoved && firstBand) {
                const int h = handle->HalfHandleSize();
                // The handle extends half a grip beyond the selection, so this offset gives the
                // selection's own top-left corner, which decides the band.
                const QPoint corner = handle->pos() + QPoint(h, h);
                const QPoint inBand = firstBand->mapFromGlobal(handle->mapToGlobal(QPoint(h, h)));
                // The resize bar is no place for elements. A band 200 high with a bar of 5 is
                // usable up to 194: a corner at 194 stays, one at 195 or below 0 changes band.
                const int usable = firstBand->Height() - ResizeBarHeight(firstBand) - 1;
                if (inBand.y() > usable || inBand.y() < 0) {
                    ChangeSelectionBand(report, corner, pageBreakRefused);
                } else {
                    // Clamping comes first so that the positions committed next are the corrected
                    // ones.
                    ClampSelectionToBandTop();
                    CommitMoveOrResize();
                }
            } else {
                CommitMoveOrResize();
            }
        } else if (button == mbLeft && handle->GetChildCount() > 1) {
            if (TControl *under = handle->ChildAtPos(handle->Left() + x, handle->Top() + y)) {
                // A click without a drag on a multiple selection: with a modifier the element is
                // taken out, without one it becomes the whole selection.
                if (shift & (ssShift | ssCtrl | ssAlt)) {
                    std::vector<TControl *> rest = handle->Children();
                    std::erase(rest, under);
                    {
                        const TUpdatingElements updating;
                        handle->DetachAll(true);
                        for (TControl *child : rest)
                            handle->Attach(child, true);
                    }
                    // The attaches above ran as a bulk update, which skips the refresh, so the
                    // handler is called by hand once for the last child.
                    if (handle->HasChildren())
                        shReportAttach(handle->Children().back());
                } else {
                    handle->DetachAll();
                    handle->Attach(under);
                }
            }
        }
    }
    // A refused page break takes back only what this release recorded.
    if (pageBreakRefused && report && report->NewestUndoSerial() != newestBefore) {
        PerformUndoRedo(true);
        report->DropNewestRedo();
    }
}

void TSurfaceEditing::ChangeSelectionBand(TQVReport *report, QPoint corner, bool &pageBreakRefused)
{
    TStretchHandle *handle = shReport;
    QWidget *surface = handle->parentWidget();
    TReportBand *target = nullptr;
    for (int i = 0; i < report->BandCount(); ++i) {
        TReportBand *band = report->GetBand(i);
        if (band->parentWidget() != surface)
            continue;
        QRect bounds = band->geometry();
        // A band other than the first also claims the strip above it, where the bar of its
        // neighbour lies: top 100 with a bar of 5 starts at 95. Where two bands contain the
        // corner, the lower one wins.
        if (bounds.top() > 0)
            bounds.setTop(bounds.top() - ResizeBarHeight(band));
        if (bounds.contains(corner) && (!target || band->Top() > target->Top()))
            target = band;
    }
    // A corner outside all bands still lands somewhere: above the surface in the first band,
    // otherwise in the last.
    if (!target && report->BandCount() > 0)
        target = corner.y() > 0 ? report->GetBand(report->BandCount() - 1) : report->GetBand(0);
    const std::vector<TReportComponent *> elements = SelectedElements(*handle);
    if (target && !target->AllowsPageBreaks() &&
        std::any_of(elements.begin(), elements.end(),
                    [](const TReportComponent *e) { return qobject_cast<const TReportPageBreak *>(e); })) {
        // The move is only marked as refused here and still carried out; shReportMouseUp takes it
        // back through undo once its group is closed.
        pageBreakRefused = true;
        MessageDlg(
            TranslateText(QStringLiteral("Page breaks are not allowed on the Page Header or Column Header bands.")),
            mtError, {mbOK});
    }
    if (!target)
        return;
    QPoint point = target->mapFromGlobal(surface->mapToGlobal(corner));
    point.setY(std::max(point.y(), handle->MinTop()));
    const std::vector<TControl *> children = handle->Children();
    TReportBand *oldBand = SurfaceBandOf(children.front());
    // Stacking positions must be read before the elements are given their new parent, because that
    // takes them out of the old band's order.
    std::vector<int> oldPositions;
    if (oldBand) {
        const std::vector<TControl *> stacked = ControlsOf(oldBand);
        for (const TReportComponent *element : elements)
            oldPositions.push_back(int(std::find(stacked.begin(), stacked.end(), element) - stacked.begin()));
    }
    // The topmost element is the reference, so the vertical distances within the selection
    // survive. With tops 30 and 50, a target y of 10 and half a grip of 3, the new tops are 13 and
    // 33.
    int smallestTop = INT_MAX;
    for (const TControl *child : children)
        smallestTop = std::min(smallestTop, child->Top());
    {
        const TUpdatingElements updating;
        handle->DetachAll();
        const int h = handle->HalfHandleSize();
        for (TControl *child : children) {
            child->SetParent(target);
            child->SetBounds(child->Left(), h + child->Top() + point.y() - smallestTop, child->Width(),
                             child->Height());
            handle->Attach(child, true);
        }
    }
    // The band change is recorded before the new positions are committed. Coming back to the same
    // band needs no such record.
    if (oldBand != target)
        WriteChangeBandsRecord(report, oldBand, target, elements, oldPositions);
    CommitMoveOrResize();
    UpdateGroupActions();
    Q_EMIT elementListOutdated();
    Q_EMIT valuesChanged();
    IgnoreNextBandRelease = true;
}

void TSurfaceEditing::shReportKeyUp(TControl *, int &key, TShiftState shift)
{
    TStretchHandle *handle = shReport;
    const TShiftState modifiers = shift & (ssShift | ssCtrl | ssAlt);
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Backtab and Shift+Tab both step backwards; Tab with Ctrl or Alt is ignored.
        if (handle->HasChildren() && (modifiers == TShiftState() || modifiers == TShiftState(ssShift)))
            TabToElement(key == Qt::Key_Backtab || modifiers == TShiftState(ssShift));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers == TShiftState())
            Q_EMIT enterPressed();
        break;
    case Qt::Key_Escape:
        if (handle->HasChildren()) {
            // The parent is read before detaching, while there is still a first child to ask.
            // Escape then selects one level up: the band, through a simulated release, or the
            // enclosing element.
            QWidget *parent = handle->GetChild(0)->parentWidget();
            handle->DetachAll();
            if (auto *band = dynamic_cast<TReportBand *>(parent))
                BandMouseUp(band, mbLeft, {}, 0, 0);
            else if (auto *element = dynamic_cast<TReportComponent *>(parent))
                handle->Attach(element);
        }
        break;
    case Qt::Key_Up:
        // The moves themselves were committed while the key was down; its release pulls back a
        // selection that was pushed above the band's top.
        ClampSelectionToBandTop();
        break;
    case Qt::Key_Delete:
        if (modifiers == TShiftState())
            DeleteSelection();
        break;
    default:
        break;
    }
}

void TSurfaceEditing::shReportGetLineMode(TStretchHandle *, TControl *child, TLineMode &lineMode)
{
    lineMode = LineModeOf(dynamic_cast<TReportComponent *>(child));
}

void TSurfaceEditing::setupLineInfo(TStretchHandle *sender, TControl *line, const TRect &ends)
{
    auto *shape = qobject_cast<TReportLine *>(line);
    if (!shape)
        return;
    // Without a handle the bounds are set from the two end points, in whichever order they come.
    // Ends 10, 40 and 60, 20 give left 10, top 20, width 50 and height 20; each value is at least
    // 1, so a level line keeps a height.
    if (!sender)
        shape->SetBounds(std::max(1, std::min(ends.Left, ends.Right)), std::max(1, std::min(ends.Top, ends.Bottom)),
                         std::max(1, std::abs(ends.Right - ends.Left)), std::max(1, std::abs(ends.Bottom - ends.Top)));
    // Only the relative direction matters: drawing the same line from its other end gives the same
    // shape. The example above runs right but upwards, so it becomes bottom-up.
    const bool sameWay = (ends.Right >= ends.Left) == (ends.Bottom >= ends.Top);
    shape->SetShape(sameWay ? gstLineTopDown : gstLineBottomUp);
}

void TSurfaceEditing::StretchHandleBeforeAttach(TStretchHandle *)
{
    // These conditions match those in StretchHandleAfterAttach, which puts the saved position
    // back. Keyboard commits, bulk updates and zooming leave the scroll position out of it.
    if (CommittingKeyboardEdit || SharedRegistry().UpdatingElements)
        return;
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report || report->Zooming())
        return;
    // Nothing paints before the attach is done: the window paints from the
    // event loop. Switching the report's painting off and on would only mark
    // every element of it for repainting.
    SavedScrollPosition = QPoint(report->HorizontalPosition(), report->VerticalPosition());
}

void TSurfaceEditing::StretchHandleAfterAttach(TStretchHandle *sender)
{
    if (CommittingKeyboardEdit || SharedRegistry().UpdatingElements)
        return;
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report || report->Zooming())
        return;
    // The view goes back to where this attach found it; an attach whose start
    // was not seen (an undo's, made while elements were updating) leaves it.
    if (const std::optional<QPoint> saved = std::exchange(SavedScrollPosition, std::nullopt)) {
        report->ScrollBox()->horizontalScrollBar()->setValue(saved->x());
        report->ScrollBox()->verticalScrollBar()->setValue(saved->y());
    }
    // The handle repaints the elements it selects and unselects itself, and
    // its grips are its own widget: nothing else of the report is drawn again.
    sender->update();
}

void TSurfaceEditing::StretchHandleBeforeMoved(TStretchHandle *sender)
{
    // Alt alone turns the drag into a copy; together with Shift or Ctrl it does not.
    if ((sender->DragShift() & (ssShift | ssCtrl | ssAlt)) != TShiftState(ssAlt))
        return;
    {
        const TUpdatingElements updating;
        Q_EMIT duplicateRequested(true);
    }
    // If this stayed set, shReportMouseUp would return at once and the drag of the copy would
    // never be committed.
    SharedRegistry().BandSelectedByEscape = false;
}

// ---------------------------------------------------------------------------
// Moves and resizes as XML changes

void TSurfaceEditing::CommitMoveOrResize()
{
    TStretchHandle *handle = shReport;
    TQVReport *report = FindOwnerReport(handle->GetChild(0));
    // An empty selection, or one outside a report, has nothing to store.
    if (!report)
        return;
    const std::vector<TControl *> children = handle->Children();
    report->BeginUndoGroup(MoveGroupName(int(children.size())));
    {
        // The group ends with the inner block, so the undo state below is refreshed with the step
        // complete.
        const auto endGroup = qScopeGuard([report] { report->EndUndoGroup(); });
        const TUpdatingElements updating;
        const TInspectorFillHold fillOnce;
        // The loop below carries the growth of upper bands down to lower ones, so the bands must
        // come in order from top to bottom.
        handle->SortParentsByTop();
        std::vector<TReportBand *> bands;
        for (int i = 0; i < handle->GetParentCount(); ++i)
            if (auto *band = dynamic_cast<TReportBand *>(handle->GetParentControl(i)))
                bands.push_back(band);
        int growth = 0;
        for (TReportBand *band : bands) {
            for (TControl *child : children) {
                if (child->parentWidget() != band)
                    continue;
                // If the first band grows from 100 to 120, the selected elements of the next one
                // have 20 taken off their tops. This has to happen before the properties are
                // stored, or the XML would keep the uncorrected value.
                if (growth != 0)
                    child->SetTop(child->Top() - growth);
                // The inspector and the formatting toolbar show the primary one.
                StoreElementProperties(child, true, child == children.front());
            }
            const int before = band->Height();
            // The band writes its own "height" record as it grows.
            band->GrowToFitElements(false);
            growth += band->Height() - before;
        }
        // Tops and band heights may have changed above, so the handle is fitted to its elements
        // again.
        handle->ReAttachAll();
    }
    UpdateSelectionRulers();
    Q_EMIT valuesChanged();
    RefreshUndoState(report);
}

void TSurfaceEditing::ClampSelectionToBandTop()
{
    TStretchHandle *handle = shReport;
    if (handle->GetParentCount() != 1)
        return;
    // Starting from MinTop means that a selection with nothing too high ends up equal to it and
    // returns below without an undo step.
    int smallest = handle->MinTop();
    for (const TControl *child : handle->Children())
        smallest = std::min(smallest, child->Top());
    if (smallest >= handle->MinTop())
        return;
    // The whole selection moves by the same amount and keeps its arrangement. With MinTop 2 and
    // tops of -5 and 10, the shift is 7 and the tops become 2 and 17.
    const int shift = handle->MinTop() - smallest;
    TQVReport *report = FindOwnerReport(handle->GetChild(0));
    // A copy is needed, as detaching empties the handle's own list before the loop runs.
    const std::vector<TControl *> children = handle->Children();
    // Without a report the elements are still moved, only without an undo group.
    if (report)
        report->BeginUndoGroup(MoveGroupName(int(children.size())));
    {
        const auto endGroup = qScopeGuard([report] {
            if (report) {
                report->EndUndoGroup();
                RefreshUndoState(report);
            }
        });
        const TUpdatingElements updating;
        handle->DetachAll(true);
        for (TControl *child : children) {
            child->SetTop(child->Top() + shift);
            StoreElementProperties(child, true, true);
            handle->Attach(child, true);
        }
    }
    handle->update();
    handle->setFocus();
}

void TSurfaceEditing::AutoFitTextWidth(TReportComponent *element)
{
    if (!PointerOnRightGrabEdge())
        return;
    TQVReport *report = FindOwnerReport(element);
    if (!report)
        return;
    report->BeginUndoGroup(TranslateText(QStringLiteral("Update Property")));
    {
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        FitTextWidth(element);
    }
    // The handle still has the old width and must be fitted to the element again.
    shReport->ReAttachAll();
    shReport->setFocus();
    if (report->Selector()->Selecting())
        report->Selector()->CancelSelection();
}

void TSurfaceEditing::FitTextWidth(TReportComponent *element)
{
    // The zoom is a divisor below, so it must not be 0.
    const int zoom = std::max(1, element->Zoom());
    QFont font = element->font();
    // The element's font is expected to be set in pixels at the current zoom; dividing gives the
    // unzoomed size, so 24 pixels at zoom 2 are measured as 12 points.
    font.setPointSizeF(double(element->font().pixelSize()) / zoom);
    // Measured as on a 96 dots-per-inch screen, whatever this one is.
    QImage device(1, 1, QImage::Format_ARGB32);
    // 3780 dots per metre are 96 per inch.
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    const QFontMetricsF metrics(font, &device);
    // The factor converts 96ths of an inch to 72nds. An advance of 200 gives 150, which is fitted
    // to 158 and at zoom 2 set as a width of 316.
    const int measured = qRound(metrics.horizontalAdvance(element->Caption()) * 72.0 / 96.0);
    element->SetWidth(FittedTextWidth(measured) * zoom);
    // Stores the new width but opens no undo group; both callers in this code have one open
    // already.
    StoreElementProperties(element, true, true);
}

} // namespace qv
