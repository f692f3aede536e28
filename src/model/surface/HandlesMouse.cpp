// The mouse side of TStretchHandle: which presses it takes, the grips under
// the pointer, drags with their outline on the overlay, and the hand-over of
// presses that are not its own.

#include "Handles.h"
#include "u_Overlay.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <algorithm>

namespace qv {

namespace {

// Decides for each press, move and release whether the handle acts on it or sends it on to the
// widget below. While no button is held, MouseMove finds the grip and stores the result in the
// cursor, the stretch mode and the line flags, and MouseDown judges a press by these. A held move
// past the threshold starts a drag, which shows only an outline; the bounds are set in FinishMove,
// after the release. The hit tests share m_hoverControl, which each search overwrites.
bool IsSizingCursor(TCursor cursor)
{
    return cursor == crSizeNWSE || cursor == crSizeNESW || cursor == crSizeNS || cursor == crSizeWE;
}

bool Contains(const std::vector<QPointer<QWidget>> &parents, const QWidget *widget)
{
    // A QPointer reads null once its widget is gone, so a null widget could match a dead entry;
    // FindControlAt checks parentWidget() for null first.
    return std::find(parents.begin(), parents.end(), widget) != parents.end();
}

// The child as a control when it stands over the point (in its parent).
TControl *ControlUnder(QObject *child, QPoint point)
{
    if (!child->isWidgetType() || !static_cast<QWidget *>(child)->geometry().contains(point))
        return nullptr;
    return dynamic_cast<TControl *>(child);
}

} // namespace

// ---- hit tests ----

bool TStretchHandle::FindControlAt(QPoint point, bool selectedOnly, bool windowedOnly, QWidget *&parent, QPoint &local)
{
    m_hoverControl = nullptr;
    parent = nullptr;
    local = point;
    // When the handle sits directly on one of the parents, the point is already in that parent's
    // coordinates. Otherwise the parents' own geometry is searched and the point is shifted into
    // the first that contains it.
    if (parentWidget() && Contains(m_parents, parentWidget())) {
        parent = parentWidget();
    } else {
        for (const QPointer<QWidget> &candidate : m_parents)
            if (candidate && candidate->geometry().contains(point)) {
                parent = candidate;
                local = point - candidate->pos();
                break;
            }
    }
    // Parent and local stay filled in even when no control is found below, and ForwardMouseEvent
    // needs them to reach the bare parent.
    if (!parent)
        return false;
    // Topmost first; the place is asked before the kind, so a press among
    // thousands of elements looks closely only at those under it.
    const QObjectList &children = parent->children();
    // Qt paints later children over earlier ones, so walking backwards meets the topmost first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        TControl *control = ControlUnder(*it, local);
        if (!control || qobject_cast<TStretchHandle *>(control) || !control->Visible() ||
            (windowedOnly && !control->Windowed()) || (selectedOnly && IndexOfChild(control) < 0))
            continue;
        m_hoverControl = control;
        return true;
    }
    return false;
}

bool TStretchHandle::FindControlAtPos(int x, int y, bool selectedOnly, bool windowedOnly, QWidget *&parent)
{
    QPoint local;
    return FindControlAt({x, y}, selectedOnly, windowedOnly, parent, local);
}

TControl *TStretchHandle::ChildAtPos(int x, int y, bool windowedOnly)
{
    QWidget *parent = nullptr;
    return FindControlAtPos(x, y, false, windowedOnly, parent) ? m_hoverControl.data() : nullptr;
}

bool TStretchHandle::IsOverSelectedChild(QPoint point)
{
    // Two passes: the topmost selected control under the point is found first, then the siblings
    // stacked above it are searched for a visible, unselected one that hides it there. If one
    // does, the answer is false and m_coveringControl holds it, while m_hoverControl still holds
    // the selected control.
    m_coveringControl = nullptr;
    QWidget *parent = nullptr;
    QPoint local;
    if (!FindControlAt(point, true, false, parent, local))
        return false;
    const QObjectList &children = parent->children();
    for (qsizetype above = children.indexOf(m_hoverControl.data()) + 1; above < children.size(); ++above) {
        TControl *control = ControlUnder(children.at(above), local);
        if (!control || qobject_cast<TStretchHandle *>(control) || !control->Visible() || IndexOfChild(control) >= 0)
            continue;
        m_coveringControl = control;
        return false;
    }
    return true;
}

