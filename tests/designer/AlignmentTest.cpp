// The arithmetic of the alignment commands, one table row per situation.

#include "u_Alignment.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

using TAlignKind = TAlignmentKind;

// A free, ungrouped item on a band of 200 by 50. The rows that align to the band rest on these two
// numbers: a box 30 wide ends up at 200 - 30 = 170 for right edges.
TAlignItem AlignBox(int left, int top, int width, int height)
{
    TAlignItem item;
    item.Rect = QRect(left, top, width, height);
    item.BandWidth = 200;
    item.BandHeight = 50;
    return item;
}

// Makes the item a member of a group. Members of one group must be given the same number and the
// same bounds, because spacing treats them as one unit. Group 0 is a group like any other: in the
// same widths table its item keeps its size while the plain box is resized.
TAlignItem InAlignGroup(TAlignItem item, int group, QRect bounds)
{
    item.Group = group;
    item.GroupBounds = bounds;
    return item;
}

// Works on a copy and returns it, as the other helpers do, so the calls can be nested around one
// AlignBox.
TAlignItem LockedAlign(TAlignItem item)
{
    item.Locked = true;
    return item;
}

// Replaces the default band for rows where its size matters, such as an odd width or two elements
// on bands of different height.
TAlignItem OnAlignBand(TAlignItem item, int bandWidth, int bandHeight)
{
    item.BandWidth = bandWidth;
    item.BandHeight = bandHeight;
    return item;
}

// Keeps the order of the input, so the lefts can be compared with the items by index.
std::vector<int> AlignedLefts(const std::vector<QRect> &rects)
{
    std::vector<int> lefts;
    for (const QRect &r : rects)
        lefts.push_back(r.x());
    return lefts;
}

} // namespace

