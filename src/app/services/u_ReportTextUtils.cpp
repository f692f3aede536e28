/*
 * Supplies report editing with text escapes, lists of ready-made format expressions and button
 * glyphs. The glyphs are painted by code into one shared strip of square cells at the first
 * request, and ButtonGlyph copies single cells out of it. SetButtonGlyph pairs such a copy with an
 * embossed one for a button. Initialising and finalising both drop the strip, and a later request
 * paints it again.
 */
#include "u_ReportTextUtils.h"

#include "DazurButton.h"
#include "u_Color.h"
#include "u_TextUtils.h"

#include <QPainter>
#include <QPolygon>

namespace qv {

namespace {

// Each row is a sample of the result, a tab, then the expression that gives it. The samples show
// one date, 24 March 2004, so that the formats can be compared.
const char *const kDateFormats[] = {
    "Mar\tDateFormat(\"mmm\")",
    "March\tDateFormat(\"mmmm\")",
    "Mar-24-2004\tDateFormat(\"mmm-dd-yyyy\")",
    "Mar 24, 2004\tDateFormat(\"mmm d, yyyy\")",
    "March 24, 2004\tDateFormat(\"mmmm d, yyyy\")",
    "03/24/2004\tDateFormat(\"mm/dd/yyyy\")",
    "Wed, March 24, 2004\tDateFormat(\"ddd, mmmm dd, yyyy\")",
    "Wed\tDateFormat(\"ddd\")",
    "Wednesday\tDateFormat(\"dddd\")",
    "24-Mar-2004\tDateFormat(\"d-mmm-yyyy\")",
    "24 Mar 2004\tDateFormat(\"d mmm yyyy\")",
    "24 March 2004\tDateFormat(\"d mmmm yyyy\")",
    "24/3/04\tDateFormat(\"d/m/yy\")",
    "24-3-04\tDateFormat(\"d-m-yy\")",
    "11:59:08 PM\tTimeFormat(\"hh:mm:ss tt\")",
    "23:59:08\tTimeFormat(\"HH:mm:ss\")",
};

const char *const kNumberFormats[] = {
    "1,234\tLSNumberFormat(\",\")",
    "1234.56\tLSNumberFormat(\"_.__\")",
    "1,234.56\tLSNumberFormat(\",_.__\")",
    "$1,234.56\tLSNumberFormat(\"$,_.__\")",
    "$(1,234.56)\tLSNumberFormat(\"$(,_.__)\")",
};

constexpr int kGlyphSize = 16;
constexpr QRgb kGlyphTransparent = 0xFFFF00FF; // magenta

// The one strip shared by the functions below. A null image means it is not painted yet, so
// resetting it is enough to have it rebuilt.
QImage &GlyphStrip()
{
    static QImage strip;
    return strip;
}

// Draws a closed shape; the outline is black whatever the fill.
void Fill(QPainter &painter, const QPolygon &shape, const QColor &fill)
{
    painter.setPen(Qt::black);
    painter.setBrush(fill);
    painter.drawPolygon(shape);
}

// Draws an open line: the last point is not joined to the first, which is what leaves the tray
// open. Square caps carry the ends half the width past their points.
void Stroke(QPainter &painter, const QColor &color, int width, const QPolygon &line)
{
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);
}

QPolygon Points(std::initializer_list<QPoint> points)
{
    return QPolygon(QList<QPoint>(points));
}

// A tray open at the top, for import and export.
void Tray(QPainter &painter)
{
    Stroke(painter, Qt::black, 1, Points({{2, 9}, {2, 13}, {13, 13}, {13, 9}}));
}

// The glyphs are drawn without smoothing so that their pixels stay in their
// own colours against the transparent background.
void DrawGlyph(QPainter &painter, int index)
{
    // Coordinates are relative to the glyph's own cell, 0 to 15 each way; LoadedGlyphStrip moves
    // the origin there first.
    const QColor red(200, 0, 0), green(0, 150, 0), blue(0, 70, 190), yellow(250, 200, 0), grey(128, 128, 128);
    switch (index) {
    case 0: // edit: a pencil
        Fill(painter, Points({{3, 10}, {10, 3}, {12, 5}, {5, 12}}), yellow);
        Fill(painter, Points({{3, 10}, {5, 12}, {2, 13}}), Qt::black);
        break;
    case 1: // remove
        Fill(painter, Points({{3, 6}, {12, 6}, {12, 9}, {3, 9}}), red);
        break;
    case 2: // add
        Fill(painter,
             Points(
                 {{6, 2}, {9, 2}, {9, 6}, {13, 6}, {13, 9}, {9, 9}, {9, 13}, {6, 13}, {6, 9}, {2, 9}, {2, 6}, {6, 6}}),
             green);
        break;
    case 3: // cancel
        Stroke(painter, red, 2, Points({{4, 4}, {11, 11}}));
        Stroke(painter, red, 2, Points({{11, 4}, {4, 11}}));
        break;
    case 4: // close: a window with a cross
        Fill(painter, Points({{1, 1}, {14, 1}, {14, 14}, {1, 14}}), Qt::white);
        Fill(painter, Points({{1, 1}, {14, 1}, {14, 4}, {1, 4}}), blue);
        Stroke(painter, red, 1, Points({{5, 7}, {10, 12}}));
        Stroke(painter, red, 1, Points({{10, 7}, {5, 12}}));
        break;
    case 5: // delete: a waste bin
        Fill(painter, Points({{4, 5}, {11, 5}, {11, 14}, {4, 14}}), grey);
        Stroke(painter, Qt::black, 1, Points({{2, 3}, {13, 3}}));
        Stroke(painter, Qt::black, 1, Points({{6, 1}, {9, 1}}));
        Stroke(painter, Qt::black, 1, Points({{7, 7}, {7, 12}}));
        break;
    case 6: // down arrow
        Fill(painter, Points({{3, 5}, {12, 5}, {8, 10}, {7, 10}}), Qt::black);
        break;
    case 7: // up arrow
        Fill(painter, Points({{3, 10}, {12, 10}, {8, 5}, {7, 5}}), Qt::black);
        break;
    case 8: // OK: a tick
        Stroke(painter, green, 2, Points({{3, 8}, {6, 11}, {12, 4}}));
        break;
    case 12: // import: into the tray
        Tray(painter);
        Stroke(painter, blue, 2, Points({{7, 1}, {7, 6}}));
        Fill(painter, Points({{4, 7}, {11, 7}, {8, 11}, {7, 11}}), blue);
        break;
    case 13: // export: out of the tray
        Tray(painter);
        Stroke(painter, blue, 2, Points({{7, 6}, {7, 11}}));
        Fill(painter, Points({{4, 5}, {11, 5}, {8, 1}, {7, 1}}), blue);
        break;
    case 14: // query: a magnifying glass
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(QColor(170, 210, 250));
        painter.drawEllipse(QRect(2, 2, 8, 8));
        Stroke(painter, Qt::black, 2, Points({{10, 10}, {13, 13}}));
        break;
    // An index without a case, such as 9, 10 or 11, leaves its cell transparent.
    default:
        break;
    }
}

// Paints all the cells at the first call and returns the same strip afterwards. Cell n starts at x
// = n * 16, so the import glyph, 12, starts at 192.
const QImage &LoadedGlyphStrip()
{
    QImage &strip = GlyphStrip();
    if (strip.isNull()) {
        strip = QImage(ButtonGlyphCount * kGlyphSize, kGlyphSize, QImage::Format_ARGB32);
        strip.fill(Qt::transparent);
        QPainter painter(&strip);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (int index = 0; index < ButtonGlyphCount; ++index) {
            // Save and restore undo the shift and the clip after each glyph; otherwise the shifts
            // would add up from cell to cell.
            painter.save();
            painter.translate(index * kGlyphSize, 0);
            // The clip is set after the shift because it is read in the shifted coordinates. It
            // keeps wide strokes and their caps out of the neighbouring cells.
            painter.setClipRect(0, 0, kGlyphSize, kGlyphSize);
            DrawGlyph(painter, index);
            painter.restore();
        }
    }
    return strip;
}

} // namespace

