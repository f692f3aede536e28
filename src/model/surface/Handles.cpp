/*
 * Lays a frame with grips around one or more selected controls and moves and sizes them through
 * it. Attaching a control hangs the frame beside that control's parent and fits it round the
 * selection. SetBounds then turns a change of the frame into the same change for its controls, and
 * the arrow keys go through it as well. Detaching or destroying a control refits the frame to the
 * rest; when the last one goes, the frame is parked hidden and disabled. The owner follows and
 * steers this through callbacks, and OnDetach may change the selection while it runs.
 */
#include "Handles.h"

#include "u_Localization.h"
#include "u_Numeric.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace qv {

// ---- cursors ----

namespace {

// An open or a closed hand, drawn in the 32 x 32 cursor cell.
QCursor HandCursor(bool closed)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    if (closed) {
        painter.drawRoundedRect(QRectF(8.5, 11.5, 15, 13), 4, 4);
        for (int finger = 0; finger < 4; ++finger)
            painter.drawLine(QPointF(11.5 + finger * 3, 11.5), QPointF(11.5 + finger * 3, 15.5));
    } else {
        painter.drawRoundedRect(QRectF(8.5, 14.5, 15, 12), 4, 4);
        // The outer fingers, 0 and 3, start 2 pixels lower than the middle two: at 7.5 instead of
        // 5.5.
        for (int finger = 0; finger < 4; ++finger)
            painter.drawRoundedRect(QRectF(9.5 + finger * 3.5, 5.5 + (finger % 3 == 0 ? 2 : 0), 3, 11), 1.5, 1.5);
        painter.drawRoundedRect(QRectF(4.5, 15.5, 6, 3), 1.5, 1.5);
    }
    return QCursor(picture, 16, 16);
}

// A cross with a dotted square at its lower right.
QCursor DragSelectCursor()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(7, 0, 7, 14);
    painter.drawLine(0, 7, 14, 7);
    QPen dotted(Qt::black, 1, Qt::DotLine);
    painter.setPen(dotted);
    painter.drawRect(12, 12, 14, 12);
    // The hot spot is the point where the two lines of the cross meet, not the centre of the cell.
    return QCursor(picture, 7, 7);
}

} // namespace

// Hands over functions, not finished cursors. They paint into QPixmaps, so a QGuiApplication must
// exist by the time they run.
void InitialiseHandles()
{
    SetCursorImage(crGrabberHand, [] { return HandCursor(false); });
    SetCursorImage(crGrabbingHand, [] { return HandCursor(true); });
    SetCursorImage(crDragSelect, DragSelectCursor);
}

// ---- the control ----

TStretchHandle::TStretchHandle(TComponent *owner) : TControl(owner, true)
{
    // Starts out disabled and hidden; attaching the first control is what shows it. Drops are
    // accepted here because the frame lies over the controls and receives the drag events in their
    // place.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setAcceptDrops(true);
    // The base version is called on purpose: the handle's own SetBounds would clamp the frame and
    // pass the change on to controls.
    TControl::SetBounds(0, 0, 24, 24);
    setEnabled(false);
    SetVisible(false);
}

TStretchHandle::~TStretchHandle() = default;

// QWidget::event would use Tab and Backtab to move the focus on. They are passed to keyPressEvent
// first, so they arrive like other keys.
bool TStretchHandle::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return TControl::event(event);
}

// Qt sends no move or drop events to a widget that refused the enter event, so entering is decided
// by the same rule as moving.
void TStretchHandle::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void TStretchHandle::dragMoveEvent(QDragMoveEvent *event)
{
    // Refusal is the default: without a selection or a handler the drag stays ignored, and a
    // handler has to accept the event itself.
    event->ignore();
    if (!m_children.empty() && OnDragOver)
        OnDragOver(this, event);
}

void TStretchHandle::dropEvent(QDropEvent *event)
{
    if (!m_children.empty() && OnDragDrop)
        OnDragDrop(this, event);
}

// An index out of range throws std::out_of_range, unlike GetChild, which returns null. The pointer
// returned is null once that parent has been destroyed.
QWidget *TStretchHandle::GetParentControl(int index) const
{
    return m_parents.at(std::size_t(index));
}

TControl *TStretchHandle::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[std::size_t(index)];
}

