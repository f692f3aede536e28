#include "u_BevelPanel.h"

#include <QPalette>

namespace qv {

namespace {

// One bevel: `width` nested frames, light on the top and left, dark on the
// bottom and right (the other way round for a lowered bevel). `rect` shrinks
// by the width.
void DrawBevel(QPainter &painter, QRect &rect, TBevelCut cut, int width, const QPalette &palette)
{
    if (cut == bvNone)
        return;
    QColor topLeft = ToQColor(clBtnHighlight, palette);
    QColor bottomRight = ToQColor(clBtnShadow, palette);
    if (cut == bvLowered)
        std::swap(topLeft, bottomRight);
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        painter.fillRect(l, t, 1, b - t + 1, topLeft);
        painter.fillRect(l, t, r - l, 1, topLeft);
        painter.fillRect(r, t, 1, b - t + 1, bottomRight);
        painter.fillRect(l, b, r - l + 1, 1, bottomRight);
        rect.adjust(1, 1, -1, -1);
    }
}

} // namespace

int TPanelLook::BevelExtent() const
{
    return (BevelOuter != bvNone ? BevelWidth : 0) + (BevelInner != bvNone ? BevelWidth : 0);
}

void DrawPanel(QPainter &painter, const QRect &rect, const TPanelLook &look, const QFont &font, const QPalette &palette)
{
    QRect area = rect;
    DrawBevel(painter, area, look.BevelOuter, look.BevelWidth, palette);
    DrawBevel(painter, area, look.BevelInner, look.BevelWidth, palette);
    if (area.isEmpty())
        return;
    painter.fillRect(area, ToQColor(look.Color, palette));
    if (look.Caption.isEmpty())
        return;
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextExpandTabs, look.Caption);
}

} // namespace qv
