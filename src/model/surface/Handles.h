#pragma once
// TStretchHandle: the selection of the design surface. One windowed control
// without a background sits on the surface above the bands, holds the
// selected controls (report elements, possibly of several bands of one
// surface), paints grab squares around them and moves or resizes all of them
// together, by mouse or by the arrow keys. Presses that are not its own it
// hands on to the element or band beneath. The arithmetic of frames, grips,
// snapping and clamping is exposed as plain functions below.
//
// The press that selects an element continues as a press on the handle: while
// AttachPending is set, the control that took the press passes its moves and
// its release on through PassMouseEvent. A selected control that is freed
// leaves the selection as if detached.

#include "u_Controls.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

class QDragMoveEvent;
class QDropEvent;

namespace qv {

enum TStretchState { ssCanMoveX = 0x1, ssCanMoveY = 0x2, ssCanSizeX = 0x4, ssCanSizeY = 0x8 };
using TStretchStates = QFlags<TStretchState>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TStretchStates)
inline constexpr TStretchStates AllStretchStates = ssCanMoveX | ssCanMoveY | ssCanSizeX | ssCanSizeY;

enum TDragLocation {
    dlTopLeft = 0x1,
    dlTop = 0x2,
    dlTopRight = 0x4,
    dlRight = 0x8,
    dlBottomRight = 0x10,
    dlBottom = 0x20,
    dlBottomLeft = 0x40,
    dlLeft = 0x80,
    dlNoSizeMiddleTop = 0x100,
    dlNoSizeMiddleBottom = 0x200,
    dlNoSizeMiddleLeft = 0x400,
    dlNoSizeMiddleRight = 0x800,
};
using TDragLocations = QFlags<TDragLocation>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TDragLocations)
inline constexpr TDragLocations SizingDragLocations =
    dlTopLeft | dlTop | dlTopRight | dlRight | dlBottomRight | dlBottom | dlBottomLeft | dlLeft;

enum TLineMode { lmNone, lmTopLeftToBottomRight, lmBottomLeftToTopRight };
enum TStretchHandleMouseEvent { smeMouseDown, smeMouseMove, smeMouseUp };

// StretchMode: what a drag does.
enum TStretchMode {
    smMove = 0,
    smTopLeft = 1,
    smTopRight = 2,
    smBottomLeft = 3,
    smBottomRight = 4,
    smTop = 5,
    smLeft = 6,
    smBottom = 7,
    smRight = 8,
};

// The program's own cursors of the design surface.
inline constexpr TCursor crGrabberHand = 7;
inline constexpr TCursor crGrabbingHand = 8;
inline constexpr TCursor crDragSelect = 9;

// Registers the three cursors above in the cursor table of the controls
// (which frees them); each is drawn at its first use.
void InitialiseHandles();

class EBadChild : public Exception
{
public:
    using Exception::Exception;
};

// ---- geometry ----
// Frames are (left, top, width, height) rectangles in the coordinates of the
// handle's parent; S is HandleSize, h is HalfHandleSize.

// The grip size at a zoom: 3 x zoom + 2, made odd: 5, 9, 15 for 1, 2, 4.
int HandleSize(int zoom);

// The frame around the first selected control.
QRect FirstFrame(const QRect &control, int handleSize);
// The frame grown to take in one more control.
QRect UnionFrame(const QRect &frame, const QRect &control, int handleSize);
// The frame around several controls, from the first one on.
QRect FrameAround(const std::vector<QRect> &controls, int handleSize);

// The grips painted around `area` (a control's bounds in frame client
// coordinates, grown by h), as rectangles with Right and Bottom outside.
TRect CenterGrip(const TRect &area, int handleSize);
std::vector<TRect> GripRects(const TRect &area, int handleSize, TLineMode lineMode, TDragLocations locations,
                             bool single, TStretchStates states);

// The grip under (x, y) of a frame with client rectangle `client`, and the
// cursor that shows it; 0 and size-all where there is none.
struct TGripHit
{
    int Grip = smMove;
    TCursor Cursor = crSizeAll;
    bool operator==(const TGripHit &) const = default;
};
TGripHit GripAt(int x, int y, const TRect &client, int handleSize);

// The fixed end of a line element while `grip` is dragged: the corner opposite
// the grip, in the frame's parent coordinates; (0, 0) when the grip anchors
// nothing.
QPoint LineAnchor(int grip, const QRect &frame, int handleSize, TLineMode lineMode);

// Moves p to the grid: with `snapToGrid` the grid is `grid` (1 when 0 or
// less), else 1; the grid lines are counted from `base`. p is a content edge
// (frame edge + h); the result is the frame edge whose content edge lies on
// the grid.
int SnapCoordinate(int p, double grid, bool snapToGrid, int base, int offset, int half);