// Compares addresses only and never reads through the pointer, so it also works for a control that
// is already gone. Returns -1 when not found.
int TStretchHandle::IndexOfChild(const TControl *control) const
{
    const auto found = std::find(m_children.begin(), m_children.end(), control);
    return found == m_children.end() ? -1 : int(found - m_children.begin());
}

// Gives the control's bounds in the coordinates of the frame's parent. A control at (10, 20) in a
// parent at (0, 100) yields (10, 120) when the frame hangs one level higher. Only one level is
// bridged, which fits how AttachControl chooses the frame's parent.
QRect TStretchHandle::InFrameParent(const TControl *control) const
{
    QRect bounds = control->geometry();
    QWidget *parent = control->parentWidget();
    if (parent && parent != parentWidget())
        bounds.translate(parent->pos());
    return bounds;
}

void TStretchHandle::DoBeforeAttach()
{
    if (OnBeforeAttach)
        OnBeforeAttach(this);
}

void TStretchHandle::DoAfterAttach()
{
    if (OnAfterAttach)
        OnAfterAttach(this);
}

// The window check comes before both hooks, so a refused form triggers neither. After that the two
// hooks are paired: the second also runs when attaching throws, and the exception then goes on to
// the caller.
void TStretchHandle::Attach(TControl *control, bool keepState)
{
    if (control && control->isWindow())
        throw EBadChild(TranslateText(QStringLiteral("Handles can not be attached to a Form!")));
    DoBeforeAttach();
    try {
        AttachControl(control, keepState);
    } catch (...) {
        DoAfterAttach();
        throw;
    }
    DoAfterAttach();
}

void TStretchHandle::AttachControl(TControl *control, bool keepState)
{
    // A null or already attached control changes nothing here; only OnAttach at the end is still
    // called.
    if (control && IndexOfChild(control) < 0) {
        QWidget *parent = control->parentWidget();
        if (!m_children.empty() && m_children.front()->parentWidget() != parent) {
            QWidget *firstParent = m_children.front()->parentWidget();
            QWidget *common = parent ? parent->parentWidget() : nullptr;
            // Controls of different parents can be selected together only if those parents are
            // siblings, since InFrameParent translates by one level. Otherwise the old selection
            // is dropped and the new control becomes the first of a new one.
            if (m_allowDifferentParents && common && firstParent && firstParent->parentWidget() == common) {
                if (std::find(m_parents.begin(), m_parents.end(), parent) == m_parents.end())
                    m_parents.emplace_back(parent);
                SetParent(common);
            } else {
                DetachAll(false);
            }
        }
        // The line mode is reset for each control added and asked for only for the first, so a
        // selection of several has lmNone.
        m_lineMode = lmNone;
        if (m_children.empty()) {
            if (OnGetLineMode)
                OnGetLineMode(this, control, m_lineMode);
            QWidget *grandParent = parent ? parent->parentWidget() : nullptr;
            ClearFeedback();
            // The grandparent is preferred because a widget is clipped to its parent, and the
            // grips reach beyond the controls. This must come before PlaceFrame below:
            // InFrameParent depends on the frame's current parent.
            SetParent(grandParent ? grandParent : parent);
            m_parents.assign(1, parent);
            setEnabled(true);
            SetVisible(true);
            PlaceFrame(FirstFrame(InFrameParent(control), HandleSize()));
        } else {
            PlaceFrame(UnionFrame(geometry(), InFrameParent(control), HandleSize()));
        }
        m_children.push_back(control);
        // By the time destroyed is emitted the control is only a bare QObject, so ForgetChild uses
        // the pointer just to find the list entry.
        connect(control, &QObject::destroyed, this, [this, control] { ForgetChild(control); });
        m_stretchMode = smMove;
        BringToFront();
        m_attachPending = true;
        if (!keepState)
            m_buttonDown = false; // a new press: its first move sets the drag's start
        if (m_children.size() > 1)
            m_lastMouse = mapFromGlobal(QCursor::pos());
        if (!keepState)
            FocusIfShown();
        // The grips are the handle's own; the control alone may look selected.
        control->update();
    }
    if (OnAttach)
        OnAttach(control);
}

// isVisible is also false while an ancestor is hidden, so a frame on a page that is not shown does
// not ask for the focus.
void TStretchHandle::FocusIfShown()
{
    if (isVisible() && isEnabled())
        setFocus();
}

