#include "u_StartWarming.h"

#include "u_SystemFonts.h"

#include <QBuffer>
#include <QImageReader>

#include <functional>
#include <future>

namespace qv {

namespace {

// Once the window is built, the font configuration's thread loads the
// picture-format plug-ins while the window shows: the first picture read (a
// standard picture of the style, as the window's buttons first paint) loads
// every one of them, and loading them earlier would hold up the window's
// making, which waits for the plug-in loader's lock.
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
