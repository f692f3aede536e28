// Time to repaint a crowded design surface: a 600 x 300 parent holding 200
// word-wrapped captions with border lines and 50 rectangles, painted into an
// image.

#include "Gpshape.h"
#include "WidgetBenchMain.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

QWidget *BuildSurface()
{
    auto *surface = new QWidget;
    surface->resize(600, 300);
    QPalette colours = surface->palette();
    colours.setColor(QPalette::Window, Qt::white);
    surface->setPalette(colours);
    surface->setAutoFillBackground(true);
    for (int i = 0; i < 200; ++i) {
        auto *caption = new qv::TManyShape(nullptr);
        caption->SetParent(surface);
        caption->SetBounds((i % 10) * 60, (i / 10) * 15, 58, 28);
        caption->SetDrawCaption(true);
        caption->SetWordWrap(true);
        caption->SetAlignment(qv::TJustify(i % 4));
        caption->SetVerticalAlignment(qv::TVertAlignment(i % 3));
        caption->SetCaption(QStringLiteral("Customer name and address %1").arg(i));
        caption->SetSurfaceType(i % 2 ? qv::stBrushTransparent : qv::stBrushOpaque);
        caption->SetUseLineSettings(true);
        for (int side = qv::lsTop; side <= qv::lsRight; ++side) {
            caption->SetLineWidth(side, 1 + (i + side) % 2);
            caption->SetLineColor(side, qv::clNavy);
            caption->SetLineBuffer(side, 2);
        }
    }
    for (int i = 0; i < 50; ++i) {
        auto *rectangle = new qv::TManyShape(nullptr);
        rectangle->SetParent(surface);
        rectangle->SetBounds((i * 37) % 560, (i * 23) % 270, 40, 30);
        rectangle->SetBackColor(qv::clSilver);
        rectangle->SetOutlineWidth(1 + i % 3);
    }
    return surface;
}

void BM_RepaintDesignSurface(benchmark::State &state)
{
    std::unique_ptr<QWidget> surface(BuildSurface());
    QImage image(600, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        surface->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RepaintDesignSurface)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return RunWidgetBenchmarks(argc, argv);
}