TEST(AlignmentTest, EachOperationMovesOrSizesTheUngroupedElements)
{
    // The bounds are far larger than the grouped items' own rectangles. A width of 80 in a result
    // can therefore only have come from the group and not from the member.
    const QRect group(300, 300, 80, 60);
    struct TCase
    {
        const char *Name;
        TAlignKind Kind;
        bool ToBand;
        std::vector<TAlignItem> Items;
        std::vector<QRect> Expected;
    };
    // Halves are rounded one by one. A center at 10 + 20 / 2 = 20 puts a box 7 wide at 20 - 3 =
    // 17, and a band 101 wide has its center at 50, so a box 20 wide starts at 40. Grouped items
    // move only in the rows that align to the band; in the others they keep place and size.
    const TCase cases[] = {
        {"left edges, one element, to band",
         TAlignKind::LeftEdges,
         true,
         {AlignBox(50, 10, 20, 10)},
         {QRect(0, 10, 20, 10)}},
        {"left edges on element 0, grouped ones stay",
         TAlignKind::LeftEdges,
         false,
         {AlignBox(30, 0, 10, 10), AlignBox(50, 5, 20, 10), InAlignGroup(AlignBox(70, 5, 20, 10), 1, group)},
         {QRect(30, 0, 10, 10), QRect(30, 5, 20, 10), QRect(70, 5, 20, 10)}},
        {"vertical centers, odd width rounds toward zero",
         TAlignKind::VerticalCenters,
         false,
         {AlignBox(10, 0, 20, 10), AlignBox(90, 0, 7, 10)},
         {QRect(10, 0, 20, 10), QRect(17, 0, 7, 10)}},
        {"vertical centers on the band",
         TAlignKind::VerticalCenters,
         true,
         {OnAlignBand(AlignBox(0, 0, 20, 10), 101, 50)},
         {QRect(40, 0, 20, 10)}},
        {"right edges keep element 0",
         TAlignKind::RightEdges,
         false,
         {AlignBox(10, 0, 30, 10), AlignBox(100, 0, 15, 10), InAlignGroup(AlignBox(70, 0, 5, 10), 1, group)},
         {QRect(10, 0, 30, 10), QRect(25, 0, 15, 10), QRect(70, 0, 5, 10)}},
        {"right edges to band move grouped elements too",
         TAlignKind::RightEdges,
         true,
         {AlignBox(10, 0, 30, 10), InAlignGroup(AlignBox(70, 0, 5, 10), 1, group)},
         {QRect(170, 0, 30, 10), QRect(195, 0, 5, 10)}},
        {"top edges on element 0",
         TAlignKind::TopEdges,
         false,
         {AlignBox(0, 5, 10, 10), AlignBox(20, 40, 10, 30)},
         {QRect(0, 5, 10, 10), QRect(20, 5, 10, 30)}},
        {"top edges to band",
         TAlignKind::TopEdges,
         true,
         {AlignBox(0, 5, 10, 10), AlignBox(20, 40, 10, 30)},
         {QRect(0, 0, 10, 10), QRect(20, 0, 10, 30)}},
        {"horizontal centers",
         TAlignKind::HorizontalCenters,
         false,
         {AlignBox(0, 10, 10, 20), AlignBox(20, 90, 10, 5)},
         {QRect(0, 10, 10, 20), QRect(20, 18, 10, 5)}},
        {"horizontal centers on the band",
         TAlignKind::HorizontalCenters,
         true,
         {AlignBox(0, 3, 10, 10)},
         {QRect(0, 20, 10, 10)}},
        {"bottom edges keep element 0",
         TAlignKind::BottomEdges,
         false,
         {AlignBox(0, 10, 10, 20), AlignBox(20, 90, 10, 5)},
         {QRect(0, 10, 10, 20), QRect(20, 25, 10, 5)}},
        {"bottom edges to band, each element its own band",
         TAlignKind::BottomEdges,
         true,
         {OnAlignBand(AlignBox(0, 0, 10, 10), 200, 50),
          InAlignGroup(OnAlignBand(AlignBox(20, 0, 10, 10), 200, 100), 1, group)},
         {QRect(0, 40, 10, 10), QRect(20, 90, 10, 10)}},
        {"same widths from element 0",
         TAlignKind::SameWidths,
         false,
         {AlignBox(0, 0, 40, 10), AlignBox(50, 0, 10, 25)},
         {QRect(0, 0, 40, 10), QRect(50, 0, 40, 25)}},
        {"same widths from a grouped element 0 take the group's width",
         TAlignKind::SameWidths,
         false,
         {InAlignGroup(AlignBox(300, 300, 10, 10), 1, group), AlignBox(0, 0, 5, 5),
          InAlignGroup(AlignBox(0, 20, 7, 7), 0, QRect(0, 20, 7, 7))},
         {QRect(300, 300, 10, 10), QRect(0, 0, 80, 5), QRect(0, 20, 7, 7)}},
        {"same heights",
         TAlignKind::SameHeights,
         false,
         {AlignBox(0, 0, 40, 10), AlignBox(50, 0, 10, 25)},
         {QRect(0, 0, 40, 10), QRect(50, 0, 10, 10)}},
        {"same heights and widths",
         TAlignKind::SameHeightsAndWidths,
         false,
         {AlignBox(0, 0, 40, 10), AlignBox(50, 0, 10, 25)},
         {QRect(0, 0, 40, 10), QRect(50, 0, 40, 10)}},
    };
    // Whole rectangles are compared in the order of the items, so an operation that changes the
    // other axis or swaps results fails as well.
    for (const TCase &test : cases)
        EXPECT_EQ(ApplyAlignment(test.Kind, test.Items, test.ToBand), test.Expected) << test.Name;
}

