// The pointer anywhere over the main window with a report open: moved over a
// grid of points that covers every visible widget, with and without a
// selection, at two zoom levels and scrolled to both ends of the page, the
// program goes on and nothing reaches its exception handler.

#include "ReportEditingTest.h"

#include "QvTestMain.h"
#include "Ruler.h"
#include "u_Application.h"
#include "u_DocumentWindows.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <set>

using namespace qv;

namespace {

// Title: label A; Detail: label B and rectangle R; an empty Summary.
const char *const kSweepReport = R"(<jasperReport name="Sweep">
<title><band height="60">
<staticText><reportElement key="A" x="100" y="10" width="99" height="20"/><text><![CDATA[Title]]></text></staticText>
</band></title>
<detail><band height="120">
<staticText><reportElement key="B" x="10" y="10" width="100" height="20"/><text><![CDATA[Name]]></text></staticText>
<rectangle><reportElement key="R" x="400" y="40" width="100" height="50"/></rectangle>
</band></detail>
<summary><band height="40"/></summary>
</jasperReport>)";

// Grid spacing in pixels; the centre and corners of every visible widget are
// visited besides, so that no widget is left out however small.
constexpr int kGridStep = 20;

class PointerSweepTest : public test::TReportEditingTest
{
protected:
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        m_previousHandler = SetExceptionHandler([this](QObject *sender, const std::exception &error) {
            Reported << (sender ? sender->objectName() : QString()) + QStringLiteral(": ") + ExceptionMessage(error);
        });
    }
    void TearDown() override
    {
        SetExceptionHandler(std::move(m_previousHandler));
        TReportEditingTest::TearDown();
    }

    // The points of the window, in its own coordinates, that the sweep visits.
    std::vector<QPoint> SweepPoints() const
    {
        auto less = [](QPoint a, QPoint b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); };
        std::set<QPoint, decltype(less)> points(less);
        const QRect area = Window->rect().intersected(QRect(QPoint(), Window->windowHandle()->size()));
        for (int y = area.top(); y <= area.bottom(); y += kGridStep)
            for (int x = area.left(); x <= area.right(); x += kGridStep)
                points.insert({x, y});
        for (const QWidget *widget : Window->findChildren<QWidget *>()) {
            if (!widget->isVisible() || widget->window() != Window.get() || widget->rect().isEmpty())
                continue;
            const QRect inWindow(widget->mapTo(Window.get(), QPoint(0, 0)), widget->size());
            const QRect shown = inWindow.intersected(area);
            if (shown.isEmpty())
                continue;
            for (QPoint point :
                 {shown.center(), shown.topLeft(), shown.topRight(), shown.bottomLeft(), shown.bottomRight()})
                points.insert(point);
        }
        return {points.begin(), points.end()};
    }

    // Moves the pointer over every point of the sweep, as the window system
    // reports it, and takes it off the window again.
    void Sweep()
    {
        QWindow *window = Window->windowHandle();
        ASSERT_NE(window, nullptr);
        for (const QPoint point : SweepPoints())
            QTest::mouseMove(window, point);
        QTest::mouseMove(window, QPoint(-10, -10));
    }

    // Over the grey right of the page the horizontal ruler marks the
    // pointer's place on the band surface, as over the bands; false when
    // the grey is out of sight.
    bool ExpectRulerMarkOverTheGrey(const QScrollArea &scroller)
    {
        const QWidget *grey = Report->SurfaceRightBevel();
        const QRect shown =
            QRect(grey->mapTo(Window.get(), QPoint()), grey->size())
                .intersected(QRect(scroller.viewport()->mapTo(Window.get(), QPoint()), scroller.viewport()->size()));
        if (shown.isEmpty())
            return false;
        QTest::mouseMove(Window->windowHandle(), shown.center());
        const QPoint onSurface = Report->BandSurface()->mapFromGlobal(Window->mapToGlobal(shown.center()));
        EXPECT_EQ(Report->HorizontalRuler()->MousePosition(), onSurface.x() - Report->HorizontalPosition());
        QTest::mouseMove(Window->windowHandle(), QPoint(-10, -10));
        return true;
    }

    QStringList Reported;

private:
    TExceptionHandler m_previousHandler;
};

TEST_F(PointerSweepTest, ThePointerOverEveryWidgetLeavesTheProgramRunningAndReportsNothing)
{
    for (const int zoom : {1, 2}) {
        Open(kSweepReport, "/t/sweep.qvr", zoom);
        ASSERT_NE(Report, nullptr);
        const auto *scroller = Report->findChild<QScrollArea *>();
        ASSERT_NE(scroller, nullptr);
        int greyShown = 0;
        for (const QStringList &selection : {QStringList{}, QStringList{QStringLiteral("B"), QStringLiteral("R")}}) {
            Select(selection);
            // The page's left part, then its right end with the grey beside it.
            for (const bool rightEnd : {false, true}) {
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", " << selection.size()
                                                << " selected, scrolled to the right end " << rightEnd);
                QScrollBar *bar = scroller->horizontalScrollBar();
                bar->setValue(rightEnd ? bar->maximum() : 0);
                QApplication::processEvents();
                ASSERT_NO_FATAL_FAILURE(Sweep());
                EXPECT_EQ(Reported, QStringList());
                EXPECT_EQ(Selection(), selection);
                greyShown += ExpectRulerMarkOverTheGrey(*scroller);
            }
        }
        EXPECT_GT(greyShown, 0) << "the grey beside the page was in sight at zoom " << zoom;
        const test::TScopedResponder discard([](const TModalRequest &) -> std::optional<int> { return mrNo; });
        Window->Areas().Documents->CloseAllDocumentWindows();
        QApplication::processEvents();
        Report = nullptr;
    }
}

} // namespace
