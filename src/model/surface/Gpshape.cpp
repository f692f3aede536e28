#include "Gpshape.h"

#include "u_Numeric.h"
#include "u_Text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace qv {

// ---- geometry ----

TShapeFrames ShapeFrames(TGPShapeType shape, TShadowOrient orient, int outlineWidth, int shadowDepth, int width,
                         int height)
{
    const int h = outlineWidth / 2;
    const int d = shadowDepth;
    const int w = width;
    const int v = height;
    if (shape == gstDiamond && orient != soNone) {
        if (orient == soLowerRight || orient == soUpperRight)
            return {{h, h, w - h - d, v - h}, {h + d, h, w - h, v - h}};
        return {{h + d, h, w - h, v - h}, {h, h, w - h - d, v - h}};
    }
    switch (orient) {
    case soLowerRight:
        return {{h, h, w - h - d, v - h - d}, {h + d, h + d, w - h, v - h}};
    case soUpperRight:
        return {{h, h + d, w - h - d, v - h}, {h + d, h, w - h, v - h - d}};
    case soUpperLeft:
        return {{h + d, h + d, w - h, v - h}, {h, h, w - h - d, v - h - d}};
    case soLowerLeft:
        return {{h + d, h, w - h, v - h - d}, {h, h + d, w - h - d, v - h}};
    default:
        return {{h, h, w - h, v - h}, {}};
    }
}

std::vector<QPoint> FigureCorners(TGPShapeType shape, const TRect &r)
{
    const int d = r.Width() / 2;
    const int c = r.Height() / 2;
    switch (shape) {
    case gstDiamond:
        return {{r.Left + d, r.Top}, {r.Right - 1, r.Top + c}, {r.Left + d, r.Bottom - 1}, {r.Left, r.Top + c}};
    case gstTriangleLeft:
        return {{r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Top + c}};
    case gstTriangleRight:
        return {{r.Left, r.Top}, {r.Right - 1, r.Top + c}, {r.Left, r.Bottom - 1}};
    case gstTriangleUp:
        return {{r.Left + d, r.Top}, {r.Left, r.Bottom - 1}, {r.Right - 1, r.Bottom - 1}};
    case gstTriangleDown:
        return {{r.Left, r.Top}, {r.Left + d, r.Bottom - 1}, {r.Right - 1, r.Top}};
    default:
        return {};
    }
}

std::vector<QPoint> StarPoints(const TRect &r, int vectors, int inVectorPercent, int startingAngle)
{
    std::vector<QPoint> points;
    if (vectors <= 0)
        return points;
    const int centreX = r.Left + r.Width() / 2;
    const int centreY = r.Top + r.Height() / 2;
    const double outer = std::min(r.Width() / 2, r.Height() / 2) - 4;
    const double inner = outer * (100 - inVectorPercent) / 100;
    for (int k = 0; k < vectors; ++k) {
        const double angle = (360.0 / vectors * k - startingAngle) * std::numbers::pi / 180;
        const double radius = k % 2 == 0 ? outer : inner;
        points.emplace_back(centreX + RoundHalfEven(std::cos(angle) * radius),
                            centreY + RoundHalfEven(std::sin(angle) * radius));
    }
    return points;
}

int RoundCornerDiameter(int roundPerc, int width, int height)
{
    return roundPerc * std::max(width, height) / 100;
}

TRect CaptionBox(int width, int height, const TCaptionBoxSettings &s)
{
    if (s.UseLineSettings)
        return {s.LineBuffer[lsLeft], s.LineBuffer[lsTop], width - s.LineBuffer[lsRight],
                height - s.LineBuffer[lsBottom]};
    const int lr = s.CaptionSpacingLR;
    const int tb = s.CaptionSpacingTB;
    if (!s.WordWrap)
        return {lr, tb, width - lr, height - tb};
    const int top = s.VerticalAlignment == vaBottom ? 0 : tb;
    const int bottom = s.VerticalAlignment == vaTop ? 0 : tb;
    return {lr, top, width - lr, height - bottom};
}

TRect PlaceWrappedCaption(TRect box, int textHeight, TVertAlignment alignment)
{
    if (alignment == vaTop || textHeight >= box.Height())
        return box;
    if (alignment == vaBottom)
        box.Top = box.Bottom - textHeight;
    else
        box.Top = box.Top + box.Height() / 2 - textHeight / 2;
    return box;
}