// Unlocks the frame too, as a lock left over from the old selection would make SetBounds ignore
// the next one.
void TStretchHandle::Unplace()
{
    m_locked = false;
    ClearFeedback();
    setEnabled(false);
    SetVisible(false);
    SetParent(m_parkingParent);
}

// Takes the front control until none is left, instead of iterating, because OnDetach may change
// the list. With A, B, C and a handler that detaches A itself, the next round simply goes on with
// B. With keepState the frame stays placed and the drag flags survive, ready for ReAttachAll.
void TStretchHandle::DetachAll(bool keepState)
{
    while (!m_children.empty()) {
        TControl *control = m_children.front();
        if (OnDetach)
            OnDetach(control);
        // OnDetach may have detached it already.
        if (IndexOfChild(control) < 0)
            continue;
        control->update();
        disconnect(control, nullptr, this, nullptr);
        m_children.erase(m_children.begin());
    }
    m_parents.clear();
    if (!keepState) {
        Unplace();
        TControl::SetBounds(0, 0, 24, 24);
        m_buttonDown = false;
        m_dragging = false;
    }
}

// Does not call OnDetach, so an OnDetach handler can use it without recursion. The connection to
// destroyed is cut first; it would otherwise still call ForgetChild when the control dies later.
void TStretchHandle::Detach(TControl *control)
{
    if (!control)
        return;
    if (IndexOfChild(control) >= 0) {
        disconnect(control, nullptr, this, nullptr);
        std::erase(m_children, control);
    }
    ForgetChild(nullptr);
    control->update();
}

// Called with the control removed from the list, or as the control goes
// (then it must not be touched any more).
void TStretchHandle::ForgetChild(TControl *control)
{
    // Null means that the caller has already taken the control off the list and only the frame is
    // left to adjust.
    if (control)
        std::erase(m_children, control);
    // Only what the grips covered is drawn again, never the whole surface.
    if (m_children.empty()) {
        m_parents.clear();
        // Parent and geometry are read before Unplace, which moves the frame elsewhere; afterwards
        // the area to repaint would be lost.
        QWidget *frameParent = parentWidget();
        const QRect frame = geometry();
        Unplace();
        if (frameParent)
            frameParent->update(frame);
        return;
    }
    PlaceFrame(SelectionFrame());
    update();
}

QRect TStretchHandle::SelectionFrame() const
{
    std::vector<QRect> bounds;
    for (const TControl *child : m_children)
        bounds.push_back(InFrameParent(child));
    return FrameAround(bounds, HandleSize());
}

// Works on a copy, since DetachAll empties the list. Attaching in the same order keeps the first
// control first, and with it the default primary one, while parents, line mode and frame are
// worked out anew.
void TStretchHandle::ReAttachAll()
{
    const std::vector<TControl *> children = m_children;
    DetachAll(true);
    for (TControl *control : children)
        Attach(control, true);
}

// The result is grouped by parent, in the order of m_parents, and does not follow the order of
// selection.
std::vector<TControl *> TStretchHandle::GetChildrenInZOrder() const
{
    std::vector<TControl *> ordered;
    for (const QPointer<QWidget> &parent : m_parents)
        for (TControl *control : ControlsOf(parent))
            if (IndexOfChild(control) >= 0)
                ordered.push_back(control);
    return ordered;
}

void TStretchHandle::RestackChildren(bool toFront)
{
    if (m_children.empty() || m_locked)
        return;
    for (TControl *control : GetChildrenInZOrder())
        toFront ? control->BringToFront() : control->SendToBack();
    // Controls that share the frame's parent could now lie above it, so the frame is raised last.
    BringToFront();
    update();
    FocusIfShown();
}

// Destroyed parents are removed first because the comparison reads through the pointers. The order
// matters to SetBounds and GetChildrenInZOrder, which both walk m_parents from the front.
void TStretchHandle::SortParentsByTop()
{
    std::erase_if(m_parents, [](const QPointer<QWidget> &parent) { return !parent; });
    std::stable_sort(m_parents.begin(), m_parents.end(),
                     [](const QPointer<QWidget> &a, const QPointer<QWidget> &b) { return a->y() < b->y(); });
}

void TStretchHandle::SetZoom(int value)
{
    m_zoom = value;
    for (TControl *control : m_children)
        control->update();
    update();
}

