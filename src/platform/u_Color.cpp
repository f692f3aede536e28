/*
 * Turns colour values into plain 0x00BBGGRR numbers or QColor objects, with system colours looked
 * up in a palette. The overloads without a palette fetch the application's and pass it on.
 * ToQColor settles the two special values itself and leaves the rest to ColorToRGB, which asks
 * SystemColor for the palette's colour and packs it with FromQColor.
 */
#include "u_Color.h"

#include <QGuiApplication>
#include <QPalette>

namespace qv {

namespace {

// Several indexes share one palette role; an index without a case, such as 25, gets the window
// colour.
QColor SystemColor(int index, const QPalette &palette)
{
    using P = QPalette;
    switch (index) {
    case 1: // desktop
    case 12:
        return palette.color(P::Active, P::Dark);
    case 2:
    case 27:
    case 13:
    case 29:
        return palette.color(P::Active, P::Highlight);
    case 3:
    case 28:
        return palette.color(P::Inactive, P::Highlight);
    case 4:
    case 30:
    case 0:
    case 15:
        return palette.color(P::Active, P::Button);
    case 5:
        return palette.color(P::Active, P::Base);
    case 6:
    case 21:
        return palette.color(P::Active, P::Shadow);
    case 7:
    case 8:
        return palette.color(P::Active, P::WindowText);
    case 9:
    case 14:
        return palette.color(P::Active, P::HighlightedText);
    case 10:
    case 11:
        return palette.color(P::Active, P::Window);
    case 16:
        return palette.color(P::Active, P::Mid);
    case 17:
        return palette.color(P::Disabled, P::Text);
    case 18:
        return palette.color(P::Active, P::ButtonText);
    case 19:
        return palette.color(P::Inactive, P::HighlightedText);
    case 20:
        return palette.color(P::Active, P::Light);
    case 22:
        return palette.color(P::Active, P::Midlight);
    case 23:
        return palette.color(P::Active, P::ToolTipText);
    case 24:
        return palette.color(P::Active, P::ToolTipBase);
    case 26:
        return palette.color(P::Active, P::Link);
    default:
        return palette.color(P::Active, P::Window);
    }
}

QPalette ApplicationPalette()
{
    // Without an application object, a default-constructed palette stands in.
    return QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
}

} // namespace

TColor ColorToRGB(TColor color, const QPalette &palette)
{
    // Must come before the mask below, which would turn clNone, 0x1FFFFFFF, into white.
    if (color == clNone || color == clDefault)
        return clBlack;
    // The low byte is the index: 0x8000000F gives 15, the button colour.
    if (IsSystemColor(color))
        return FromQColor(SystemColor(int(color & 0xFF), palette));
    return color & 0x00FFFFFF;
}

TColor ColorToRGB(TColor color)
{
    return ColorToRGB(color, ApplicationPalette());
}

QColor ToQColor(TColor color, const QPalette &palette)
{
    // Both special values are caught here because ColorToRGB would make them opaque black.
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return QColor();
    const TColor rgb = ColorToRGB(color, palette);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QColor ToQColor(TColor color)
{
    return ToQColor(color, ApplicationPalette());
}

// The alpha is dropped, so clNone sent through ToQColor and back comes out as black.
TColor FromQColor(const QColor &color)
{
    return RGBColor(color.red(), color.green(), color.blue());
}

} // namespace qv
