#pragma once
// Selection, moving, sizing, locking and deleting on the design surface:
// the sizing handle's events, the element and band mouse events, the keys.

#include "Handles.h"
#include "u_DesignerCore.h"

#include <QPoint>
#include <QPointer>

#include <optional>

class QMenu;
class QTimer;
class QWidget;

namespace qv {

class TQVReport;
class TReportBand;
class TReportComponent;
class TReportSubReport;

// The width in points a text element is fitted to, from its text's measured
// width in points: 4 more for each whole hundred, and 4.
int FittedTextWidth(int measuredWidth);

class TSurfaceEditing : public TWindowArea
{
    Q_OBJECT

public:
    using TWindowArea::TWindowArea;

    // Configures the sizing handle and binds its events to the handlers below.
    void BindStretchHandle();

    // The sizing handle over the selected elements of the active report;
    // the window makes it as it starts and deletes it as it closes.
    QPointer<TStretchHandle> shReport;
    // The editing state.
    QPointer<TReportBand> CurrentBand;
    QPoint ContextPoint{-1, -1};
    bool IgnoreNextBandRelease = false;
    bool KeepSelectionOnBandRelease = false;
    QMenu *pmStretchHandle = nullptr;
    QMenu *pmiLayering = nullptr;
    QMenu *pmBandPopup = nullptr; // every band's context menu
    // Started by a click that selects one element: a second click before
    // it runs out is the double click that edits the element's text.
    QTimer *timerDoubleClick = nullptr;

    // Element events (the registry's slots) and the surface's own releases.
    void AttachStretchHandleMouseDown(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                      int y);
    void InternalDblClickSetupMouseUp(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                      int y);
    void TrackRulersMouseMove(QObject *sender, Qt::KeyboardModifiers shift, int x, int y);
    void BandMouseUp(TControl *band, TMouseButton button, TShiftState shift, int x, int y);
    void ReportMouseUp();
    // The band's context menu opens at that point of the band (none: not
    // on a band).
    void pmBandPopupPopup(TReportBand *band, QPoint point);
    void DoBandSelectAll(TControl *sender);

    // The sizing handle's events.
    void shReportMoving(TStretchHandle *sender);
    void shReportSizing(TStretchHandle *sender);
    void shReportAttach(TControl *control);
    void shReportDetach(TControl *control);
    void AllowMouseEventToOccur(TStretchHandleMouseEvent kind, TMouseButton button, TShiftState shift, int x, int y,
                                bool &allow);
    void CheckCursor(TControl *sender, TControl *hoverControl, TCursor &cursor);
    void GetDragLocations(TControl *child, TDragLocations &locations, QRect &rect, bool &primary);
    void shReportClick(TControl *sender);
    void shReportDblClick(TControl *sender);
    void shReportMouseDown(TControl *sender, TMouseButton button, TShiftState shift, int x, int y);
    void shReportMouseMove(TControl *sender, TShiftState shift, int x, int y);
    void shReportMouseUp(TControl *sender, TMouseButton button, TShiftState shift, int x, int y);
    void shReportKeyUp(TControl *sender, int &key, TShiftState shift);
    void shReportGetLineMode(TStretchHandle *sender, TControl *child, TLineMode &lineMode);
    void setupLineInfo(TStretchHandle *sender, TControl *line, const TRect &ends);
    void StretchHandleBeforeAttach(TStretchHandle *sender);
    void StretchHandleAfterAttach(TStretchHandle *sender);
    void StretchHandleBeforeMoved(TStretchHandle *sender);
    void timerDoubleClickTimer();
    // The selection's context menu is about to open at that global point
    // (none: not on the handle).
    void pmStretchHandlePopup(std::optional<QPoint> globalPoint);

    // Operations the other commands use.
    void MakePrimarySelection(TControl *control);
    void CommitMoveOrResize();
    void ClampSelectionToBandTop();
    void AutoFitTextWidth(TReportComponent *element);
    // The text element's width fitted to its text, stored in its XML.
    void FitTextWidth(TReportComponent *element);
    void UpdateActionStates(bool hasSelection, bool blocked, TQVReport *report = nullptr);
    void UpdateZOrderActions();
    void UpdateGroupActions();
    void UpdateLockAction();
    void UpdateSelectionRulers();
    void acLockUnlockExecute();
    void acSelectAllExecute();
    void acDeleteObjectExecute();
    // Replays the active report's newest undo (true) or redo group.
    void PerformUndoRedo(bool undo);
    // Detaches the whole selection; the commands follow once, not once per
    // element.
    void DetachSelection();
    // The rulers and commands follow the selection once elements were
    // attached; a command that made the selection gives the handle the keys.
    void RefreshAfterAttach(bool takeKeys);

Q_SIGNALS:
    // The selection changed: the inspector shows that element (or band, or
    // report) of the handle.
    void selectionChanged(TControl *shown, TStretchHandle *handle, TQVReport *report, TReportBand *band);
    // The surface is about to change the selection's elements: the edit in
    // progress in the inspector is recorded first.
    void editStarting();
    // The surface takes over from the inspector (a release on it, an undo):
    // the edit in progress there is recorded and its editors close.
    void editEnding();
    // Values of the selection, its band or the report changed on the
    // surface (moved, sized, retyped, replayed): what shows them shows them
    // anew.
    void valuesChanged();
    // The report's elements changed (added, removed, renamed, moved to
    // another band) or the press went to a band: the element list may no
    // longer show the report as it is.
    void elementListOutdated();
    // The selected elements were deleted: nothing shows their values now.
    void selectionDeleted();
    // Return or Enter pressed on the selection.
    void enterPressed();
    // The selection's commands were updated; the paste commands follow.
    void selectionCommandsUpdated();
    // What alignment can do with the selection, as its commands were
    // updated: line it up across, line it up down, size or space it.
    void alignmentAllowed(bool horizontal, bool vertical, bool resize);
    // A copy of the selection is dragged: the selection is duplicated, the
    // originals kept where they were.
    void duplicateRequested(bool keepOriginals);
    void chartWizardRequested();
    void subreportOpenRequested(TReportSubReport *subreport);
    // An undo or redo starts and, whatever becomes of it, finishes.
    void replayStarting();
    void replayFinished();
    // An undo or redo was replayed on the report: the report panels refill
    // and the fields tree opens its rows again; then the element list is
    // filled (choosing the entry listed as the replay began again).
    void panelsReplayed();
    void elementListReplayed(QObject *item);
    // Then the report's own commands follow the replayed report.
    void reportReplayed(TQVReport *report);

private:
    void ChangeSelectionBand(TQVReport *report, QPoint corner, bool &pageBreakRefused);
    void TabToElement(bool backwards);
    void DeleteSelection();
    void RefreshAfterDetach();
    bool PointerOnRightGrabEdge() const;

    bool HandleMoved = false;
    bool HandleSized = false;
    bool CommittingKeyboardEdit = false;
    bool InHandleMouseUp = false;
    bool AttachingGroupMembers = false;
    std::optional<QPoint> SavedScrollPosition; // by the attach under way
    QPoint HandlePointer;                      // where the pointer last was over the handle
    bool SelectionLocked = false;              // an element of the selection is locked
};

} // namespace qv
