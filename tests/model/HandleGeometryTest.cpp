/*
 * Pins down the arithmetic behind a selection frame and its grips: frame sizes, hit testing,
 * snapping, dragging, clamping and lines. The functions under test take plain values and return
 * results, so no widget is shown and the tests can run in any order. In the comments S is the
 * handle size and h is half of it, rounded down. The first frame around a control starts h pixels
 * outside it, so at zoom 1, where S is 5 and h is 2, a control at 10 has its frame at 8. Many
 * expected numbers follow from that offset.
 */
#include "Handles.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Turns a rectangle into text so that a failed comparison shows position and size. Width and
// height are printed with their sign, which matters for the line frames that run to the left or
// upwards.
std::string Describe(const QRect &r)
{
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + "," + std::to_string(r.width()) + "," +
           std::to_string(r.height()) + ")";
}

// The default base is the corner of a band at (0, 40) of the surface, so grid lines count from the
// band and not from the surface. Half is the h of zoom 1 and must fit the handle size 5 that the
// drag tests pass.
TSnapGrid Grid(bool snap, double grid = 10, QPoint base = {0, 40})
{
    TSnapGrid result;
    result.GridX = result.GridY = grid;
    result.SnapToGrid = snap;
    result.Base = base;
    result.Half = 2;
    return result;
}

} // namespace

TEST(HandleGeometry, HandleSizeIsOddAndGrowsWithTheZoom)
{
    const int expected[][3] = {{1, 5, 2}, {2, 9, 4}, {3, 11, 5}, {4, 15, 7}};
    for (const auto &[zoom, size, half] : expected) {
        EXPECT_EQ(HandleSize(zoom), size) << zoom;
        EXPECT_EQ(HandleSize(zoom) / 2, half) << zoom;
    }
}

TEST(HandleGeometry, FramesAroundOneAndSeveralControls)
{
    const QRect a(10, 45, 100, 20);
    const QRect b(50, 120, 30, 10);
    // The first frame begins h before the control and is S larger: 10 - 2 = 8 and 100 + 5 = 105.
    EXPECT_EQ(FirstFrame(a, 5), QRect(8, 43, 105, 25));
    EXPECT_EQ(FirstFrame(a, 9), QRect(6, 41, 109, 29));
    // A control joining a frame is widened by S at the left and top and by S + 1 at the right and
    // bottom. The lower edge of b, 120 + 10 = 130, thus gives 136, and 136 - 43 = 93 is the
    // height.
    EXPECT_EQ(UnionFrame(FirstFrame(a, 5), b, 5), QRect(8, 43, 105, 93));
    // Built from the first remaining control on, never from an empty rectangle.
    EXPECT_EQ(FrameAround({a}, 5), QRect(5, 40, 111, 31));
    EXPECT_EQ(FrameAround({b, a}, 5), QRect(5, 40, 111, 96));
    EXPECT_EQ(FrameAround({QRect(300, 200, 10, 10)}, 5), QRect(295, 195, 21, 21));
    EXPECT_EQ(FrameAround({}, 5), QRect());
}

