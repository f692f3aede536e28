/*
 * Draws the menu pictures as vector shapes on a 16 by 16 canvas and hands them out as icons in the
 * order of their numbers. MenuImages makes one icon for each number, with a small function that
 * calls PaintMenuImage for that number when the picture has to be painted; DrawnImage passes the
 * function on to PaletteIcon together with the canvas size. PaintMenuImage composes a picture from
 * the Img helpers and direct painter calls. The painter is the state they share, and its current
 * pen and brush colour whatever is drawn next, so the order of calls within a case decides both
 * what covers what and in which ink it appears.
 */
#include "u_MenuImages.h"

#include "CorbentCompound.h"
#include "u_FormattingToolbar.h"
#include "u_LazyIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace qv {

// The numbers other units name for themselves.
static_assert(miFontColor == FontColorImageIndex && miLineColor == LineColorImageIndex);
// Other units address these pictures through constants of their own. Renumbering one side alone
// stops the build here instead of showing the wrong picture at run time.
static_assert(miOpen == kFileBrowserGlyph && miStyles == kStyleEditorGlyph && miQuery == kSqlEditorGlyph &&
              miImageSize == kRecalcImageGlyph && miFavourites == kFavoritesGlyph && miBookmarks == kBookmarksGlyph);

namespace {

// Draws a sheet with its upper right corner folded, outlined in the current pen. The fold takes 4
// units: for the rectangle (2.5, 0.5, 11, 15) the cut runs from (9.5, 0.5) to (13.5, 4.5).
// Rectangles here mostly start on half units, which puts a one unit wide pen exactly on a row or
// column of pixels.
void ImgPage(QPainter &p, const TIconInks &c, const QRectF &r)
{
    const qreal fold = 4;
    QPainterPath sheet;
    sheet.moveTo(r.left(), r.top());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.right(), r.bottom());
    sheet.lineTo(r.left(), r.bottom());
    sheet.closeSubpath();
    p.fillPath(sheet, c.Paper);
    // The drawPath call fills with the current brush as well as drawing the outline, so the sheet
    // keeps its paper colour when the caller has no brush set.
    p.drawPath(sheet);
    p.drawPolyline(QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                              QPointF(r.right(), r.top() + fold)}));
}

// Text lines on a page.
void ImgLines(QPainter &p, const TIconInks &c, qreal left, qreal right, qreal top, int count)
{
    p.save();
    p.setPen(QPen(c.Grey, 1));
    // Lines are 2 units apart: top 8 and count 3 give lines at 8, 10 and 12. A count of zero draws
    // nothing.
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + 2 * i), QPointF(right, top + 2 * i));
    p.restore();
}

// The edge takes the current pen, so a caller that has switched to a thick or dashed pen must set
// the plain one again first. The brush is left empty afterwards, not put back to what it was: a
// caller that needs a brush of its own has to set it after this call.
void ImgBox(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setBrush(fill);
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
}

void ImgFolder(QPainter &p, const TIconInks &c)
{
    p.setBrush(c.Yellow);
    p.drawPolygon(QPolygonF({QPointF(0.5, 3.5), QPointF(5.5, 3.5), QPointF(7.5, 5.5), QPointF(14.5, 5.5),
                             QPointF(14.5, 13.5), QPointF(0.5, 13.5)}));
    // The front flap is painted second, over the back of the folder, and 12 percent lighter so
    // that the two can be told apart.
    p.setBrush(c.Yellow.lighter(112));
    p.drawPolygon(QPolygonF({QPointF(0.5, 13.5), QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(12.5, 13.5)}));
    p.setBrush(Qt::NoBrush);
}

// The parts are shares of the rectangle, so that one routine serves both sizes in use. In the 13
// unit square at (1.5, 1.5) the upper plate starts at x 4.1 and is 7.8 wide, and the lower one
// ends at 14.5, on the disk's bottom edge.
void ImgDisk(QPainter &p, const TIconInks &c, const QRectF &r)
{
    ImgBox(p, r, c.Blue);
    const qreal w = r.width(), h = r.height();
    ImgBox(p, QRectF(r.left() + w * 0.2, r.top(), w * 0.6, h * 0.4), c.Paper);
    ImgBox(p, QRectF(r.left() + w * 0.25, r.top() + h * 0.6, w * 0.5, h * 0.4), c.Pale);
}