struct TSnapGrid
{
    double GridX = 5.0;
    double GridY = 5.0;
    bool SnapToGrid = false;
    int OffsetX = 0;
    int OffsetY = 0;
    QPoint Base; // origin of the band the grid belongs to
    int Half = 2;

    int SnapX(int p) const { return SnapCoordinate(p, GridX, SnapToGrid, Base.x(), OffsetX, Half); }
    int SnapY(int p) const { return SnapCoordinate(p, GridY, SnapToGrid, Base.y(), OffsetY, Half); }
};

// What a drag of the whole frame or of one of its edges or corners gives.
struct TDragInput
{
    QRect Frame;
    QPoint Delta; // pointer travel since the press
    int StretchMode = smMove;
    TStretchStates States = AllStretchStates;
    bool LineMode = false;
    bool Ctrl = false;
    bool Shift = false;
    bool SeveralBands = false;
    // The smallest frame size that keeps every selected control at least 1
    // pixel wide and high.
    QSize MinFrameSize{1, 1};
};
QRect DragFrame(const TDragInput &input, int handleSize, const TSnapGrid &grid);

// The line from `anchor` to the pointer (frame client coordinates) while an
// end of a line element is dragged: left and top are the fixed end, width and
// height may be negative.
struct TLineDragInput
{
    QRect Frame;
    QPoint Anchor;
    QPoint Pointer;
    int Zoom = 1;
    bool StatesEmpty = false;
    bool Ctrl = false;
    bool Shift = false;
};
QRect LineEndDrag(const TLineDragInput &input, const TSnapGrid &grid);

// The frame bounds of a dragged line (as LineEndDrag gives it, `anchor` and
// `frame` as before the drag); width and height may be negative, SetBounds
// turns them over.
QRect LineDragFrame(const QRect &line, QPoint anchor, const QRect &frame, int handleSize, int zoom);

// Keeps a frame inside its parent of `parentSize` (and right of and below the
// minimum edges unless they are -1).
QRect ClampFrame(QRect frame, QSize parentSize, int handleSize, int minLeft, int minTop);

// Whether `point` lies on the diagonal of `bounds` that the line mode names,
// within 2 pixels in either direction with `tolerance`.
bool PointOnLine(const QRect &bounds, TLineMode lineMode, bool tolerance, QPoint point);

// ---- the control ----

class TStretchHandle : public TControl
{
    Q_OBJECT

public:
    explicit TStretchHandle(TComponent *owner);
    ~TStretchHandle() override;

    std::function<void(TStretchHandle *sender)> OnMoving;
    std::function<void(TStretchHandle *sender)> OnSizing;
    std::function<void(TControl *control)> OnAttach;
    std::function<void(TControl *control)> OnDetach;
    std::function<void(TStretchHandleMouseEvent kind, TMouseButton button, TShiftState shift, int x, int y,
                       bool &allow)>
        OnAllowMouseEvent;
    std::function<void(TStretchHandle *sender, TControl *hoverControl, TCursor &newCursor)> OnCursorSwitchEvent;
    std::function<void(TControl *child, TDragLocations &locations, QRect &rect, bool &primarySelection)>
        OnGetDragLocations;
    std::function<void(TStretchHandle *sender)> OnBeforeAttach;
    std::function<void(TStretchHandle *sender)> OnAfterAttach;
    std::function<void(TStretchHandle *sender)> OnBeforeMoved;
    std::function<void(TStretchHandle *sender)> OnAfterMoved;
    std::function<void(TStretchHandle *sender, TControl *child, TLineMode &lineMode)> OnGetLineMode;
    std::function<void(TStretchHandle *sender, TControl *control, const TRect &rect)> OnLineSelection;
    // Drags over the selection: while it holds controls, the handle takes
    // what OnDragOver accepts and hands the drop to OnDragDrop (positions in
    // the handle's coordinates).
    std::function<void(TStretchHandle *sender, QDragMoveEvent *event)> OnDragOver;
    std::function<void(TStretchHandle *sender, QDropEvent *event)> OnDragDrop;

