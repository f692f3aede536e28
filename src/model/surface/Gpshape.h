#pragma once
// TManyShape: the light control that paints every report element on the
// design surface: one of sixteen figures with an optional drop shadow, a
// surface fill, an outline, four separately styled border lines with inner
// padding, and a caption with alignment, word wrap and full justification.
//
// It is not windowed and fills no background of its own, so transparent
// fills, the corners outside round figures and screens show what lies beneath
// it. The geometry of the figures is exposed as plain functions below.

#include "u_Color.h"
#include "u_Controls.h"
#include "u_JustifyText.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class QPainterPath;
class QPen;

namespace qv {

enum TGPShapeType {
    gstRectangle,
    gstSquare,
    gstRoundRect,
    gstRoundSquare,
    gstCornerRect,
    gstEllipse,
    gstCircle,
    gstDiamond,
    gstStar,
    gstPolyGon,
    gstTriangleLeft,
    gstTriangleRight,
    gstTriangleUp,
    gstTriangleDown,
    gstLineTopDown,
    gstLineBottomUp,
};
enum TSurfaceType {
    stBrushTransparent,
    stBrushOpaque,
    stBrushImage,
    stBrushImageOpaque,
    stGradientFill,
    stBrush50PercentOpaque,
    stBrush25PercentOpaque,
};
enum TFillDirection { gdUp, gdDown, gdLeft, gdRight };
enum TShadowOrient { soNone, soLowerRight, soUpperRight, soUpperLeft, soLowerLeft };
enum TShadowFill { sfSolid, sf25Percent, sf50Percent };
enum TImageStyle { isNormal, isTiled, isStretched, isRetainShape };
enum TVertAlignment { vaTop, vaCenter, vaBottom };

// The sides of the border lines, as indexes of the Line... properties.
enum TLineSide { lsTop = 0, lsBottom = 1, lsLeft = 2, lsRight = 3 };

// ---- geometry ----

// Where a figure and its shadow go in a control of the given size.
struct TShapeFrames
{
    TRect Figure;
    TRect Shadow; // empty without a shadow
    bool operator==(const TShapeFrames &) const = default;
};
TShapeFrames ShapeFrames(TGPShapeType shape, TShadowOrient orient, int outlineWidth, int shadowDepth, int width,
                         int height);

// The corners of the diamond and the triangles in `rect`; empty for other
// figures.
std::vector<QPoint> FigureCorners(TGPShapeType shape, const TRect &rect);

// The corners of a star or polygon: `vectors` points alternating between the
// outer and the inner radius, point 0 at `startingAngle` degrees
// counter-clockwise from the right.
std::vector<QPoint> StarPoints(const TRect &rect, int vectors, int inVectorPercent, int startingAngle);

// The diameter of the corners of round rectangles.
int RoundCornerDiameter(int roundPerc, int width, int height);

// The box the caption is drawn into, before a wrapped caption is placed
// vertically (PlaceWrappedCaption).
struct TCaptionBoxSettings
{
    bool UseLineSettings = false;
    std::array<int, 4> LineBuffer{}; // by TLineSide
    int CaptionSpacingLR = 0;
    int CaptionSpacingTB = 0;
    bool WordWrap = false;
    TVertAlignment VerticalAlignment = vaCenter;
};
TRect CaptionBox(int width, int height, const TCaptionBoxSettings &settings);

// Moves the top of the box down so that wrapped text of the given height
// stands at the centre or the bottom.
TRect PlaceWrappedCaption(TRect box, int textHeight, TVertAlignment alignment);

// The 256 bands of the gradient fill over a control of the given size, from
// `backColor` to `gradientToColor` (plain RGB values); they run along x for
// gdLeft and gdRight, else along y.
std::vector<TColorBand> ShapeGradientBands(int width, int height, TFillDirection direction, TColor backColor,
                                           TColor gradientToColor);

// Where an image of the given size goes with isRetainShape.
TRect RetainShapeRect(int imageWidth, int imageHeight, int width, int height, TJustify alignment,
                      TVertAlignment verticalAlignment);

// ---- the control ----

class TManyShape : public TControl
{
    Q_OBJECT

public:
    explicit TManyShape(TComponent *owner, QWidget *parent = nullptr);
    ~TManyShape() override;