bool TStretchHandle::PointOnLine(TControl *control, TLineMode lineMode, bool tolerance, QPoint point) const
{
    // The point must be in the coordinates of the control's parent, as geometry() is.
    return control && qv::PointOnLine(control->geometry(), lineMode, tolerance, point);
}

// ---- cursors ----

bool TStretchHandle::AllowMouseEvent(TStretchHandleMouseEvent kind, TMouseButton button, int x, int y,
                                     TShiftState shift)
{
    // Without a handler the event is allowed. A refusal also resets the cursor, since the handle
    // will not act on the event.
    bool allow = true;
    if (OnAllowMouseEvent)
        OnAllowMouseEvent(kind, button, shift, x, y, allow);
    if (!allow)
        UpdateHoverCursor(x + Left(), y + Top());
    return allow;
}

void TStretchHandle::UpdateHoverCursor(int x, int y)
{
    TCursor cursor = m_defaultCursor;
    if (OnCursorSwitchEvent) {
        // Called for its side effect: it refreshes m_hoverControl, which the handler is given
        // next.
        ChildAtPos(x, y);
        m_cursorSwitch = {x, y};
        OnCursorSwitchEvent(this, m_hoverControl, cursor);
    }
    SetCursor(cursor);
}

int TStretchHandle::GetGripAt(int x, int y, const TRect &client)
{
    TControl *control = GetChild(0);
    // The line mode is asked for before anything else because the anchor and the tests below
    // depend on it.
    if (OnGetLineMode && control)
        OnGetLineMode(this, control, m_lineMode);
    const int s = HandleSize();
    const int h = HalfHandleSize();
    const TGripHit hit = GripAt(x, y, client, s);
    TCursor cursor = hit.Cursor;
    int grip = hit.Grip;
    m_lineAnchor = LineAnchor(grip, geometry(), s, m_lineMode);
    // Both flags are cleared on each call because MouseDown reads them later; a stale one would
    // let the handle take a press it should pass on.
    m_onLine = false;
    m_gripBarred = false;
    const QPoint inParent(x + Left(), y + Top());

    if (m_lineMode != lmNone) {
        const int midX = client.Left + (client.Right - client.Left) / 2;
        const int midY = client.Top + (client.Bottom - client.Top) / 2;
        // The centre area is one pixel wider on the left and top than the grip: with the middle at
        // 12 and half 2 it runs from 9 to 14.
        const bool centre = x >= midX - h - 1 && x < midX + h + 1 && y >= midY - h - 1 && y < midY + h + 1;
        if (centre) {
            cursor = crSizeAll;
            grip = smMove;
            // A zero point from LineAnchor means the grip is no line end.
            m_onLine = true;
        } else if (m_lineAnchor.x() != 0 && m_lineAnchor.y() != 0) {
            cursor = crCross;
        }
        if (cursor == crSizeAll) {
            m_lineAnchor = m_lineMode == lmTopLeftToBottomRight ? QPoint(Left() + h, Top() + h)
                                                                : QPoint(Left() + h, Top() + Height() - s);
            if (!centre) {
                QPoint onParent = inParent;
                // The control's geometry is relative to its own parent, which is not the handle's
                // when several parents are spanned, so the point is shifted before the line test.
                if (control && control->parentWidget() != parentWidget() && control->parentWidget())
                    onParent -= control->parentWidget()->pos();
                m_onLine = PointOnLine(control, m_lineMode, true, onParent);
                // Beside the line the default cursor takes over, so MouseDown passes the press on.
                if (!m_onLine)
                    cursor = m_defaultCursor;
            }
        }
    }

    // A middle grip shown only by a dlNoSizeMiddle flag moves the control instead of sizing it.
    // The flag set here makes MouseDown recognise the grip even away from a selected control.
    if (control && control == m_primaryControl &&
        (((m_primaryLocations & (dlNoSizeMiddleTop | dlNoSizeMiddleBottom)) && cursor == crSizeNS) ||
         ((m_primaryLocations & (dlNoSizeMiddleLeft | dlNoSizeMiddleRight)) && cursor == crSizeWE))) {
        cursor = crSizeAll;
        m_gripBarred = true;
        grip = smMove;
    }

    if (cursor == crSizeAll && !m_onLine && !m_gripBarred && !IsOverSelectedChild(inParent))
        UpdateHoverCursor(inParent.x(), inParent.y());
    else
        SetCursor(cursor);
    return grip;
}