    // ---- properties ----
    TCursor DefaultCursor() const { return m_defaultCursor; }
    void SetDefaultCursor(TCursor value) { m_defaultCursor = value; }
    TColor Color() const { return m_color; }
    void SetColor(TColor value) { ChangeProperty(m_color, value); }
    TColor SecondaryColor() const { return m_secondaryColor; }
    void SetSecondaryColor(TColor value) { ChangeProperty(m_secondaryColor, value); }
    bool Locked() const { return m_locked; }
    void SetLocked(bool value) { m_locked = value; }
    double GridX() const { return m_grid.GridX; }
    void SetGridX(double value) { m_grid.GridX = value; }
    double GridY() const { return m_grid.GridY; }
    void SetGridY(double value) { m_grid.GridY = value; }
    int GridOffsetX() const { return m_grid.OffsetX; }
    void SetGridOffsetX(int value) { m_grid.OffsetX = value & 0xFF; }
    int GridOffsetY() const { return m_grid.OffsetY; }
    void SetGridOffsetY(int value) { m_grid.OffsetY = value & 0xFF; }
    bool SnapToGrid() const { return m_grid.SnapToGrid; }
    void SetSnapToGrid(bool value) { m_grid.SnapToGrid = value; }
    TStretchStates StretchStates() const { return m_stretchStates; }
    void SetStretchStates(TStretchStates value) { m_stretchStates = value; }
    int DragPixelThreshhold() const { return m_dragPixelThreshhold; }
    void SetDragPixelThreshhold(int value) { m_dragPixelThreshhold = value; }
    bool AllowChildrenWithDifferentParents() const { return m_allowDifferentParents; }
    void SetAllowChildrenWithDifferentParents(bool value) { m_allowDifferentParents = value; }
    TCursor DragCursor() const { return m_dragCursor; }
    void SetDragCursor(TCursor value) { m_dragCursor = value; }
    bool RestrictToParent() const { return m_restrictToParent; }
    void SetRestrictToParent(bool value) { m_restrictToParent = value; }
    // Where the handle waits, hidden, while nothing is selected: a widget of
    // the window the selections are made in, which outlives the reports
    // (none: the handle then has no parent). Moving between widgets of one
    // window spares the window's focus chain a walk over all its widgets.
    void SetParkingParent(QWidget *parent) { m_parkingParent = parent; }
    int MinLeft() const { return m_minLeft; }
    void SetMinLeft(int value) { m_minLeft = value; }
    int MinTop() const { return m_minTop; }
    void SetMinTop(int value) { m_minTop = value; }
    int Zoom() const { return m_zoom; }
    void SetZoom(int value);
    int HandleSize() const { return qv::HandleSize(m_zoom); }
    int HalfHandleSize() const { return HandleSize() / 2; }
    int CursorSwitchX() const { return m_cursorSwitch.x(); }
    int CursorSwitchY() const { return m_cursorSwitch.y(); }
    // The designer stores the point the pointer last passed over a band or element.
    void SetCursorSwitch(int x, int y) { m_cursorSwitch = {x, y}; }

    // ---- state ----
    bool Dragging() const { return m_dragging; }
    bool ButtonDown() const { return m_buttonDown; }
    bool AttachPending() const { return m_attachPending; }
    int StretchMode() const { return m_stretchMode; }
    bool KeyboardMoving() const { return m_keyboardMoving; }
    int KeyboardSizingSide() const { return m_keyboardSizingSide; }
    TControl *HoverControl() const { return m_hoverControl; }
    TControl *CoveringControl() const { return m_coveringControl; }
    TLineMode LineMode() const { return m_lineMode; }
    // The shift state of the mouse event the handle saw last.
    TShiftState DragShift() const { return m_dragShift; }
    // The drag outline as shown (left, top, width, height); empty when none.
    QRect DragFeedback() const { return m_feedback; }

    // ---- selection ----
    // Raises EBadChild for a window.
    void Attach(TControl *control, bool keepState = false);
    void Detach(TControl *control);
    void DetachAll(bool keepState = false);
    void ReAttachAll();
    int IndexOfChild(const TControl *control) const;
    int GetChildCount() const { return int(m_children.size()); }
    TControl *GetChild(int index) const;
    bool HasChildren() const { return !m_children.empty(); }
    const std::vector<TControl *> &Children() const { return m_children; }
    std::vector<TControl *> GetChildrenInZOrder() const;
    // The selected controls in the order of GetChildrenInZOrder go to the
    // front (keeping their order) or to the back (reversing it).
    void BringChildrenToFront() { RestackChildren(true); }
    void SendChildrenToBack() { RestackChildren(false); }
    int GetParentCount() const { return int(m_parents.size()); }
    QWidget *GetParentControl(int index) const;
    // The frame the selection asks for, in the frame parent's coordinates,
    // wherever the handle stands at the moment.
    QRect SelectionFrame() const;
    void SortParentsByTop();

    // Every move and resize of the frame; all selected controls follow.
    void SetBounds(int left, int top, int width, int height) override;

