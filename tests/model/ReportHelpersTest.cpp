/*
 * Sends mouse, enter and leave events straight to an image widget and moves the scroll bars of a
 * report scroller, then compares what the widgets report back. Drags are counted by a subclass;
 * the other notifications arrive through callbacks that write into local variables.
 */
#include "SendEvents.h"
#include "u_ReportHelpers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::SendKey;
using qv::test::SendMouse;

namespace {

// Counts the drags it would run.
class TCountingImage : public TEnhancedImage
{
public:
    using TEnhancedImage::TEnhancedImage;
    int Drags = 0;

protected:
    void BeginDrag() override { ++Drags; }
};

} // namespace

TEST(EnhancedImage, DragStartsAfterThreePixels)
{
    struct Case
    {
        QPoint Move;
        bool AllowDrag;
        int Drags;
    };
    // Measured from the press point, (2, 2) is about 2.83 pixels away and starts nothing though
    // its axes add up to 4, while 3 pixels along one axis are enough. Without AllowDrag the same 3
    // pixels do nothing.
    const Case cases[] = {
        {{2, 2}, true, 0}, {{3, 0}, true, 1}, {{0, -3}, true, 1}, {{3, 0}, false, 0}, {{-2, 2}, true, 0},
    };
    for (const Case &c : cases) {
        TCountingImage image(nullptr);
        image.resize(40, 40);
        image.AllowDrag = c.AllowDrag;
        const QPoint down(10, 10);
        SendMouse(&image, QEvent::MouseButtonPress, down, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(image.Armed, c.AllowDrag);
        // A move has no button of its own; the held left button is passed as the button state.
        SendMouse(&image, QEvent::MouseMove, down + c.Move, Qt::NoButton, Qt::LeftButton);
        // A further move never starts a second drag.
        if (c.Drags)
            SendMouse(&image, QEvent::MouseMove, down + 2 * c.Move, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(image.Drags, c.Drags) << c.Move.x() << "," << c.Move.y();
        SendMouse(&image, QEvent::MouseButtonRelease, down, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(image.Armed);
        EXPECT_FALSE(image.Dragging);
    }
}

TEST(EnhancedImage, ReportsEnterAndLeave)
{
    TEnhancedImage image(nullptr);
    QStringList seen;
    image.OnMouseEnter = [&](TEnhancedImage *) { seen << QStringLiteral("enter"); };
    image.OnMouseLeave = [&](TEnhancedImage *) { seen << QStringLiteral("leave"); };
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&image, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&image, &leave);
    EXPECT_EQ(seen, QStringList({"enter", "leave"}));
}

TEST(ReportScroller, ReportsKindAndPosition)
{
    TReportScroller scroller;
    scroller.resize(100, 100);
    auto *content = new QLabel;
    // Larger than the scroller both ways, so the bars can reach 120 and 30 without being clamped.
    content->resize(400, 500);
    scroller.setWidget(content);
    scroller.show();
    std::vector<std::pair<int, int>> reports;
    scroller.OnScroll = [&](TReportScroller *, int kind, int position) { reports.emplace_back(kind, position); };
    scroller.verticalScrollBar()->setValue(120);
    scroller.horizontalScrollBar()->setValue(30);
    // Kind 1 is the vertical bar and 0 the horizontal, in the order the bars were moved.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 120}, {0, 30}}));
}
