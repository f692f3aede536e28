#pragma once
// The line geometry of the design surface: a line element is a segment
// between two points, and a rubber band picks a line when the segment meets
// one of the band's edges. Exact integer arithmetic throughout: a vertical
// segment is no special case, and collinear segments meet exactly when they
// overlap or touch.

#include <QPoint>

namespace qv {

struct TSegment
{
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
};

TSegment MakeSegment(QPoint point1, QPoint point2);

// Whether the point lies in the segment's bounding box, edges included.
bool PointInSegmentBox(const TSegment &segment, int x, int y);

// Whether the two segments have a point in common (end points count).
bool SegmentsIntersect(const TSegment &s1, const TSegment &s2);

} // namespace qv