TEST(HandleGeometry, GripRectangles)
{
    const TRect area{0, 0, 29, 29};
    // Middle grips are centred on the edge: (29 - 5) / 2 = 12.
    const TRect topLeft{0, 0, 5, 5}, topRight{24, 0, 29, 5}, bottomRight{24, 24, 29, 29}, bottomLeft{0, 24, 5, 29};
    const TRect top{12, 0, 17, 5}, bottom{12, 24, 17, 29}, left{0, 12, 5, 17}, right{24, 12, 29, 17};
    const TRect centre{12, 12, 17, 17};
    struct Case
    {
        const char *name;
        TLineMode lineMode;
        TDragLocations locations;
        bool single;
        TStretchStates states;
        std::vector<TRect> grips;
    };
    // The order of the grips counts, because whole vectors are compared. Middle grips need a
    // single control and, in the third case, the states of their direction, while corners stay. A
    // line has its two ends and the centre instead, even when no drag locations are given.
    const Case cases[] = {
        {"single",
         lmNone,
         SizingDragLocations,
         true,
         AllStretchStates,
         {topLeft, topRight, bottomRight, bottomLeft, top, bottom, left, right}},
        {"several: corners only",
         lmNone,
         SizingDragLocations,
         false,
         AllStretchStates,
         {topLeft, topRight, bottomRight, bottomLeft}},
        {"no vertical sizing",
         lmNone,
         SizingDragLocations,
         true,
         ssCanMoveX | ssCanSizeX,
         {topLeft, topRight, bottomRight, bottomLeft, left, right}},
        {"barred middles still shown",
         lmNone,
         dlTopLeft | dlNoSizeMiddleTop | dlNoSizeMiddleRight,
         true,
         {},
         {topLeft, top, right}},
        {"line down",
         lmTopLeftToBottomRight,
         SizingDragLocations,
         true,
         AllStretchStates,
         {topLeft, bottomRight, centre}},
        {"line up", lmBottomLeftToTopRight, {}, true, AllStretchStates, {bottomLeft, topRight, centre}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GripRects(area, 5, c.lineMode, c.locations, c.single, c.states), c.grips) << c.name;
}

TEST(HandleGeometry, GripUnderThePointerAndItsCursor)
{
    const TRect client{0, 0, 29, 29};
    struct Case
    {
        int x, y;
        TGripHit hit;
    };
    // The far edge of a grip still belongs to it, so (5, 5) is the top-left corner and (29, 29)
    // the bottom-right one. Points in the gap between two grips, such as (10, 1), and points
    // outside the client area mean a move.
    const Case cases[] = {
        {1, 1, {smTopLeft, crSizeNWSE}},       {14, 2, {smTop, crSizeNS}},
        {27, 1, {smTopRight, crSizeNESW}},     {1, 14, {smLeft, crSizeWE}},
        {14, 14, {smMove, crSizeAll}},         {27, 14, {smRight, crSizeWE}},
        {1, 27, {smBottomLeft, crSizeNESW}},   {14, 27, {smBottom, crSizeNS}},
        {27, 27, {smBottomRight, crSizeNWSE}}, {5, 5, {smTopLeft, crSizeNWSE}},
        {29, 29, {smBottomRight, crSizeNWSE}}, {10, 1, {smMove, crSizeAll}},
        {-1, 5, {smMove, crSizeAll}},          {5, -1, {smMove, crSizeAll}},
        {30, 14, {smMove, crSizeAll}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GripAt(c.x, c.y, client, 5), c.hit) << c.x << "," << c.y;
    // On a frame too small for separate bands the middle comes first.
    EXPECT_EQ(GripAt(1, 4, {0, 0, 9, 9}, 5), (TGripHit{smLeft, crSizeWE}));
}

TEST(HandleGeometry, LineAnchorIsTheEndOppositeTheGrip)
{
    const QRect frame(18, 48, 45, 25);
    struct Case
    {
        int grip;
        TLineMode mode;
        QPoint anchor;
    };
    // A corner grip takes the far end S inside the frame, 18 + 45 - 5 = 58, and the near end h
    // inside, 18 + 2 = 20. The left grip of a line measures its far x with h, giving 61. Without a
    // line mode it has no anchor, and the top grip and a move give the null point as well.
    const Case cases[] = {
        {smTopLeft, lmNone, {58, 68}},
        {smTopRight, lmNone, {20, 68}},
        {smBottomLeft, lmNone, {58, 50}},
        {smBottomRight, lmTopLeftToBottomRight, {20, 50}},
        {smLeft, lmTopLeftToBottomRight, {61, 71}},
        {smLeft, lmBottomLeftToTopRight, {61, 53}},
        {smLeft, lmNone, {}},
        {smRight, lmTopLeftToBottomRight, {20, 50}},
        {smRight, lmBottomLeftToTopRight, {20, 68}},
        {smTop, lmTopLeftToBottomRight, {}},
        {smMove, lmTopLeftToBottomRight, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LineAnchor(c.grip, frame, 5, c.mode), c.anchor) << c.grip << " mode " << c.mode;
}

TEST(HandleGeometry, SnappingPutsTheContentEdgeOnTheGrid)
{
    struct Case
    {
        int p;
        double grid;
        bool snap;
        int base;
        int offset;
        int frameEdge;
    };
    // The result is the frame edge, so h and the offset come off the snapped content edge: 13 goes
    // to 10 and gives 8, or 5 with offset 3. Halves round to the even multiple: 15 and 25 both
    // reach 20, 35 reaches 40. A grid of zero or less turns snapping off. With base 40, 48 is 8
    // into the grid and snaps to 50.
    const Case cases[] = {
        {13, 10, true, 0, 0, 8},   {16, 10, true, 0, 0, 18},  {15, 10, true, 0, 0, 18},  {25, 10, true, 0, 0, 18},
        {35, 10, true, 0, 0, 38},  {13, 10, false, 0, 0, 11}, {13, 0, true, 0, 0, 11},   {13, -5, true, 0, 0, 11},
        {48, 10, true, 40, 0, 48}, {13, 10, true, 0, 3, 5},   {14, 2.5, true, 0, 0, 13}, {-7, 10, true, 0, 0, -12},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SnapCoordinate(c.p, c.grid, c.snap, c.base, c.offset, 2), c.frameEdge)
            << c.p << " grid " << c.grid << (c.snap ? " on" : " off") << " base " << c.base;
}

TEST(HandleGeometry, DragFrameByGrip)
{
    // A 20 x 20 control at (10, 50) of the surface, on a band at (0, 40).
    const QRect frame(8, 48, 25, 25);
    struct Case
    {
        const char *name;
        int mode;
        QPoint delta;
        bool snap;
        QRect expected;
        TStretchStates states = AllStretchStates;
        bool ctrl = false;
        bool shift = false;
        bool lineMode = false;
    };
    // With snapping off, a dragged right or bottom edge ends 4 pixels beyond the distance: 25 + 10
    // + 4 = 39, and a bottom drag of 0 already gives 29. Left and top edges follow the distance
    // exactly while the opposite edge stays. When the minimum of 6 stops the left edge, the right
    // one remains at 33, so the left becomes 27.
    const Case cases[] = {
        {"move 3 snaps to 10", smMove, {3, 0}, true, {8, 48, 25, 25}},
        {"move 6 snaps to 20", smMove, {6, 0}, true, {18, 48, 25, 25}},
        {"move 5 snaps to 20 (half to even)", smMove, {5, 0}, true, {18, 48, 25, 25}},
        {"move 3 without snapping", smMove, {3, 0}, false, {11, 48, 25, 25}},
        {"bottom-right past the left edge", smBottomRight, {-40, 0}, false, {8, 48, 6, 29}},
        {"left past the right edge keeps the right edge", smLeft, {30, 0}, false, {27, 48, 6, 25}},
        {"top-left", smTopLeft, {4, 4}, false, {12, 52, 21, 21}},
        {"top", smTop, {0, -10}, false, {8, 38, 25, 35}},
        {"bottom", smBottom, {0, 0}, false, {8, 48, 25, 29}},
        {"right", smRight, {10, 0}, false, {8, 48, 39, 25}},
        {"top-right", smTopRight, {10, -10}, false, {8, 38, 39, 35}},
        {"bottom-left", smBottomLeft, {-10, 10}, false, {-2, 48, 35, 39}},
        {"no vertical states", smMove, {7, 9}, false, {15, 48, 25, 25}, ssCanMoveX | ssCanSizeX},
        {"no horizontal states", smBottomRight, {7, 9}, false, {8, 48, 25, 38}, ssCanMoveY},
        {"ctrl takes the left from L + S", smMove, {3, 0}, false, {14, 48, 25, 25}, AllStretchStates, true},
        {"shift takes the top from T + S", smMove, {0, 3}, false, {8, 54, 25, 25}, AllStretchStates, false, true},
        {"line frames may turn over",
         smBottomRight,
         {-40, 0},
         false,
         {8, 48, -11, 29},
         AllStretchStates,
         false,
         false,
         true},
    };
    for (const Case &c : cases) {
        TDragInput input;
        input.Frame = frame;
        input.Delta = c.delta;
        input.StretchMode = c.mode;
        input.States = c.states;
        input.Ctrl = c.ctrl;
        input.Shift = c.shift;
        input.LineMode = c.lineMode;
        input.MinFrameSize = {6, 6};
        EXPECT_EQ(Describe(DragFrame(input, 5, Grid(c.snap))), Describe(c.expected)) << c.name;
    }
    TDragInput severalBands;
    severalBands.Frame = frame;
    severalBands.Delta = {3, 0};
    severalBands.SeveralBands = true;
    // Controls in several bands get the same left as with Ctrl: 8 + 3 + 5 - 2 = 14 instead of 11.
    EXPECT_EQ(DragFrame(severalBands, 5, Grid(false)), QRect(14, 48, 25, 25));
}

TEST(HandleGeometry, LineEndDrag)
{
    // A 40 x 20 line at (20, 50) of the surface; its frame is (18, 48, 45, 25).
    const QRect frame(18, 48, 45, 25);
    struct Case
    {
        const char *name;
        QPoint anchor;
        QPoint pointer;
        QRect expected;
        bool shift = false;
        bool ctrl = false;
        bool snap = false;
        bool statesEmpty = false;
    };
    // The pointer is relative to the frame, while anchor and result are on the surface: (62, 37)
    // is (80, 85), which is 60 and 35 from the anchor (20, 50). A line running left and up starts
    // one pixel past its anchor, at (59, 69), and has a negative size. Snapping takes the end from
    // 85 to 90, which is 50 below the band's top.
    const Case cases[] = {
        {"bottom-right end", {20, 50}, {62, 37}, {20, 50, 60, 35}},
        {"top-left end left where it was", {58, 68}, {2, 2}, {59, 69, -39, -19}},
        {"shift: flat becomes horizontal", {20, 50}, {62, 10}, {20, 50, 60, 0}, true},
        {"shift: steep becomes vertical", {20, 50}, {5, 40}, {20, 50, 0, 38}, true},
        {"shift: no horizontal distance is vertical", {20, 50}, {2, 40}, {20, 50, 0, 38}, true},
        {"shift: diagonal keeps the shorter distance", {20, 50}, {42, 32}, {20, 50, 30, 30}, true},
        {"shift: diagonal keeps the signs", {58, 68}, {-20, -10}, {59, 69, -31, -31}, true},
        {"snapped", {20, 50}, {62, 37}, {20, 50, 60, 40}, false, false, true},
        {"ctrl does not snap", {20, 50}, {62, 37}, {20, 50, 60, 35}, false, true, true},
        {"no stretch states", {20, 50}, {62, 37}, {20, 50, 0, 0}, false, false, false, true},
    };
    for (const Case &c : cases) {
        TLineDragInput input;
        input.Frame = frame;
        input.Anchor = c.anchor;
        input.Pointer = c.pointer;
        input.Shift = c.shift;
        input.Ctrl = c.ctrl;
        input.StatesEmpty = c.statesEmpty;
        EXPECT_EQ(Describe(LineEndDrag(input, Grid(c.snap))), Describe(c.expected)) << c.name;
    }
}

TEST(HandleGeometry, LineDragFrame)
{
    const QRect frame(18, 48, 45, 25);
    // The size grows by S + zoom in the direction it already has, 60 + 6 = 66 or -39 - 6 = -45,
    // and the origin moves back by h.
    EXPECT_EQ(Describe(LineDragFrame({20, 50, 60, 35}, {20, 50}, frame, 5, 1)), Describe(QRect(18, 48, 66, 41)));
    EXPECT_EQ(Describe(LineDragFrame({59, 69, -39, -19}, {58, 68}, frame, 5, 1)), Describe(QRect(57, 67, -45, -25)));
    // At zoom 2 a far anchor moves the frame by half a zoom step.
    EXPECT_EQ(Describe(LineDragFrame({59, 69, -39, -19}, {58, 68}, frame, 9, 2)), Describe(QRect(56, 66, -50, -30)));
    EXPECT_EQ(Describe(LineDragFrame({22, 52, 60, 35}, {22, 52}, frame, 9, 2)), Describe(QRect(18, 48, 71, 46)));
}

TEST(HandleGeometry, ClampToParent)
{
    const QSize parent(300, 200);
    struct Case
    {
        QRect frame;
        int minLeft;
        int minTop;
        QRect expected;
    };
    // The frame may pass the right and bottom edges by S: 300 + 5 - 105 = 200. At the left it may
    // start h before the minimum, at the top S before it, so minimum 10 gives 8 and 5. A negative
    // minimum works like zero.
    const Case cases[] = {
        {{200, 48, 105, 25}, 0, 0, {200, 48, 105, 25}}, {{508, 48, 105, 25}, 0, 0, {200, 48, 105, 25}},
        {{8, 190, 20, 25}, 0, 0, {8, 180, 20, 25}},     {{-10, -10, 20, 20}, 0, 0, {-2, -5, 20, 20}},
        {{-10, -10, 20, 20}, 10, 10, {8, 5, 20, 20}},   {{-10, -10, 20, 20}, -1, -1, {-2, -5, 20, 20}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Describe(ClampFrame(c.frame, parent, 5, c.minLeft, c.minTop)), Describe(c.expected))
            << Describe(c.frame);
}

TEST(HandleGeometry, PointOnLine)
{
    const QRect down(10, 10, 40, 20);
    struct Case
    {
        QRect bounds;
        TLineMode mode;
        bool tolerance;
        QPoint point;
        bool on;
    };
    // With tolerance a sloping line accepts a vertical distance of 3 but not 4. A line without
    // width has no slope and is tested by x alone, so y = 50 passes although the bounds end at 30;
    // there a distance of 2 is accepted and 3 is not.
    const Case cases[] = {
        {down, lmTopLeftToBottomRight, false, {30, 20}, true},
        {down, lmTopLeftToBottomRight, false, {30, 22}, false},
        {down, lmTopLeftToBottomRight, true, {30, 22}, true},
        {down, lmTopLeftToBottomRight, true, {30, 23}, true},
        {down, lmTopLeftToBottomRight, true, {30, 24}, false},
        {down, lmBottomLeftToTopRight, false, {30, 20}, true},
        {down, lmBottomLeftToTopRight, false, {10, 30}, true},
        {down, lmBottomLeftToTopRight, false, {10, 10}, false},
        {down, lmNone, true, {30, 20}, false},
        {{0, 0, 4, 2}, lmTopLeftToBottomRight, false, {1, 0}, true}, // 0.5 rounds to even
        {{0, 0, 4, 2}, lmTopLeftToBottomRight, false, {1, 1}, false},
        {{10, 10, 0, 20}, lmTopLeftToBottomRight, false, {10, 50}, true},
        {{10, 10, 0, 20}, lmTopLeftToBottomRight, false, {12, 15}, false},
        {{10, 10, 0, 20}, lmTopLeftToBottomRight, true, {12, 15}, true},
        {{10, 10, 0, 20}, lmBottomLeftToTopRight, true, {13, 15}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PointOnLine(c.bounds, c.mode, c.tolerance, c.point), c.on)
            << Describe(c.bounds) << " mode " << c.mode << " at " << c.point.x() << "," << c.point.y();
}
