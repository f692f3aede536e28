#include "u_StartWarming.h"

#include "u_FontUtils.h"
#include "u_SystemFonts.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>

#include <functional>
#include <future>

namespace qv {

namespace {

// Work the first window waits for that needs no window, done on the font
// configuration's thread once it has loaded, while the units start and the
// window is built: the first text needs the font list and the families that
// stand in for the interface font (fontconfig's slowest answer, which every
// thread shares once it is found; each thread loads the font files themselves
// again). The preferences are not read yet: the family is the one the Unicode
// preference gives when it is off, as it is unless an author turns it on.
// Once the window is built, the same thread loads the picture-format plug-ins
// while the window shows: the first picture read (a standard picture of the
// style, as the window's buttons first paint) loads every one of them, and
// loading them earlier would hold up the window's making, which waits for the
// plug-in loader's lock.
std::future<void> &Warming()
{
    static std::future<void> warming;
    return warming;
}

// Runs the work on the font configuration's thread once the work before it
// is done.
void Warm(std::function<void()> work)
{
    EndWarming();
    Warming() = AfterFontConfiguration(std::move(work));
}

} // namespace

void EndWarming()
{
    if (Warming().valid()) {
        Warming().wait();
        Warming() = std::future<void>();
    }
}

void StartWarming()
{
    Warm([] {
        QFontDatabase::families();
        QFont interfaceFont = QGuiApplication::font();
        interfaceFont.setFamily(UIFontFamily(false));
        QFontMetrics(interfaceFont).horizontalAdvance(QLatin1Char('A'));
    });
}

void WarmPictureFormats()
{
    Warm([] {
        QByteArray nothing;
        QBuffer device(&nothing);
        device.open(QIODevice::ReadOnly);
        QImageReader(&device, "png").canRead();
    });
}

} // namespace qv
