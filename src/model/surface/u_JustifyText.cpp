/*
 * Draws one trimmed caption inside a clipped box. Left, right and centre alignment go to Qt's own
 * word wrapping, while full justification walks the text word by word and shifts each word by the
 * extra pixels collected at the blanks before it. The free width is measured once, with the
 * painter's font, before the walk.
 */
#include "u_JustifyText.h"

#include "u_Text.h"

#include <QFontMetrics>
#include <QPainter>

namespace qv {

std::vector<int> JustifiedBlankExtras(int freeWidth, int blanks)
{
    // Has one entry for each blank even without free width, because the drawing loop indexes it
    // blank by blank.
    std::vector<int> extras(std::size_t(std::max(0, blanks)), 0);
    if (freeWidth <= 0 || blanks <= 0)
        return extras;
    // 10 free pixels over 3 blanks give 4, 3 and 3.
    for (int i = 0; i < blanks; ++i)
        extras[std::size_t(i)] = freeWidth / blanks + (i < freeWidth % blanks ? 1 : 0);
    return extras;
}

void DrawJustifiedText(QPainter &painter, const QString &text, const TRect &box, TJustify justify)
{
    const QString trimmed = Trim(text);
    if (trimmed.isEmpty() || box.Width() <= 0 || box.Height() <= 0)
        return;
    painter.save();
    painter.setClipRect(box.ToQRect(), Qt::IntersectClip);
    if (justify != tFull) {
        const int horizontal = justify == tRight    ? Qt::AlignRight
                               : justify == tCenter ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
        painter.drawText(box.ToQRect(), horizontal | Qt::AlignTop | Qt::TextWordWrap, trimmed);
        painter.restore();
        return;
    }
    // One line; every blank widens by its share of the free width. Word
    // positions come from the advance of the text before them, so kerning
    // stays as it is on an unjustified line.
    const QFontMetrics metrics(painter.font());
    const int blanks = int(trimmed.count(QLatin1Char(' ')));
    const std::vector<int> extras = JustifiedBlankExtras(box.Width() - metrics.horizontalAdvance(trimmed), blanks);
    const int baseline = box.Top + metrics.ascent();
    int extra = 0;
    int blank = 0;
    qsizetype start = 0;
    while (start < trimmed.size()) {
        qsizetype end = trimmed.indexOf(QLatin1Char(' '), start);
        if (end < 0)
            end = trimmed.size();
        if (end > start)
            painter.drawText(box.Left + metrics.horizontalAdvance(trimmed.left(start)) + extra, baseline,
                             trimmed.mid(start, end - start));
        // In a run of blanks each one adds its share though no word is drawn between them; the
        // last word has no blank after it, so extras is not read there.
        if (end < trimmed.size())
            extra += extras[std::size_t(blank++)];
        start = end + 1;
    }
    painter.restore();
}

} // namespace qv
