/*
 * Checks which controls a selection handle holds and how its frame, parent, events and stacking
 * order follow them. Tests attach shapes from one or two bands, then detach, free, resize or stack
 * them, or send arrow keys to the handle. The handle sits on the surface, above the bands, and its
 * geometry is in surface coordinates, while shapes keep the coordinates of their band. Here the
 * first band starts at y = 40 and the second at y = 100. A change to the handle's bounds is passed
 * on to the selected shapes as a difference.
 */
#include "HandleTestSupport.h"

using namespace qv;
using qv::test::HandleFixture;

TEST_F(HandleFixture, FrameOfOneControl)
{
    auto *shape = AddShape(Band1, {10, 5, 100, 20});
    Handle->Attach(shape);
    // The shape is at (10, 45) of the surface; the frame starts 2 pixels before it and is 5
    // larger.
    EXPECT_EQ(Handle->geometry(), QRect(8, 43, 105, 25));
    EXPECT_EQ(Handle->parentWidget(), Surface.get());
    EXPECT_TRUE(Handle->Visible());
    EXPECT_TRUE(Handle->isEnabled());
    // Parents here are the bands of the selected controls, not the surface on which the handle
    // itself lies.
    EXPECT_EQ(Handle->GetParentCount(), 1);
    EXPECT_EQ(Handle->GetParentControl(0), Band1);
    // Above the bands.
    EXPECT_EQ(ControlsOf(Surface.get()).back(), Handle.get());

    for (const auto &[zoom, size, half] : {std::tuple{1, 5, 2}, {2, 9, 4}, {4, 15, 7}}) {
        Handle->SetZoom(zoom);
        EXPECT_EQ(Handle->HandleSize(), size);
        EXPECT_EQ(Handle->HalfHandleSize(), half);
    }
}

TEST_F(HandleFixture, AttachingTwiceKeepsOneChildAndFiresEveryEvent)
{
    auto *shape = AddShape(Band1, {10, 5, 100, 20});
    std::vector<std::string> events;
    Handle->OnBeforeAttach = [&](TStretchHandle *) { events.push_back("before"); };
    Handle->OnAttach = [&](TControl *control) { events.push_back(control == shape ? "attach" : "attach?"); };
    Handle->OnAfterAttach = [&](TStretchHandle *) { events.push_back("after"); };
    Handle->Attach(shape);
    Handle->Attach(shape);
    EXPECT_EQ(Handle->GetChildCount(), 1);
    // The events fire even though the second call adds nothing, so a listener must not count them
    // to learn how many controls are selected.
    EXPECT_EQ(events, (std::vector<std::string>{"before", "attach", "after", "before", "attach", "after"}));
}

TEST_F(HandleFixture, ControlsOfAnotherBandJoinOnlyWhenAllowed)
{
    auto *a = AddShape(Band1, {10, 5, 100, 20});
    auto *b = AddShape(Band1, {150, 10, 20, 20});
    auto *c = AddShape(Band2, {50, 10, 30, 10});
    std::vector<TControl *> detached;
    Handle->OnDetach = [&](TControl *control) { detached.push_back(control); };

    Handle->Attach(a);
    Handle->Attach(b);
    Handle->Attach(c);
    // By default a selection stays within one band. Attaching a control of another band first
    // detaches the old ones, in the order in which they were attached, and reports each of them.
    EXPECT_EQ(detached, (std::vector<TControl *>{a, b}));
    EXPECT_EQ(Handle->Children(), std::vector<TControl *>{c});
    EXPECT_EQ(Handle->GetParentCount(), 1);
    EXPECT_EQ(Handle->GetParentControl(0), Band2);

    detached.clear();
    Handle->DetachAll();
    Handle->SetAllowChildrenWithDifferentParents(true);
    Handle->Attach(a);
    Handle->Attach(c);
    // The single event comes from DetachAll above, which reports c. With several bands allowed,
    // attaching c after a detaches nothing.
    EXPECT_TRUE(detached.size() == 1 && detached[0] == c);
    EXPECT_EQ(Handle->Children(), (std::vector<TControl *>{a, c}));
    EXPECT_EQ(Handle->GetParentCount(), 2);
    // The union of (10, 45, 100, 20) and (50, 110, 30, 10).
    EXPECT_EQ(Handle->geometry(), QRect(8, 43, 105, 83));
}

