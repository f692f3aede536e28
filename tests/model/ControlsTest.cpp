/*
 * Tests the base classes for components and controls, mostly on a plain host widget. The first
 * tests deal with names: which are accepted, how an owner keeps them unique and how it finds them
 * whatever their case. Next comes lifetime, since a control can have both an owner and a Qt parent
 * and must be freed only once. The rest puts controls on a parent, changes bounds, alignment,
 * stacking, visibility or cursor, or sends mouse and key events, and compares the geometry, order,
 * painting or handler calls that result.
 */
#include "PaintCounter.h"
#include "SendEvents.h"
#include "SurfaceTestSupport.h"
#include "u_Controls.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::SendKey;
using qv::test::SendMouse;
using qv::test::TSurfaceHost;

namespace {

// A control that records every SetBounds that reaches it.
class TRecordingControl : public TControl
{
public:
    explicit TRecordingControl(TComponent *owner, bool windowed = false) : TControl(owner, windowed) {}

    void SetBounds(int left, int top, int width, int height) override
    {
        // Keeps the arguments as they were passed, before the base class can correct them, and
        // then lets the control move as usual.
        Calls.push_back(QRect(left, top, width, height));
        TControl::SetBounds(left, top, width, height);
    }

    std::vector<QRect> Calls;
};

} // namespace

TEST(ComponentNames, OnlyIdentifiersAreAccepted)
{
    struct Case
    {
        const char16_t *name;
        bool accepted;
    };
    // An empty name is accepted, which leaves the component unnamed. Letters outside ASCII are
    // refused, as are blanks, dots, dashes and a leading digit.
    const Case cases[] = {
        {u"Shape1", true}, {u"_x", true},   {u"a_B_9", true},  {u"", true},    {u"1Shape", false},
        {u"a b", false},   {u"a-b", false}, {u"Größe", false}, {u" a", false}, {u"a.b", false},
    };
    for (const Case &c : cases) {
        TControl control(nullptr, false);
        // Gives the control a valid name first, so that a refusal can be seen to leave it in
        // place.
        control.SetName(QStringLiteral("Before"));
        const QString name = QString::fromUtf16(c.name);
        if (c.accepted) {
            EXPECT_NO_THROW(control.SetName(name)) << name.toStdString();
            EXPECT_EQ(control.Name(), name);
        } else {
            EXPECT_THROW(control.SetName(name), EComponentError) << name.toStdString();
            EXPECT_EQ(control.Name(), QStringLiteral("Before")) << name.toStdString();
        }
    }
}

TEST(ComponentNames, AreUniqueAmongTheOwnersComponentsRegardlessOfCase)
{
    TControl owner(nullptr, true);
    auto *first = new TControl(&owner, false);
    auto *second = new TControl(&owner, false);
    first->SetName(QStringLiteral("Detail"));
    second->SetName(QStringLiteral("Title"));

    struct Case
    {
        const char *name;
        bool accepted;
    };
    // The renames run one after another on the second component. The first two clash with Detail;
    // after the change to Detail1 the old name Title has to be free again.
    const Case renames[] = {{"DETAIL", false}, {"detail", false}, {"Detail1", true}, {"Title", true}};
    for (const Case &c : renames) {
        const QString before = second->Name();
        if (c.accepted) {
            EXPECT_NO_THROW(second->SetName(QString::fromLatin1(c.name))) << c.name;
        } else {
            EXPECT_THROW(second->SetName(QString::fromLatin1(c.name)), EComponentError) << c.name;
            EXPECT_EQ(second->Name(), before) << "a refused rename keeps the old name";
        }
    }
    // A component may change the case of its own name; another owner's
    // components do not clash.
    EXPECT_NO_THROW(first->SetName(QStringLiteral("DETAIL")));
    // Names are compared only within one owner, so the same name in other letters is fine here.
    TControl otherOwner(nullptr, true);
    auto *stranger = new TControl(&otherOwner, false);
    EXPECT_NO_THROW(stranger->SetName(QStringLiteral("detail")));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Detail")), first);
    // An empty name finds nothing.
    EXPECT_EQ(owner.FindComponent(QString()), nullptr);
}

