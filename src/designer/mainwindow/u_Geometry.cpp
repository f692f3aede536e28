#include "u_Geometry.h"

#include <algorithm>
#include <cstdint>

namespace qv {

namespace {

// The sign of the turn from (a, b) to (a, c): 1 counter-clockwise, -1
// clockwise, 0 collinear. Coordinates are ints, so the products fit 64 bits.
int Orientation(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t cx, std::int64_t cy)
{
    const std::int64_t cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    return (cross > 0) - (cross < 0);
}

} // namespace

TSegment MakeSegment(QPoint point1, QPoint point2)
{
    return {point1.x(), point1.y(), point2.x(), point2.y()};
}

bool PointInSegmentBox(const TSegment &segment, int x, int y)
{
    return x >= std::min(segment.X1, segment.X2) && x <= std::max(segment.X1, segment.X2) &&
           y >= std::min(segment.Y1, segment.Y2) && y <= std::max(segment.Y1, segment.Y2);
}

bool SegmentsIntersect(const TSegment &s1, const TSegment &s2)
{
    const int d1 = Orientation(s2.X1, s2.Y1, s2.X2, s2.Y2, s1.X1, s1.Y1);
    const int d2 = Orientation(s2.X1, s2.Y1, s2.X2, s2.Y2, s1.X2, s1.Y2);
    const int d3 = Orientation(s1.X1, s1.Y1, s1.X2, s1.Y2, s2.X1, s2.Y1);
    const int d4 = Orientation(s1.X1, s1.Y1, s1.X2, s1.Y2, s2.X2, s2.Y2);
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    // An end point on the other segment's line meets it when it lies in
    // that segment's box.
    return (d1 == 0 && PointInSegmentBox(s2, s1.X1, s1.Y1)) || (d2 == 0 && PointInSegmentBox(s2, s1.X2, s1.Y2)) ||
           (d3 == 0 && PointInSegmentBox(s1, s2.X1, s2.Y1)) || (d4 == 0 && PointInSegmentBox(s1, s2.X2, s2.Y2));
}

} // namespace qv