    // ---- hit tests (points in the coordinates of the handle's parent) ----
    bool FindControlAtPos(int x, int y, bool selectedOnly, bool windowedOnly, QWidget *&parent);
    TControl *ChildAtPos(int x, int y, bool windowedOnly = false);
    bool IsOverSelectedChild(QPoint point);
    // The point in the coordinates of the control's parent.
    bool PointOnLine(TControl *control, TLineMode lineMode, bool tolerance, QPoint point) const;

    // A control whose press left AttachPending set passes on its moves and
    // its release (up to and including the release) through here, in this
    // handle's client coordinates. Ignored while the handle itself hands an
    // event to that control.
    void PassMouseEvent(TStretchHandleMouseEvent kind, TMouseButton button, TShiftState shift, QPoint at);

    // ---- drag arithmetic ----
    int SnapX(int p) const { return SnapGrid().SnapX(p); }
    int SnapY(int p) const { return SnapGrid().SnapY(p); }
    QRect ClampToParent(const QRect &frame) const;
    QRect ComputeDragRect(int x, int y) const;
    int GetGripAt(int x, int y, const TRect &client);

protected:
    void PropertyChanged() override { update(); }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(int &key, TShiftState shift) override;
    void paintEvent(QPaintEvent *event) override;
    // Tab and Backtab are keys of the handle: the focus stays.
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    virtual void DoBeforeAttach();
    virtual void DoAfterAttach();

private:
    void AttachControl(TControl *control, bool keepState);
    void RestackChildren(bool toFront);
    void ForgetChild(TControl *control);
    void Unplace();
    // The frame alone takes the bounds.
    void PlaceFrame(const QRect &frame) { TControl::SetBounds(frame.x(), frame.y(), frame.width(), frame.height()); }
    QRect InFrameParent(const TControl *control) const;
    QSize MinFrameSize() const;
    // What OnGetDragLocations answers for the selected control at that
    // index: its locations, the rectangle its grips surround and whether
    // they are the primary selection's. The answer may set StretchStates.
    TDragLocations AskDragLocations(std::size_t index, QRect &bounds, bool &primary);
    // Asks for every selected control as a paint does, so that a key step
    // or a drag that comes before the next paint obeys the StretchStates of
    // the selection as it is now.
    void RefreshStretchStates();
    TSnapGrid SnapGrid() const;
    bool FindControlAt(QPoint point, bool selectedOnly, bool windowedOnly, QWidget *&parent, QPoint &local);
    bool AllowMouseEvent(TStretchHandleMouseEvent kind, TMouseButton button, int x, int y, TShiftState shift);
    void UpdateHoverCursor(int x, int y);
    void ForwardMouseEvent(TStretchHandleMouseEvent kind, TMouseButton button, TShiftState shift, int x, int y);
    void DrawDragFeedback(int x, int y, bool draw);
    void ClearFeedback();
    void ShowFeedback(const QRect &rect);
    void EndDrag(TMouseButton button, TShiftState shift, int x, int y);
    void FinishMove(int x, int y);
    bool DraggingLineEnd() const;
    void FocusIfShown();

    std::vector<TControl *> m_children;
    std::vector<QPointer<QWidget>> m_parents;

    TCursor m_defaultCursor = crDefault;
    TColor m_color = clBlack;
    TColor m_secondaryColor = 0x808080;
    bool m_locked = false;
    TSnapGrid m_grid;
    TStretchStates m_stretchStates = AllStretchStates;
    int m_dragPixelThreshhold = 2;
    bool m_allowDifferentParents = false;
    TCursor m_dragCursor = crDrag;
    bool m_restrictToParent = false;
    QPointer<QWidget> m_parkingParent;
    int m_minLeft = 0;
    int m_minTop = 0;
    int m_zoom = 1;
    QPoint m_cursorSwitch;

    bool m_dragging = false;
    bool m_buttonDown = false;
    bool m_attachPending = false;
    bool m_forwarding = false;
    int m_stretchMode = smMove;
    bool m_keyboardMoving = false;
    int m_keyboardSizingSide = 0;
    QPointer<TControl> m_hoverControl;
    QPointer<TControl> m_coveringControl;
    TLineMode m_lineMode = lmNone;
    bool m_onLine = false;
    bool m_gripBarred = false;
    QPoint m_lineAnchor;
    TDragLocations m_primaryLocations;
    QPointer<TControl> m_primaryControl;

    QPoint m_mouseDown;
    QPoint m_lastMouse;
    QPoint m_feedbackPoint;
    TShiftState m_dragShift;
    QRect m_feedback;
    bool m_feedbackShown = false;
};

} // namespace qv
