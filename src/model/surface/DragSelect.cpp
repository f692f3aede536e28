#include "DragSelect.h"

#include "u_Overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

TRect ComputeBand(const TBandInput &input)
{
    const QPoint s = input.Start;
    QPoint c = input.Current;
    const int dx = c.x() - s.x();
    const int dy = c.y() - s.y();
    if (input.Type == dsLine) {
        if (input.Shift && dx != 0 && dy != 0) {
            const double angle = std::abs(std::atan(double(s.y() - c.y()) / dx)) * 180.0 / M_PI;
            if (angle < 22.5) {
                c = {c.x(), s.y()};
            } else if (angle > 67.5 && angle < 112.5) {
                c = {s.x(), c.y()};
            } else {
                const int d = std::min(std::abs(dx), std::abs(dy));
                c = {s.x() + Sign(dx) * d, s.y() + Sign(dy) * d};
            }
        }
        return {s.x(), s.y(), c.x(), c.y()};
    }
    if (input.ConstrainWhenShiftPressed && input.Shift) {
        const int side = std::min(std::abs(dx), std::abs(dy));
        c = {s.x() + Sign(dx) * side, s.y() + Sign(dy) * side};
    }
    TRect band{std::min(s.x(), c.x()), std::min(s.y(), c.y()), std::max(s.x(), c.x()), std::max(s.y(), c.y())};
    if (input.Constraints & dcTop)
        band.Top = std::max(band.Top, input.Limits.Top);
    if (input.Constraints & dcLeft)
        band.Left = std::max(band.Left, input.Limits.Left);
    if (input.Constraints & dcRight)
        band.Right = std::min(band.Right, input.Limits.Right);
    if (input.Constraints & dcBottom)
        band.Bottom = std::min(band.Bottom, input.Limits.Bottom);
    return band;
}

// Watches Shift and Ctrl anywhere in the application while a band is drawn.
class TDragSelect::TKeyWatcher : public QObject
{
public:
    explicit TKeyWatcher(TDragSelect *owner) : m_owner(owner) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Shift && key->key() != Qt::Key_Control)
            return false;
        if (key->key() == Qt::Key_Shift)
            m_owner->m_shift = event->type() == QEvent::KeyPress;
        else
            m_owner->m_shift = key->modifiers().testFlag(Qt::ShiftModifier);
        m_owner->Redraw();
        return false;
    }

private:
    TDragSelect *m_owner;
};

TDragSelect::TDragSelect(TComponent *owner) : TComponent(owner) {}

TDragSelect::~TDragSelect()
{
    if (m_selecting)
        Erase();
    WatchKeys(false);
    if (m_target)
        m_target->removeEventFilter(this);
}

void TDragSelect::SetTargeTControl(QWidget *value)
{
    if (value == m_target)
        return;
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = value;
    if (m_target)
        m_target->installEventFilter(this);
}

QWidget *TDragSelect::DrawControl() const
{
    return m_base ? m_base.data() : m_target.data();
}

TRect TDragSelect::Limits() const
{
    if (!m_target)
        return {};
    if (m_base && m_base != m_target) {
        // The base need not hold the target: through the screen's coordinates.
        const QPoint origin = m_base->mapFromGlobal(m_target->mapToGlobal(QPoint(0, 0)));
        return {origin.x(), origin.y(), origin.x() + m_target->width(), origin.y() + m_target->height()};
    }
    return {0, 0, m_target->width(), m_target->height()};
}

void TDragSelect::Compute()
{
    TBandInput input;
    input.Type = m_selectType;
    input.Start = m_start;
    input.Current = m_current;
    input.Shift = m_shift;
    input.ConstrainWhenShiftPressed = m_constrainWhenShiftPressed;
    input.Constraints = m_dragConstraints;
    input.Limits = Limits();
    m_band = ComputeBand(input);
}