// ---- drag arithmetic and outline ----

TSnapGrid TStretchHandle::SnapGrid() const
{
    TSnapGrid grid = m_grid;
    grid.Half = HalfHandleSize();
    const QWidget *top = nullptr;
    // The base is the position of the parent with the smallest y; the comparison is strict, so the
    // first wins a tie. Parents already destroyed are skipped, and with none left the base is the
    // origin.
    for (const QPointer<QWidget> &parent : m_parents)
        if (parent && (!top || parent->y() < top->y()))
            top = parent;
    grid.Base = top ? top->pos() : QPoint();
    return grid;
}

bool TStretchHandle::DraggingLineEnd() const
{
    return m_lineMode != lmNone && m_stretchMode != smMove;
}

// Gives two kinds of result. For a line's end it is the signed rectangle of LineEndDrag, not held
// to the parent; otherwise it is a frame, clamped to it. Callers must ask DraggingLineEnd to know
// which they have.
QRect TStretchHandle::ComputeDragRect(int x, int y) const
{
    if (DraggingLineEnd()) {
        TLineDragInput line;
        line.Frame = geometry();
        line.Anchor = m_lineAnchor;
        line.Pointer = {x, y};
        line.Zoom = m_zoom;
        line.StatesEmpty = !m_stretchStates;
        line.Ctrl = bool(m_dragShift & ssCtrl);
        line.Shift = bool(m_dragShift & ssShift);
        return LineEndDrag(line, SnapGrid());
    }
    TDragInput drag;
    drag.Frame = geometry();
    // Pointer and press point are both relative to the handle. The difference is the true travel
    // only while the handle stays in place, which is why moves draw an outline and leave the
    // bounds alone.
    drag.Delta = QPoint(x, y) - m_mouseDown;
    drag.StretchMode = m_stretchMode;
    drag.States = m_stretchStates;
    drag.LineMode = m_lineMode != lmNone;
    drag.Ctrl = bool(m_dragShift & ssCtrl);
    drag.Shift = bool(m_dragShift & ssShift);
    drag.SeveralBands = m_parents.size() > 1;
    drag.MinFrameSize = MinFrameSize();
    return ClampToParent(DragFrame(drag, HandleSize(), SnapGrid()));
}