// An arrow of the colour from one point to another, its head at the end.
void ImgArrow(QPainter &p, QPointF from, QPointF to, const QColor &colour)
{
    p.save();
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // The line is built backwards, from the tip to the tail, because setLength and setAngle keep a
    // line's first point: both wings therefore start at the tip. For an arrow from (6, 8) to (15,
    // 8) the backward angle is 180 degrees, and the wings leave (15, 8) at 220 and 140 degrees, 4
    // units long.
    const QLineF line(to, from);
    QLineF wing = line;
    wing.setLength(4);
    wing.setAngle(line.angle() + 40);
    p.drawLine(wing);
    wing.setAngle(line.angle() - 40);
    p.drawLine(wing);
    p.restore();
}

// A curved arrow for undo (bending left) and redo (bending right).
void ImgTurn(QPainter &p, const TIconInks &c, bool left)
{
    p.save();
    // Redo is the undo shape mirrored about the middle of the canvas: the shift by 16 and the
    // negative scale turn x into 16 - x, so the arrow's tip moves from x 3 to x 13. With the shift
    // left out, the shape would fall outside the canvas.
    if (!left) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(c.Blue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath bend;
    bend.moveTo(13, 13);
    bend.cubicTo(14, 6, 9, 4, 3, 6);
    p.drawPath(bend);
    p.drawPolyline(QPolygonF({QPointF(6, 2.5), QPointF(3, 6), QPointF(6.5, 9)}));
    p.restore();
}

// The flat cap ends each stroke exactly at the arm's length: an arm of 2.5 gives a sign 5 units
// across.
void ImgPlus(QPainter &p, QPointF centre, qreal arm, const QColor &colour)
{
    p.save();
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
    p.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    p.restore();
}

// The arm is measured along each axis, not along the diagonal, and the round cap adds one unit
// beyond it. A centre of (8, 8) with an arm of 5.5 has its stroke ends at 2.5 and 13.5.
void ImgCross(QPainter &p, const TIconInks &c, QPointF centre, qreal arm)
{
    p.save();
    p.setPen(QPen(c.Red, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre - QPointF(arm, arm), centre + QPointF(arm, arm));
    p.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    p.restore();
}

// A pencil lying from its tip up to the right.
void ImgPencil(QPainter &p, const TIconInks &c, QPointF tip, qreal length)
{
    p.save();
    // Moving the origin to the tip before turning keeps the tip where the caller put it. After the
    // turn the x axis points up to the right, so a length of 10 reaches about 7 units right and 7
    // units up. The first 3 units are the bare point, hence the length has to be more than 3.
    p.translate(tip);
    p.rotate(-45);
    p.setBrush(c.Yellow);
    p.drawRect(QRectF(3, -1.5, length - 3, 3));
    p.setBrush(c.Paper);
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(3, -1.5), QPointF(3, 1.5)}));
    p.restore();
}

