#include "GPanel.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace qv {

std::vector<TColorBand> SegmentBands(TColor from, TColor to, int length)
{
    if (length <= 0)
        return {};
    // Channels times 100, as the band arithmetic works in hundredths.
    const std::array<std::int64_t, 3> start = {GetRValue(from) * 100, GetGValue(from) * 100, GetBValue(from) * 100};
    const std::array<std::int64_t, 3> delta = {GetRValue(to) * 100 - start[0], GetGValue(to) * 100 - start[1],
                                               GetBValue(to) * 100 - start[2]};
    const std::int64_t most = std::max({std::llabs(delta[0]), std::llabs(delta[1]), std::llabs(delta[2])});
    if (most == 0)
        return {{0, length, from}};
    const std::int64_t size = most >= std::int64_t(length) * 100 ? 1 : (most / 100 + length - 1) * 100 / most;
    const std::int64_t count = length / size;
    std::vector<TColorBand> bands;
    bands.reserve(std::size_t(count + 1));
    for (std::int64_t i = 0; i <= count; ++i) {
        const auto channel = [&](int c) { return int(((start[c] + delta[c] / count * i) / 100) & 0xFF); };
        const int from = int(i * size);
        bands.push_back(
            {from, int(std::min<std::int64_t>(size, length - from)), RGBColor(channel(0), channel(1), channel(2))});
    }
    return bands;
}

TGradientPanel::TGradientPanel(TComponent *owner) : TBevelPanel<TControl>(owner, true) {}

TGradientPanel::~TGradientPanel() = default;

void TGradientPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_active) {
        PaintPanel(painter);
        return;
    }
    // Only the gradient: no bevels and no caption. What the gradient leaves
    // (the bevel margins, segments with two equal colours) shows the
    // panel's colour.
    painter.fillRect(rect(), ToQColor(Color(), palette()));
    const int bevel = BevelExtent();
    const int fillWidth = (m_fillWidth < 1 ? width() : m_fillWidth) - 2 * bevel;
    const int fillHeight = (m_fillHeight < 1 ? height() : m_fillHeight) - 2 * bevel;
    if (fillWidth <= 0 || fillHeight <= 0)
        return;
    const TRect area{m_fillStartLeft + bevel, m_fillStartTop + bevel, m_fillStartLeft + bevel + fillWidth,
                     m_fillStartTop + bevel + fillHeight};
    painter.setClipRect(QRect(area.Left, area.Top, std::min(fillWidth, width()), std::min(fillHeight, height())));
    const auto paintSegment = [&](TColor from, TColor to, int offset, int length) {
        if (from == to)
            return;
        std::vector<TColorBand> bands = SegmentBands(ColorToRGB(from, palette()), ColorToRGB(to, palette()), length);
        for (TColorBand &band : bands)
            band.Start += offset;
        PaintColorBands(painter, bands, m_horizontal, area);
    };
    const int length = m_horizontal ? fillWidth : fillHeight;
    if (m_percent == 100) {
        paintSegment(m_color1, m_color2, 0, length);
        return;
    }
    const int first = std::max(1, length * m_percent / 100);
    paintSegment(m_color1, m_color2, 0, first);
    paintSegment(m_color2, m_color3, first, length - first);
}

} // namespace qv