QSize TStretchHandle::MinFrameSize() const
{
    // Each selected control keeps a pixel: the frame may shrink by one pixel
    // less than its narrowest (lowest) control.
    int width = 1;
    int height = 1;
    for (const TControl *control : m_children) {
        // With a frame 110 wide and a narrowest control of 30 the limit is 110 - 30 + 1 = 81: the
        // frame loses 29, and so does the control, which ends 1 wide.
        width = std::max(width, this->width() - control->Width() + 1);
        height = std::max(height, this->height() - control->Height() + 1);
    }
    return {width, height};
}

void TStretchHandle::SetBounds(int left, int top, int width, int height)
{
    if (m_locked)
        return;
    const int s = HandleSize();
    // A negative width means that the frame was pulled over its opposite edge. With s = 5, left
    // 100 and width -20 become left 86 and width 20. The height is treated alike.
    if (width < 0) {
        left += s + width + 1;
        width = -width;
    }
    if (height < 0) {
        top += s + height + 1;
        height = -height;
    }
    QRect frame = ClampToParent(QRect(left, top, width, height));
    // Applied after clamping, so the limit that keeps the controls at least a pixel in size wins
    // over the parent's edges.
    const QSize least = MinFrameSize();
    frame.setWidth(std::max(frame.width(), least.width()));
    frame.setHeight(std::max(frame.height(), least.height()));

    // The frame moves as far as its controls.
    if (m_minLeft != -1 && frame.x() < m_minLeft - s)
        frame.moveLeft(m_minLeft - s);
    if (m_minTop != -1 && frame.y() < m_minTop - s)
        frame.moveTop(m_minTop - s);
    // The differences are taken against the current frame, so PlaceFrame has to wait until the
    // controls are done. Each control gets the same differences in pixels, not a share in
    // proportion to its size.
    const int dx = frame.x() - Left();
    const int dy = frame.y() - Top();
    const int dw = frame.width() - Width();
    const int dh = frame.height() - Height();
    // The inner loop runs over a copy of the list, so a change to m_children during a control's
    // SetBounds does not upset the iteration.
    for (const QPointer<QWidget> &parent : m_parents)
        for (TControl *control : std::vector<TControl *>(m_children))
            if (control->parentWidget() == parent)
                control->SetBounds(control->Left() + dx, control->Top() + dy, control->Width() + dw,
                                   control->Height() + dh);
    PlaceFrame(frame);
}

// Without the restriction to the parent, only a size of at least 1 x 1 is enforced.
QRect TStretchHandle::ClampToParent(const QRect &frame) const
{
    QRect clamped = frame;
    if (m_restrictToParent && parentWidget())
        clamped = ClampFrame(frame, parentWidget()->size(), HandleSize(), m_minLeft, m_minTop);
    clamped.setWidth(std::max(1, clamped.width()));
    clamped.setHeight(std::max(1, clamped.height()));
    return clamped;
}

// ---- painting ----