void TStretchHandle::ShowFeedback(const QRect &rect)
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const int h = HalfHandleSize();
    TOverlayStroke stroke;
    if (m_lineMode != lmNone && m_children.size() == 1) {
        QPoint from, to;
        if (DraggingLineEnd()) {
            from = rect.topLeft();
            // QRect's bottomRight() lies one pixel short of x plus width, so the far end is added
            // up by hand; this also works for negative extents.
            to = from + QPoint(rect.width(), rect.height());
        } else {
            const int left = rect.x() + h;
            const int right = rect.x() + rect.width() - h - 1;
            const int top = rect.y() + h;
            const int bottom = rect.y() + rect.height() - h - 1;
            from = m_lineMode == lmTopLeftToBottomRight ? QPoint(left, top) : QPoint(left, bottom);
            to = m_lineMode == lmTopLeftToBottomRight ? QPoint(right, bottom) : QPoint(right, top);
        }
        stroke.Path = PixelPolylinePath({from, to});
    } else {
        const int left = rect.x() + h;
        const int top = rect.y() + h;
        // The outline keeps at least 2 pixels of extent. With half 2, a frame at 8, 6 wide, gives
        // left 10 and right 11, which is raised to 12.
        const int right = std::max(rect.x() + rect.width() - h - 1, left + 2);
        const int bottom = std::max(rect.y() + rect.height() - h - 1, top + 2);
        stroke.Path = PixelRectPath(left, top, right, bottom);
    }
    TDesignOverlay::Of(parent)->SetStrokes({stroke});
}

void TStretchHandle::ClearFeedback()
{
    // Without an outline of its own the handle leaves the overlay untouched.
    if (m_feedbackShown)
        if (QWidget *parent = parentWidget())
            TDesignOverlay::Of(parent)->Clear();
    m_feedbackShown = false;
    m_feedback = QRect();
}

void TStretchHandle::DrawDragFeedback(int x, int y, bool draw)
{
    ClearFeedback();
    if (!draw) {
        if (QWidget *parent = parentWidget())
            parent->update();
        update();
        return;
    }
    const QRect rect = ComputeDragRect(x, y);
    // The state is stored before the events go out, so that a handler already finds the new
    // outline in it.
    m_feedbackPoint = {x, y};
    m_feedback = rect;
    m_feedbackShown = true;
    ShowFeedback(rect);
    if (rect.topLeft() != pos() && OnMoving)
        OnMoving(this);
    if (rect.size() != size() && OnSizing)
        OnSizing(this);
}

// ---- the mouse ----

void TStretchHandle::PassMouseEvent(TStretchHandleMouseEvent kind, TMouseButton button, TShiftState shift, QPoint at)
{
    // The widget that gets a forwarded event may hand it straight back here; the flag, set during
    // the sending, stops that loop.
    if (m_forwarding)
        return;
    switch (kind) {
    case smeMouseDown:
        MouseDown(button, shift, at.x(), at.y());
        break;
    case smeMouseMove:
        MouseMove(shift, at.x(), at.y());
        break;
    case smeMouseUp:
        MouseUp(button, shift, at.x(), at.y());
        break;
    }
}

void TStretchHandle::ForwardMouseEvent(TStretchHandleMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                                       int y)
{
    if (m_forwarding)
        return;
    QWidget *parent = nullptr;
    QPoint local;
    const bool found = FindControlAt({x, y}, false, false, parent, local);
    // With one control selected the event goes to the parent, even over a control. With several it
    // goes to the control under the pointer, and the point is shifted once more into that control.
    QWidget *target = parent;
    if (m_children.size() > 1 && found) {
        target = m_hoverControl;
        local -= m_hoverControl->pos();
    }
    if (!target)
        return;

    const Qt::MouseButton qtButton = button == mbRight    ? Qt::RightButton
                                     : button == mbMiddle ? Qt::MiddleButton
                                                          : Qt::LeftButton;
    Qt::MouseButtons buttons;
    if (shift & ssLeft)
        buttons |= Qt::LeftButton;
    if (shift & ssRight)
        buttons |= Qt::RightButton;
    if (shift & ssMiddle)
        buttons |= Qt::MiddleButton;
    Qt::KeyboardModifiers modifiers;
    if (shift & ssShift)
        modifiers |= Qt::ShiftModifier;
    if (shift & ssCtrl)
        modifiers |= Qt::ControlModifier;
    if (shift & ssAlt)
        modifiers |= Qt::AltModifier;
    // Qt's rules for the button fields: a move names no button, a press counts its button among
    // those held, and a release no longer does.
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton eventButton = Qt::NoButton;
    if (kind == smeMouseDown) {
        type = QEvent::MouseButtonPress;
        eventButton = qtButton;
        buttons |= qtButton;
    } else if (kind == smeMouseUp) {
        type = QEvent::MouseButtonRelease;
        eventButton = qtButton;
        buttons.setFlag(qtButton, false);
    }
    QMouseEvent event(type, QPointF(local), target->mapToGlobal(QPointF(local)), eventButton, buttons, modifiers);
    // sendEvent returns only after delivery, so the event can live on the stack and the flag
    // covers the whole handling before it falls back.
    const QScopedValueRollback<bool> forwarding(m_forwarding, true);
    QCoreApplication::sendEvent(target, &event);
}