TEST_F(HandleFixture, AttachingAWindowRaisesAndChangesNothing)
{
    auto *shape = AddShape(Band1, {10, 5, 100, 20});
    Handle->Attach(shape);
    int before = 0;
    Handle->OnBeforeAttach = [&](TStretchHandle *) { ++before; };
    TControl window(nullptr, true);
    try {
        Handle->Attach(&window);
        FAIL() << "no exception";
    } catch (const EBadChild &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Handles can not be attached to a Form!"));
    }
    // The refusal comes before the first event and before any change, so the earlier selection and
    // its frame survive the exception.
    EXPECT_EQ(before, 0);
    EXPECT_EQ(Handle->Children(), std::vector<TControl *>{shape});
    EXPECT_EQ(Handle->geometry(), QRect(8, 43, 105, 25));
}

TEST_F(HandleFixture, LockedSelectionStaysAsItIs)
{
    auto *a = AddShape(Band1, {10, 5, 20, 20});
    auto *b = AddShape(Band1, {50, 5, 20, 20});
    auto *c = AddShape(Band1, {90, 5, 20, 20});
    Handle->Attach(a);
    Handle->SetLocked(true);
    Handle->SetBounds(50, 50, 80, 80);
    // While locked, new bounds are refused for the handle as well as for the shape; otherwise the
    // frame would no longer match what it surrounds.
    EXPECT_EQ(Handle->geometry(), QRect(8, 43, 25, 25));
    EXPECT_EQ(a->geometry(), QRect(10, 5, 20, 20));
    Handle->BringChildrenToFront();
    // The shape a was created first and lies at the back. Without the lock it would now be the
    // last of the three.
    EXPECT_EQ(ControlsOf(Band1), (std::vector<TControl *>{a, b, c}));
    Handle->DetachAll();
    // The lock belongs to the selection and goes with it, so the next one starts unlocked.
    EXPECT_FALSE(Handle->Locked());
}

TEST_F(HandleFixture, ZOrderOfTheSelection)
{
    auto *a = AddShape(Band1, {10, 5, 20, 20});
    auto *b = AddShape(Band1, {50, 5, 20, 20});
    auto *c = AddShape(Band1, {90, 5, 20, 20});
    Handle->Attach(b);
    Handle->Attach(a);
    // The list runs from back to front, whatever the order of attaching.
    EXPECT_EQ(Handle->GetChildrenInZOrder(), (std::vector<TControl *>{a, b}));
    Handle->SendChildrenToBack();
    // Sending to the back reverses the selected pair: a goes to the back first, then b goes below
    // it. Bringing to the front keeps their order, so b and a end up above c as they were.
    EXPECT_EQ(ControlsOf(Band1), (std::vector<TControl *>{b, a, c}));
    Handle->BringChildrenToFront();
    EXPECT_EQ(ControlsOf(Band1), (std::vector<TControl *>{c, b, a}));
    EXPECT_EQ(ControlsOf(Surface.get()).back(), Handle.get());
}

TEST_F(HandleFixture, DetachShrinksTheFrameWithoutEvents)
{
    auto *a = AddShape(Band1, {10, 5, 100, 20});
    auto *b = AddShape(Band1, {200, 30, 20, 20});
    Handle->Attach(a);
    Handle->Attach(b);
    int detachEvents = 0;
    Handle->OnDetach = [&](TControl *) { ++detachEvents; };
    Handle->Detach(b);
    EXPECT_EQ(Handle->Children(), std::vector<TControl *>{a});
    // The frame is built anew from the remaining control with the wide margin, S before it and S +
    // 1 after it. It is therefore larger than the (8, 43, 105, 25) that attaching the same control
    // gives.
    EXPECT_EQ(Handle->geometry(), QRect(5, 40, 111, 31));
    Handle->Detach(nullptr);
    Handle->Detach(a);
    // Detach stays silent, even for the last control, unlike DetachAll and the change to another
    // band.
    EXPECT_EQ(detachEvents, 0);
    EXPECT_FALSE(Handle->Visible());
    EXPECT_FALSE(Handle->isEnabled());
    // With nothing selected and no parking parent set, the handle is hidden, disabled and taken
    // off the surface.
    EXPECT_EQ(Handle->parentWidget(), nullptr);
    EXPECT_EQ(Handle->GetParentCount(), 0);
}

