/*
 * Checks a ruler from its arithmetic up to its pixels and its answers to the mouse. The scale
 * tests call free functions with plain numbers and need no control. The painting tests put a ruler
 * on a host, set its state and read single pixels from a grabbed picture or count paint events.
 * The mouse tests send events and look at the start value and the handlers that fired. Unless a
 * test sets another size, a unit is 50 pixels wide, which the expected positions rely on.
 */
#include "Ruler.h"
#include "PaintCounter.h"
#include "SendEvents.h"
#include "SurfaceTestSupport.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::PixelColor;
using qv::test::SendKey;
using qv::test::SendMouse;
using qv::test::TSurfaceHost;

namespace {

struct RulerOnHost
{
    RulerOnHost() : host(220, 40), ruler(new TRuler(nullptr))
    {
        ruler->SetParent(&host);
        ruler->SetBounds(10, 10, 200, 16);
    }

    // Cropped to the ruler, so pixel (0, 0) in a test is the ruler's own corner and its offset of
    // 10 in the host drops out.
    QImage Grab() { return host.Grab().copy(ruler->geometry()); }

    TSurfaceHost host;
    TRuler *ruler;
};

// The cell a text occupies on screen when its unrotated cell of w x t has
// its top-left corner at `at`.
QRect TextCell(QPoint at, TFontRotation rotation, int w, int t)
{
    // The text turns about its corner `at`. With at = (100, 50), w = 17 and t = 11, fr90 runs
    // upwards and fills x from 100 and y from 33, 11 wide and 17 high; fr270 runs downwards and
    // fills x from 89 and y from 50.
    switch (rotation) {
    case fr90:
        return QRect(at.x(), at.y() - w, t, w);
    case fr180:
        return QRect(at.x() - w, at.y() - t, w, t);
    case fr270:
        return QRect(at.x() - t, at.y(), t, w);
    default:
        return QRect(at.x(), at.y(), w, t);
    }
}

} // namespace

TEST(RulerScale, TicksAndUnits)
{
    // Start 0, 50 pixels per unit, 200 pixels long: a tick every 5 pixels from -50 to 195, so ten
    // per unit, with the middle one halfway.
    const std::vector<TRulerTick> ticks = RulerTicks(0, 50, 200);
    std::vector<std::pair<int, double>> big;
    std::vector<int> middle;
    for (const TRulerTick &tick : ticks) {
        if (tick.Kind == tkBig)
            big.emplace_back(tick.Position, tick.Unit);
        if (tick.Kind == tkMiddle)
            middle.push_back(tick.Position);
    }
    EXPECT_EQ(big, (std::vector<std::pair<int, double>>{{-50, -1}, {0, 0}, {50, 1}, {100, 2}, {150, 3}}));
    EXPECT_EQ(middle, (std::vector<int>{-25, 25, 75, 125, 175}));
    EXPECT_EQ(ticks.back().Position, 195) << "ticks stop before the last pixel";

    // A start inside a unit: the first tenth at or after it, one unit back.
    const std::vector<TRulerTick> shifted = RulerTicks(2.35, 50, 200);
    EXPECT_EQ(shifted.front(), (TRulerTick{-48, tkSmall, 0})); // (2.4 - 2.35 - 1) x 50 = -47.5
    const auto firstBig =
        std::find_if(shifted.begin(), shifted.end(), [](const TRulerTick &t) { return t.Kind == tkBig; });
    ASSERT_NE(firstBig, shifted.end());
    // -0.35 x 50 = -17.5 becomes -18, just as -47.5 became -48 above.
    EXPECT_EQ(*firstBig, (TRulerTick{-18, tkBig, 2})); // 2.0 lies 0.35 units before the start
    // The scale crosses zero, where rounding towards zero could produce the unit 0 twice. The kind
    // is checked as well, because a small tick also carries unit 0.
    const std::vector<TRulerTick> negative = RulerTicks(-0.5, 20, 60);
    EXPECT_EQ(std::count_if(negative.begin(), negative.end(),
                            [](const TRulerTick &t) { return t.Kind == tkBig && t.Unit == 0; }),
              1);
}