std::vector<TColorBand> ShapeGradientBands(int width, int height, TFillDirection direction, TColor backColor,
                                           TColor gradientToColor)
{
    const bool startsWithBack = direction == gdUp || direction == gdLeft;
    const TColor start = startsWithBack ? backColor : gradientToColor;
    const TColor end = startsWithBack ? gradientToColor : backColor;
    const int length = direction == gdLeft || direction == gdRight ? width : height;
    std::vector<TColorBand> bands;
    bands.reserve(256);
    for (int i = 0; i < 256; ++i) {
        const int from = MulDiv(i, length, 256);
        const auto channel = [i](int a, int b) { return a + MulDiv(i, b - a, 255); };
        bands.push_back({from, MulDiv(i + 1, length, 256) - from,
                         RGBColor(channel(GetRValue(start), GetRValue(end)), channel(GetGValue(start), GetGValue(end)),
                                  channel(GetBValue(start), GetBValue(end)))});
    }
    return bands;
}

TRect RetainShapeRect(int imageWidth, int imageHeight, int width, int height, TJustify alignment,
                      TVertAlignment verticalAlignment)
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return {};
    const double scaleX = double(width) / imageWidth;
    const double scaleY = double(height) / imageHeight;
    int w = width;
    int h = height;
    if (scaleX <= scaleY)
        h = RoundHalfEven(imageHeight * scaleX);
    else
        w = RoundHalfEven(imageWidth * scaleY);
    const int top = verticalAlignment == vaTop ? 0 : verticalAlignment == vaCenter ? (height - h) / 2 : height - h;
    const int left = alignment == tRight ? width - w : alignment == tCenter ? (width - w) / 2 : 0;
    return {left, top, left + w, top + h};
}

// ---- painting helpers ----

namespace {

enum class TFamily { Rectangle, RoundRect, Ellipse, Polygon, Star, Line };

TFamily FamilyOf(TGPShapeType shape)
{
    switch (shape) {
    case gstRoundRect:
    case gstRoundSquare:
        return TFamily::RoundRect;
    case gstEllipse:
    case gstCircle:
        return TFamily::Ellipse;
    case gstDiamond:
    case gstTriangleLeft:
    case gstTriangleRight:
    case gstTriangleUp:
    case gstTriangleDown:
        return TFamily::Polygon;
    case gstStar:
    case gstPolyGon:
        return TFamily::Star;
    case gstLineTopDown:
    case gstLineBottomUp:
        return TFamily::Line;
    default:
        return TFamily::Rectangle;
    }
}

// The 8 x 8 pattern of a screen: set bits take the fill colour, the others
// white, so that ANDing it into the destination darkens every other pixel
// (50 %) or every fourth (25 %) to the fill colour.
QBrush ScreenBrush(TColor color, bool half)
{
    QImage pattern(8, 8, QImage::Format_RGB32);
    const QRgb fill = ToQColor(color).rgb();
    for (int y = 0; y < 8; ++y) {
        const unsigned row = y % 2 == 0 ? 0xAA : half ? 0x55 : 0x00;
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, (row >> (7 - x)) & 1 ? fill : qRgb(255, 255, 255));
    }
    return QBrush(pattern);
}

void PaintScreen(QPainter &painter, const QPainterPath &clip, const TRect &bounds, TColor color, bool half)
{
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.fillRect(bounds.ToQRect(), ScreenBrush(color, half));
    painter.restore();
}

QPen LinePen(TColor color, int width, Qt::PenStyle style)
{
    return QPen(ToQColor(color), std::max(0, width), style, Qt::FlatCap, Qt::MiterJoin);
}

} // namespace

// ---- TManyShape ----

TManyShape::TManyShape(TComponent *owner, QWidget *parent) : TControl(owner, false, parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(0, 0, 25, 25);
}

TManyShape::~TManyShape() = default;

void TManyShape::SetImage(const QImage &value)
{
    if (value.cacheKey() == m_image.cacheKey())
        return;
    m_image = value;
    update();
}

void TManyShape::SetInVectorPercent(int value)
{
    if (value >= 0 && value <= 100)
        ChangeProperty(m_inVectorPercent, value);
}

void TManyShape::SetShadowDepth(int value)
{
    if (value >= 0 && 2 * value <= Width() && 2 * value <= Height())
        ChangeProperty(m_shadowDepth, value);
}

void TManyShape::SetShadowOrient(TShadowOrient value)
{
    if (value >= soNone && value <= soLowerLeft)
        ChangeProperty(m_shadowOrient, value);
}