// The owner finds its components by name, in any case, as names come and go:
// a renamed, unnamed or freed component gives its old name up for reuse.
TEST(ComponentNames, LookupFollowsRenamesAndFrees)
{
    TControl owner(nullptr, true);
    auto *first = new TControl(&owner, false);
    auto *second = new TControl(&owner, false);
    first->SetName(QStringLiteral("Header"));
    second->SetName(QStringLiteral("Footer"));

    // The lookup has to drop Header and take up Banner in the same step, or the second component
    // could not become HEADER below.
    first->SetName(QStringLiteral("Banner"));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("header")), nullptr);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("BANNER")), first);
    EXPECT_NO_THROW(second->SetName(QStringLiteral("HEADER")));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Header")), second);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Footer")), nullptr);

    // Taking the name away also removes it from the lookup, while the component stays with its
    // owner.
    second->SetName(QString());
    EXPECT_EQ(owner.FindComponent(QStringLiteral("header")), nullptr);
    // Frees the component while it still has its name. An entry left behind would point to freed
    // memory and would keep the third component from taking the name.
    delete first;
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Banner")), nullptr);
    auto *third = new TControl(&owner, false);
    EXPECT_NO_THROW(third->SetName(QStringLiteral("banner")));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Banner")), third);
    // A refused name leaves the lookup as it was.
    EXPECT_THROW(second->SetName(QStringLiteral("BANNER")), EComponentError);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("banner")), third);
    EXPECT_EQ(second->Name(), QString());
}

