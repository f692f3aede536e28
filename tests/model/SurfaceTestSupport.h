#pragma once
// A plain window for the design-surface tests: the controls under test sit on
// it, and grabbing it shows them over its background, as on the surface.

#include "u_Color.h"

#include <QImage>
#include <QPalette>
#include <QWidget>

// Mouse events of QTest go through the window, so that the widget under the
// pointer takes them and keeps the pointer until the release. Every test of
// this program that uses QTest includes it from here.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>

namespace qv::test {

class TSurfaceHost : public QWidget
{
public:
    explicit TSurfaceHost(int width = 200, int height = 100, QColor background = Qt::white)
    {
        resize(width, height);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, background);
        setPalette(colours);
        setAutoFillBackground(true);
    }

    QImage Grab() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// The pixel as a colour value of the platform.
inline TColor PixelColor(const QImage &image, int x, int y)
{
    return FromQColor(image.pixelColor(x, y));
}

} // namespace qv::test