namespace {

// Channels stop at 255: 200 lightened by 75 gives 255, not 275.
QColor Lighten(const QColor &color, int amount)
{
    return QColor(std::min(255, color.red() + amount), std::min(255, color.green() + amount),
                  std::min(255, color.blue() + amount));
}

void DrawGrip(QPainter &painter, const TRect &grip, TColor color, int zoom)
{
    const QColor base = ToQColor(color);
    // Grows at half the pace of the zoom: 1 and 2 give a pen of 1, 3 and 4 a pen of 2.
    const int penWidth = (zoom + 1) / 2;
    painter.fillRect(grip.ToQRect(), Lighten(base, 75));
    QPen outline(base, penWidth);
    outline.setJoinStyle(Qt::MiterJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    // The pen runs inside the grip's pixels.
    const double inset = penWidth / 2.0;
    // A pen is centred on its line, hence the half pen of inset. A grip from 10 to 15 with a pen
    // of 1 is drawn along 10.5 and 14.5 and so covers exactly 10 to 15.
    painter.drawRect(QRectF(grip.Left + inset, grip.Top + inset, grip.Width() - penWidth, grip.Height() - penWidth));
    if (zoom == 1) {
        const int midX = grip.Left + grip.Width() / 2;
        const int midY = grip.Top + grip.Height() / 2;
        painter.setPen(Lighten(base, 150));
        painter.drawLine(midX - 1, midY - 1, midX + 1, midY - 1);
    }
}

} // namespace

// Fills in defaults, with the first control as the primary one, and lets the handler overwrite any
// of the three values.
TDragLocations TStretchHandle::AskDragLocations(std::size_t index, QRect &bounds, bool &primary)
{
    TControl *control = m_children[index];
    TDragLocations locations = SizingDragLocations;
    bounds = control->geometry();
    primary = index == 0;
    if (OnGetDragLocations)
        OnGetDragLocations(control, locations, bounds, primary);
    return locations;
}

// The answers are dropped; the calls are made for what the handler does meanwhile. KeyDown runs
// this before it reads m_stretchStates.
void TStretchHandle::RefreshStretchStates()
{
    QRect bounds;
    bool primary = false;
    for (std::size_t i = 0; i < m_children.size(); ++i)
        AskDragLocations(i, bounds, primary);
}

void TStretchHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int h = HalfHandleSize();
    const bool single = m_children.size() == 1;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        TControl *control = m_children[i];
        QRect bounds;
        bool primary = false;
        const TDragLocations locations = AskDragLocations(i, bounds, primary);
        // If the handler marks several controls as primary, the last one is remembered.
        if (primary) {
            m_primaryLocations = locations;
            m_primaryControl = control;
        }
        // InFrameParent is not used here because the handler may have replaced the bounds. They go
        // to the frame parent's coordinates first, then to the frame's own.
        QWidget *parent = control->parentWidget();
        if (parent && parent != parentWidget())
            bounds.translate(parent->pos());
        bounds.translate(-pos());
        // Half a handle is added on each side so that the grips straddle the control's edges. The
        // right and bottom are exclusive: x 2, width 100 and h 2 give 0 to 104.
        const TRect area{bounds.x() - h, bounds.y() - h, bounds.x() + bounds.width() + h,
                         bounds.y() + bounds.height() + h};
        const TColor color = primary && m_stretchStates ? m_color : m_secondaryColor;
        for (const TRect &grip : GripRects(area, HandleSize(), m_lineMode, locations, single, m_stretchStates))
            DrawGrip(painter, grip, color, m_zoom);
    }
}

// ---- keyboard ----

namespace {

// The search starts at the parent, so the widget itself never counts. The nearest area wins; null
// in gives null out.
QScrollArea *EnclosingScrollArea(QWidget *widget)
{
    for (QWidget *up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up))
            return area;
    return nullptr;
}

// The widget's place in the scrolled widget of the area.
QRect BoundsIn(const QScrollArea &area, const QWidget &widget)
{
    // The area must have a widget that is an ancestor of the given one, as mapTo demands; KeyDown
    // checks that there is one.
    return QRect(widget.mapTo(area.widget(), QPoint(0, 0)), widget.size());
}

// Scrolls the bar as little as brings the span from `start` to `end` into
// the shown span from `from` to `last`: whole when it fits, else its start.
void ScrollSpanIntoSight(QScrollBar &bar, int start, int end, int from, int last)
{
    // With 0 to 99 shown, a span of 120 to 150 scrolls by 51 and fits. A span of 20 to 200 would
    // need 101 but scrolls only by 20, which puts its start at the edge.
    if (start < from)
        bar.setValue(bar.value() - (from - start));
    else if (end > last)
        bar.setValue(bar.value() + std::min(end - last, start - from));
}

// After an arrow key moved or sized the controls from `before` to `after`:
// the edge that went ahead (the top or left moving back, else the bottom or
// right) stays in sight, scrolled no further than it went. A selection in
// sight whose leading edge was out of sight leaves the view alone; one out
// of sight comes into sight across the move too.
void KeepLeadingEdgeInSight(QScrollArea &area, const QRect &before, const QRect &after, int key, bool sizing)
{
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    // Sizing moves only the bottom or right edge, so that edge leads whichever arrow was pressed.
    const bool back = !sizing && (key == Qt::Key_Up || key == Qt::Key_Left);
    const auto edgeOf = [&](const QRect &bounds) {
        return vertical ? (back ? bounds.top() : bounds.bottom()) : (back ? bounds.left() : bounds.right());
    };
    // A scrolled widget has a negative position: at y = -300 the shown part begins at 300 in its
    // own coordinates.
    const QRect shown(-area.widget()->pos(), area.viewport()->size());
    const int from = vertical ? shown.top() : shown.left();
    const int last = vertical ? shown.bottom() : shown.right();
    const auto inSight = [&](int edge) { return edge >= from && edge <= last; };
    const int edge = edgeOf(after);
    // First the bar across the direction of the move, for a selection wholly out of sight; the bar
    // along the move follows below. They are independent, so `shown` stays usable for the second.
    if (!after.intersects(shown) && vertical)
        ScrollSpanIntoSight(*area.horizontalScrollBar(), after.left(), after.right(), shown.left(), shown.right());
    else if (!after.intersects(shown))
        ScrollSpanIntoSight(*area.verticalScrollBar(), after.top(), after.bottom(), shown.top(), shown.bottom());
    if (inSight(edge) || (after.intersects(shown) && !inSight(edgeOf(before))))
        return;
    QScrollBar *bar = vertical ? area.verticalScrollBar() : area.horizontalScrollBar();
    // With 300 to 499 shown, a bottom edge now at 505 scrolls by 6, and a top edge at 296 by -4.
    bar->setValue(bar->value() + (edge < from ? edge - from : edge - last));
}

} // namespace