// Lookups fold case as Unicode does: a name asked for with letters that fold
// onto ASCII (the Kelvin sign onto "k") finds the component, and only
// letters differ in case, not the characters 32 codes apart.
TEST(ComponentNames, LookupFoldsCaseAsUnicodeDoes)
{
    TControl owner(nullptr, true);
    auto *key = new TControl(&owner, false);
    key->SetName(QStringLiteral("Key_2"));
    auto *plain = new TControl(&owner, false);
    plain->SetName(QStringLiteral("lower"));
    // A trailing blank or an accented letter makes a different name, so those rows expect nothing.
    const struct
    {
        QString Asked;
        TComponent *Found;
    } cases[] = {
        {QStringLiteral("KEY_2"), key},      {QStringLiteral("key_2"), key},
        {QStringLiteral("\u212Aey_2"), key}, {QStringLiteral("Key\x7f2"), nullptr},
        {QStringLiteral("LOWER"), plain},    {QStringLiteral("lOWER"), plain},
        {QStringLiteral("Key_2 "), nullptr}, {QStringLiteral("K\u00e9y_2"), nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(owner.FindComponent(c.Asked), c.Found) << c.Asked.toStdString();
}

TEST(ComponentOwnership, OwnerAndQtParentFreeEachControlOnce)
{
    // Made with new because the test itself deletes the owner, to see what goes with it.
    auto *owner = new TControl(nullptr, true);
    TSurfaceHost parent;
    auto *onParent = new TControl(owner, false);
    auto *onOwner = new TControl(owner, false);
    onParent->SetParent(&parent);
    onOwner->SetParent(owner);
    ASSERT_EQ(owner->ComponentCount(), 2);

    // Freed through its Qt parent, it leaves its owner's list.
    delete onParent;
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->Component(0), onOwner);

    // Freed with its owner, which is also its Qt parent; and a control owned
    // elsewhere but shown on a freed parent goes with that parent.
    auto *foreign = new TControl(nullptr, false);
    foreign->SetParent(owner);
    // These pointers turn null when the control dies, so they can still be asked after the delete.
    QPointer<TControl> watchForeign(foreign);
    QPointer<TControl> watchOwned(onOwner);
    delete owner;
    EXPECT_TRUE(watchOwned.isNull());
    EXPECT_TRUE(watchForeign.isNull());
}

TEST(ControlBounds, EveryMoveAndResizeGoesThroughSetBounds)
{
    TRecordingControl control(nullptr);
    control.SetLeft(5);
    control.SetTop(6);
    control.SetWidth(70);
    control.SetHeight(-3);
    // Each of the four setters makes exactly one call.
    ASSERT_EQ(control.Calls.size(), 4u);
    // The third call comes from SetWidth. It repeats the position set before and carries the
    // height of 0 that the control still has.
    EXPECT_EQ(control.Calls[2], QRect(5, 6, 70, 0));
    // The last two numbers are the right and bottom edges: 5 + 70 = 75 and 6 + 0 = 6.
    EXPECT_EQ(control.BoundsRect(), (TRect{5, 6, 75, 6})) << "a negative height becomes 0";
}

TEST(ControlAlign, AlignedControlsFillTheParentsContentsInEdgeOrder)
{
    TSurfaceHost parent(200, 100);
    // Takes 2 pixels off each side, which leaves 196 by 96 pixels from point 2,2 for the aligned
    // controls.
    parent.setContentsMargins(2, 2, 2, 2);
    auto *client = new TRecordingControl(nullptr);
    auto *top = new TRecordingControl(nullptr);
    auto *bottom = new TRecordingControl(nullptr);
    auto *left = new TRecordingControl(nullptr);
    auto *plain = new TRecordingControl(nullptr);
    for (TRecordingControl *control : {client, top, bottom, left, plain})
        control->SetParent(&parent);
    // An aligned control keeps its own thickness, the height at the top or bottom and the width at
    // the left; its other measures come from the parent.
    top->SetHeight(20);
    bottom->SetHeight(10);
    left->SetWidth(30);
    plain->SetBounds(7, 8, 9, 10);
    client->SetAlign(alClient);
    top->SetAlign(alTop);
    bottom->SetAlign(alBottom);
    left->SetAlign(alLeft);

    struct Case
    {
        TRecordingControl *control;
        QRect expected;
    };
    // Top and bottom get the full width first, the left control the height that remains, and the
    // client the rest, although the client was added first. The bottom control starts at 98 - 10 =
    // 88, the left one is 96 - 20 - 10 = 66 high, and the client is 196 - 30 = 166 wide. The
    // control without alignment stays where it was put.
    const Case cases[] = {
        {top, QRect(2, 2, 196, 20)},      {bottom, QRect(2, 88, 196, 10)}, {left, QRect(2, 22, 30, 66)},
        {client, QRect(32, 22, 166, 66)}, {plain, QRect(7, 8, 9, 10)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.control->geometry(), c.expected);
    EXPECT_FALSE(client->Calls.empty()) << "the arrangement goes through SetBounds";

    // The parent grows, a bottom control goes and a top control is hidden.
    parent.resize(300, 200);
    delete bottom;
    top->SetVisible(false);
    // The contents now measure 296 by 196. The deleted and the hidden control both give their
    // space back, so the left control gets the full height and the client a width of 296 - 30 =
    // 266.
    EXPECT_EQ(left->geometry(), QRect(2, 2, 30, 196));
    EXPECT_EQ(client->geometry(), QRect(32, 2, 266, 196));

    // Taking the alignment off leaves the control where it is.
    client->SetAlign(alNone);
    // Resizing the parent would move a control that was still aligned.
    parent.resize(400, 300);
    EXPECT_EQ(client->geometry(), QRect(32, 2, 266, 196));
}

TEST(ControlZOrder, WindowedControlsStayAboveTheOthers)
{
    TSurfaceHost parent;
    auto *panel = new TControl(nullptr, true);
    auto *shapeA = new TControl(nullptr, false);
    auto *shapeB = new TControl(nullptr, false);
    auto *ruler = new TControl(nullptr, true);
    for (TControl *control : {panel, shapeA, shapeB, ruler})
        control->SetParent(&parent);
    using Order = std::vector<TControl *>;
    // The order runs from back to front. The panel was added first, but both shapes without a
    // window still lie below it.
    EXPECT_EQ(ControlsOf(&parent), (Order{shapeA, shapeB, panel, ruler}));

    // Moves the shape only in front of the other shape, not over the windowed controls.
    shapeA->BringToFront();
    EXPECT_EQ(ControlsOf(&parent), (Order{shapeB, shapeA, panel, ruler}));
    // The reverse case: the ruler goes behind the panel but stays above both shapes.
    ruler->SendToBack();
    EXPECT_EQ(ControlsOf(&parent), (Order{shapeB, shapeA, ruler, panel}));
    shapeA->SendToBack();
    panel->BringToFront();
    EXPECT_EQ(ControlsOf(&parent), (Order{shapeA, shapeB, ruler, panel}));
}

TEST(ControlVisibility, SurvivesReparenting)
{
    TSurfaceHost first;
    TSurfaceHost second;
    first.show();
    second.show();
    auto *shown = new TControl(nullptr, false);
    auto *hidden = new TControl(nullptr, false);
    // Hidden before it has a parent, and putting it on a shown parent must not undo that.
    hidden->SetVisible(false);
    shown->SetParent(&first);
    hidden->SetParent(&first);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    shown->SetParent(&second);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->isWindow());
    shown->SetParent(nullptr);
    EXPECT_FALSE(shown->isVisible()) << "a control without parent never becomes a window";
    // Visible() is the state asked for and isVisible() what is on the screen; without a parent the
    // two differ.
    EXPECT_TRUE(shown->Visible());
    // It has neither an owner nor a parent now, so nothing else would free it.
    delete shown;
}

// However a control comes to be shown, its picture reaches the window: alone,
// with the parent it stands on, or as a grandchild of a control shown.
TEST(ControlVisibility, EveryWayOfBeingShownPaints)
{
    using qv::test::TPaintCounter;
    struct Case
    {
        const char *name;
        // Each function starts from the same tree, with the panel not yet on the host, and has to
        // end with the shape showing.
        std::function<void(TSurfaceHost &host, TControl &panel, TControl &inner, TControl &shape)> show;
    };
    const Case cases[] = {
        {"panel shown with its controls",
         [](TSurfaceHost &host, TControl &panel, TControl &, TControl &) { panel.SetParent(&host); }},
        {"control joins a shown panel",
         [](TSurfaceHost &host, TControl &panel, TControl &, TControl &shape) {
             // Taken off the panel first, so that the panel is shown and painted without it.
             shape.SetParent(nullptr);
             panel.SetParent(&host);
             // Lets the pending painting finish, so that the paint counted later comes from the
             // step after this one.
             QCoreApplication::processEvents();
             shape.SetParent(&panel);
         }},
        {"hidden control made visible",
         [](TSurfaceHost &host, TControl &panel, TControl &, TControl &shape) {
             shape.SetVisible(false);
             panel.SetParent(&host);
             QCoreApplication::processEvents();
             shape.SetVisible(true);
         }},
        {"panel hidden and shown again",
         [](TSurfaceHost &host, TControl &panel, TControl &, TControl &) {
             panel.SetParent(&host);
             QCoreApplication::processEvents();
             panel.SetVisible(false);
             QCoreApplication::processEvents();
             panel.SetVisible(true);
         }},
        {"control stands on an inner panel shown alone",
         [](TSurfaceHost &host, TControl &panel, TControl &inner, TControl &shape) {
             // The inner control stays hidden while the panel is shown, and the shape moves onto
             // it in that state. Showing the inner control alone then has to paint the shape too.
             inner.SetVisible(false);
             panel.SetParent(&host);
             QCoreApplication::processEvents();
             shape.SetParent(&inner);
             shape.SetBounds(10, 10, 30, 30);
             inner.SetVisible(true);
         }},
    };
    for (const Case &c : cases) {
        TSurfaceHost host;
        host.show();
        // Without an exposed window no painting would arrive and the wait below would run out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        auto *panel = new TControl(nullptr, true);
        panel->SetBounds(10, 10, 150, 80);
        auto *inner = new TControl(panel, false);
        inner->SetParent(panel);
        inner->SetBounds(5, 5, 60, 60);
        auto *shape = new TControl(panel, false);
        shape->SetParent(panel);
        shape->SetBounds(80, 20, 30, 30);
        QCoreApplication::processEvents();

        c.show(host, *panel, *inner, *shape);
        // Painting is delivered later by the event loop, so a counter installed after the step
        // still sees it.
        TPaintCounter paints;
        shape->installEventFilter(&paints);
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints.Paints > 0; }, 2000)) << c.name;
        // The painted area has to be the whole shape, not just a part of it.
        EXPECT_EQ(paints.Area, QRegion(shape->rect())) << c.name;
        shape->removeEventFilter(&paints);
        // Frees the inner control and the shape as well, before the host goes.
        delete panel;
    }
}

