/*
 * Turns a start value and a number of pixels per unit into tick positions, then paints the scale
 * and lets the mouse drag it. The plain functions at the top do the arithmetic without touching a
 * widget; paintEvent feeds them the ruler's fields and draws in layers, from the background up to
 * the mouse line. Setters and mouse handlers change fields and ask for a repaint through
 * Invalidate, which drops the request while a lock is held. A press prepares rolling, moves shift
 * m_startValue, and the release ends it with a click.
 */
#include "Ruler.h"

#include "u_Numeric.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

// Works forward from the first tenth at or after startValue, moved back one whole unit so that a
// number just before the edge can still reach into view. For startValue 2.34 and unitSize 50,
// firstTenth is 2.4, start is -47, tenth is 4 and unit is 2; six steps of 5 pixels later tenth
// wraps to 0 and the big tick for 2 stands at -17.
std::vector<TRulerTick> RulerTicks(double startValue, double unitSize, int length)
{
    std::vector<TRulerTick> ticks;
    // The negated comparison also rejects a NaN unitSize, which would pass a plain "less than"
    // test.
    if (!(unitSize >= MinTickUnitSize) || !std::isfinite(unitSize) || !std::isfinite(startValue))
        return ticks;
    const double firstTenth = std::ceil(startValue * 10) / 10;
    const double start = (firstTenth - startValue - 1) * unitSize;
    const double step = unitSize / 10;
    int tenth = RoundHalfEven((firstTenth - std::floor(startValue)) * 10);
    double unit = std::ceil(startValue - 1) + 0.0; // + 0.0 turns -0 into 0
    // Bounded even when rounding of huge start values misplaces the start.
    const double most = 10 * (length / unitSize + 2) + 1;
    for (int j = 0; j <= most; ++j) {
        const double p = start + j * step;
        // The last pixel of the ruler gets no tick, and a NaN position ends the loop too.
        if (!(p < length - 1))
            break;
        // This catches the first round as well: 2.95 rounds up to 3.0, so tenth starts at 10 and
        // must count as a big tick.
        if (tenth > 9)
            tenth = 0;
        const TTickKind kind = tenth == 0 ? tkBig : tenth == 5 ? tkMiddle : tkSmall;
        ticks.push_back({RoundHalfEven(p), kind, kind == tkBig ? unit : 0});
        if (kind == tkBig)
            unit += 1;
        ++tenth;
    }
    return ticks;
}

QString RulerNumberText(double unit, double unitPrice, int precision)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Adding 0.0 keeps a zero unit with a negative price from being shown as "-0".
    return locale.toString(unit * unitPrice + 0.0, 'f', std::max(0, precision));
}

// The rotation indexes each table, so it must be one of the four enum values. The entries differ
// because turned text extends another way from its corner: right and down at fr0, up and right at
// fr90, left and up at fr180, down and left at fr270. Centred at o = 100 with w = 12, t = 10 and i
// = 0, fr90 gives (95, 12), and the text covers 95 to 105 across and 0 to 12 down.
QPoint NumberPoint(TOrientation orientation, TNumberAlign align, TFontRotation rotation, int o, int w, int t, int i)
{
    if (orientation == orHoriz) {
        switch (align) {
        case naBottomRight: {
            const QPoint points[] = {{o + 2, i}, {o, i + w}, {o + w + 1, i + t}, {o + t + 1, i}};
            return points[rotation];
        }
        case naTopLeft: {
            const QPoint points[] = {{o - w, i}, {o - t, i + w}, {o, i + t}, {o, i}};
            return points[rotation];
        }
        default: {
            const QPoint points[] = {{o - w / 2, i - 1}, {o - t / 2, i + w}, {o + w / 2, i + t}, {o + t / 2, i}};
            return points[rotation];
        }
        }
    }
    switch (align) {
    case naBottomRight: {
        const QPoint points[] = {{i + 1, o}, {i, o + w + 1}, {i + w, o + t + 1}, {i + t, o + 2}};
        return points[rotation];
    }
    case naTopLeft: {
        const QPoint points[] = {{i, o - t}, {i, o - 1}, {i + w, o}, {i + t, o - w}};
        return points[rotation];
    }
    default: {
        const QPoint points[] = {
            {i + 1, o - t / 2}, {i - 1, o + w / 2}, {i + w, o + t / 2 + 1}, {i + t, o - w / 2 + 1}};
        return points[rotation];
    }
    }
}

