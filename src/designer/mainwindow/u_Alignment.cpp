/*
 * Computes new rectangles for the alignment commands without touching the elements themselves.
 * ApplyAlignment copies the present rectangles and changes them one by one for edges, centres and
 * sizes, measuring against item 0 or the band. Equal spacing depends on the whole row, so it runs
 * after that loop: SpaceUnlockedItemsEqually leaves out the inner locked items,
 * SpaceAlignItemsEqually spreads the rest between the two outer ones, and the results go back to
 * their places in selection order.
 */
#include "u_Alignment.h"

#include <algorithm>
#include <set>

namespace qv {

namespace {

// The one axis equal spacing works on: tops and heights, or lefts and widths.
struct TAlignAxis
{
    bool Vertical = true;
    int Near(const QRect &r) const { return Vertical ? r.y() : r.x(); }
    int Size(const QRect &r) const { return Vertical ? r.height() : r.width(); }
    // Shifts the whole rectangle; setTop or setLeft would keep the far edge and change the size
    // instead.
    void Move(QRect &r, int nearEdge) const
    {
        if (Vertical)
            r.moveTop(nearEdge);
        else
            r.moveLeft(nearEdge);
    }
};

// Needs at least one item, and a result that already holds the present rectangles in the same
// order. Only entries between the two outer ones move. With tops 0, 30 and 100, all 10 high, the
// free space is 100 - 10 - 10 = 80, the gap 40, and the middle item goes to 50.
void SpaceAlignItemsEqually(const std::vector<TAlignItem> &items, const TAlignAxis &axis, std::vector<QRect> &result)
{
    const int count = int(items.size());
    const QRect &first = items[0].Rect;

    // The near edge differs by direction: vertically it follows the
    // selection order, horizontally it is the smallest far side of all.
    int nearEdge = axis.Near(first) + axis.Size(first);
    if (axis.Vertical) {
        // Selected with tops 50, 20 and 40, all 10 high, the edge starts at 60, drops to 30 and
        // stays there.
        for (int i = 1; i < count; ++i) {
            if (axis.Near(items[i].Rect) < nearEdge)
                nearEdge = axis.Near(items[i].Rect) + axis.Size(items[i].Rect);
        }
    } else {
        for (const TAlignItem &item : items)
            nearEdge = std::min(nearEdge, axis.Near(item.Rect) + axis.Size(item.Rect));
    }
    int farEdge = axis.Near(first);
    for (const TAlignItem &item : items)
        farEdge = std::max(farEdge, axis.Near(item.Rect));

    // Sorts indices rather than items, so that each new place can be written to the item's own
    // position in result. Items at equal places keep their selection order.
    std::vector<int> order(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return axis.Near(items[size_t(a)].Rect) < axis.Near(items[size_t(b)].Rect); });

    // Units are what the gaps lie between: each ungrouped item is one, and each group is one
    // however many members are selected.
    int units = 0;
    std::set<int> groups;
    for (const TAlignItem &item : items) {
        if (item.Group < 0)
            ++units;
        else if (groups.insert(item.Group).second)
            ++units;
    }

    // The groups of the two entries that stay are handled already: their
    // other members neither move nor count as inner size.
    std::set<int> handled;
    for (int end : {order.front(), order.back()}) {
        if (items[size_t(end)].Group >= 0)
            handled.insert(items[size_t(end)].Group);
    }
    auto extent = [&](const TAlignItem &item) {
        return item.Group >= 0 ? axis.Size(item.GroupBounds) : axis.Size(item.Rect);
    };
    int innerSize = 0;
    {
        // Works on a copy, because the placing loop below still needs handled as it is now.
        std::set<int> counted = handled;
        for (int k = 1; k < count - 1; ++k) {
            const TAlignItem &item = items[size_t(order[size_t(k)])];
            if (item.Group < 0 || counted.insert(item.Group).second)
                innerSize += extent(item);
        }
    }

    const int freeSpace = farEdge - nearEdge - innerSize;
    // With a single unit there are no gaps to divide by, hence the test. Overlapping items make
    // the free space negative: -7 over two gaps gives -3 with remainder -1, and a negative
    // remainder hands out no extra units.
    const int gap = units > 1 ? freeSpace / (units - 1) : freeSpace;
    const int remainder = units > 1 ? freeSpace % (units - 1) : 0;