TEST_F(HandleFixture, FreedControlsLeaveTheSelection)
{
    auto *a = AddShape(Band1, {10, 5, 100, 20});
    auto *b = AddShape(Band1, {200, 30, 20, 20});
    Handle->Attach(a);
    Handle->Attach(b);
    delete b;
    EXPECT_EQ(Handle->Children(), std::vector<TControl *>{a});
    EXPECT_EQ(Handle->geometry(), QRect(5, 40, 111, 31));
    // Moving the frame after one control was freed shows that the change reaches the remaining one
    // and no longer touches the freed one.
    Handle->SetBounds(Handle->Left() + 10, Handle->Top(), Handle->Width(), Handle->Height());
    EXPECT_EQ(a->Left(), 20);

    // A freed band takes its selected controls with it.
    auto *c = AddShape(Band2, {10, 10, 20, 20});
    Handle->Attach(c);
    delete Band2;
    // The band is gone, so the pointer is cleared to keep later code from using it.
    Band2 = nullptr;
    EXPECT_FALSE(Handle->HasChildren());
    EXPECT_EQ(Handle->parentWidget(), nullptr);
    // An index beyond the end gives null instead of failing.
    EXPECT_EQ(Handle->GetChild(0), nullptr);
}

TEST_F(HandleFixture, SetBoundsChangesEveryControlAlikeAndKeepsThemAPixelWide)
{
    Handle->SetAllowChildrenWithDifferentParents(true);
    auto *wide = AddShape(Band1, {10, 5, 20, 20});
    auto *narrow = AddShape(Band2, {40, 10, 8, 30});
    Handle->Attach(wide);
    Handle->Attach(narrow);
    const QRect frame = Handle->geometry();
    Handle->SetBounds(frame.x() + 3, frame.y(), frame.width() + 4, frame.height());
    // Each shape gets the same difference, 3 to the right and 4 wider, and is not scaled in
    // proportion to the frame.
    EXPECT_EQ(wide->geometry(), QRect(13, 5, 24, 20));
    EXPECT_EQ(narrow->geometry(), QRect(43, 10, 12, 30));
    // Far too narrow: the narrow one keeps a pixel, the other shrinks as much.
    Handle->SetBounds(frame.x() + 3, frame.y(), 2, frame.height() - 40);
    EXPECT_EQ(narrow->Width(), 1);
    EXPECT_EQ(wide->Width(), 13);
    EXPECT_EQ(wide->Height(), 1);
    EXPECT_EQ(narrow->Height(), 11);
}

// ---- keyboard ----

namespace {

struct KeyCase
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int zoom;
    double gridX;
    QRect expected; // of the shape at (10, 5) 20 x 20
    int side;
    bool sizing;
};

} // namespace