// indent1 runs along the ruler and indent2 across it, so the two swap axes with the orientation.
// With caBottomRight, indent1 is measured back from the far end: width 200, indent 5 and text 30
// wide start at 165 for fr0.
QPoint CaptionPoint(TOrientation orientation, TCaptionAlign align, TFontRotation rotation, int w, int t, int indent1,
                    int indent2, int width, int height)
{
    const int a = indent1;
    const int b = indent2;
    if (orientation == orHoriz) {
        if (align == caTopLeft) {
            const QPoint points[] = {{a, b}, {a, b + w}, {a + w, b + t}, {a + t, b}};
            return points[rotation];
        }
        const QPoint points[] = {{width - a - w, b}, {width - a - t, b + w}, {width - a, b + t}, {width - a, b}};
        return points[rotation];
    }
    if (align == caTopLeft) {
        const QPoint points[] = {{b, a}, {b, a + w}, {b + w, a + t}, {b + t, a}};
        return points[rotation];
    }
    const QPoint points[] = {{b, height - a - t}, {b, height - a}, {b + w, height - a}, {b + t, height - a - w}};
    return points[rotation];
}

namespace {

// Text whose unrotated cell has its top-left corner at `at`, turned
// counter-clockwise by the rotation; the cell is filled first when a
// background is given.
void DrawRotatedText(QPainter &painter, QPoint at, TFontRotation rotation, const QString &text,
                     const QColor &background = QColor())
{
    const QFontMetrics metrics(painter.font());
    painter.save();
    painter.translate(at);
    // Positive angles turn clockwise in Qt, hence the minus sign.
    painter.rotate(-90.0 * int(rotation));
    if (background.isValid())
        painter.fillRect(0, 0, metrics.horizontalAdvance(text), metrics.height(), background);
    painter.drawText(0, metrics.ascent(), text);
    painter.restore();
}

} // namespace