// Qt takes a single "&" in a button or menu text as the mnemonic mark and shows "&&" as one
// ampersand.
QString DoubleAmpersands(const QString &text)
{
    return WideReplaceAll(text, QStringLiteral("&"), QStringLiteral("&&"));
}

// To escape both ampersands and quotes, call this before EscapeQuotes; the other way round,
// "&quot;" would become "&amp;quot;".
QString EscapeAmpersands(const QString &text)
{
    return WideReplaceAll(text, QStringLiteral("&"), QStringLiteral("&amp;"));
}

QString EscapeQuotes(const QString &text)
{
    return WideReplaceAll(text, QStringLiteral("\""), QStringLiteral("&quot;"));
}

QString UnescapeQuotes(const QString &text)
{
    return WideReplaceAll(text, QStringLiteral("&quot;"), QStringLiteral("\""));
}

// Appends to the list without clearing it, so filling the same list twice doubles the rows.
void FillDateFormatList(QStringList &list)
{
    for (const char *row : kDateFormats)
        list << QString::fromLatin1(row);
}

void FillNumberFormatList(QStringList &list)
{
    for (const char *row : kNumberFormats)
        list << QString::fromLatin1(row);
}

// Puts the argument first in the call: DateFormat("mmm") with Created becomes DateFormat(Created,
// "mmm"). Only the first parenthesis counts, so one inside a format string is left alone. Pass the
// expression without its sample, since "$(1,234.56)" has a parenthesis of its own. Text without
// any comes back unchanged.
QString InsertFormatArgument(const QString &expression, const QString &argument)
{
    const qsizetype paren = expression.indexOf(QLatin1Char('('));
    if (paren < 0)
        return expression;
    QString result = expression;
    result.insert(paren + 1, argument + QStringLiteral(", "));
    return result;
}