void TStretchHandle::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    m_dragShift = shift;
    const TCursor cursor = Cursor();
    const QPoint inParent(x + Left(), y + Top());
    bool take = false;
    // The cursor stands for the last hit test, so the order matters: sizing grips are taken
    // unasked, line ends need the handler's consent, and a press on a selected control or on the
    // line is taken as a move. Barred grips not over a selected control come last and need consent
    // too.
    if (IsSizingCursor(cursor))
        take = true;
    else if (cursor == crCross)
        take = AllowMouseEvent(smeMouseDown, button, x, y, shift);
    else if (cursor != m_defaultCursor && cursor != crDragSelect && IsOverSelectedChild(inParent))
        take = true;
    else if (m_lineMode != lmNone && cursor == crSizeAll && m_onLine)
        take = true;
    else if (cursor == crSizeAll && m_gripBarred)
        take = AllowMouseEvent(smeMouseDown, button, x, y, shift);

    if (!take) {
        if (cursor != crCross)
            SetCursor(m_defaultCursor);
        ForwardMouseEvent(smeMouseDown, button, shift, inParent.x(), inParent.y());
        return;
    }
    if (button == mbLeft && !m_locked)
        m_mouseDown = m_lastMouse = {x, y};
    TControl::MouseDown(button, shift, x, y);
}

void TStretchHandle::MouseMove(TShiftState shift, int x, int y)
{
    m_dragShift = shift;
    const QPoint inParent(x + Left(), y + Top());
    if (!AllowMouseEvent(smeMouseMove, mbLeft, x, y, shift)) {
        ForwardMouseEvent(smeMouseMove, mbLeft, shift, inParent.x(), inParent.y());
        return;
    }
    const bool held = bool(shift & ssLeft);
    // The first move with the button held only sets the starting point, so the drag is measured
    // from here and not from the press.
    if (held && !m_buttonDown && !m_locked) {
        m_mouseDown = m_lastMouse = {x, y};
        m_buttonDown = true;
        return;
    }
    // The travel must exceed the threshold: with 3, a move of 3 pixels does nothing and one of 4
    // starts the drag. The states are refreshed at once because the drag arithmetic below reads
    // them.
    if (held && m_buttonDown && !m_dragging &&
        (std::abs(x - m_lastMouse.x()) > m_dragPixelThreshhold ||
         std::abs(y - m_lastMouse.y()) > m_dragPixelThreshhold)) {
        m_dragging = true;
        m_attachPending = false;
        RefreshStretchStates();
    }
    // The stretch mode is chosen only while no button is held, so the grip cannot change in
    // mid-drag. Several controls can only be moved.
    if (!held) {
        if (!m_dragging) {
            if (m_children.size() == 1) {
                m_stretchMode = GetGripAt(x, y, ClientRect());
            } else {
                m_stretchMode = smMove;
                if (IsOverSelectedChild(inParent))
                    SetCursor(crSizeAll);
                else
                    UpdateHoverCursor(inParent.x(), inParent.y());
            }
        }
        // Set last, so that a locked handle shows this over the cursor chosen above.
        if (m_locked)
            SetCursor(crNoDrop);
    }
    if (m_dragging && !m_locked) {
        if (m_stretchMode == smMove)
            SetCursor(m_dragCursor);
        DrawDragFeedback(x, y, true);
        if (m_stretchMode != smMove) {
            if (OnSizing)
                OnSizing(this);
        } else if (OnMoving) {
            OnMoving(this);
        }
    }
    TControl::MouseMove(shift, x, y);
    if (IsOverSelectedChild(inParent))
        ForwardMouseEvent(smeMouseMove, mbLeft, shift, inParent.x(), inParent.y());
}