    TColor BackColor() const { return m_backColor; }
    void SetBackColor(TColor value) { ChangeProperty(m_backColor, value); }
    TFillDirection FillDirection() const { return m_fillDirection; }
    void SetFillDirection(TFillDirection value) { ChangeProperty(m_fillDirection, value); }
    TColor ForeColor() const { return m_foreColor; }
    void SetForeColor(TColor value) { ChangeProperty(m_foreColor, value); }
    TColor GradientToColor() const { return m_gradientToColor; }
    void SetGradientToColor(TColor value) { ChangeProperty(m_gradientToColor, value); }
    const QImage &Image() const { return m_image; }
    // A null image empties it.
    void SetImage(const QImage &value);
    TImageStyle ImageStyle() const { return m_imageStyle; }
    void SetImageStyle(TImageStyle value) { ChangeProperty(m_imageStyle, value); }
    // 0..100; other values are refused.
    int InVectorPercent() const { return m_inVectorPercent; }
    void SetInVectorPercent(int value);
    TColor OutlineColor() const { return m_outlineColor; }
    void SetOutlineColor(TColor value) { ChangeProperty(m_outlineColor, value); }
    Qt::PenStyle OutlineStyle() const { return m_outlineStyle; }
    void SetOutlineStyle(Qt::PenStyle value) { ChangeProperty(m_outlineStyle, value); }
    int OutlineWidth() const { return m_outlineWidth; }
    void SetOutlineWidth(int value) { ChangeProperty(m_outlineWidth, value); }
    Qt::BrushStyle Pattern() const { return m_pattern; }
    void SetPattern(Qt::BrushStyle value) { ChangeProperty(m_pattern, value); }
    int RoundPerc() const { return m_roundPerc; }
    void SetRoundPerc(int value) { ChangeProperty(m_roundPerc, value); }
    TColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(TColor value) { ChangeProperty(m_shadowColor, value); }
    // Refused when negative or more than half the width or the height.
    int ShadowDepth() const { return m_shadowDepth; }
    void SetShadowDepth(int value);
    TShadowOrient ShadowOrient() const { return m_shadowOrient; }
    void SetShadowOrient(TShadowOrient value);
    TShadowFill ShadowFill() const { return m_shadowFill; }
    void SetShadowFill(TShadowFill value) { ChangeProperty(m_shadowFill, value); }
    // A square figure takes the control off its alignment; a star gets at
    // least 10 vectors, a non-zero inner depth and a starting angle of 90.
    TGPShapeType Shape() const { return m_shape; }
    void SetShape(TGPShapeType value);
    // 0..359; other values are refused.
    int StartingAngle() const { return m_startingAngle; }
    void SetStartingAngle(int value);
    TSurfaceType SurfaceType() const { return m_surfaceType; }
    void SetSurfaceType(TSurfaceType value) { ChangeProperty(m_surfaceType, value); }
    // 3..100; other values are refused.
    int Vectors() const { return m_vectors; }
    void SetVectors(int value);

    bool UseLineSettings() const { return m_useLineSettings; }
    void SetUseLineSettings(bool value) { ChangeProperty(m_useLineSettings, value); }
    TColor LineColor(int side) const { return m_lineColor.at(std::size_t(side)); }
    void SetLineColor(int side, TColor value);
    // 0..255.
    int LineWidth(int side) const { return m_lineWidth.at(std::size_t(side)); }
    void SetLineWidth(int side, int value);
    int LineBuffer(int side) const { return m_lineBuffer.at(std::size_t(side)); }
    void SetLineBuffer(int side, int value);
    Qt::PenStyle LineStyle(int side) const { return m_lineStyle.at(std::size_t(side)); }
    void SetLineStyle(int side, Qt::PenStyle value);