void ImgMagnifier(QPainter &p, const TIconInks &c, QPointF centre, qreal radius)
{
    p.save();
    p.setPen(QPen(c.Ink, 2, Qt::SolidLine, Qt::RoundCap));
    // Three quarters of the radius on each axis is about 1.06 radii from the centre, so the handle
    // starts just outside the lens. With centre 6.5 and radius 5.5 it runs from 10.625 to 14.625
    // on both axes. The lens is painted afterwards and covers the part of the round cap that
    // reaches into it.
    const QPointF handle = centre + QPointF(radius, radius) * 0.75;
    p.drawLine(handle, handle + QPointF(4, 4));
    p.setPen(QPen(c.Ink, 1));
    p.setBrush(c.Pale);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

// The size is given in pixels so that the letter fits the canvas whatever the screen's point
// scaling. The letter takes the colour of the current pen. The font stays on the painter, which
// does no harm to a second call because each call sets size, weight and slant anew.
void ImgText(QPainter &p, const QRect &r, const QString &text, int pixels, bool bold = true, bool italic = false)
{
    QFont font = p.font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.drawText(r, Qt::AlignCenter, text);
}

// Two overlapping boxes, the back one drawn first.
void ImgStack(QPainter &p, const QRectF &back, const QColor &backFill, const QRectF &front, const QColor &frontFill)
{
    ImgBox(p, back, backFill);
    ImgBox(p, front, frontFill);
}

// Text lines as a paragraph is justified: left, centred, right or full.
void ImgJustified(QPainter &p, const TIconInks &c, int how)
{
    static const int widths[] = {12, 8, 12, 6, 12};
    p.save();
    p.setPen(QPen(c.Ink, 1));
    for (int i = 0; i < 5; ++i) {
        const qreal width = how == 3 ? 12 : widths[i];
        const qreal left = how == 1 ? 2 + (12 - width) / 2 : how == 2 ? 14 - width : 2;
        p.drawLine(QPointF(left, 2.5 + 3 * i), QPointF(left + width, 2.5 + 3 * i));
    }
    p.restore();
}

// Windows of the document area: cascaded, side by side or one above the other.
void ImgWindows(QPainter &p, const TIconInks &c, int how)
{
    auto window = [&p, &c](const QRectF &r) {
        ImgBox(p, r, c.Paper);
        ImgBox(p, QRectF(r.left(), r.top(), r.width(), 2), c.Blue);
    };
    // The cascade is drawn from the upper left to the lower right, so the last window lies on top.
    // The value 1 gives two wide windows stacked one above the other, and anything else gives two
    // tall ones beside each other.
    if (how == 0) {
        window(QRectF(0.5, 0.5, 9, 8));
        window(QRectF(3.5, 3.5, 9, 8));
        window(QRectF(6.5, 6.5, 9, 8));
    } else if (how == 1) {
        window(QRectF(0.5, 1.5, 15, 6));
        window(QRectF(0.5, 8.5, 15, 6));
    } else {
        window(QRectF(0.5, 1.5, 7, 13));
        window(QRectF(8.5, 1.5, 7, 13));
    }
}

void ImgStar(QPainter &p, const TIconInks &c, QPointF centre, qreal outer)
{
    QPolygonF star;
    // Ten corners, 36 degrees apart, alternate between the outer radius and 0.45 of it, which
    // gives five points. The first is at 90 degrees, and the sine is negated because y grows
    // downwards: centre (4, 4) with outer radius 3.5 puts the top point at (4, 0.5).
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? outer * 0.45 : outer;
        const qreal angle = M_PI / 2 + i * M_PI / 5;
        star << centre + QPointF(radius * std::cos(angle), -radius * std::sin(angle));
    }
    p.setBrush(c.Yellow);
    p.drawPolygon(star);
    p.setBrush(Qt::NoBrush);
}

// Four elements of a band, stacked: the chosen one (0 front, 3 back) filled.
void ImgLayers(QPainter &p, const TIconInks &c, int chosen, QPointF arrowFrom, QPointF arrowTo)
{
    // Counting down paints the back element first. Each box is 2 units further right and down than
    // the one in front of it, so apart from the front one just a strip along its right and bottom
    // edges stays visible.
    for (int i = 3; i >= 0; --i)
        ImgBox(p, QRectF(0.5 + 2 * i, 0.5 + 2 * i, 8, 8), i == chosen ? c.Blue : c.Pale);
    ImgArrow(p, arrowFrom, arrowTo, c.Green);
}