void TStretchHandle::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    m_dragShift = shift;
    // A release with m_attachPending set only clears that flag, without the base class seeing it.
    // Starting a drag clears it as well, so a real drag does reach EndDrag.
    if (m_attachPending || !m_dragging || button != mbLeft) {
        if (!m_attachPending)
            TControl::MouseUp(button, shift, x, y);
        m_attachPending = false;
    } else {
        EndDrag(button, shift, x, y);
    }
    const QPoint inParent(x + Left(), y + Top());
    if (!IsOverSelectedChild(inParent) || !AllowMouseEvent(smeMouseUp, button, x, y, shift))
        ForwardMouseEvent(smeMouseUp, button, shift, inParent.x(), inParent.y());
}

void TStretchHandle::EndDrag(TMouseButton button, TShiftState shift, int x, int y)
{
    m_attachPending = false;
    DrawDragFeedback(x, y, false);
    const bool single = m_children.size() == 1;
    int px = x;
    int py = y;
    if (m_restrictToParent && parentWidget() && !(m_lineMode != lmNone && single && OnLineSelection)) {
        // The pointer stays inside the parent.
        const int s = HandleSize();
        const QSize area = parentWidget()->size();
        // With Left() 80, size 5, a parent 100 wide and x 30, 105 is past the edge, so x becomes
        // 20, which is 100 in the parent. A single line with a selection handler is exempt.
        if (px + Left() - s >= area.width())
            px = area.width() - Left();
        if (py + Top() - s >= area.height())
            py = area.height() - Top();
        if (px + Left() - s < 1)
            px = -Left();
        if (py + Top() - s < 1)
            py = -Top();
    }
    // Measured again from the starting point, after the pointer was held to the parent, so a drag
    // brought back to where it began changes nothing.
    if (std::abs(px - m_lastMouse.x()) > m_dragPixelThreshhold ||
        std::abs(py - m_lastMouse.y()) > m_dragPixelThreshhold)
        FinishMove(px, py);
    FocusIfShown();
    SetCursor(m_defaultCursor);
    TControl::MouseUp(button, shift, x, y);
    // Cleared last: the handlers run by FinishMove and the base class still see the drag as going
    // on.
    m_dragging = false;
    m_buttonDown = false;
}

void TStretchHandle::FinishMove(int x, int y)
{
    update();
    // Computed before the handler runs and before SetBounds, because it reads the handle's present
    // geometry.
    QRect rect = ComputeDragRect(x, y);
    if (OnBeforeMoved)
        OnBeforeMoved(this);
    const bool single = m_children.size() == 1;
    if (DraggingLineEnd() && m_stretchStates && single) {
        // The handler gets the fixed end as Left and Top and the dragged end as Right and Bottom,
        // so Right may be less than Left.
        if (OnLineSelection)
            OnLineSelection(this, m_children.front(),
                            TRect{rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()});
        // geometry() is still the frame the anchor was taken from, as LineDragFrame requires;
        // SetBounds must not come earlier.
        rect = LineDragFrame(rect, m_lineAnchor, geometry(), HandleSize(), m_zoom);
    }
    // A line with no stretch states stays where it is; for its end the rectangle would be the
    // empty one from LineEndDrag, not a frame.
    if (!(m_lineMode != lmNone && !m_stretchStates))
        SetBounds(rect.x(), rect.y(), rect.width(), rect.height());
    if (m_lineMode != lmNone && single && OnLineSelection) {
        ReAttachAll();
        update();
    }
    if (OnAfterMoved)
        OnAfterMoved(this);
}

} // namespace qv
