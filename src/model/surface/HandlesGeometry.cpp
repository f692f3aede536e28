// The arithmetic of the sizing handle: frames, grips, snapping, drags and
// clamping, as plain functions.

#include "Handles.h"
#include "u_Numeric.h"

#include <algorithm>
#include <cmath>

namespace qv {

// Turns control rectangles into the handle's frame, lays out and finds the grips on it, and works
// out where a drag leaves it. The functions keep no state, so a result depends on the arguments
// alone. A drag of the whole frame or of one of its edges goes through DragFrame. A line's end
// goes through LineEndDrag, whose signed rectangle LineDragFrame then turns back into a frame.
// Much of the arithmetic needs an odd handle size, equal to twice its half plus one.
int HandleSize(int zoom)
{
    const int size = 3 * zoom + 2;
    // An odd size gives a grip a middle pixel and lets LineEndDrag rebuild the size from its half.
    // Zoom 1 gives 5; zoom 2 gives 8 and so 9.
    return size % 2 == 0 ? size + 1 : size;
}

// Grips of this frame sit centred on the control's edges. A control at x 10, 20 wide, with handle
// size 5 gives a frame at 8, 25 wide; its right grip covers 28 to 32, around the edge at 30.
QRect FirstFrame(const QRect &control, int handleSize)
{
    const int half = handleSize / 2;
    return QRect(control.x() - half, control.y() - half, control.width() + handleSize, control.height() + handleSize);
}

// A frame ends s + 1 past its content, so that much comes off the old frame before comparing and
// goes back on at the end; otherwise the frame would grow with each control added. A control at x
// 10, 20 wide, with s 5 gives left 5, right 30 and width 31, and feeding that frame back in gives
// right 30 again.
QRect UnionFrame(const QRect &frame, const QRect &control, int handleSize)
{
    const int s = handleSize;
    const int left = std::min(frame.x(), control.x() - s);
    const int top = std::min(frame.y(), control.y() - s);
    const int right = std::max(frame.x() + frame.width() - s - 1, control.x() + control.width());
    const int bottom = std::max(frame.y() + frame.height() - s - 1, control.y() + control.height());
    return QRect(left, top, right - left + s + 1, bottom - top + s + 1);
}

// Passing the first control as its own frame works because the control's terms in UnionFrame then
// win on all four sides. No controls give an empty rectangle.
QRect FrameAround(const std::vector<QRect> &controls, int handleSize)
{
    if (controls.empty())
        return {};
    // The first control alone, as the union would give it.
    QRect frame = UnionFrame(controls.front(), controls.front(), handleSize);
    for (std::size_t i = 1; i < controls.size(); ++i)
        frame = UnionFrame(frame, controls[i], handleSize);
    return frame;
}

namespace {

// trunc((b - a) / 2): the offset of the middle.
int Mid(int a, int b)
{
    return (b - a) / 2;
}

} // namespace

TRect CenterGrip(const TRect &area, int handleSize)
{
    const int h = handleSize / 2;
    const int x = area.Left + Mid(area.Left, area.Right);
    const int y = area.Top + Mid(area.Top, area.Bottom);
    // The + 1 makes Right and Bottom exclusive, so an odd handle size is met exactly: an area from
    // 0 to 25 with size 5 has its middle at 12 and its grip from 10 to 15.
    return {x - h, y - h, x + h + 1, y + h + 1};
}

std::vector<TRect> GripRects(const TRect &area, int handleSize, TLineMode lineMode, TDragLocations locations,
                             bool single, TStretchStates states)
{
    const int s = handleSize;
    const int h = handleSize / 2;
    const auto [l, t, r, b] = area;
    const TRect topLeft{l, t, l + s, t + s};
    const TRect topRight{r - s, t, r, t + s};
    const TRect bottomRight{r - s, b - s, r, b};
    const TRect bottomLeft{l, b - s, l + s, b};
    // A line has grips at its two ends and its centre, whatever the locations, states and single
    // say.
    if (lineMode == lmTopLeftToBottomRight)
        return {topLeft, bottomRight, CenterGrip(area, s)};
    if (lineMode == lmBottomLeftToTopRight)
        return {bottomLeft, topRight, CenterGrip(area, s)};

    std::vector<TRect> grips;
    if (locations & dlTopLeft)
        grips.push_back(topLeft);
    if (locations & dlTopRight)
        grips.push_back(topRight);
    if (locations & dlBottomRight)
        grips.push_back(bottomRight);
    if (locations & dlBottomLeft)
        grips.push_back(bottomLeft);
    // Several controls together get corner grips at most.
    if (!single)
        return grips;
    const int midX = l + Mid(l, r);
    const int midY = t + Mid(t, b);
    // A middle grip appears when its axis can be sized, or when a dlNoSizeMiddle flag asks for it
    // regardless. GetGripAt turns the grips of such flags into moves for the primary control.
    if (((locations & dlTop) && (states & ssCanSizeY)) || (locations & dlNoSizeMiddleTop))
        grips.push_back({midX - h, t, midX + h + 1, t + s});
    if (((locations & dlBottom) && (states & ssCanSizeY)) || (locations & dlNoSizeMiddleBottom))
        grips.push_back({midX - h, b - s, midX + h + 1, b});
    if (((locations & dlLeft) && (states & ssCanSizeX)) || (locations & dlNoSizeMiddleLeft))
        grips.push_back({l, midY - h, l + s, midY + h + 1});
    if (((locations & dlRight) && (states & ssCanSizeX)) || (locations & dlNoSizeMiddleRight))
        grips.push_back({r - s, midY - h, r, midY + h + 1});
    return grips;
}

TGripHit GripAt(int x, int y, const TRect &client, int handleSize)
{
    const int s = handleSize;
    const int h = handleSize / 2;
    const auto [l, t, r, b] = client;
    if (x < l || y < t)
        return {};
    const int midX = l + (r - l) / 2;
    const int midY = t + (b - t) / 2;
    const bool middleBand = y >= midY - h && y <= midY + h;
    // The bands include both ends, so they reach one pixel further than the grips GripRects lays
    // out.
    const bool topBand = y >= t && y <= t + s;
    const bool bottomBand = y >= b - s && y <= b;
    if (x >= l && x <= l + s) {
        // The middle is asked before the corners, so on a low frame the side grip wins where bands
        // overlap. With a client 9 high and size 5, the middle band is 2 to 6 and the top band 0
        // to 5, so y 3 gives smLeft. A y in none of the bands falls through to the next column.
        if (middleBand)
            return {smLeft, crSizeWE};
        if (topBand)
            return {smTopLeft, crSizeNWSE};
        if (bottomBand)
            return {smBottomLeft, crSizeNESW};
    }
    if (x >= midX - h && x <= midX + h) {
        if (topBand)
            return {smTop, crSizeNS};
        if (bottomBand)
            return {smBottom, crSizeNS};
    }
    if (x >= r - s && x <= r) {
        if (middleBand)
            return {smRight, crSizeWE};
        if (topBand)
            return {smTopRight, crSizeNESW};
        if (bottomBand)
            return {smBottomRight, crSizeNWSE};
    }
    return {};
}

// Gives the point that stays fixed while the grip is dragged, on the opposite side of the frame
// and in the frame's own coordinates. LineEndDrag and LineDragFrame recognise a left or top anchor
// by its being exactly half a handle inside the frame, so those values must change together. A
// zero point means the grip has no anchor.
QPoint LineAnchor(int grip, const QRect &frame, int handleSize, TLineMode lineMode)
{
    const int s = handleSize;
    const int h = handleSize / 2;
    const int l = frame.x();
    const int t = frame.y();
    const int w = frame.width();
    const int ht = frame.height();
    switch (grip) {
    case smTopLeft:
        return {l + w - s, t + ht - s};
    case smTopRight:
        return {l + h, t + ht - s};
    case smBottomLeft:
        return {l + w - s, t + h};
    case smBottomRight:
        return {l + h, t + h};
    case smLeft:
        // On a line a side grip stands for the end on that side, so the line's direction decides
        // whether the fixed end is at the top or the bottom.
        if (lineMode == lmTopLeftToBottomRight)
            return {l + w - h, t + ht - h};
        if (lineMode == lmBottomLeftToTopRight)
            return {l + w - h, t + s};
        return {};
    case smRight:
        if (lineMode == lmTopLeftToBottomRight)
            return {l + h, t + h};
        if (lineMode == lmBottomLeftToTopRight)
            return {l + h, t + ht - s};
        return {};
    default:
        return {};
    }
}

int SnapCoordinate(int p, double grid, bool snapToGrid, int base, int offset, int half)
{
    double g = 1;
    // A grid of zero or less would break the division, so it counts as 1, as it does with snapping
    // off.
    if (snapToGrid)
        g = grid > 0 ? grid : 1;
    // Grid steps are counted from base, and the half handle comes off last, so the content edge
    // and not the frame lands on the grid. With p 23, grid 8, half 2 and no base or offset, 23 / 8
    // rounds to 3, giving 24 and then 22.
    return RoundHalfEven(RoundHalfEven((p - base) / g) * g - half - offset + base);
}

QRect DragFrame(const TDragInput &input, int handleSize, const TSnapGrid &grid)
{
    const int s = handleSize;
    const int h = handleSize / 2;
    const int l = input.Frame.x();
    const int t = input.Frame.y();
    const int w = input.Frame.width();
    const int ht = input.Frame.height();
    const int dx = input.Delta.x();
    const int dy = input.Delta.y();

    const int rightWidth = grid.SnapX(l + w + dx) + s - l + 1;
    const int bottomHeight = grid.SnapY(t + ht + dy) + s - t + 1;
    // Across bands and with Ctrl the frame was built around content edges S
    // inside it (the union), else h inside.
    const bool wideLeft = input.Ctrl || input.SeveralBands;
    const int newLeft = grid.SnapX((wideLeft ? l + s : l + h) + dx);
    const int newTop = grid.SnapY((!wideLeft && input.Shift ? t + s : t + h) + dy);

    int left = l, top = t, width = w, height = ht;
    // Keeping the right (bottom) edge: the width follows the new left (top).
    const auto takeLeft = [&] {
        left = newLeft;
        // A frame at 8, 25 wide, with its new left at 12 becomes 21 wide, so the right edge stays
        // at 33.
        width = l + w - newLeft;
    };
    const auto takeTop = [&] {
        top = newTop;
        height = t + ht - newTop;
    };
    switch (input.StretchMode) {
    case smMove:
        left = newLeft;
        top = newTop;
        break;
    case smTopLeft:
        takeLeft();
        takeTop();
        break;
    case smTopRight:
        takeTop();
        width = rightWidth;
        break;
    case smBottomLeft:
        takeLeft();
        height = bottomHeight;
        break;
    case smBottomRight:
        width = rightWidth;
        height = bottomHeight;
        break;
    case smTop:
        takeTop();
        break;
    case smLeft:
        takeLeft();
        break;
    case smBottom:
        height = bottomHeight;
        break;
    case smRight:
        width = rightWidth;
        break;
    default:
        break;
    }
    // ComputeDragRect sends line ends to LineEndDrag, so a line it passes here is only being moved
    // and keeps its size, however thin.
    if (!input.LineMode) {
        // Every selected control keeps at least a pixel; an edge that stays
        // keeps its place.
        const int minWidth = std::max(1, input.MinFrameSize.width());
        const int minHeight = std::max(1, input.MinFrameSize.height());
        if (width < minWidth) {
            // Only a left edge dragged against a fixed right edge is put back; a plain move fails
            // the second test. A frame at 8, 25 wide, with left dragged to 40 has width -7; with a
            // minimum of 6 it ends at left 27, its right edge still at 33.
            if (left != l && left + width == l + w)
                left = l + w - minWidth;
            width = minWidth;
        }
        if (height < minHeight) {
            if (top != t && top + height == t + ht)
                top = t + ht - minHeight;
            height = minHeight;
        }
    }
    // An axis that can be neither sized nor moved gets its old place and size back. This comes
    // last so that it also undoes the minimum size.
    if (!(input.States & (ssCanSizeX | ssCanMoveX))) {
        left = l;
        width = w;
    }
    if (!(input.States & (ssCanSizeY | ssCanMoveY))) {
        top = t;
        height = ht;
    }
    return QRect(left, top, width, height);
}

// The result is not a normal rectangle: its corner is the fixed end, and width and height are the
// signed distances to the dragged end, negative to the left or upwards. The pointer is in the
// handle's coordinates, the anchor in its parent's.
QRect LineEndDrag(const TLineDragInput &input, const TSnapGrid &grid)
{
    const int h = grid.Half;
    const int s = 2 * h + 1;
    const int z = input.Zoom;
    int ax = input.Anchor.x();
    int ay = input.Anchor.y();
    int dx, dy;
    if (ax == input.Frame.x() + h) {
        dx = input.Pointer.x() - h;
    } else {
        // With a frame at 8, 25 wide, size 5 and zoom 1, the anchor 28 becomes 29. A pointer at 2
        // gives 2 + 5 - 25 - 1 = -19, so the dragged end lies at 10.
        dx = input.Pointer.x() + s - input.Frame.width() - z;
        ax += z;
    }
    if (ay == input.Frame.y() + h) {
        dy = input.Pointer.y() - h;
    } else {
        dy = input.Pointer.y() + s - input.Frame.height() - z;
        ay += z;
    }
    if (input.StatesEmpty) {
        dx = dy = 0;
    } else if (input.Shift) {
        // Horizontal, vertical or a diagonal of the shorter distance.
        const double angle = dx == 0 ? 90.0 : std::abs(std::atan(double(-dy) / dx)) * 180.0 / M_PI;
        if (angle < 22.5) {
            dy = 0;
        } else if (angle > 67.5 && angle < 112.5) {
            dx = 0;
        } else {
            const int d = std::min(std::abs(dx), std::abs(dy));
            dx = dx < 0 ? -d : d;
            dy = dy < 0 ? -d : d;
        }
    } else if (!input.Ctrl) {
        // The distance from the anchor is snapped, not the place of the end. Ctrl skips this, and
        // so does Shift, whose directions the grid would spoil.
        dx = grid.SnapX(dx) + h;
        dy = grid.SnapY(dy) + h;
    }
    return QRect(ax, ay, dx, dy);
}

QRect LineDragFrame(const QRect &line, QPoint anchor, const QRect &frame, int handleSize, int zoom)
{
    const int h = handleSize / 2;
    const int grow = handleSize + zoom;
    QRect result(line.x() - h, line.y() - h, 0, 0);
    // The sign carries the direction, so the growth goes away from zero: with size 5 and zoom 1,
    // 20 becomes 26 and -19 becomes -25.
    result.setWidth(line.width() > 0 ? line.width() + grow : line.width() - grow);
    result.setHeight(line.height() > 0 ? line.height() + grow : line.height() - grow);
    if (zoom > 1) {
        // The anchor must be the one LineAnchor gave for this same frame, before LineEndDrag added
        // the zoom to it, or the comparison fails.
        if (anchor.x() != frame.x() + h)
            result.translate(zoom / 2, 0);
        if (anchor.y() != frame.y() + h)
            result.translate(0, zoom / 2);
    }
    return result;
}

// Only the place changes, never the size. The right and bottom may overhang the parent by one
// handle: with a parent 100 wide and size 5, a frame at 90, 25 wide, goes back to 80.
QRect ClampFrame(QRect frame, QSize parentSize, int handleSize, int minLeft, int minTop)
{
    const int s = handleSize;
    const int h = handleSize / 2;
    int left = frame.x();
    int top = frame.y();
    const int width = frame.width();
    const int height = frame.height();
    if (parentSize.width() < width + left - 2 * h)
        left = s + parentSize.width() - width;
    if (parentSize.height() < height + top - 2 * h)
        top = s + parentSize.height() - height;
    // Coming after the far edges, this makes the near ones win for a frame larger than the parent:
    // 200 wide in 100 gives -95 above, then -2 here.
    left = std::max(left, -h);
    top = std::max(top, -s);
    // A limit of -1 means none. The limits come last and so outrank the parent's edges.
    if (minLeft != -1 && left + h < minLeft)
        left = minLeft - h;
    if (minTop != -1 && top + s < minTop)
        top = minTop - s;
    return QRect(left, top, width, height);
}

bool PointOnLine(const QRect &bounds, TLineMode lineMode, bool tolerance, QPoint point)
{
    if (lineMode == lmNone)
        return false;
    const int reach = tolerance ? 2 : 0;
    // A line of no width has no slope to divide by, so only the distance in x counts.
    if (bounds.width() == 0)
        return std::abs(point.x() - bounds.x()) <= reach;
    const double height = bounds.height();
    const double slope = (lineMode == lmTopLeftToBottomRight ? height : -height) / bounds.width();
    const double start = lineMode == lmTopLeftToBottomRight ? bounds.y() : bounds.y() + height;
    const double intercept = start - bounds.x() * slope;
    // With tolerance each offset up to 2 pixels in both directions is tried, so steep and flat
    // lines are equally easy to hit.
    for (int ox = -reach; ox <= reach; ++ox)
        for (int oy = -reach; oy <= reach; ++oy)
            if (RoundHalfEven(intercept + (point.x() + ox) * slope) == point.y() + oy)
                return true;
    return false;
}

} // namespace qv
