/*
 * Drives the selection handle with simulated mouse input and checks the controls, events, cursor
 * and drag outline that result. A test adds shapes to a band, selects by clicking or attaching,
 * then hovers, presses, moves and releases on the surface. Hovering comes before the press because
 * it sets the grip and cursor. Mouse points are surface coordinates while shape geometry belongs
 * to its band, which starts at y = 40, so a shape at (10, 10) is hit at (15, 55).
 */
#include "HandleTestSupport.h"
#include "u_Overlay.h"

using namespace qv;
using qv::test::HandleFixture;

namespace {

class HandleMouse : public HandleFixture
{
protected:
    void SetUp() override { Show(); }

    // A click that selects the shape under the point.
    void Select(QPoint at)
    {
        QTest::mouseMove(Surface.get(), at);
        QTest::mouseClick(Surface.get(), Qt::LeftButton, Qt::NoModifier, at);
    }

    QImage Grab() { return Surface->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

} // namespace

TEST_F(HandleMouse, ThresholdSeparatesAClickFromAMove)
{
    auto *shape = AddShape(Band1, {10, 10, 20, 20});
    Select({15, 55});
    ASSERT_EQ(Handle->Children(), std::vector<TControl *>{shape});
    int before = 0, after = 0;
    std::vector<QPoint> ups;
    Handle->OnBeforeMoved = [&](TStretchHandle *) { ++before; };
    Handle->OnAfterMoved = [&](TStretchHandle *) { ++after; };
    Handle->OnMouseUp = [&](TControl *, TMouseButton, TShiftState, int x, int y) { ups.emplace_back(x, y); };

    // Three pixels are enough for a move, while the two pixels of the second drag below remain a
    // click.
    Drag({15, 55}, {18, 55});
    EXPECT_EQ(shape->geometry(), QRect(13, 10, 20, 20));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(ups.size(), 1u);
    // The coordinates are relative to the frame at its old place (8, 48): 18 - 8 = 10 and 55 - 48
    // = 7.
    EXPECT_EQ(ups.back(), QPoint(10, 7)); // where the button came up, before the move

    Drag({18, 55}, {20, 55});
    EXPECT_EQ(shape->geometry(), QRect(13, 10, 20, 20));
    EXPECT_EQ(before + after, 2);
    // The button event comes for the click as well, although the move events do not.
    EXPECT_EQ(ups.size(), 2u);
    EXPECT_FALSE(Handle->Dragging());
}

TEST_F(HandleMouse, PressOnAnElementContinuesAsADragWithSnapping)
{
    Handle->SetGridX(10);
    Handle->SetGridY(10);
    struct Case
    {
        bool snap;
        int dx;
        int left;
    };
    // Nothing is selected beforehand, so one press must both select the shape and start the drag.
    // The left edge goes to 13, 16 or 15 and then to the nearest multiple of 10; 15 lies halfway
    // and takes the even multiple, 20.
    const Case cases[] = {{true, 3, 10}, {true, 6, 20}, {true, 5, 20}, {false, 3, 13}};
    for (const Case &c : cases) {
        Handle->SetSnapToGrid(c.snap);
        auto *shape = AddShape(Band1, {10, 10, 20, 20});
        Drag({15, 55}, {15 + c.dx, 55});
        EXPECT_EQ(Handle->Children(), std::vector<TControl *>{shape});
        EXPECT_EQ(shape->geometry(), QRect(c.left, 10, 20, 20)) << c.dx << (c.snap ? " snapped" : "");
        // The shape leaves the selection before it is freed, so the next case starts with an empty
        // handle and a new shape at 10.
        Handle->DetachAll();
        delete shape;
    }
}

TEST_F(HandleMouse, SizingGripKeepsTheControlAPixelWide)
{
    auto *shape = AddShape(Band1, {10, 10, 20, 20});
    Select({15, 55});
    QTest::mouseMove(Surface.get(), {30, 70});
    EXPECT_EQ(Handle->Cursor(), crSizeNWSE);
    EXPECT_EQ(Handle->StretchMode(), smBottomRight);
    // The pointer ends left of the shape. The frame stops at its minimum width of 6, which is one
    // pixel of control plus the handle size 5, and the left edge does not move.
    Drag({30, 70}, {5, 70});
    EXPECT_EQ(shape->Left(), 10);
    EXPECT_EQ(shape->Width(), 1);
}

TEST_F(HandleMouse, WithoutTheVerticalStatesOnlyXAndWidthChange)
{
    Handle->SetStretchStates(ssCanMoveX | ssCanSizeX);
    auto *shape = AddShape(Band1, {10, 10, 20, 20});
    Select({15, 55});
    Drag({15, 55}, {22, 64});
    EXPECT_EQ(shape->geometry(), QRect(17, 10, 20, 20));
    // After the move the bottom-right corner is at (37, 70). The width becomes 20 + 5 + 4 = 29,
    // with the 4 extra pixels of a right-edge drag; the vertical distance is ignored.
    Drag({37, 70}, {42, 75});
    EXPECT_EQ(shape->geometry(), QRect(17, 10, 29, 20));
}

TEST_F(HandleMouse, LockedSelectionShowsNoDropAndStaysPut)
{
    auto *shape = AddShape(Band1, {10, 10, 20, 20});
    Select({15, 55});
    Handle->SetLocked(true);
    int before = 0;
    Handle->OnBeforeMoved = [&](TStretchHandle *) { ++before; };
    QTest::mouseMove(Surface.get(), {30, 70});
    EXPECT_EQ(Handle->Cursor(), crNoDrop);
    // Both kinds of drag are tried, one from the sizing grip and one from inside the shape.
    // Neither may move it or announce a move.
    Drag({30, 70}, {60, 90});
    Drag({15, 55}, {40, 55});
    EXPECT_EQ(shape->geometry(), QRect(10, 10, 20, 20));
    EXPECT_EQ(before, 0);
}

TEST_F(HandleMouse, RestrictToParentStopsAtTheSurfaceEdge)
{
    auto *shape = AddShape(Band1, {280, 10, 100, 20});
    Select({300, 55});
    Handle->SetRestrictToParent(true);
    // Unrestricted, the shape would go to 379. The frame is 105 wide and may end at 405, so it
    // starts at 300 and the shape h further, at 302.
    Drag({300, 55}, {399, 55});
    // The frame ends S pixels beyond the surface; the control h pixels.
    EXPECT_EQ(Handle->Left() + Handle->Width(), 400 + Handle->HandleSize());
    EXPECT_EQ(shape->Left(), 302);

    Handle->SetRestrictToParent(false);
    // Without the limit the same shape follows the whole distance: 302 + 89 = 391.
    Drag({310, 55}, {399, 55});
    EXPECT_EQ(shape->Left(), 391);
}

TEST_F(HandleMouse, PressBesideTheSelectionReachesTheBand)
{
    auto *a = AddShape(Band1, {10, 10, 20, 20});
    auto *b = AddShape(Band1, {100, 10, 20, 20});
    Handle->Attach(a);
    Handle->Attach(b);
    // The common frame covers the empty space between the two shapes, so the handle itself
    // receives a press there and has to pass it on in band coordinates: 55 - 40 = 15.
    ASSERT_TRUE(Handle->geometry().contains(60, 55));
    std::vector<QPoint> presses, releases;
    Band1->OnMouseDown = [&](TControl *, TMouseButton, TShiftState, int x, int y) { presses.emplace_back(x, y); };
    Band1->OnMouseUp = [&](TControl *, TMouseButton, TShiftState, int x, int y) { releases.emplace_back(x, y); };
    QTest::mouseMove(Surface.get(), {60, 55});
    EXPECT_EQ(Handle->Cursor(), Handle->DefaultCursor());
    QTest::mouseClick(Surface.get(), Qt::LeftButton, Qt::NoModifier, {60, 55});
    EXPECT_EQ(presses, std::vector<QPoint>{QPoint(60, 15)});
    EXPECT_EQ(releases, std::vector<QPoint>{QPoint(60, 15)});

    // An unselected control under the frame gets it in its own coordinates.
    auto *between = new TControl(nullptr, false);
    between->SetParent(Band1);
    between->SetBounds(70, 5, 20, 20);
    std::vector<QPoint> betweenPresses;
    between->OnMouseDown = [&](TControl *, TMouseButton, TShiftState shift, int x, int y) {
        betweenPresses.emplace_back(x, y);
        EXPECT_TRUE(shift & ssCtrl) << "the modifiers of the press";
    };
    QTest::mouseMove(Surface.get(), {75, 55});
    QTest::mouseClick(Surface.get(), Qt::LeftButton, Qt::ControlModifier, {75, 55});
    EXPECT_EQ(betweenPresses, std::vector<QPoint>{QPoint(5, 10)});
    // The count is unchanged, so the control took the press and the band did not get it too.
    EXPECT_EQ(presses.size(), 1u);

    // Over a selected control the handle keeps the press.
    presses.clear();
    QTest::mouseMove(Surface.get(), {105, 55});
    EXPECT_EQ(Handle->Cursor(), crSizeAll);
    QTest::mouseClick(Surface.get(), Qt::LeftButton, Qt::NoModifier, {105, 55});
    EXPECT_TRUE(presses.empty());
}

TEST_F(HandleMouse, LineEndDrags)
{
    struct Case
    {
        const char *name;
        QPoint grip;
        QPoint to;
        Qt::KeyboardModifiers modifiers;
        QRect line;     // as OnLineSelection reports it
        QRect expected; // the line control afterwards
    };
    // A 40 x 20 line at (20, 10) of the first band; its frame is (18, 48, 45, 25).
    const Case cases[] = {
        {"bottom-right end", {60, 70}, {80, 75}, Qt::NoModifier, {20, 50, 60, 25}, {20, 10, 61, 26}},
        {"shift makes it horizontal", {60, 70}, {80, 52}, Qt::ShiftModifier, {20, 50, 60, 0}, {20, 10, 61, 1}},
        {"top-left end", {20, 50}, {10, 45}, Qt::NoModifier, {59, 69, -49, -24}, {10, 5, 50, 25}},
    };
    for (const Case &c : cases) {
        auto *line = AddShape(Band1, {20, 10, 40, 20});
        line->SetShape(gstLineTopDown);
        // The line mode is asked for during selection, so this handler must be set before Select.
        // It captures the line of the current case and has to be replaced in each turn.
        Handle->OnGetLineMode = [line](TStretchHandle *, TControl *child, TLineMode &mode) {
            if (child == line)
                mode = lmTopLeftToBottomRight;
        };
        std::vector<QRect> reported;
        Handle->OnLineSelection = [&](TStretchHandle *, TControl *, const TRect &rect) {
            reported.push_back(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()));
        };
        // The point lies on the line itself: 10 to the right of its start and, at a slope of one
        // half, 5 below it.
        Select({30, 55});
        ASSERT_EQ(Handle->LineMode(), lmTopLeftToBottomRight) << c.name;
        QTest::mouseMove(Surface.get(), c.grip);
        EXPECT_EQ(Handle->Cursor(), crCross) << c.name;
        Drag(c.grip, c.to, c.modifiers);
        EXPECT_EQ(reported, std::vector<QRect>{c.line}) << c.name;
        EXPECT_EQ(line->geometry(), c.expected) << c.name;
        EXPECT_EQ(Handle->Children(), std::vector<TControl *>{line}) << c.name;
        Handle->DetachAll();
        delete line;
    }
}

TEST_F(HandleMouse, DragOutlineIsClearedAndLeavesTheSurfaceAsItWas)
{
    AddShape(Band1, {10, 10, 20, 20});
    Select({15, 55});
    TDesignOverlay *overlay = TDesignOverlay::Of(Surface.get());
    const QImage before = Grab();
    int moving = 0;
    Handle->OnMoving = [&](TStretchHandle *) { ++moving; };

    QTest::mouseMove(Surface.get(), {14, 55});
    QTest::mousePress(Surface.get(), Qt::LeftButton, Qt::NoModifier, {14, 55});
    QTest::mouseMove(Surface.get(), {15, 55});
    QTest::mouseMove(Surface.get(), {35, 65});
    EXPECT_TRUE(Handle->Dragging());
    EXPECT_FALSE(overlay->IsEmpty());
    // The outline is the frame moved by 20 and 10, the way from (15, 55) to (35, 65). Going back
    // to (15, 55) before the release leaves the shape in place, so the two pictures can be
    // compared pixel by pixel.
    EXPECT_EQ(Handle->DragFeedback(), QRect(28, 58, 25, 25));
    EXPECT_GE(moving, 2);
    EXPECT_NE(Grab(), before);
    QTest::mouseMove(Surface.get(), {15, 55});
    QTest::mouseRelease(Surface.get(), Qt::LeftButton, Qt::NoModifier, {15, 55});

    EXPECT_TRUE(overlay->IsEmpty());
    EXPECT_TRUE(Handle->DragFeedback().isNull());
    EXPECT_EQ(Grab(), before);
}

TEST_F(HandleMouse, ControlFreedDuringADragLeavesNothingBehind)
{
    auto *shape = AddShape(Band1, {10, 10, 20, 20});
    Select({15, 55});
    QTest::mouseMove(Surface.get(), {14, 55});
    QTest::mousePress(Surface.get(), Qt::LeftButton, Qt::NoModifier, {14, 55});
    QTest::mouseMove(Surface.get(), {15, 55});
    QTest::mouseMove(Surface.get(), {35, 65});
    ASSERT_TRUE(Handle->Dragging());
    // Freeing the shape in the middle of a drag must end the selection and remove the outline at
    // once. The move and release that follow find no control and must do nothing.
    delete shape;
    EXPECT_FALSE(Handle->HasChildren());
    EXPECT_TRUE(TDesignOverlay::Of(Surface.get())->IsEmpty());
    QTest::mouseMove(Surface.get(), {45, 75});
    QTest::mouseRelease(Surface.get(), Qt::LeftButton, Qt::NoModifier, {45, 75});
    EXPECT_FALSE(Handle->HasChildren());
    EXPECT_EQ(Handle->parentWidget(), nullptr);
}
