// Time to repaint a crowded design surface: a 600 x 300 parent holding 200
// word-wrapped captions with border lines and 50 rectangles, painted into an
// image; against its floor in the same run, the same parent holding plain
// word-wrapped labels with box frames and plain framed boxes in the same
// places, painted into the same image.

#include "BenchFloor.h"
#include "Gpshape.h"
#include "WidgetBenchMain.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

// The white parent of the surface.
QWidget *BuildParent()
{
    auto *surface = new QWidget;
    surface->resize(600, 300);
    QPalette colours = surface->palette();
    colours.setColor(QPalette::Window, Qt::white);
    surface->setPalette(colours);
    surface->setAutoFillBackground(true);
    return surface;
}

// Ten captions to a row, 60 apart, and twenty rows 15 apart: caption 13 lies at (180, 15). At 28
// high each one overlaps the row below it, and the last row, at y 285, runs past the parent's
// bottom edge.
QRect CaptionPlace(int i)
{
    return {(i % 10) * 60, (i / 10) * 15, 58, 28};
}

// The remainders scatter the rectangles but keep each inside the 600 x 300 parent, as x stays
// below 560 and y below 270. Rectangle 20 lies at (180, 190), from 740 % 560 and 460 % 270.
QRect RectanglePlace(int i)
{
    return {(i * 37) % 560, (i * 23) % 270, 40, 30};
}

QString CaptionText(int i)
{
    return QStringLiteral("Customer name and address %1").arg(i);
}

QWidget *BuildSurface()
{
    QWidget *surface = BuildParent();
    for (int i = 0; i < 200; ++i) {
        auto *caption = new qv::TManyShape(nullptr);
        caption->SetParent(surface);
        const QRect place = CaptionPlace(i);
        caption->SetBounds(place.x(), place.y(), place.width(), place.height());
        caption->SetDrawCaption(true);
        caption->SetWordWrap(true);
        // Remainders by 4 and by 3 go through all twelve pairs of values in every twelve captions.
        caption->SetAlignment(qv::TJustify(i % 4));
        caption->SetVerticalAlignment(qv::TVertAlignment(i % 3));
        caption->SetCaption(CaptionText(i));
        caption->SetSurfaceType(i % 2 ? qv::stBrushTransparent : qv::stBrushOpaque);
        caption->SetUseLineSettings(true);
        for (int side = qv::lsTop; side <= qv::lsRight; ++side) {
            // Neighbouring sides get widths 1 and 2 in turn, and the next caption swaps them.
            caption->SetLineWidth(side, 1 + (i + side) % 2);
            caption->SetLineColor(side, qv::clNavy);
            caption->SetLineBuffer(side, 2);
        }
    }
    for (int i = 0; i < 50; ++i) {
        auto *rectangle = new qv::TManyShape(nullptr);
        rectangle->SetParent(surface);
        const QRect place = RectanglePlace(i);
        rectangle->SetBounds(place.x(), place.y(), place.width(), place.height());
        rectangle->SetBackColor(qv::clSilver);
        rectangle->SetOutlineWidth(1 + i % 3);
    }
    return surface;
}

// The counts, places, texts and outline widths must match BuildSurface, or the ratio would compare
// different pictures.
QWidget *BuildBareSurface()
{
    QWidget *surface = BuildParent();
    for (int i = 0; i < 200; ++i) {
        auto *caption = new QLabel(CaptionText(i), surface);
        caption->setGeometry(CaptionPlace(i));
        caption->setWordWrap(true);
        caption->setFrameShape(QFrame::Box);
    }
    for (int i = 0; i < 50; ++i) {
        auto *rectangle = new QFrame(surface);
        rectangle->setGeometry(RectanglePlace(i));
        rectangle->setFrameShape(QFrame::Box);
        rectangle->setLineWidth(1 + i % 3);
    }
    return surface;
}

// Both surfaces are built once, before the iterations, so only rendering is timed. The two share
// one image, and each parent's white fill covers what the other left there.
void BM_RepaintDesignSurface(benchmark::State &state)
{
    std::unique_ptr<QWidget> surface(BuildSurface());
    std::unique_ptr<QWidget> bare(BuildBareSurface());
    QImage image(600, 300, QImage::Format_ARGB32_Premultiplied);
    qv::bench::RunAgainstFloor(
        state,
        [&] {
            surface->render(&image);
            benchmark::DoNotOptimize(image.constBits());
        },
        [&] {
            bare->render(&image);
            benchmark::DoNotOptimize(image.constBits());
        });
}
// Manual time is needed because RunAgainstFloor reports the work's time itself; otherwise the
// floor's render would count too.
BENCHMARK(BM_RepaintDesignSurface)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return RunWidgetBenchmarks(argc, argv);
}
