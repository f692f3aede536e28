#pragma once
// The arithmetic of the alignment commands: lining the selected elements up
// on one another or on their band, giving them one size, and spacing them
// evenly. Pure functions over rectangles on the design surface; the main
// window lists the selection, calls ApplyAlignment and writes the results
// back with undo records.

#include <QRect>

#include <vector>

namespace qv {

// The operations, numbered as the alignment action's image index.
enum class TAlignmentKind {
    LeftEdges = 0,
    VerticalCenters = 1,
    RightEdges = 2,
    TopEdges = 3,
    HorizontalCenters = 4,
    BottomEdges = 5,
    SameWidths = 6,
    SameHeights = 7,
    SameHeightsAndWidths = 8,
    SpaceVertically = 9,
    SpaceHorizontally = 10,
};

// One selected element, in selection order (element 0 is the reference).
struct TAlignItem
{
    QRect Rect;          // left, top, width and height on the surface
    int Group = -1;      // the element group's id; -1 outside groups
    QRect GroupBounds;   // the group's bounds when Group is set
    int BandWidth = 0;   // the element's own band, in surface units
    int BandHeight = 0;  // without the band's resize bar
    bool Locked = false; // keeps its place and size
};

// The new rectangle of every item, in the order given. Elements inside
// element groups keep theirs, except that Align Right and Bottom Edges to the
// band move them too; a group counts as one unit when spacing. Locked items
// keep theirs always: item 0 is the reference all the same, and spacing
// passes over a locked item between the two outer ones of the row. Halving
// and division truncate toward zero.
std::vector<QRect> ApplyAlignment(TAlignmentKind kind, const std::vector<TAlignItem> &items, bool alignToBand);

} // namespace qv