void TManyShape::SetStartingAngle(int value)
{
    if (value >= 0 && value <= 359)
        ChangeProperty(m_startingAngle, value);
}

void TManyShape::SetVectors(int value)
{
    if (value >= 3 && value <= 100)
        ChangeProperty(m_vectors, value);
}

void TManyShape::SetShape(TGPShapeType value)
{
    if (value == m_shape)
        return;
    m_shape = value;
    if ((value == gstSquare || value == gstRoundSquare || value == gstCircle) && Align() != alNone)
        SetAlign(alNone);
    if (value == gstStar) {
        if (m_inVectorPercent == 0)
            m_inVectorPercent = 50;
        m_vectors = std::max(m_vectors, 10);
        m_startingAngle = 90;
    }
    update();
}

void TManyShape::SetLineColor(int side, TColor value)
{
    ChangeProperty(m_lineColor.at(std::size_t(side)), value);
}

void TManyShape::SetLineWidth(int side, int value)
{
    ChangeProperty(m_lineWidth.at(std::size_t(side)), std::uint8_t(std::clamp(value, 0, 255)));
}

void TManyShape::SetLineBuffer(int side, int value)
{
    ChangeProperty(m_lineBuffer.at(std::size_t(side)), value);
}

void TManyShape::SetLineStyle(int side, Qt::PenStyle value)
{
    ChangeProperty(m_lineStyle.at(std::size_t(side)), value);
}

void TManyShape::NormaliseSquareFigure()
{
    if (m_shape != gstSquare && m_shape != gstRoundSquare && m_shape != gstCircle)
        return;
    if (Align() != alNone) {
        m_shape = m_shape == gstSquare ? gstRectangle : m_shape == gstRoundSquare ? gstRoundRect : gstEllipse;
        return;
    }
    if (Height() < Width())
        SetWidth(Height());
}

void TManyShape::paintEvent(QPaintEvent *)
{
    // Squaring changes the geometry, so it comes before the painter opens.
    NormaliseSquareFigure();
    QPainter painter(this);
    PaintFigure(painter);
    if (m_drawCaption)
        PaintCaption(painter);
}

QPen TManyShape::OutlinePen() const
{
    return LinePen(m_outlineColor, m_outlineStyle == Qt::SolidLine ? m_outlineWidth : 1, m_outlineStyle);
}