TEST(ControlCursor, LogicalIdsMapToCursors)
{
    TSurfaceHost parent;
    // Differs from the usual arrow, so the last check can tell an inherited cursor from a
    // fallback.
    parent.setCursor(Qt::IBeamCursor);
    TControl &control = *new TControl(nullptr, false);
    control.SetParent(&parent);
    int drawn = 0;
    // Registers a function that makes the cursor, not a finished cursor, so the counter shows when
    // it is called.
    SetCursorImage(42, [&drawn] {
        ++drawn;
        return QCursor(Qt::OpenHandCursor);
    });
    EXPECT_EQ(drawn, 0) << "a program cursor is drawn at its first use";
    struct Case
    {
        TCursor id;
        Qt::CursorShape shape;
    };
    // The last row is an id without a cursor, which gives the arrow.
    const Case cases[] = {{crCross, Qt::CrossCursor},     {crSizeNWSE, Qt::SizeFDiagCursor},
                          {crSizeAll, Qt::SizeAllCursor}, {crNoDrop, Qt::ForbiddenCursor},
                          {42, Qt::OpenHandCursor},       {99, Qt::ArrowCursor}};
    for (const Case &c : cases) {
        control.SetCursor(c.id);
        EXPECT_EQ(control.Cursor(), c.id);
        EXPECT_EQ(control.cursor().shape(), c.shape) << c.id;
    }
    control.SetCursor(42);
    // The id was set once in the loop and once more here, so the first cursor made has to be used
    // again.
    EXPECT_EQ(drawn, 1) << "and once";
    control.SetCursor(crDefault);
    EXPECT_EQ(control.cursor().shape(), Qt::IBeamCursor) << "the default cursor is the parent's";
}