TEST(RulerScale, UnusableUnitSizesGiveNoTicks)
{
    // Zero, negative, below one pixel and almost zero: each would otherwise mean a division by
    // zero, steps backwards or a flood of ticks.
    for (double size : {0.0, -50.0, 0.5, 1e-300})
        EXPECT_TRUE(RulerTicks(0, size, 200).empty()) << size;
    // A start value so large that its fraction is lost still ends.
    const std::vector<TRulerTick> far = RulerTicks(1e300, 50, 200);
    EXPECT_LE(far.size(), 100u);
}

TEST(RulerScale, NumbersFollowTheLocale)
{
    // The default locale belongs to the whole process, so it is put back at the end. The checks
    // are EXPECT and not ASSERT, which lets the test reach that line after a failure.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    // The number is the unit times the factor, 2 x 0.5, with two decimals. Further down, a
    // negative count of decimals acts like none.
    EXPECT_EQ(RulerNumberText(2, 0.5, 2), QStringLiteral("1.00"));
    EXPECT_EQ(RulerNumberText(3, 1, 0), QStringLiteral("3"));
    EXPECT_EQ(RulerNumberText(-0.0, 1, 0), QStringLiteral("0")) << "no minus zero";
    EXPECT_EQ(RulerNumberText(12345, 1, -2), QStringLiteral("12345"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(RulerNumberText(2, 0.5, 2), QStringLiteral("1,00"));
    EXPECT_EQ(RulerNumberText(12345, 1, 0), QStringLiteral("12345")) << "no group separator";
    QLocale::setDefault(saved);
}

TEST(RulerScale, NumbersStandBesideTheirTicks)
{
    // The tick is at 100. Width and height differ, so a rotation that mixed them up would move the
    // cell out of the tolerances.
    const int o = 100, w = 17, t = 11, indent = 3;
    for (const TOrientation orientation : {orHoriz, orVert}) {
        for (const TFontRotation rotation : {fr0, fr90, fr180, fr270}) {
            const auto cell = [&](TNumberAlign align) {
                return TextCell(NumberPoint(orientation, align, rotation, o, w, t, indent), rotation, w, t);
            };
            // The cell's extent in the ruler's direction, with the end exclusive. It is computed
            // from left and width because QRect::right() is one less than their sum.
            const auto along = [&](const QRect &r) {
                return orientation == orHoriz ? std::pair{r.left(), r.left() + r.width()}
                                              : std::pair{r.top(), r.top() + r.height()};
            };
            const auto across = [&](const QRect &r) { return orientation == orHoriz ? r.top() : r.left(); };
            const std::string what = std::to_string(orientation) + "/" + std::to_string(rotation);

            const auto [centreFrom, centreTo] = along(cell(naCenter));
            // The sum of both ends minus 2 x o is twice the distance of the cell's centre from the
            // tick, so 3 allows 1.5 pixels. A cell from 92 to 109 gives 201 - 200 = 1.
            EXPECT_LE(std::abs(centreFrom + centreTo - 2 * o), 3) << what << " centred on the tick";
            const auto [afterFrom, afterTo] = along(cell(naBottomRight));
            EXPECT_GE(afterFrom, o) << what << " after the tick";
            EXPECT_LE(afterFrom, o + 2) << what;
            const auto [beforeFrom, beforeTo] = along(cell(naTopLeft));
            EXPECT_LE(beforeTo, o) << what << " before the tick";
            EXPECT_GE(beforeTo, o - 1) << what;
            for (const TNumberAlign align : {naCenter, naBottomRight, naTopLeft})
                EXPECT_LE(std::abs(across(cell(align)) - indent), 1) << what << " at the indent";
        }
    }
}

TEST(RulerScale, CaptionsStandAtTheirIndents)
{
    const int w = 30, t = 11, along = 7, across = 2, width = 200, height = 150;
    for (const TOrientation orientation : {orHoriz, orVert}) {
        for (const TFontRotation rotation : {fr0, fr90, fr180, fr270}) {
            const std::string what = std::to_string(orientation) + "/" + std::to_string(rotation);
            const QRect start = TextCell(
                CaptionPoint(orientation, caTopLeft, rotation, w, t, along, across, width, height), rotation, w, t);
            // The end caption is measured from the far edge, whatever the rotation: on the
            // horizontal ruler it ends at 200 - 7 = 193, so it starts at 163 unrotated and at 182
            // when turned upright.
            const QRect end = TextCell(
                CaptionPoint(orientation, caBottomRight, rotation, w, t, along, across, width, height), rotation, w, t);
            if (orientation == orHoriz) {
                EXPECT_EQ(start.topLeft(), QPoint(along, across)) << what;
                EXPECT_EQ(end.left() + end.width(), width - along) << what;
                EXPECT_EQ(end.top(), across) << what;
            } else {
                EXPECT_EQ(start.topLeft(), QPoint(across, along)) << what;
                EXPECT_EQ(end.top() + end.height(), height - along) << what;
                EXPECT_EQ(end.left(), across) << what;
            }
        }
    }
}

TEST(RulerPainting, NumbersAndTicks)
{
    RulerOnHost on;
    const QImage image = on.Grab();
    // Looks at rows 0 to 7 only. The longest tick takes rows 9 to 15, so anything there that is
    // not background belongs to a number.
    const auto inkIn = [&](int from, int to) {
        for (int x = std::max(0, from); x <= to; ++x)
            for (int y = 0; y < 8; ++y)
                if (PixelColor(image, x, y) != clYellow)
                    return true;
        return false;
    };
    for (int at : {50, 100, 150})
        EXPECT_TRUE(inkIn(at - 4, at + 4)) << "a number at " << at;
    EXPECT_FALSE(inkIn(0, 6)) << "no 0";
    EXPECT_FALSE(inkIn(20, 30));

    // Ticks end at the bottom edge: 7 pixels at 0, 5 at 25, 2 at 5.
    struct Tick
    {
        int x, length;
    };
    for (const Tick tick : {Tick{0, 7}, Tick{25, 5}, Tick{5, 2}}) {
        for (int y = 0; y < 16; ++y)
            EXPECT_EQ(PixelColor(image, tick.x, y), y >= 16 - tick.length ? clBlack : clYellow)
                << "x " << tick.x << " y " << y;
    }
}

TEST(RulerPainting, SelectionSpans)
{
    RulerOnHost on;
    on.ruler->SetSelectionLength(-5);
    EXPECT_EQ(on.ruler->SelectionLength(), 0);

    const auto invertedRun = [](const QImage &image, bool horizontal) {
        int count = 0;
        for (int p = 0; p < 200; ++p)
            count += PixelColor(image, horizontal ? p : 2, horizontal ? 2 : p) == clBlue ? 1 : 0;
        return count;
    };
    on.ruler->SetTrackMouse(false);
    on.ruler->SetSelectionStart(10);
    on.ruler->SetSelectionLength(20);
    EXPECT_EQ(invertedRun(on.Grab(), true), 20);

    TSurfaceHost host(40, 220);
    auto *vertical = new TRuler(nullptr);
    vertical->SetParent(&host);
    vertical->SetOrientation(orVert);
    vertical->SetBounds(10, 10, 16, 200);
    vertical->SetTrackMouse(false);
    vertical->SetSelectionStart(10);
    vertical->SetSelectionLength(20);
    // The same start and length cover 21 pixels on a vertical ruler against 20 on the horizontal
    // one; the test pins both numbers.
    EXPECT_EQ(invertedRun(host.Grab().copy(vertical->geometry()), false), 21);

    // A scrolled scale moves the span back by the scrolled pixels.
    on.ruler->SetStartValue(0.2);
    const QImage scrolled = on.Grab();
    EXPECT_EQ(PixelColor(scrolled, 5, 2), clBlue);
    EXPECT_EQ(PixelColor(scrolled, 25, 2), clYellow);
}

TEST(RulerMouse, RollingStaysWithinTheLimitsAndEndsWithAClick)
{
    TRuler ruler(nullptr);
    ruler.SetRollEnabled(true);
    ruler.RollLimits().MinValid = true;
    ruler.RollLimits().Min = 0;
    int clicks = 0, downs = 0, ups = 0, moves = 0;
    ruler.OnClick = [&](TControl *) { ++clicks; };
    ruler.OnMouseDown = [&](TControl *, TMouseButton, TShiftState, int, int) { ++downs; };
    ruler.OnMouseUp = [&](TControl *, TMouseButton, TShiftState, int, int) { ++ups; };
    ruler.OnMouseMove = [&](TControl *, TShiftState, int, int) { ++moves; };

    SendMouse(&ruler, QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(ruler.Rolling());
    // 500 pixels to the right would roll the scale back by ten units, below the limit.
    SendMouse(&ruler, QEvent::MouseMove, QPoint(510, 5), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(ruler.StartValue(), 0) << "kept at Min";
    SendMouse(&ruler, QEvent::MouseMove, QPoint(410, 5), Qt::NoButton, Qt::LeftButton);
    // Counted from the last position, 510, and not from the press at 10; from there the pointer
    // would still be 400 pixels to the right and the value would stay at 0.
    EXPECT_EQ(ruler.StartValue(), 2) << "100 pixels left are two units";
    SendMouse(&ruler, QEvent::MouseButtonRelease, QPoint(410, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(ruler.Rolling());
    // A press and release that roll the scale end in one click, even though the mouse moved, and
    // the down and up handlers stay silent.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(ruler.MousePosition(), 410);

    // Without rolling a press and release fire nothing.
    ruler.SetRollEnabled(false);
    SendMouse(&ruler, QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton, Qt::LeftButton);
    SendMouse(&ruler, QEvent::MouseButtonRelease, QPoint(10, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks, 1);
}

TEST(RulerMouse, AZeroUnitSizeNeitherHangsNorRolls)
{
    RulerOnHost on;
    on.ruler->SetUnitSize(0);
    on.ruler->SetRollEnabled(true);
    on.ruler->SetSelectionLength(10);
    on.ruler->SetStartValue(1.5);
    const QImage image = on.Grab();
    // At 50 pixels per unit this spot would be 3.5 units and carry a middle tick, so yellow in the
    // bottom row shows that none was drawn.
    EXPECT_EQ(PixelColor(image, 100, 15), clYellow) << "no ticks";
    SendMouse(on.ruler, QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton, Qt::LeftButton);
    SendMouse(on.ruler, QEvent::MouseMove, QPoint(60, 5), Qt::NoButton, Qt::LeftButton);
    SendMouse(on.ruler, QEvent::MouseButtonRelease, QPoint(60, 5), Qt::LeftButton, Qt::NoButton);
    // A move of 50 pixels has no meaning in units of size 0, so the start value must come through
    // unchanged.
    EXPECT_EQ(on.ruler->StartValue(), 1.5);
}

TEST(RulerPainting, NestedLocksRepaintOnce)
{
    TSurfaceHost host(220, 40);
    auto *ruler = new TRuler(nullptr);
    ruler->SetParent(&host);
    ruler->SetBounds(10, 10, 200, 16);
    test::TPaintCounter counter;
    ruler->installEventFilter(&counter);
    host.show();
    // Lets the paints caused by showing the host run before the counter is set to zero.
    QCoreApplication::processEvents();
    counter.Paints = 0;

    ruler->LockCanvas();
    ruler->LockCanvas();
    ruler->SetStartValue(3);
    ruler->SetSelectionLength(40);
    ruler->SetMousePosition(12);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Paints, 0);
    // The inner unlock still leaves one lock, so nothing is painted; the outer one brings a single
    // paint for all three changes.
    ruler->UnlockCanvas();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Paints, 0);
    ruler->UnlockCanvas();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Paints, 1);

    // Without EnableRepaint the setters store only.
    ruler->SetEnableRepaint(false);
    // Flushes any paint that is still pending, so that the count covers SetStartValue alone.
    QCoreApplication::processEvents();
    counter.Paints = 0;
    ruler->SetStartValue(4);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Paints, 0);
    EXPECT_EQ(ruler->StartValue(), 4);
}
