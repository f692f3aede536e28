#pragma once
// The push buttons of the program's dialogs, drawn flat with hot tracking:
// flat (a thin light-and-shadow outline) until the mouse is over the
// button, then raised; sunken while pressed; the default or focused button
// gets a dark outline and a dotted focus rectangle. All drawing is our own,
// in the colours of the widget's palette.
//
// TDazurButton shows a caption; TDazurBitBtn adds a glyph strip beside the
// caption. A button with a modal result closes its dialog with it.

#include <QImage>
#include <QPushButton>

#include <algorithm>
#include <array>

class QPainter;

namespace qv {

// Shared by both kinds: the modal result a click gives the dialog.
class TFlatButtonBase : public QPushButton
{
    Q_OBJECT

public:
    explicit TFlatButtonBase(QWidget *parent = nullptr);

    int ModalResult() const { return m_modalResult; }
    // A click on a button with a result other than mrNone ends the dialog
    // the button sits on with that result.
    void SetModalResult(int result) { m_modalResult = result; }

protected:
    // The button's face and outline before the content is drawn; returns
    // the rectangle that is left inside the outline.
    QRect DrawFace(QPainter &painter) const;
    // The edge around `inner`: thin when not hot, raised when hot, sunken
    // when pressed; then the focus rectangle of a default, focused button.
    void DrawEdges(QPainter &painter, const QRect &inner, bool hot) const;
    // The caption in `rect`, embossed when the button is disabled.
    void DrawCaption(QPainter &painter, const QRect &rect, int flags) const;

private:
    int m_modalResult = 0;
};

class TDazurButton : public TFlatButtonBase
{
    Q_OBJECT

public:
    explicit TDazurButton(QWidget *parent = nullptr);
    explicit TDazurButton(const QString &caption, QWidget *parent = nullptr);

    // Whether the cursor lay over the button at the last paint.
    bool Hot() const { return m_hot; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hot = false;
};

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// The states a glyph strip holds images for, in strip order.
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// Where a bitmap button puts its glyph and caption inside `client`: the
// glyph beside, above or below the caption; Margin -1 centres the pair,
// Spacing -1 spreads glyph and caption evenly.
struct TButtonContentLayout
{
    QPoint GlyphPos;
    QRect TextRect;
};
TButtonContentLayout CalcButtonLayout(const QRect &client, const QSize &glyphSize, const QSize &textSize,
                                      TButtonLayout layout, int margin, int spacing);

// The disabled look of a glyph: its dark pixels (neither transparent nor
// white) drawn in the button highlight colour one pixel right and down, then
// in the button shadow colour in place, on a transparent background.
QImage EmbossedGlyph(const QImage &glyph, const QColor &highlight, const QColor &shadow);

class TDazurBitBtn : public TFlatButtonBase
{
    Q_OBJECT

public:
    explicit TDazurBitBtn(QWidget *parent = nullptr);
    explicit TDazurBitBtn(const QString &caption, QWidget *parent = nullptr);

    // The glyph strip: NumGlyphs images side by side for the states up,
    // disabled, down and exclusive. Its bottom-left pixel is the transparent
    // colour. A null image means no glyph.
    const QImage &Glyph() const { return m_glyph; }
    void SetGlyph(const QImage &glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count); // 1 to 4
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return m_margin; }
    void SetMargin(int margin);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);

    bool Hot() const { return m_hot; }

    // The image shown for a state, made once from the strip and kept until
    // the glyph, NumGlyphs, the enabled state or the palette changes. Null
    // without a glyph.
    QPixmap GlyphImage(TButtonState state);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ClearGlyphCache();
    TButtonState State() const;

    QImage m_glyph;
    int m_numGlyphs = 1;
    TButtonLayout m_layout = blGlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
    bool m_hot = false;
    std::array<QPixmap, 4> m_glyphCache;
};

} // namespace qv