// One call paints one picture, and a number without a case paints nothing. Several cases return
// with the pen, brush or font changed, so painting a second picture on the same painter needs
// those set back first.
void PaintMenuImage(QPainter &p, const TIconInks &c, int index)
{
    switch (index) {
    case miNew:
        ImgPage(p, c, QRectF(2.5, 0.5, 11, 15));
        ImgStar(p, c, QPointF(4, 4), 3.5);
        break;
    case miOpen:
        ImgFolder(p, c);
        break;
    case miReload:
        ImgPage(p, c, QRectF(1.5, 0.5, 11, 15));
        p.setPen(QPen(c.Green, 2));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // This arc starts at the top, runs 270 degrees through the left and the bottom and ends at
        // the right; the arrow then starts at the arc's top.
        p.drawArc(QRectF(5, 5, 8, 8), 90 * 16, 270 * 16);
        ImgArrow(p, QPointF(9, 5), QPointF(12, 5), c.Green);
        break;
    case miSave:
        ImgDisk(p, c, QRectF(1.5, 1.5, 13, 13));
        break;
    case miSaveAs:
        ImgDisk(p, c, QRectF(0.5, 0.5, 11, 11));
        ImgPencil(p, c, QPointF(7, 14), 10);
        break;
    case miRedo:
    case miUndo:
        ImgTurn(p, c, index == miUndo);
        break;
    case miCut:
        p.setPen(QPen(c.Ink, 1.5));
        p.drawLine(QPointF(5, 1), QPointF(10, 10));
        p.drawLine(QPointF(11, 1), QPointF(6, 10));
        p.setPen(QPen(c.Red, 1.5));
        p.drawEllipse(QPointF(4.5, 12.5), 2.5, 2.5);
        p.drawEllipse(QPointF(11.5, 12.5), 2.5, 2.5);
        break;
    case miCopy:
        ImgPage(p, c, QRectF(0.5, 0.5, 9, 11));
        ImgPage(p, c, QRectF(5.5, 4.5, 9, 11));
        ImgLines(p, c, 7, 12, 8, 3);
        break;
    case miPaste:
        ImgBox(p, QRectF(1.5, 2.5, 11, 13), QColor(200, 160, 110));
        ImgBox(p, QRectF(4.5, 0.5, 5, 3), c.Grey);
        ImgPage(p, c, QRectF(6.5, 6.5, 9, 9));
        break;
    case miClose:
        ImgPage(p, c, QRectF(1.5, 0.5, 11, 15));
        ImgCross(p, c, QPointF(11, 11), 3);
        break;
    case miCloseAll:
        ImgPage(p, c, QRectF(0.5, 0.5, 9, 12));
        ImgPage(p, c, QRectF(3.5, 2.5, 9, 13));
        ImgCross(p, c, QPointF(12, 12), 3);
        break;
    case miPreview:
        ImgPage(p, c, QRectF(0.5, 0.5, 11, 15));
        ImgLines(p, c, 2.5, 7, 4, 4);
        ImgMagnifier(p, c, QPointF(9, 9), 3.5);
        break;
    case miExit:
        ImgBox(p, QRectF(1.5, 0.5, 8, 15), QColor(200, 160, 110));
        ImgArrow(p, QPointF(6, 8), QPointF(15, 8), c.Red);
        break;
    case miDuplicate:
        ImgStack(p, QRectF(1.5, 1.5, 9, 9), c.Pale, QRectF(5.5, 5.5, 9, 9), c.Paper);
        ImgPlus(p, QPointF(10, 10), 2.5, c.Green);
        break;
    case miDelete:
        ImgCross(p, c, QPointF(8, 8), 5.5);
        break;
    case miSelectAll:
        p.setPen(QPen(c.Ink, 1, Qt::DashLine));
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
        // ImgBox outlines with the current pen, so the dashed pen of the frame must be replaced
        // before the two boxes are drawn.
        p.setPen(c.Ink);
        ImgBox(p, QRectF(3.5, 3.5, 4, 4), c.Blue);
        ImgBox(p, QRectF(8.5, 8.5, 4, 4), c.Blue);
        break;
    case miServers:
        for (int i = 0; i < 3; ++i) {
            ImgBox(p, QRectF(2.5, 1.5 + 4.5 * i, 11, 4), c.Pale);
            p.fillRect(QRectF(10, 3 + 4.5 * i, 2, 1.5), c.Green);
        }
        break;
    case miCustomize:
        ImgBox(p, QRectF(0.5, 4.5, 15, 7), c.Pale);
        ImgBox(p, QRectF(2.5, 6.5, 3, 3), c.Blue);
        ImgBox(p, QRectF(6.5, 6.5, 3, 3), c.Blue);
        ImgPencil(p, c, QPointF(9, 15), 9);
        break;
    case miFontColor:
        p.setPen(QPen(c.Ink, 2));
        p.drawPolyline(QPolygonF({QPointF(3, 12), QPointF(8, 1), QPointF(13, 12)}));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        break;
    case miLineColor:
        ImgPencil(p, c, QPointF(2, 12), 14);
        break;
    case miBackColor: {
        p.save();
        // The origin moves to the box's middle first, so that the box turns about itself. The
        // restore then brings back the upright canvas for the stroke at the right.
        p.translate(7, 7);
        p.rotate(-30);
        ImgBox(p, QRectF(-4.5, -4.5, 9, 9), c.Pale);
        p.restore();
        p.setPen(QPen(c.Blue, 2));
        p.drawLine(QPointF(13.5, 6), QPointF(13.5, 10));
        break;
    }
    case miZoomOut:
    case miZoomIn:
        ImgMagnifier(p, c, QPointF(6.5, 6.5), 5.5);
        p.setPen(QPen(c.Ink, 1.5));
        // Both pictures get the horizontal bar; zooming in adds the vertical one and so turns the
        // minus into a plus.
        p.drawLine(QPointF(3.5, 6.5), QPointF(9.5, 6.5));
        if (index == miZoomIn)
            p.drawLine(QPointF(6.5, 3.5), QPointF(6.5, 9.5));
        break;
    case miBringToFront:
        ImgLayers(p, c, 0, QPointF(14, 15), QPointF(14, 6));
        break;
    case miSendToBack:
        ImgLayers(p, c, 3, QPointF(2, 9), QPointF(2, 15));
        break;
    case miBringForward:
        ImgStack(p, QRectF(5.5, 5.5, 8, 8), c.Pale, QRectF(1.5, 1.5, 8, 8), c.Blue);
        ImgArrow(p, QPointF(14, 15), QPointF(14, 9), c.Green);
        break;
    case miSendBackward:
        ImgStack(p, QRectF(5.5, 5.5, 8, 8), c.Blue, QRectF(1.5, 1.5, 8, 8), c.Pale);
        ImgArrow(p, QPointF(14, 0), QPointF(14, 6), c.Green);
        break;
    case miZOrder:
        for (int i = 2; i >= 0; --i)
            ImgBox(p, QRectF(4.5 + 3 * i, 0.5 + 5 * i, 6, 4), i == 1 ? c.Blue : c.Pale);
        ImgArrow(p, QPointF(2, 11), QPointF(2, 2), c.Green);
        break;
    case miPreferences:
        ImgBox(p, QRectF(1.5, 0.5, 13, 15), c.Paper);
        for (int i = 0; i < 3; ++i) {
            ImgBox(p, QRectF(3.5, 2.5 + 4.5 * i, 3, 3), c.Pale);
            ImgLines(p, c, 8, 12.5, 4 + 4.5 * i, 1);
        }
        p.setPen(QPen(c.Green, 1.5));
        p.drawPolyline(QPolygonF({QPointF(3.5, 3.5), QPointF(5, 5.5), QPointF(7.5, 1.5)}));
        p.drawPolyline(QPolygonF({QPointF(3.5, 12.5), QPointF(5, 14.5), QPointF(7.5, 10.5)}));
        break;
    case miCodeSnippet:
        p.setPen(QPen(c.Blue, 1.5));
        p.drawPolyline(QPolygonF({QPointF(5, 3), QPointF(1, 8), QPointF(5, 13)}));
        p.drawPolyline(QPolygonF({QPointF(11, 3), QPointF(15, 8), QPointF(11, 13)}));
        p.setPen(QPen(c.Ink, 1.5));
        p.drawLine(QPointF(9.5, 2), QPointF(6.5, 14));
        break;
    case miOptionOff:
    case miOptionOn:
        p.setBrush(c.Paper);
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
        if (index == miOptionOn) {
            p.setBrush(c.Ink);
            p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
        }
        break;
    case miGroup:
    case miUngroup:
        ImgBox(p, QRectF(2.5, 2.5, 5, 5), c.Blue);
        ImgBox(p, QRectF(8.5, 8.5, 5, 5), c.Blue);
        p.setPen(QPen(index == miGroup ? c.Ink : c.Red, 1, Qt::DashLine));
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
        break;
    case miLock:
        p.setPen(QPen(c.Ink, 2));
        // The half circle ends at y 5.5, the middle of its rectangle, where the two straight legs
        // take over. The legs reach y 8, below the top of the body at 7.5, and the body is drawn
        // last to hide their ends.
        p.drawArc(QRectF(4, 1, 8, 9), 0, 180 * 16);
        p.drawLine(QPointF(4, 5.5), QPointF(4, 8));
        p.drawLine(QPointF(12, 5.5), QPointF(12, 8));
        p.setPen(c.Ink);
        ImgBox(p, QRectF(2.5, 7.5, 11, 8), c.Yellow);
        break;
    case miElementProperties:
    case miReportProperties:
        ImgPage(p, c, QRectF(1.5, 0.5, 12, 15));
        for (int i = 0; i < 4; ++i) {
            p.fillRect(QRectF(3.5, 3 + 3 * i, 2, 2), index == miElementProperties ? c.Blue : c.Green);
            ImgLines(p, c, 7, 11.5, 4 + 3 * i, 1);
        }
        break;
    case miBandProperties:
        ImgBox(p, QRectF(0.5, 2.5, 15, 11), c.Paper);
        ImgBox(p, QRectF(0.5, 2.5, 4, 11), c.Pale);
        ImgBox(p, QRectF(6.5, 5.5, 7, 5), c.Blue);
        break;
    case miGroupManagement:
        ImgBox(p, QRectF(0.5, 0.5, 7, 4), c.Blue);
        ImgBox(p, QRectF(6.5, 6.5, 9, 3), c.Pale);
        ImgBox(p, QRectF(6.5, 11.5, 9, 3), c.Pale);
        p.drawPolyline(QPolygonF({QPointF(3.5, 4.5), QPointF(3.5, 13), QPointF(6.5, 13)}));
        p.drawLine(QPointF(3.5, 8), QPointF(6.5, 8));
        break;
    case miReportFunctions:
        p.setPen(c.Blue);
        ImgText(p, QRect(0, 0, 16, 16), QStringLiteral("fx"), 12, true, true);
        break;
    case miWizard:
        p.setPen(QPen(c.Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 14), QPointF(10, 6));
        p.setPen(c.Ink);
        ImgStar(p, c, QPointF(11.5, 4.5), 4.5);
        break;
    case miAdd:
        ImgPlus(p, QPointF(8, 8), 6, c.Green);
        break;
    case miEdit:
        ImgPencil(p, c, QPointF(1.5, 14.5), 17);
        break;
    case miRemove:
        p.setPen(QPen(c.Red, 2.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(2, 8), QPointF(14, 8));
        break;
    case miImport:
    case miExport:
        ImgBox(p, QRectF(0.5, 5.5, 9, 10), c.Pale);
        p.setPen(c.Ink);
        ImgLines(p, c, 2.5, 7.5, 9, 3);
        if (index == miImport)
            ImgArrow(p, QPointF(15, 1), QPointF(7, 9), c.Green);
        else
            ImgArrow(p, QPointF(6, 9), QPointF(15, 1), c.Blue);
        break;
    case miInspector:
        ImgBox(p, QRectF(0.5, 1.5, 15, 13), c.Paper);
        ImgBox(p, QRectF(0.5, 1.5, 15, 3), c.Blue);
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(0.5, 7.5 + 3 * i), QPointF(15.5, 7.5 + 3 * i));
        p.drawLine(QPointF(7.5, 4.5), QPointF(7.5, 14.5));
        break;
    case miFieldsPanel:
        ImgBox(p, QRectF(0.5, 0.5, 6, 5), c.Yellow);
        for (int i = 0; i < 2; ++i) {
            ImgBox(p, QRectF(5.5, 7.5 + 4 * i, 10, 3), c.Pale);
            // Each connector ends at the middle of its box: the boxes start at 7.5 and 11.5 and
            // are 3 high, which gives y 9 and 13.
            p.drawPolyline(QPolygonF({QPointF(3, 5.5), QPointF(3, 9 + 4 * i), QPointF(5.5, 9 + 4 * i)}));
        }
        break;
    case miSelectElements:
        for (int i = 0; i < 4; ++i)
            ImgBox(p, QRectF(0.5, 0.5 + 4 * i, 11, 3), i == 1 ? c.Blue : c.Paper);
        ImgArrow(p, QPointF(15, 6), QPointF(12, 6), c.Green);
        break;
    case miCascade:
    case miTileHorizontal:
    case miTileVertical:
        // The subtraction turns the image number into 0, 1 or 2 for ImgWindows. It depends on
        // these three numbers staying consecutive and starting with miCascade.
        ImgWindows(p, c, index - miCascade);
        break;
    case miSortAlphabetical:
        ImgText(p, QRect(0, 0, 10, 8), QStringLiteral("A"), 8);
        ImgText(p, QRect(0, 8, 10, 8), QStringLiteral("Z"), 8);
        ImgArrow(p, QPointF(13, 1), QPointF(13, 15), c.Blue);
        break;
    case miSortGrouped:
        for (int i = 0; i < 2; ++i) {
            ImgBox(p, QRectF(0.5, 0.5 + 8 * i, 6, 3), c.Blue);
            ImgLines(p, c, 4, 15, 5.5 + 8 * i, 1);
        }
        ImgLines(p, c, 4, 15, 11.5, 1);
        break;
    case miBold:
        ImgText(p, QRect(0, 0, 16, 16), QStringLiteral("B"), 14);
        break;
    case miItalic:
        ImgText(p, QRect(0, 0, 16, 16), QStringLiteral("I"), 14, true, true);
        break;
    case miUnderline:
        ImgText(p, QRect(0, -1, 16, 14), QStringLiteral("U"), 12);
        p.drawLine(QPointF(3, 14.5), QPointF(13, 14.5));
        break;
    case miStrikethrough:
        ImgText(p, QRect(0, 0, 16, 16), QStringLiteral("S"), 14, false);
        p.setPen(QPen(c.Red, 1.5));
        p.drawLine(QPointF(1, 8.5), QPointF(15, 8.5));
        break;
    case miJustifyLeft:
    case miJustifyCenter:
    case miJustifyRight:
    case miJustifyFull:
        // The four numbers are not consecutive, as miQuery lies between the left and the centred
        // one, so each is mapped by name instead of by subtraction.
        ImgJustified(p, c, index == miJustifyLeft ? 0 : index == miJustifyCenter ? 1 : index == miJustifyRight ? 2 : 3);
        break;
    case miQuery:
        // The sides end at y 3.5 and 12.5, the middles of the two ellipses, where these are
        // widest. The second rectangle has no pen and wipes the inner half of the first one's top
        // and bottom lines; the ellipses painted after it close the shape.
        p.setBrush(c.Pale);
        p.drawRect(QRectF(2.5, 3.5, 11, 9));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(3, 3.5, 10, 9));
        p.setPen(c.Ink);
        p.drawEllipse(QRectF(2.5, 10, 11, 5));
        p.setBrush(c.Blue);
        p.drawEllipse(QRectF(2.5, 1, 11, 5));
        break;
    case miTransparent:
        // Sixteen squares of 3.5 units fill the area from 1 to 15, inside the frame. The parity of
        // row plus column alternates the colours, beginning with grey at the upper left.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                p.fillRect(QRectF(1 + 3.5 * column, 1 + 3.5 * row, 3.5, 3.5), (row + column) % 2 ? c.Paper : c.Grey);
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
        break;
    case miStyles:
        ImgText(p, QRect(0, 0, 11, 16), QStringLiteral("A"), 14);
        p.setPen(c.Blue);
        ImgText(p, QRect(8, 4, 8, 12), QStringLiteral("a"), 10, false, true);
        break;
    case miHelp:
    case miAbout:
        p.setBrush(index == miHelp ? c.Blue : c.Green);
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        // The disc needed the ink pen for its outline; from here on the pen colours the letter.
        p.setPen(c.Paper);
        ImgText(p, QRect(0, 0, 16, 16), index == miHelp ? QStringLiteral("?") : QStringLiteral("i"), 12);
        break;
    case miEditText:
        ImgText(p, QRect(0, 0, 11, 16), QStringLiteral("T"), 14);
        ImgPencil(p, c, QPointF(7, 15), 10);
        break;
    case miChartWizard:
        p.setBrush(c.Blue);
        p.drawRect(QRectF(1.5, 9.5, 3, 6));
        p.drawRect(QRectF(5.5, 5.5, 3, 10));
        p.setBrush(Qt::NoBrush);
        ImgStar(p, c, QPointF(12, 4.5), 4);
        break;
    case miEditSubreport:
        ImgPage(p, c, QRectF(0.5, 0.5, 9, 11));
        ImgPage(p, c, QRectF(3.5, 3.5, 9, 12));
        ImgPencil(p, c, QPointF(8, 15), 10);
        break;
    case miFind:
        ImgMagnifier(p, c, QPointF(6.5, 6.5), 5);
        break;
    case miAlignToBand:
        ImgBox(p, QRectF(0.5, 1.5, 15, 13), c.Paper);
        ImgBox(p, QRectF(4.5, 4.5, 7, 7), c.Blue);
        p.setPen(QPen(c.Red, 1));
        p.drawLine(QPointF(2.5, 0), QPointF(2.5, 16));
        break;
    case miZoom1:
    case miZoom2:
    case miZoom4:
        // A magnifying glass with the factor in its lens.
        p.setPen(QPen(c.Ink, 2));
        p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
        p.setPen(QPen(c.Ink, 1));
        p.setBrush(c.Pale);
        p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
        ImgText(p, QRect(0, 0, 12, 12), QString::number(index == miZoom1 ? 1 : index == miZoom2 ? 2 : 4), 9);
        break;
    case miExpressionBuilder:
        ImgBox(p, QRectF(1.5, 0.5, 13, 15), c.Pale);
        ImgBox(p, QRectF(3.5, 2.5, 9, 4), c.Paper);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                p.fillRect(QRectF(3.5 + 3.5 * column, 8.5 + 3.5 * row, 2, 2), c.Ink);
        break;
    case miImageSize:
        ImgBox(p, QRectF(2.5, 2.5, 11, 11), c.Pale);
        ImgArrow(p, QPointF(5, 11), QPointF(1.5, 14.5), c.Blue);
        ImgArrow(p, QPointF(11, 5), QPointF(14.5, 1.5), c.Blue);
        break;
    case miFavourites:
        ImgStar(p, c, QPointF(8, 8.5), 7.5);
        break;
    case miBookmarks:
        p.setBrush(c.Red);
        p.drawPolygon(
            QPolygonF({QPointF(3.5, 0.5), QPointF(12.5, 0.5), QPointF(12.5, 15), QPointF(8, 11), QPointF(3.5, 15)}));
        break;
    default:
        break;
    }
}

} // namespace

QIcon DrawnImage(std::function<void(QPainter &painter, const TIconInks &inks)> paint)
{
    // The function is moved on because it is run when the picture is drawn, after this call has
    // returned. Whatever it captures must therefore still be valid then.
    return PaletteIcon(QSize(16, 16), std::move(paint));
}

QList<QIcon> MenuImages()
{
    // The position in the list is the image number, so nothing may be left out or reordered. A
    // number added before miMenuImageCount gets an entry by itself, but that stays blank until
    // PaintMenuImage has a case for it.
    QList<QIcon> images;
    images.reserve(miMenuImageCount);
    // The number is captured by value, as the loop variable is gone by the time a picture is
    // painted.
    for (int index = 0; index < miMenuImageCount; ++index)
        images << DrawnImage(
            [index](QPainter &painter, const TIconInks &inks) { PaintMenuImage(painter, inks, index); });
    return images;
}

} // namespace qv