// During a drag only the modifiers matter. Otherwise an arrow key moves the selection, or sizes it
// with Shift, by a grid step or with Ctrl by m_zoom pixels.
void TStretchHandle::KeyDown(int &key, TShiftState shift)
{
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    const bool moves = arrow && !m_dragging && HasChildren();
    QScrollArea *area = moves ? EnclosingScrollArea(this) : nullptr;
    if (area && !area->widget())
        area = nullptr;
    // The selection is seen with its grips.
    const QRect before = area ? BoundsIn(*area, *this) : QRect();
    if (m_dragging) {
        // Ctrl and Shift change the drag outline at once.
        m_dragShift = (m_dragShift & ~(ssShift | ssCtrl | ssAlt)) | (shift & (ssShift | ssCtrl | ssAlt));
        DrawDragFeedback(m_feedbackPoint.x(), m_feedbackPoint.y(), true);
    } else if (moves) {
        RefreshStretchStates();
        const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
        const double step = (shift & ssCtrl) ? m_zoom : vertical ? GridY() : GridX();
        const double sign = key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1;
        const bool sizing = bool(shift & ssShift);
        double left = Left(), top = Top(), width = Width(), height = Height();
        if (sizing)
            (vertical ? height : width) += sign * step;
        else
            (vertical ? top : left) += sign * step;
        // Grid steps may be fractions of a pixel, so the sums are formed in doubles and rounded
        // once.
        QRect frame(RoundHalfEven(left), RoundHalfEven(top), RoundHalfEven(width), RoundHalfEven(height));
        if (m_lineMode != lmNone && sizing) {
            frame.setWidth(std::max(frame.width(), HandleSize() + 1));
            frame.setHeight(std::max(frame.height(), HandleSize() + 1));
        }
        // Shrinking stops at a pixel for every control, before a width below
        // 0 could turn the frame over.
        const QSize least = MinFrameSize();
        frame.setWidth(std::max(frame.width(), least.width()));
        frame.setHeight(std::max(frame.height(), least.height()));
        update();
        // Whatever the drag rights forbid is set back to its current value. With several parents,
        // vertical moves are dropped too.
        if (!(m_stretchStates & ssCanMoveX))
            frame.moveLeft(Left());
        if (!(m_stretchStates & ssCanMoveY) || m_parents.size() > 1)
            frame.moveTop(Top());
        if (!(m_stretchStates & ssCanSizeX))
            frame.setWidth(Width());
        if (!(m_stretchStates & ssCanSizeY))
            frame.setHeight(Height());
        if (frame != geometry())
            SetBounds(frame.x(), frame.y(), frame.width(), frame.height());

        // The handlers find the new frame in m_feedback while m_keyboardMoving is set. They are
        // called even if the rights or limits left the frame where it was.
        m_keyboardMoving = true;
        m_feedback = geometry();
        if (sizing) {
            m_keyboardSizingSide = vertical ? smBottom : smRight;
            if (OnSizing)
                OnSizing(this);
        } else {
            m_keyboardSizingSide = smMove;
            if (OnMoving)
                OnMoving(this);
        }
        m_feedback = QRect();
        m_keyboardMoving = false;
    }
    TControl::KeyDown(key, shift);
    if (moves) {
        // The keys move the selection, never the view around it.
        if (area)
            KeepLeadingEdgeInSight(*area, before, BoundsIn(*area, *this), key, bool(shift & ssShift));
        // Cleared only after TControl::KeyDown has seen the key and the view has followed it; the
        // caller gets 0 back.
        key = 0;
    }
}

} // namespace qv