TRuler::TRuler(TComponent *owner) : TControl(owner, true)
{
    QFont rulerFont(QStringLiteral("Tahoma"));
    rulerFont.setPixelSize(9);
    setFont(rulerFont);
    setGeometry(0, 0, 200, 16);
    // Qt need not clear the background first, because paintEvent fills the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TRuler::~TRuler() = default;

void TRuler::PropertyChanged()
{
    if (m_enableRepaint)
        Invalidate();
}

// The selection and mouse setters come here directly, so EnableRepaint does not hold them back;
// only the lock does.
void TRuler::Invalidate()
{
    if (m_lockCount == 0)
        update();
}

void TRuler::SetSelectionStart(int value)
{
    if (value == m_selectionStart)
        return;
    m_selectionStart = value;
    Invalidate();
}

void TRuler::SetSelectionLength(int value)
{
    // Clamping comes before the comparison, so a negative length on an already hidden span causes
    // no repaint.
    value = std::max(0, value);
    if (value == m_selectionLength)
        return;
    m_selectionLength = value;
    Invalidate();
}

void TRuler::SetMousePosition(int value)
{
    m_mousePosition = value;
    Invalidate();
}

void TRuler::LockCanvas()
{
    ++m_lockCount;
}

void TRuler::UnlockCanvas()
{
    // A surplus unlock is ignored, which keeps the count from going negative and blocking later
    // repaints.
    if (m_lockCount == 0)
        return;
    if (--m_lockCount == 0)
        update();
}

void TRuler::paintEvent(QPaintEvent *)
{
    const bool horizontal = m_orientation == orHoriz;
    const int thickness = horizontal ? height() : width();
    const int length = horizontal ? width() : height();
    // Integer division rounds down: at the default thickness of 16, the sizes 45, 35 and 15
    // percent give 7, 5 and 2 pixels.
    const int big = m_tickSizeBig * thickness / 100;
    const int middle = m_tickSizeMiddle * thickness / 100;
    const int small = m_tickSizeSmall * thickness / 100;

    QPainter painter(this);
    QFont textFont = font();
    if (textFont.family().compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
        textFont.family().compare(QLatin1String("Microsoft Sans Serif"), Qt::CaseInsensitive) == 0)
        textFont.setFamily(QStringLiteral("Arial"));
    painter.setFont(textFont);
    const QFontMetrics metrics(textFont);
    const int zeroHeight = metrics.height();

    painter.fillRect(rect(), ToQColor(m_color));
    if (m_color2Width > 0)
        painter.fillRect(width() - m_color2Width, 0, m_color2Width, height(), ToQColor(m_color2));

    const QColor tickColor = ToQColor(m_tickColor);
    // The start of the scale carries no number.
    const QString zero = RulerNumberText(0, 1, 0);
    painter.setPen(QPen(tickColor, 1, Qt::SolidLine, Qt::FlatCap));
    // DrawPlatformLine leaves out the end point of a thin line, so a tick from 0 to 7 covers
    // exactly 7 pixels, from either edge.
    const auto across = [&painter, horizontal](int along, int from, int to) {
        if (horizontal)
            DrawPlatformLine(painter, {along, from}, {along, to});
        else
            DrawPlatformLine(painter, {from, along}, {to, along});
    };
    for (const TRulerTick &tick : RulerTicks(m_startValue, m_unitSize, length)) {
        const int size = tick.Kind == tkBig ? big : tick.Kind == tkMiddle ? middle : small;
        if (m_tickAlign == taTopLeft)
            across(tick.Position, 0, size);
        else
            across(tick.Position, thickness - 1, thickness - 1 - size);
        if (tick.Kind != tkBig)
            continue;
        const QString text = RulerNumberText(tick.Unit, m_unitPrice, m_unitPrecision);
        if (text == zero)
            continue;
        DrawRotatedText(painter,
                        NumberPoint(m_orientation, m_numberAlign, m_fontRotation, tick.Position,
                                    metrics.horizontalAdvance(text), zeroHeight, m_numberIndent),
                        m_fontRotation, text);
    }

    // Drawn after the ticks and with a background, so the caption hides the ticks and numbers
    // beneath it.
    if (!m_caption.isEmpty())
        DrawRotatedText(painter,
                        CaptionPoint(m_orientation, m_captionAlign, m_fontRotation,
                                     metrics.horizontalAdvance(m_caption), zeroHeight, m_captionIndent1,
                                     m_captionIndent2, width(), height()),
                        m_fontRotation, m_caption, ToQColor(m_color));

    if (m_selectionLength > 0) {
        // The selection is measured from the scale's zero, so the scrolled part is taken off:
        // start 120 with m_startValue 2 and 50 pixels per unit lands at 20.
        const int start = m_selectionStart - (m_startValue != 0 ? RoundHalfEven(m_startValue * m_unitSize) : 0);
        const QRect span =
            horizontal ? QRect(start, 0, m_selectionLength, height()) : QRect(0, start, width(), m_selectionLength + 1);
        painter.save();
        // This mode inverts what is already painted and ignores the brush colour, so ticks and
        // numbers stay readable inside the span.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(span, Qt::black);
        painter.restore();
    }

    if (m_trackMouse) {
        painter.setPen(QPen(ToQColor(m_mouseTickColor), 2, Qt::SolidLine, Qt::FlatCap));
        across(m_mousePosition, 1, thickness - 1);
    }
}

void TRuler::MouseDown(TMouseButton, TShiftState, int x, int y)
{
    m_rollPosition = m_orientation == orHoriz ? x : y;
    // The unit size must be positive here because MouseMove divides by it.
    m_rolling = m_rollEnabled && m_unitSize > 0;
}

void TRuler::MouseMove(TShiftState shift, int x, int y)
{
    const int position = m_orientation == orHoriz ? x : y;
    m_mousePosition = position;
    if (!m_rolling) {
        TControl::MouseMove(shift, x, y);
        if (m_trackMouse)
            Invalidate();
        return;
    }
    // Dragging towards higher positions lowers the start value: 25 pixels at 50 per unit take off
    // 0.5.
    double value = m_startValue - (position - m_rollPosition) / m_unitSize;
    m_rollPosition = position;
    // The maximum is applied last, so it wins if the two limits contradict each other.
    if (m_rollLimits.MinValid)
        value = std::max(value, m_rollLimits.Min);
    if (m_rollLimits.MaxValid)
        value = std::min(value, m_rollLimits.Max);
    if (value != m_startValue) {
        m_startValue = value;
        Invalidate();
    }
    TControl::MouseMove(shift, x, y);
}

void TRuler::MouseUp(TMouseButton, TShiftState, int, int)
{
    // Click runs before the flag is cleared, so an OnClick handler still sees Rolling() as true.
    if (m_rolling)
        Click();
    m_rolling = false;
}

} // namespace qv
