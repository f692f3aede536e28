/*
 * Draws the sample of an element's border, padding, colours and text, and holds the panel that
 * shows it. The panel keeps everything it displays in one TPreviewLook; the setters change that
 * record and queue a repaint, and paintEvent hands the record to PaintPreview. PaintPreview works
 * from back to front, so each layer may cover the one before it: frame, window area, corner ticks,
 * content, text, borders.
 */
#include "u_PaintPanel.h"

#include "u_Localization.h"

#include <QPainter>
#include <QPalette>

namespace qv {

namespace {

// One-pixel lines as filled rectangles, so that every pixel is exact.
void PreviewHLine(QPainter &painter, int x1, int x2, int y, const QColor &color, TPreviewPen pen)
{
    // The end coordinate is not painted. Dots fall on every second pixel counted from the start:
    // from 14 to 20 they are at 14, 16 and 18.
    if (pen == ppSolid) {
        painter.fillRect(QRect(x1, y, x2 - x1, 1), color);
        return;
    }
    for (int x = x1; x < x2; x += 2)
        painter.fillRect(QRect(x, y, 1, 1), color);
}

void PreviewVLine(QPainter &painter, int x, int y1, int y2, const QColor &color, TPreviewPen pen)
{
    if (pen == ppSolid) {
        painter.fillRect(QRect(x, y1, 1, y2 - y1), color);
        return;
    }
    for (int y = y1; y < y2; y += 2)
        painter.fillRect(QRect(x, y, 1, 1), color);
}

} // namespace

void PaintPreview(QPainter &painter, const QSize &size, const TPreviewLook &look, const TPanelLook &frame,
                  const QPalette &palette)
{
    const int w = size.width();
    const int h = size.height();
    const int m = look.Inset;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The caption is cleared in a copy, so the frame is drawn without text and the caller's look
    // stays unchanged.
    TPanelLook plain = frame;
    plain.Caption.clear();
    DrawPanel(painter, QRect(QPoint(0, 0), size), plain, look.Font, palette);
    painter.fillRect(QRect(2, 2, w - 4, h - 4), ToQColor(clWindow, palette));

    const QColor tick = ToQColor(cl3DDkShadow, palette);
    // The last column and row inside the inset: a width of 100 with an inset of 14 gives 85, which
    // leaves columns 86 to 99 outside.
    const int right = w - m - 1;
    const int bottom = h - m - 1;
    // Vertical ticks run outwards from the corner, horizontal ones likewise.
    PreviewVLine(painter, m, m - 5, m, tick, ppSolid);
    // Each tick is five pixels long and stops just outside the inset rectangle. With an inset of
    // 14 this one covers columns 9 to 13 of row 14.
    PreviewHLine(painter, m - 5, m, m, tick, ppSolid);
    PreviewVLine(painter, right, m - 5, m, tick, ppSolid);
    PreviewHLine(painter, right + 1, right + 6, m, tick, ppSolid);
    PreviewVLine(painter, m, bottom + 1, bottom + 6, tick, ppSolid);
    PreviewHLine(painter, m - 5, m, bottom, tick, ppSolid);
    PreviewVLine(painter, right, bottom + 1, bottom + 6, tick, ppSolid);
    PreviewHLine(painter, right + 1, right + 6, bottom, tick, ppSolid);

    // Both corners belong to the rectangle, hence the -1. Width 100, inset 14 and side paddings of
    // 3 give columns 17 to 82. Paddings larger than the room make it invalid, and the text is then
    // left out.
    const QRect content(QPoint(m + look.Padding[psLeft], m + look.Padding[psTop]),
                        QPoint(w - m - look.Padding[psRight] - 1, h - m - look.Padding[psBottom] - 1));
    const QColor background = look.Background == clNone ? QColor(Qt::white) : ToQColor(look.Background, palette);
    painter.fillRect(content, background);
    if (!look.Text.isEmpty() && content.isValid()) {
        int flags = Qt::TextSingleLine;
        flags |= look.HAlign == phRight ? Qt::AlignRight : look.HAlign == phCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        flags |= look.VAlign == pvBottom ? Qt::AlignBottom : look.VAlign == pvMiddle ? Qt::AlignVCenter : Qt::AlignTop;
        // Clipping keeps long text inside the content; it is switched off again so that the
        // borders drawn next are not cut.
        painter.setClipRect(content);
        painter.setFont(look.Font);
        painter.setPen(look.FontColor == clNone ? QColor(Qt::black) : ToQColor(look.FontColor, palette));
        painter.drawText(content, flags, look.Text);
        painter.setClipping(false);
    }

    // The enum values double as array indexes, so the loop depends on psTop being first and
    // psRight last. Left and right come after top and bottom and cover them where they cross,
    // except on the lowest row, which the vertical lines do not reach.
    for (int side = psTop; side <= psRight; ++side) {
        const QColor color = ToQColor(look.BorderColor[side], palette);
        const TPreviewPen pen = look.BorderPen[side];
        for (int i = 0; i < look.BorderWidth[side]; ++i) {
            switch (side) {
            case psTop:
                PreviewHLine(painter, m, w - m, m + i, color, pen);
                break;
            case psBottom:
                PreviewHLine(painter, m, w - m, bottom - i, color, pen);
                break;
            case psLeft:
                PreviewVLine(painter, m + i, m, bottom, color, pen);
                break;
            default:
                PreviewVLine(painter, right - i, m, bottom, color, pen);
                break;
            }
        }
    }
    painter.restore();
}

TPaintPanel::TPaintPanel(QWidget *parent) : TBevelPanel<QWidget>(parent)
{
    SetBevelInner(bvRaised);
    SetBevelOuter(bvLowered);
    m_look.Text = TranslateText(QStringLiteral("Sample Text"));
    // Copied once; a later change of the widget's own font does not reach the sample text.
    m_look.Font = font();
}

// An unchanged value causes no repaint. The other setters go through here, except SetBorderWidth,
// which may change two fields at once.
template <class T> void TPaintPanel::Change(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    update();
}

void TPaintPanel::SetInset(int value)
{
    Change(m_look.Inset, value);
}

void TPaintPanel::SetBorderWidth(TPreviewSide side, int value)
{
    // The comparison must come before the new width is stored. With width 1 and padding 1, a new
    // width of 3 makes the padding 3, while a padding of 5 stays. A negative width gives a padding
    // of 0.
    if (m_look.Padding[side] == m_look.BorderWidth[side])
        m_look.Padding[side] = value < 0 ? 0 : value;
    m_look.BorderWidth[side] = value;
    update();
}

TColor TPaintPanel::BorderColor(TPreviewSide side) const
{
    // The stored colour is kept while the width is 0 and shows again once the side gets a width.
    return m_look.BorderWidth[side] == 0 ? clNone : m_look.BorderColor[side];
}

void TPaintPanel::SetBorderColor(TPreviewSide side, TColor value)
{
    Change(m_look.BorderColor[side], value);
}

void TPaintPanel::SetBorderPen(TPreviewSide side, TPreviewPen value)
{
    Change(m_look.BorderPen[side], value);
}

void TPaintPanel::SetPadding(TPreviewSide side, int value)
{
    Change(m_look.Padding[side], value);
}

void TPaintPanel::SetText(const QString &value)
{
    Change(m_look.Text, value);
}

void TPaintPanel::SetHAlign(TPreviewHAlign value)
{
    Change(m_look.HAlign, value);
}

void TPaintPanel::SetVAlign(TPreviewVAlign value)
{
    Change(m_look.VAlign, value);
}

void TPaintPanel::SetBackground(TColor value)
{
    Change(m_look.Background, value);
}

void TPaintPanel::SetPreviewFont(const QFont &value)
{
    Change(m_look.Font, value);
}

void TPaintPanel::SetFontColor(TColor value)
{
    Change(m_look.FontColor, value);
}

void TPaintPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintPreview(painter, size(), m_look, TBevelPanel<QWidget>::Look(), palette());
}

} // namespace qv
