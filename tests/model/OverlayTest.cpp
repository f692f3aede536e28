/*
 * Checks the layer that draws strokes over a control and its children. The tests ask for the layer
 * through its base, then follow its size, visibility and place in the stacking order as strokes
 * and sibling controls come and go. The last one grabs the painted surface and counts marked
 * pixels.
 */
#include "SurfaceTestSupport.h"
#include "u_Controls.h"
#include "u_Overlay.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(DesignOverlay, OneLayerCoversItsBaseAndLetsTheMouseThrough)
{
    TControl base(nullptr, true);
    base.resize(200, 100);
    TDesignOverlay *overlay = TDesignOverlay::Of(&base);
    EXPECT_EQ(TDesignOverlay::Of(&base), overlay);
    EXPECT_EQ(overlay->parentWidget(), &base);
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 200, 100));
    EXPECT_TRUE(overlay->IsEmpty());
    EXPECT_TRUE(overlay->isHidden());
    base.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&base));
    base.resize(300, 150);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 300, 150));

    // Shown above the controls that came later, hidden again when cleared.
    auto *later = new TControl(nullptr, true);
    later->SetParent(&base);
    // The later control is now last among the children, which Qt stacks topmost, so setting
    // strokes has to raise the overlay again.
    overlay->SetStrokes({{PixelRectPath(10, 10, 50, 40), 1}});
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(base.children().back(), overlay);
    overlay->Clear();
    EXPECT_TRUE(overlay->isHidden());
}

TEST(DesignOverlay, ControlsKeepTheirZOrderBesideIt)
{
    TControl base(nullptr, true);
    TDesignOverlay::Of(&base);
    auto *first = new TControl(nullptr, false);
    first->SetParent(&base);
    auto *second = new TControl(nullptr, false);
    second->SetParent(&base);
    // The overlay is a child of the base too, yet the list holds only the controls, back to front.
    EXPECT_EQ(ControlsOf(&base), (std::vector<TControl *>{first, second}));
    first->BringToFront();
    EXPECT_EQ(ControlsOf(&base), (std::vector<TControl *>{second, first}));
}

TEST(DesignOverlay, PixelRectPathRunsAlongTheOutermostPixels)
{
    test::TSurfaceHost host(60, 40);
    TDesignOverlay *overlay = TDesignOverlay::Of(&host);
    overlay->SetStrokes({{PixelRectPath(10, 10, 50, 30), 1}});
    const QImage image = host.Grab();
    const QRgb white = qRgb(255, 255, 255);
    // The outline is dotted along the outermost pixels, nothing outside them.
    const auto marks = [&](QPoint from, QPoint step, int count) {
        // Counts the pixels that differ from the white background, `count` steps from `from`.
        int marked = 0;
        for (QPoint at = from; count-- > 0; at += step)
            marked += image.pixel(at) != white;
        return marked;
    };
    // A dotted edge marks about every second pixel: 20 of 40 across, 10 of 20 down. One fewer is
    // allowed, for where the dots begin.
    EXPECT_GE(marks({10, 10}, {1, 0}, 40), 19);
    EXPECT_GE(marks({10, 29}, {1, 0}, 40), 19);
    EXPECT_GE(marks({10, 10}, {0, 1}, 20), 9);
    EXPECT_GE(marks({49, 10}, {0, 1}, 20), 9);
    EXPECT_EQ(marks({10, 30}, {1, 0}, 40), 0);
    EXPECT_EQ(marks({50, 10}, {0, 1}, 20), 0);
    // The diagonal ends at (28, 28), just inside the bottom edge at row 29.
    EXPECT_EQ(marks({11, 11}, {1, 1}, 18), 0);
    EXPECT_EQ(image.pixel(9, 10), white);
}
