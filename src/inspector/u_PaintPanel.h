#pragma once
// The preview panel of the element property dialog: an inset rectangle
// marked at its corners, a border of up to four sides in their own widths,
// colours and pens, and a sample text in the padded content area. The
// painting is one function, so that it can be drawn into an image.

#include "u_BevelPanel.h"
#include "u_Color.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <array>

class QPainter;
class QPalette;

namespace qv {

// Sides in the order the dialog keeps them.
enum TPreviewSide { psTop, psBottom, psLeft, psRight };
enum TPreviewPen { ppSolid, ppDotted };
enum TPreviewHAlign { phLeft, phRight, phCenter };
enum TPreviewVAlign { pvTop, pvMiddle, pvBottom };

// Everything a preview shows. Widths and paddings are in pixels.
struct TPreviewLook
{
    int Inset = 14;
    std::array<int, 4> BorderWidth{};
    std::array<TColor, 4> BorderColor{clBlack, clBlack, clBlack, clBlack};
    std::array<TPreviewPen, 4> BorderPen{};
    std::array<int, 4> Padding{};
    QString Text;
    TPreviewHAlign HAlign = phLeft;
    TPreviewVAlign VAlign = pvTop;
    TColor Background = clWhite;
    QFont Font;
    TColor FontColor = clBlack;
};

// Paints the preview into a panel of `size` whose frame is `frame`: the
// frame, the window-coloured area inside it, the corner ticks, the padded
// content with its text and the border sides, each side drawn as one-pixel
// lines from the inset edge inwards.
void PaintPreview(QPainter &painter, const QSize &size, const TPreviewLook &look, const TPanelLook &frame,
                  const QPalette &palette);

class TPaintPanel : public TBevelPanel<QWidget>
{
public:
    explicit TPaintPanel(QWidget *parent = nullptr);

    const TPreviewLook &PreviewLook() const { return m_look; }

    int Inset() const { return m_look.Inset; }
    void SetInset(int value);
    int BorderWidth(TPreviewSide side) const { return m_look.BorderWidth[side]; }
    // A padding that equalled the old width follows the new one.
    void SetBorderWidth(TPreviewSide side, int value);
    // clNone while the side has no width.
    TColor BorderColor(TPreviewSide side) const;
    void SetBorderColor(TPreviewSide side, TColor value);
    TPreviewPen BorderPen(TPreviewSide side) const { return m_look.BorderPen[side]; }
    void SetBorderPen(TPreviewSide side, TPreviewPen value);
    int Padding(TPreviewSide side) const { return m_look.Padding[side]; }
    void SetPadding(TPreviewSide side, int value);
    QString Text() const { return m_look.Text; }
    void SetText(const QString &value);
    TPreviewHAlign HAlign() const { return m_look.HAlign; }
    void SetHAlign(TPreviewHAlign value);
    TPreviewVAlign VAlign() const { return m_look.VAlign; }
    void SetVAlign(TPreviewVAlign value);
    TColor Background() const { return m_look.Background; }
    void SetBackground(TColor value);
    QFont PreviewFont() const { return m_look.Font; }
    void SetPreviewFont(const QFont &value);
    TColor FontColor() const { return m_look.FontColor; }
    void SetFontColor(TColor value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    template <class T> void Change(T &field, const T &value);

    TPreviewLook m_look;
};

} // namespace qv