namespace {

// The area a figure covers, for fills and clips.
QPainterPath FigureArea(TFamily family, const TRect &r, int cornerDiameter, const std::vector<QPoint> &corners)
{
    QPainterPath path;
    const QRectF area(r.Left, r.Top, r.Width(), r.Height());
    switch (family) {
    case TFamily::RoundRect:
        path.addRoundedRect(area, cornerDiameter / 2.0, cornerDiameter / 2.0);
        break;
    case TFamily::Ellipse:
        path.addEllipse(area);
        break;
    case TFamily::Polygon:
    case TFamily::Star:
        path.addPolygon(QPolygonF(QPolygon(QList<QPoint>(corners.begin(), corners.end()))));
        path.closeSubpath();
        break;
    default:
        path.addRect(area);
        break;
    }
    return path;
}

// The figure's outline with the painter's pen, on the pixels the platform
// draws: a rectangle's right and bottom edges lie inside it.
void StrokeFigure(QPainter &painter, TFamily family, const TRect &r, int cornerDiameter,
                  const std::vector<QPoint> &corners)
{
    painter.setBrush(Qt::NoBrush);
    const QRect inside(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
    switch (family) {
    case TFamily::RoundRect:
        painter.drawRoundedRect(inside, cornerDiameter / 2.0, cornerDiameter / 2.0);
        break;
    case TFamily::Ellipse:
        painter.drawEllipse(inside);
        break;
    case TFamily::Polygon:
    case TFamily::Star:
        painter.drawPolygon(corners.data(), int(corners.size()));
        break;
    default:
        painter.drawRect(inside);
        break;
    }
}

// A caption drawn on one line, placed in its box by the alignments.
int CaptionTextFlags(TJustify alignment, TVertAlignment verticalAlignment)
{
    const int vertical = verticalAlignment == vaTop      ? Qt::AlignTop
                         : verticalAlignment == vaBottom ? Qt::AlignBottom
                                                         : Qt::AlignVCenter;
    const int horizontal = alignment == tRight    ? Qt::AlignRight
                           : alignment == tCenter ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
    return vertical | horizontal | Qt::TextSingleLine;
}

} // namespace

void TManyShape::PaintFigure(QPainter &painter)
{
    const TShapeFrames frames = ShapeFrames(m_shape, m_shadowOrient, m_outlineWidth, m_shadowDepth, Width(), Height());
    const TFamily family = FamilyOf(m_shape);
    if (family == TFamily::Line) {
        TRect f = frames.Figure;
        if (m_outlineWidth == 1) {
            --f.Right;
            --f.Bottom;
        }
        // A line no taller (or no wider) than its pen is a horizontal (or
        // vertical) one at every zoom: drawn straight through the middle of
        // its frame, not as a shallow slope with a step.
        const int across = std::max(1, m_outlineWidth);
        if (f.Bottom - f.Top <= across)
            f.Top = f.Bottom = f.Top + (f.Bottom - f.Top) / 2;
        else if (f.Right - f.Left <= across)
            f.Left = f.Right = f.Left + (f.Right - f.Left) / 2;
        painter.setPen(OutlinePen());
        if (m_shape == gstLineTopDown)
            DrawPlatformLine(painter, {f.Left, f.Top}, {f.Right, f.Bottom});
        else
            DrawPlatformLine(painter, {f.Left, f.Bottom}, {f.Right, f.Top});
        return;
    }
    const int diameter = RoundCornerDiameter(m_roundPerc, Width(), Height());
    const auto cornersIn = [this, family](const TRect &r) {
        return family == TFamily::Star ? StarPoints(r, m_vectors, m_inVectorPercent, m_startingAngle)
                                       : FigureCorners(m_shape, r);
    };

    if (m_shadowOrient != soNone) {
        const std::vector<QPoint> corners = cornersIn(frames.Shadow);
        const QPainterPath shadow = FigureArea(family, frames.Shadow, diameter, corners);
        if (m_shadowFill == sfSolid) {
            painter.fillPath(shadow, ToQColor(m_shadowColor));
            painter.setPen(LinePen(clBlack, 1, Qt::SolidLine));
            StrokeFigure(painter, family, frames.Shadow, diameter, corners);
        } else {
            PaintScreen(painter, shadow, frames.Shadow, m_shadowColor, m_shadowFill == sf50Percent);
        }
    }

    const std::vector<QPoint> corners = cornersIn(frames.Figure);
    PaintSurface(painter, FigureArea(family, frames.Figure, diameter, corners), frames.Figure);

    const bool sidesDrawn = family == TFamily::Rectangle && PaintBorderLines(painter);
    if (sidesDrawn)
        return;
    if (m_shape == gstCornerRect) {
        const int l = frames.Figure.Left, t = frames.Figure.Top;
        const int r = frames.Figure.Right - 1, b = frames.Figure.Bottom - 1;
        painter.setPen(LinePen(m_outlineColor, 1, Qt::SolidLine));
        const QPoint marks[4][3] = {{{l, t + 3}, {l, t}, {l + 4, t}},
                                    {{r - 3, t}, {r, t}, {r, t + 4}},
                                    {{r, b - 3}, {r, b}, {r - 4, b}},
                                    {{l + 3, b}, {l, b}, {l, b - 4}}};
        for (const auto &mark : marks) {
            DrawPlatformLine(painter, mark[0], mark[1]);
            DrawPlatformLine(painter, mark[1], mark[2]);
        }
        return;
    }
    painter.setPen(OutlinePen());
    StrokeFigure(painter, family, frames.Figure, diameter, corners);
}

void TManyShape::PaintSurface(QPainter &painter, const QPainterPath &figure, const TRect &frame)
{
    const auto clipped = [&painter, &figure](auto paint) {
        painter.save();
        painter.setClipPath(figure, Qt::IntersectClip);
        paint();
        painter.restore();
    };
    switch (m_surfaceType) {
    case stBrushOpaque:
        painter.fillPath(figure, ToQColor(m_backColor));
        [[fallthrough]];
    case stBrushTransparent:
        if (m_pattern != Qt::NoBrush)
            painter.fillPath(figure, QBrush(ToQColor(m_foreColor), m_pattern));
        break;
    case stBrushImageOpaque:
        painter.fillPath(figure, ToQColor(m_backColor));
        [[fallthrough]];
    case stBrushImage:
        clipped([&] { PaintImage(painter); });
        break;
    case stGradientFill:
        clipped([&] {
            const std::vector<TColorBand> bands = ShapeGradientBands(
                Width(), Height(), m_fillDirection, ColorToRGB(m_backColor), ColorToRGB(m_gradientToColor));
            PaintColorBands(painter, bands, m_fillDirection == gdLeft || m_fillDirection == gdRight, ClientRect());
        });
        break;
    case stBrush50PercentOpaque:
    case stBrush25PercentOpaque:
        PaintScreen(painter, figure, frame, m_backColor, m_surfaceType == stBrush50PercentOpaque);
        break;
    }
}

bool TManyShape::PaintBorderLines(QPainter &painter)
{
    if (!m_useLineSettings)
        return false;
    bool drawn = false;
    const int w = Width();
    const int h = Height();
    QPen pen = OutlinePen();
    for (const int side : {lsTop, lsBottom, lsLeft, lsRight}) {
        const int lines = m_lineWidth[std::size_t(side)];
        if (lines == 0)
            continue;
        drawn = true;
        pen.setStyle(m_lineStyle[std::size_t(side)]);
        pen.setColor(ToQColor(m_lineColor[std::size_t(side)]));
        painter.setPen(pen);
        for (int j = 0; j < lines; ++j) {
            switch (side) {
            case lsTop:
                DrawPlatformLine(painter, {0, j}, {w, j});
                break;
            case lsBottom:
                DrawPlatformLine(painter, {0, h - 1 - j}, {w, h - 1 - j});
                break;
            case lsLeft:
                DrawPlatformLine(painter, {j, 0}, {j, h});
                break;
            default:
                DrawPlatformLine(painter, {w - 1 - j, 0}, {w - 1 - j, h});
                break;
            }
        }
    }
    return drawn;
}

void TManyShape::PaintImage(QPainter &painter)
{
    if (m_image.isNull())
        return;
    const int iw = m_image.width();
    const int ih = m_image.height();
    switch (m_imageStyle) {
    case isTiled:
        for (int y = 0; y < Height(); y += ih)
            for (int x = 0; x < Width(); x += iw)
                painter.drawImage(x, y, m_image);
        break;
    case isStretched:
        painter.drawImage(ClientRect().ToQRect(), m_image);
        break;
    case isRetainShape:
        painter.drawImage(RetainShapeRect(iw, ih, Width(), Height(), m_alignment, m_verticalAlignment).ToQRect(),
                          m_image);
        break;
    default:
        if (m_clipScaleFactor == 1)
            painter.drawImage(0, 0, m_image);
        else
            painter.drawImage(QRect(0, 0, iw * m_clipScaleFactor, ih * m_clipScaleFactor), m_image);
        break;
    }
}

void TManyShape::PaintCaption(QPainter &painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font());
    painter.setPen(ToQColor(m_fontColor));
    TCaptionBoxSettings settings;
    settings.UseLineSettings = m_useLineSettings;
    settings.LineBuffer = m_lineBuffer;
    settings.CaptionSpacingLR = m_captionSpacingLR;
    settings.CaptionSpacingTB = m_captionSpacingTB;
    settings.WordWrap = m_wordWrap;
    settings.VerticalAlignment = m_verticalAlignment;
    TRect box = CaptionBox(Width(), Height(), settings);
    if (!m_wordWrap) {
        painter.drawText(box.ToQRect(), CaptionTextFlags(m_alignment, m_verticalAlignment), m_caption);
        return;
    }
    if ((m_verticalAlignment != vaTop || m_elideCaption) && box.Width() > 0) {
        const QFontMetrics metrics(painter.font());
        const QRect measured = metrics.boundingRect(QRect(0, 0, box.Width(), std::numeric_limits<int>::max() / 2),
                                                    Qt::TextWordWrap, Trim(m_caption));
        if (m_elideCaption) {
            // Wrapped lines may run into the spacing below the box, not past
            // the control.
            const bool fits = measured.height() <= Height() - box.Top;
            setToolTip(fits ? QString() : m_caption);
            if (!fits) {
                painter.drawText(box.ToQRect(), CaptionTextFlags(m_alignment, m_verticalAlignment),
                                 metrics.elidedText(Trim(m_caption), Qt::ElideRight, box.Width()));
                return;
            }
        }
        box = PlaceWrappedCaption(box, measured.height(), m_verticalAlignment);
    }
    DrawJustifiedText(painter, m_caption, box, m_alignment);
}

} // namespace qv