TEST(ControlEvents, ClicksAndDoubleClicksFollowThePlatform)
{
    TControl control(nullptr, false);
    control.SetBounds(0, 0, 50, 20);
    std::vector<std::string> log;
    control.OnMouseDown = [&](TControl *sender, TMouseButton button, TShiftState shift, int x, int y) {
        EXPECT_EQ(sender, &control);
        log.push_back("down " + std::to_string(button) + (shift & ssDouble ? " double" : "") +
                      (shift & ssShift ? " shift" : "") + " " + std::to_string(x) + "," + std::to_string(y));
    };
    control.OnMouseUp = [&](TControl *, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
    control.OnClick = [&](TControl *) { log.push_back("click"); };
    control.OnDblClick = [&](TControl *) { log.push_back("dblclick"); };

    // Shift is held only for this first press, so only the first log entry may mention it.
    SendMouse(&control, QEvent::MouseButtonPress, {3, 4}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    SendMouse(&control, QEvent::MouseButtonRelease, {3, 4}, Qt::LeftButton, Qt::NoButton);
    SendMouse(&control, QEvent::MouseButtonDblClick, {3, 4}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(&control, QEvent::MouseButtonRelease, {3, 4}, Qt::LeftButton, Qt::NoButton);
    // Released outside the control: no click.
    SendMouse(&control, QEvent::MouseButtonPress, {3, 4}, Qt::LeftButton, Qt::LeftButton);
    // The control is 50 wide, so x = 80 lies outside. The release is still reported to it as a
    // mouse up.
    SendMouse(&control, QEvent::MouseButtonRelease, {80, 4}, Qt::LeftButton, Qt::NoButton);
    // The right button never clicks.
    SendMouse(&control, QEvent::MouseButtonPress, {3, 4}, Qt::RightButton, Qt::RightButton);
    SendMouse(&control, QEvent::MouseButtonRelease, {3, 4}, Qt::RightButton, Qt::NoButton);

    // The click is logged before the mouse up, and the double click before its own mouse down,
    // which carries the double flag. The release after a double click brings no second click. The
    // left button is logged as 0 and the right one as 1.
    const std::vector<std::string> expected = {"down 0 shift 3,4",  "click", "up",         "dblclick",
                                               "down 0 double 3,4", "up",    "down 0 3,4", "up",
                                               "down 1 3,4",        "up"};
    EXPECT_EQ(log, expected);
}

TEST(ControlEvents, ASwallowedKeyIsNotTyped)
{
    TControl control(nullptr, true);
    QString typed;
    // The key is passed by reference, and setting it to 0 swallows it: OnKeyPress is then not
    // called for the same event.
    control.OnKeyDown = [](TControl *, int &key, TShiftState) {
        if (key == Qt::Key_X)
            key = 0;
    };
    control.OnKeyPress = [&](TControl *, QChar &key) { typed += key; };
    // A goes through both handlers and shows that typing works at all; X has to stop at the first.
    for (const auto &[key, text] : {std::pair{Qt::Key_A, "a"}, std::pair{Qt::Key_X, "x"}}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QCoreApplication::sendEvent(&control, &event);
    }
    EXPECT_EQ(typed, QStringLiteral("a"));
}