    // A group's entry takes its place in the running sum with its bounds'
    // size but is not moved itself.
    int previousNear = axis.Near(items[size_t(order.front())].Rect);
    int previousSize = extent(items[size_t(order.front())]);
    int placed = 0;
    for (int k = 1; k < count - 1; ++k) {
        const int index = order[size_t(k)];
        const TAlignItem &item = items[size_t(index)];
        // The insert fails for a group at either end and for a group already placed, so a group
        // advances the running sum once at most.
        if (item.Group >= 0 && !handled.insert(item.Group).second)
            continue;
        int newNear = previousNear + previousSize + gap;
        // The first gaps take the remainder, one unit each: 71 over three gaps gives 24, 24 and
        // 23.
        if (placed < remainder)
            ++newNear;
        ++placed;
        if (item.Group < 0)
            axis.Move(result[size_t(index)], newNear);
        previousNear = newNear;
        previousSize = extent(item);
    }
}

// Equal spacing of the row without its locked items, except those at its
// two ends: the ends stay in place anyway, and a locked item between them
// would be neither moved nor a gap the others could keep to.
void SpaceUnlockedItemsEqually(const std::vector<TAlignItem> &items, const TAlignAxis &axis, std::vector<QRect> &result)
{
    // minmax_element gives the first of equal smallest and the last of equal largest items, the
    // same two that the stable sort puts at the ends. Both functions thus agree on which items
    // stay.
    const auto [first, last] =
        std::minmax_element(items.begin(), items.end(), [&](const TAlignItem &a, const TAlignItem &b) {
            return axis.Near(a.Rect) < axis.Near(b.Rect);
        });
    std::vector<TAlignItem> spaced;
    // Maps each kept item back to its index in items, since the skipped ones shift the numbering.
    std::vector<size_t> positions;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Locked && i != size_t(first - items.begin()) && i != size_t(last - items.begin()))
            continue;
        spaced.push_back(items[i]);
        positions.push_back(i);
    }
    std::vector<QRect> placed;
    for (const TAlignItem &item : spaced)
        placed.push_back(item.Rect);
    // The spacing moves rectangles in place, so placed was filled with the present ones
    // beforehand.
    SpaceAlignItemsEqually(spaced, axis, placed);
    for (size_t k = 0; k < positions.size(); ++k)
        result[positions[k]] = placed[k];
}

} // namespace

std::vector<QRect> ApplyAlignment(TAlignmentKind kind, const std::vector<TAlignItem> &items, bool alignToBand)
{
    std::vector<QRect> result;
    result.reserve(items.size());
    for (const TAlignItem &item : items)
        result.push_back(item.Rect);
    // Must come before items[0] is read below.
    if (items.empty())
        return result;

    const QRect &reference = items[0].Rect;
    // Used for the size commands only: a grouped reference lends its group's size, while edges and
    // centres are taken from its own rectangle.
    const QRect referenceSize = items[0].Group >= 0 ? items[0].GroupBounds : reference;
    for (size_t i = 0; i < items.size(); ++i) {
        const TAlignItem &item = items[i];
        if (item.Locked)
            continue;
        QRect &r = result[i];
        const bool ungrouped = item.Group < 0;
        const bool other = i > 0;
        switch (kind) {
        case TAlignmentKind::LeftEdges:
            if (ungrouped)
                r.moveLeft(alignToBand ? 0 : reference.x());
            break;
        case TAlignmentKind::VerticalCenters:
            if (ungrouped) {
                // A reference at 10 with width 25 has its axis at 10 + 12 = 22, and an item 9 wide
                // goes to 22 - 4 = 18. The reference itself lands on 10 again, as the same half is
                // added and taken off.
                const int axis = alignToBand ? item.BandWidth / 2 : reference.x() + reference.width() / 2;
                r.moveLeft(axis - r.width() / 2);
            }
            break;
        case TAlignmentKind::RightEdges:
            // The far edge is reckoned as x plus width, because QRect::right() is one less. A
            // reference at 10 with width 50 puts an item 20 wide at 40.
            if (alignToBand)
                r.moveLeft(item.BandWidth - r.width());
            else if (ungrouped && other)
                r.moveLeft(reference.x() + reference.width() - r.width());
            break;
        case TAlignmentKind::TopEdges:
            if (ungrouped)
                r.moveTop(alignToBand ? 0 : reference.y());
            break;
        case TAlignmentKind::HorizontalCenters:
            if (ungrouped) {
                const int axis = alignToBand ? item.BandHeight / 2 : reference.y() + reference.height() / 2;
                r.moveTop(axis - r.height() / 2);
            }
            break;
        case TAlignmentKind::BottomEdges:
            if (alignToBand)
                r.moveTop(item.BandHeight - r.height());
            else if (ungrouped && other)
                r.moveTop(reference.y() + reference.height() - r.height());
            break;
        case TAlignmentKind::SameWidths:
        case TAlignmentKind::SameHeights:
        case TAlignmentKind::SameHeightsAndWidths:
            if (ungrouped && other) {
                // Each test excludes only the opposite command, so SameHeightsAndWidths passes
                // both. The left and top edges stay.
                if (kind != TAlignmentKind::SameHeights)
                    r.setWidth(referenceSize.width());
                if (kind != TAlignmentKind::SameWidths)
                    r.setHeight(referenceSize.height());
            }
            break;
        case TAlignmentKind::SpaceVertically:
        case TAlignmentKind::SpaceHorizontally:
            break;
        }
    }
    // Locked items are dealt with inside the call, as the loop above skipped them only for its own
    // changes.
    if (kind == TAlignmentKind::SpaceVertically || kind == TAlignmentKind::SpaceHorizontally)
        SpaceUnlockedItemsEqually(items, TAlignAxis{kind == TAlignmentKind::SpaceVertically}, result);
    return result;
}

} // namespace qv