TEST(AlignmentTest, SpacingSharesTheFreeSpaceAndKeepsTheOuterElements)
{
    // Builds a column of boxes from pairs of top and height, listed in selection order, which need
    // not be the order down the page.
    const auto column = [](std::initializer_list<std::pair<int, int>> topsAndHeights) {
        std::vector<TAlignItem> items;
        for (const auto &[top, height] : topsAndHeights)
            items.push_back(AlignBox(0, top, 10, height));
        return items;
    };
    // The results are compared by their tops alone, in selection order.
    const auto tops = [](const std::vector<QRect> &rects) {
        std::vector<int> result;
        for (const QRect &r : rects)
            result.push_back(r.y());
        return result;
    };
    struct TCase
    {
        const char *Name;
        std::vector<TAlignItem> Items;
        std::vector<int> Tops;
    };
    // The bounds run from 30 to 60 and cover both members of the grouped row, whose boxes are 30
    // to 40 and 40 to 60.
    const QRect groupBounds(0, 30, 10, 30);
    // The free space is what lies between the outer elements less the heights between them, and
    // the remainder goes out one point at a time from the top. For different heights that is 100 -
    // 5 - 30 = 65, so gaps of 33 and 32 and a top of 5 + 33 = 38. With the group, 50 points over
    // three gaps are 17, 17 and 16: the group's computed place is 27 to 57 and the next element
    // starts at 74. With one locked between, 70 points over three gaps are 24, 23 and 23, giving
    // 34 and 67.
    const TCase cases[] = {
        {"already even", column({{0, 10}, {50, 10}, {100, 10}}), {0, 50, 100}},
        {"middle one moves", column({{0, 10}, {30, 10}, {100, 10}}), {0, 50, 100}},
        {"element 0 below the others", column({{100, 10}, {0, 10}, {30, 10}}), {100, 0, 50}},
        // 15 free points over four gaps: 4, 4, 4 and the rest, 3.
        {"remainder goes to the first placed",
         column({{0, 10}, {12, 10}, {20, 10}, {30, 10}, {55, 10}}),
         {0, 14, 28, 42, 55}},
        {"different heights", column({{0, 5}, {10, 30}, {100, 20}}), {0, 38, 100}},
        {"one element", column({{40, 10}}), {40}},
        {"two elements", column({{40, 10}, {0, 10}}), {40, 0}},
        // The group is one unit of its bounds' height and does not move; the
        // element after it is placed behind the group's computed place.
        {"a group counts once",
         {AlignBox(0, 0, 10, 10), InAlignGroup(AlignBox(0, 30, 10, 10), 1, groupBounds),
          InAlignGroup(AlignBox(0, 40, 10, 20), 1, groupBounds), AlignBox(0, 60, 10, 10), AlignBox(0, 100, 10, 10)},
         {0, 30, 40, 74, 100}},
        // A locked element at an end is an end; one between is passed over.
        {"a locked end",
         {LockedAlign(AlignBox(0, 0, 10, 10)), AlignBox(0, 30, 10, 10), AlignBox(0, 100, 10, 10)},
         {0, 50, 100}},
        {"a locked one between",
         {AlignBox(0, 0, 10, 10), LockedAlign(AlignBox(0, 20, 10, 10)), AlignBox(0, 30, 10, 10),
          AlignBox(0, 40, 10, 10), AlignBox(0, 100, 10, 10)},
         {0, 20, 34, 67, 100}},
    };
    for (const TCase &test : cases) {
        // Spacing is run without the band switch, so the band sizes of the items play no part in
        // these rows.
        EXPECT_EQ(tops(ApplyAlignment(TAlignKind::SpaceVertically, test.Items, false)), test.Tops) << test.Name;
    }
}

TEST(AlignmentTest, HorizontalSpacingStartsAtTheSmallestRightEdgeAndMayOverlap)
{
    struct TCase
    {
        const char *Name;
        std::vector<TAlignItem> Items;
        std::vector<int> Lefts;
    };
    // In the first row 100 - 10 - 30 = 60 is free, so the middle box starts at 10 + 30 = 40. In
    // the second the smallest right edge is 15, not the first box's 20: 12 - 15 - 10 = -13. Half
    // of that, cut toward zero, is -6, and the middle box goes to 20 - 6 = 14. An empty selection
    // must give an empty result.
    const TCase cases[] = {
        // Element 0 is in the middle; the near edge is the first one's right.
        {"selection order does not matter",
         {AlignBox(20, 0, 30, 5), AlignBox(0, 0, 10, 5), AlignBox(100, 0, 5, 5)},
         {40, 0, 100}},
        // Too little room: the free space is -13, so the gap is -6 and the
        // negative remainder adds nothing; the outer elements stay.
        {"spacing that goes negative",
         {AlignBox(0, 0, 20, 5), AlignBox(5, 0, 10, 5), AlignBox(12, 0, 20, 5)},
         {0, 14, 12}},
        {"nothing selected", {}, {}},
    };
    for (const TCase &test : cases) {
        EXPECT_EQ(AlignedLefts(ApplyAlignment(TAlignKind::SpaceHorizontally, test.Items, false)), test.Lefts)
            << test.Name;
    }
}