TEST_F(HandleFixture, ArrowKeysMoveAndSize)
{
    // Plain arrows move by one grid step and Shift sizes at the right or bottom. With Ctrl at zoom
    // 2 the step is 2 instead of the grid's 10. Fractional steps are rounded on the frame, which
    // starts at 8: 8 + 2.5 = 10.5 becomes 10, a move of 2, while 8 + 3.5 = 11.5 becomes 12, a move
    // of 4.
    const KeyCase cases[] = {
        {"right", Qt::Key_Right, Qt::NoModifier, 1, 10, {20, 5, 20, 20}, smMove, false},
        {"left", Qt::Key_Left, Qt::NoModifier, 1, 10, {0, 5, 20, 20}, smMove, false},
        {"up by GridY", Qt::Key_Up, Qt::NoModifier, 1, 10, {10, 0, 20, 20}, smMove, false},
        {"shift+right widens", Qt::Key_Right, Qt::ShiftModifier, 1, 10, {10, 5, 30, 20}, smRight, true},
        {"shift+down heightens", Qt::Key_Down, Qt::ShiftModifier, 1, 10, {10, 5, 20, 25}, smBottom, true},
        {"ctrl+right at zoom 2 moves a screen pixel",
         Qt::Key_Right,
         Qt::ControlModifier,
         2,
         10,
         {12, 5, 20, 20},
         smMove,
         false},
        {"shift+left stops at width 1", Qt::Key_Left, Qt::ShiftModifier, 1, 25, {10, 5, 1, 20}, smRight, true},
        {"half steps round to even (10.5)", Qt::Key_Right, Qt::NoModifier, 1, 2.5, {12, 5, 20, 20}, smMove, false},
        {"half steps round to even (11.5)", Qt::Key_Right, Qt::NoModifier, 1, 3.5, {14, 5, 20, 20}, smMove, false},
    };
    for (const KeyCase &c : cases) {
        auto *shape = AddShape(Band1, {10, 5, 20, 20});
        Handle->SetZoom(c.zoom);
        Handle->SetGridX(c.gridX);
        Handle->SetGridY(5);
        Handle->Attach(shape);
        // The side starts at -1 so that a missing event cannot pass for one that reported a side.
        int moving = 0, sizing = 0, side = -1;
        Handle->OnMoving = [&](TStretchHandle *sender) {
            ++moving;
            side = sender->KeyboardSizingSide();
            EXPECT_TRUE(sender->KeyboardMoving());
            // During a keyboard step the feedback is the handle's own frame; after the key it is
            // empty again, as checked below.
            EXPECT_EQ(sender->DragFeedback(), sender->geometry());
        };
        Handle->OnSizing = [&](TStretchHandle *sender) {
            ++sizing;
            side = sender->KeyboardSizingSide();
        };
        QTest::keyClick(Handle.get(), Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(shape->geometry(), c.expected) << c.name;
        EXPECT_EQ(side, c.side) << c.name;
        EXPECT_EQ(sizing, c.sizing ? 1 : 0) << c.name;
        EXPECT_EQ(moving, c.sizing ? 0 : 1) << c.name;
        EXPECT_FALSE(Handle->KeyboardMoving());
        EXPECT_TRUE(Handle->DragFeedback().isNull());
        Handle->DetachAll();
        delete shape;
    }
}

TEST_F(HandleFixture, ShiftLeftKeepsANarrowControlAPixelWide)
{
    auto *narrow = AddShape(Band1, {10, 5, 8, 20});
    Handle->SetGridX(10);
    Handle->Attach(narrow);
    QTest::keyClick(Handle.get(), Qt::Key_Left, Qt::ShiftModifier);
    // A full step would take 10 from a width of 8. The width stops at 1, and the left edge must
    // not move to make up for the rest.
    EXPECT_EQ(narrow->geometry(), QRect(10, 5, 1, 20));
    QTest::keyClick(Handle.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(narrow->geometry(), QRect(10, 5, 1, 20));
    QTest::keyClick(Handle.get(), Qt::Key_Right, Qt::ShiftModifier);
    // Widening starts from the actual width, 1 + 10 = 11, so nothing of the steps cut off earlier
    // is remembered.
    EXPECT_EQ(narrow->geometry(), QRect(10, 5, 11, 20));
}

TEST_F(HandleFixture, ArrowKeysKeepWhatTheStatesOrTheBandsForbid)
{
    Handle->SetAllowChildrenWithDifferentParents(true);
    Handle->SetGridX(10);
    Handle->SetGridY(10);
    auto *a = AddShape(Band1, {10, 5, 20, 20});
    auto *b = AddShape(Band2, {40, 10, 20, 20});
    Handle->Attach(a);
    Handle->Attach(b);
    QTest::keyClick(Handle.get(), Qt::Key_Up);
    QTest::keyClick(Handle.get(), Qt::Key_Down);
    // Shapes in different bands cannot be moved vertically, although the states still allow it.
    EXPECT_EQ(a->geometry(), QRect(10, 5, 20, 20));
    EXPECT_EQ(b->geometry(), QRect(40, 10, 20, 20));

    Handle->SetStretchStates(ssCanMoveY | ssCanSizeY);
    QTest::keyClick(Handle.get(), Qt::Key_Right);
    QTest::keyClick(Handle.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(a->geometry(), QRect(10, 5, 20, 20));
    QTest::keyClick(Handle.get(), Qt::Key_Down, Qt::ShiftModifier);
    // Sizing the height is still possible across bands, since it changes no position: one step of
    // GridY makes 20 into 30.
    EXPECT_EQ(a->geometry(), QRect(10, 5, 20, 30));
}

TEST(HandleCursors, AreDrawnAndRegistered)
{
    for (const TCursor cursor : {crGrabberHand, crGrabbingHand, crDragSelect}) {
        const QCursor image = CursorImage(cursor);
        // These cursors are pictures supplied by the program, so they must come back as bitmap
        // cursors with an image and not as a standard shape.
        EXPECT_EQ(image.shape(), Qt::BitmapCursor) << cursor;
        EXPECT_FALSE(image.pixmap().isNull()) << cursor;
    }
}

TEST_F(HandleFixture, GripsOfThePrimaryAndTheOtherSelectedControls)
{
    Handle->SetColor(clBlue);
    auto *a = AddShape(Band1, {10, 5, 20, 20});
    auto *b = AddShape(Band1, {60, 5, 20, 20});
    Handle->Attach(a);
    Handle->Attach(b);
    // The second shape joins with the wide margin, which puts the frame's top at 40. The first
    // shape's grips still begin at (8, 43), h outside the shape, so pixels are checked there and
    // not at the frame's corner.
    ASSERT_EQ(Handle->geometry(), QRect(8, 40, 78, 31));
    const QImage image = Surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
    struct Case
    {
        QPoint at;
        QRgb colour;
    };
    // Lightening adds 75 to each colour part up to 255, so blue gives (75, 75, 255) and grey 128
    // gives 203; the highlight adds 150. The first attached control has the handle's colour, the
    // other one grey.
    const Case cases[] = {
        {{8, 43}, qRgb(0, 0, 255)},      // outline of the primary's top-left grip
        {{10, 46}, qRgb(75, 75, 255)},   // its inside, lightened
        {{9, 44}, qRgb(150, 150, 255)},  // the highlight above its centre
        {{58, 43}, qRgb(128, 128, 128)}, // outline of the other control's grip
        {{60, 46}, qRgb(203, 203, 203)}, // its inside
        {{81, 66}, qRgb(128, 128, 128)}, // its bottom-right grip
        {{20, 43}, qRgb(255, 255, 255)}, // no middle grips with two controls
    };
    for (const Case &c : cases)
        EXPECT_EQ(QColor(image.pixel(c.at)), QColor(c.colour)) << c.at.x() << "," << c.at.y();

    // Alone, the control has its middle grips too.
    Handle->Detach(b);
    const QImage single = Surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The middle grip starts at 8 + (25 - 5) / 2 = 18. The point (20, 43) checked above lies on
    // the same grip's outline and was white while two shapes were selected.
    EXPECT_EQ(QColor(single.pixel(18, 43)), QColor(qRgb(0, 0, 255)));
}

// With a parking parent the handle waits there, hidden, between selections,
// so that it stays in its window; a band freed after the selection went
// leaves it alone.
TEST_F(HandleFixture, ADetachedHandleWaitsHiddenInItsParkingParent)
{
    Handle->SetParkingParent(Surface.get());
    auto *a = AddShape(Band1, {10, 5, 100, 20});
    Handle->Attach(a);
    ASSERT_EQ(Handle->parentWidget(), Surface.get());
    Handle->DetachAll();
    EXPECT_EQ(Handle->parentWidget(), Surface.get());
    EXPECT_FALSE(Handle->Visible());
    EXPECT_FALSE(Handle->isEnabled());
    EXPECT_EQ(Handle->GetParentCount(), 0);
    // A QPointer becomes null when its object is destroyed, so the check below shows that the
    // handle did not go with the band.
    const QPointer<TStretchHandle> handle = Handle.get();
    delete Band1;
    Band1 = nullptr;
    EXPECT_NE(handle, nullptr);
    // The next selection takes it out again.
    auto *b = AddShape(Band2, {10, 10, 20, 20});
    Handle->Attach(b);
    EXPECT_TRUE(Handle->Visible());
    EXPECT_EQ(Handle->Children(), std::vector<TControl *>{b});
}
