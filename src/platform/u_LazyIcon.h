#pragma once
// Icons made when they are first drawn. A window shows a handful of its
// icons at once; making every one of them as the window is built (drawing
// them, or reading a picture, whose first read loads every picture-format
// plug-in) would only delay the window. Icons drawn in code take their
// colours from the palette, so that they stand out on light and dark
// buttons alike.

#include <QColor>
#include <QIcon>
#include <QSize>

#include <functional>

class QPainter;
class QPalette;

namespace qv {

// The colours of a picture drawn in code, taken from the palette it shows
// under: outlines and glyphs in the buttons' text colour, paper in the base
// colour, pale and yellow fills (each under an outline), grey between ink
// and paper (lines on paper), and the accents (blue, green, red) of fixed
// hue made light or dark enough to stand apart from the buttons, at a
// contrast of 3:1 at least, as the ink is.
struct TIconInks
{
    QColor Ink;
    QColor Paper;
    QColor Pale;
    QColor Yellow;
    QColor Blue;
    QColor Green;
    QColor Red;
    QColor Grey;
};
TIconInks IconInks(const QPalette &palette);

// The contrast ratio of two colours as WCAG 2 defines it, from 1 to 21.
double ContrastRatio(const QColor &a, const QColor &b);

// An icon of that size that `draw` paints, on a cleared canvas with
// smoothing on and the ink as pen, with the inks of the application's
// palette; drawn when it is first shown and again once the palette changes.
QIcon PaletteIcon(QSize size, std::function<void(QPainter &painter, const TIconInks &inks)> draw);

// An icon that calls `make` the first time it is drawn or asked for its
// sizes or pixmaps, and is that icon from then on; copies share the one made.
// Until then it counts as not null: `make` gives an icon that is drawn.
QIcon LazyIcon(std::function<QIcon()> make);

// Makes the application's style hand out the standard icons every style
// draws (those of title bars, dock widgets, tool bars' extension buttons,
// message boxes, files and folders) as lazy icons.
// The style stays the one Qt chose, or the one named by -style.
void DeferStandardIcons(QApplication &application);

} // namespace qv