    // Drawn literally: "&" is no mnemonic marker.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value) { ChangeProperty(m_caption, value); }
    bool DrawCaption() const { return m_drawCaption; }
    void SetDrawCaption(bool value) { ChangeProperty(m_drawCaption, value); }
    TJustify Alignment() const { return m_alignment; }
    void SetAlignment(TJustify value) { ChangeProperty(m_alignment, value); }
    TVertAlignment VerticalAlignment() const { return m_verticalAlignment; }
    void SetVerticalAlignment(TVertAlignment value) { ChangeProperty(m_verticalAlignment, value); }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value) { ChangeProperty(m_wordWrap, value); }
    // A wrapped caption taller than its box is drawn on one line cut with an
    // ellipsis, and the whole caption becomes the control's tool tip.
    bool ElideCaption() const { return m_elideCaption; }
    void SetElideCaption(bool value) { ChangeProperty(m_elideCaption, value); }
    // The caption's font is the widget's font; this is its colour.
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor value) { ChangeProperty(m_fontColor, value); }
    int CaptionSpacingLR() const { return m_captionSpacingLR; }
    void SetCaptionSpacingLR(int value) { ChangeProperty(m_captionSpacingLR, value); }
    int CaptionSpacingTB() const { return m_captionSpacingTB; }
    void SetCaptionSpacingTB(int value) { ChangeProperty(m_captionSpacingTB, value); }
    // The image scale of isNormal; the design surface sets it to its zoom.
    int ClipScaleFactor() const { return m_clipScaleFactor; }
    void SetClipScaleFactor(int value) { ChangeProperty(m_clipScaleFactor, value); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void NormaliseSquareFigure();
    void PaintFigure(QPainter &painter);
    void PaintSurface(QPainter &painter, const QPainterPath &figure, const TRect &frame);
    bool PaintBorderLines(QPainter &painter);
    void PaintOutline(QPainter &painter, const TRect &frame);
    void PaintImage(QPainter &painter);
    void PaintCaption(QPainter &painter);
    QPen OutlinePen() const;

    TColor m_backColor = clWhite;
    TFillDirection m_fillDirection = gdUp;
    TColor m_foreColor = clBlack;
    TColor m_gradientToColor = clBlack;
    QImage m_image;
    TImageStyle m_imageStyle = isTiled;
    int m_inVectorPercent = 50;
    TColor m_outlineColor = clBlack;
    Qt::PenStyle m_outlineStyle = Qt::SolidLine;
    int m_outlineWidth = 1;
    Qt::BrushStyle m_pattern = Qt::NoBrush;
    int m_roundPerc = 25;
    TColor m_shadowColor = clBlack;
    int m_shadowDepth = 5;
    TShadowOrient m_shadowOrient = soNone;
    TShadowFill m_shadowFill = sfSolid;
    TGPShapeType m_shape = gstRectangle;
    int m_startingAngle = 90;
    TSurfaceType m_surfaceType = stBrushOpaque;
    int m_vectors = 10;
    bool m_useLineSettings = false;
    std::array<TColor, 4> m_lineColor{clNone, clNone, clNone, clNone};
    std::array<std::uint8_t, 4> m_lineWidth{};
    std::array<int, 4> m_lineBuffer{};
    std::array<Qt::PenStyle, 4> m_lineStyle{Qt::SolidLine, Qt::SolidLine, Qt::SolidLine, Qt::SolidLine};
    QString m_caption;
    bool m_drawCaption = false;
    TJustify m_alignment = tCenter;
    TVertAlignment m_verticalAlignment = vaCenter;
    bool m_wordWrap = false;
    bool m_elideCaption = false;
    TColor m_fontColor = clBlack;
    int m_captionSpacingLR = 0;
    int m_captionSpacingTB = 0;
    int m_clipScaleFactor = 1;
};

} // namespace qv