// The result is a copy, so changing it does not touch the strip. An index out of range gives a
// null image, while a cell with no drawing gives a blank one that is not null.
QImage ButtonGlyph(int index)
{
    if (index < 0 || index >= ButtonGlyphCount)
        return QImage();
    return LoadedGlyphStrip().copy(index * kGlyphSize, 0, kGlyphSize, kGlyphSize);
}

void SetButtonGlyph(TDazurBitBtn &button, int index, bool force)
{
    // Without force, only the down and up arrows, 6 and 7, are set; for other indexes the button
    // stays as it was.
    if (!force && index != 6 && index != 7)
        return;
    // Cleared first, so an index out of range leaves the button with no glyph rather than its
    // former one.
    button.SetGlyph(QImage());
    button.SetNumGlyphs(2);
    const QImage glyph = ButtonGlyph(index);
    if (glyph.isNull())
        return;
    // Two cells side by side, matching the glyph count of 2: the plain glyph on the left, the
    // embossed one on the right. Where a glyph is transparent, the magenta fill shows through.
    QImage twin(2 * kGlyphSize, kGlyphSize, QImage::Format_ARGB32);
    twin.fill(kGlyphTransparent);
    QPainter painter(&twin);
    painter.drawImage(0, 0, glyph);
    // The emboss colours come from the button's palette at this moment; after a palette change,
    // the glyph must be set again to follow it.
    painter.drawImage(
        kGlyphSize, 0,
        EmbossedGlyph(glyph, ToQColor(clBtnHighlight, button.palette()), ToQColor(clBtnShadow, button.palette())));
    // Painting must end before the image is handed to the button.
    painter.end();
    button.SetGlyph(twin);
}

void InitialiseReportTextUtils()
{
    GlyphStrip() = QImage();
}

// Frees the strip's pixels now instead of leaving them to the destruction of statics at exit.
void FinaliseReportTextUtils()
{
    GlyphStrip() = QImage();
}

} // namespace qv