void TDragSelect::Draw()
{
    QWidget *base = DrawControl();
    if (!base)
        return;
    QPoint offset;
    if (!m_drawRectOnScreenCanvas && m_target)
        offset = -m_target->pos();
    const TRect r{m_band.Left + offset.x(), m_band.Top + offset.y(), m_band.Right + offset.x(),
                  m_band.Bottom + offset.y()};
    std::vector<TOverlayStroke> strokes;
    const QPoint topLeft(r.Left, r.Top), topRight(r.Right, r.Top);
    const QPoint bottomLeft(r.Left, r.Bottom), bottomRight(r.Right, r.Bottom);
    switch (m_selectType) {
    case dsRect:
        for (int i = 0; i < m_lineWidth; ++i)
            strokes.push_back({PixelRectPath(r.Left - i, r.Top - i, r.Right + i, r.Bottom + i), 1});
        break;
    case dsLine:
        strokes.push_back({PixelPolylinePath({topLeft, bottomRight}), m_lineWidth});
        break;
    case dsSolidRect:
        if (r.Width() == 0)
            strokes.push_back({PixelPolylinePath({topLeft, bottomLeft}), m_lineWidth});
        else if (r.Height() == 0)
            strokes.push_back({PixelPolylinePath({topLeft, topRight}), m_lineWidth});
        else
            strokes.push_back({PixelPolylinePath({topLeft, topRight, bottomRight, bottomLeft, topLeft}), m_lineWidth});
        break;
    case dsOval: {
        TOverlayStroke oval{{}, m_lineWidth};
        oval.Path.addEllipse(QRectF(r.Left, r.Top, r.Width(), r.Height()));
        strokes.push_back(oval);
        break;
    }
    }
    TDesignOverlay::Of(base)->SetStrokes(std::move(strokes));
}

void TDragSelect::Erase()
{
    if (QWidget *base = DrawControl())
        TDesignOverlay::Of(base)->Clear();
}

void TDragSelect::Redraw()
{
    if (!m_selecting)
        return;
    Compute();
    Draw();
}

void TDragSelect::WatchKeys(bool on)
{
    if (on && !m_keyWatcher) {
        m_keyWatcher = std::make_unique<TKeyWatcher>(this);
        qApp->installEventFilter(m_keyWatcher.get());
    } else if (!on && m_keyWatcher) {
        qApp->removeEventFilter(m_keyWatcher.get());
        m_keyWatcher.reset();
    }
}

void TDragSelect::StartSelection(int x, int y)
{
    m_selecting = true;
    m_start = m_current = {x, y};
    m_band = {x, y, x, y};
    WatchKeys(true);
    Compute();
    Draw();
}

void TDragSelect::UpdateSelection(int x, int y)
{
    if (!m_selecting)
        return;
    m_current = {x, y};
    Compute();
    Draw();
}

void TDragSelect::FinishSelection()
{
    m_selecting = false;
    WatchKeys(false);
    Erase();
    TRect rect = m_band;
    if (m_selectType != dsLine)
        rect = {std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom), std::max(rect.Left, rect.Right),
                std::max(rect.Top, rect.Bottom)};
    if (m_target && (!m_drawRectOnScreenCanvas || m_target != DrawControl())) {
        const QPoint offset = m_target->pos();
        rect = {rect.Left - offset.x(), rect.Top - offset.y(), rect.Right - offset.x(), rect.Bottom - offset.y()};
    }
    if (OnSelect)
        OnSelect(this, rect);
}

void TDragSelect::CancelSelection()
{
    if (!m_selecting)
        return;
    m_selecting = false;
    WatchKeys(false);
    Erase();
}

bool TDragSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target || !(m_enabled || m_selecting))
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_shift = mouse->modifiers().testFlag(Qt::ShiftModifier);
        if (!m_drawRectOnScreenCanvas || DrawControl() == m_target)
            UpdateSelection(int(mouse->position().x()), int(mouse->position().y()));
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_shift = mouse->modifiers().testFlag(Qt::ShiftModifier);
            StartSelection(int(mouse->position().x()), int(mouse->position().y()));
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // A band cancelled while the button was held reports nothing.
        if (m_selecting && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            FinishSelection();
        break;
    default:
        break;
    }
    return false;
}

} // namespace qv
