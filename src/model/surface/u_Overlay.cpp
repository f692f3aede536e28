/*
 * Keeps one mouse-transparent child widget per base and paints a replaceable list of strokes on
 * it. Setting strokes fits the overlay to the base, shows or hides it and repaints; an event
 * filter on the base keeps its size and stacking right in between.
 */
#include "u_Overlay.h"

#include <QEvent>
#include <QPainter>

namespace qv {

QPainterPath PixelRectPath(int left, int top, int right, int bottom)
{
    QPainterPath path;
    // Runs through pixel centres: (0, 0, 10, 5) gives a path from 0.5 to 9.5 across and 0.5 to 4.5
    // down, so the stroke covers columns 0 to 9 and rows 0 to 4.
    path.addRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
    return path;
}

QPainterPath PixelPolylinePath(const std::vector<QPoint> &points)
{
    QPainterPath path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF centre = QPointF(points[i]) + QPointF(0.5, 0.5);
        if (i == 0)
            path.moveTo(centre);
        else
            path.lineTo(centre);
    }
    return path;
}

TDesignOverlay::TDesignOverlay(QWidget *base) : QWidget(base)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(base->rect());
    hide();
    base->installEventFilter(this);
}

TDesignOverlay *TDesignOverlay::Of(QWidget *base)
{
    for (QObject *child : base->children())
        if (auto *overlay = qobject_cast<TDesignOverlay *>(child))
            return overlay;
    return new TDesignOverlay(base);
}

void TDesignOverlay::SetStrokes(std::vector<TOverlayStroke> strokes)
{
    m_strokes = std::move(strokes);
    setGeometry(parentWidget()->rect());
    setVisible(!m_strokes.empty());
    if (!m_strokes.empty())
        raise();
    update();
}

bool TDesignOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded)
            raise(); // also keeps it out of the way of the z-order rules of controls
    }
    // The filter only watches; returning true would keep the event from the base.
    return false;
}

void TDesignOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const TOverlayStroke &stroke : m_strokes) {
        QPen dark(Qt::black, stroke.Width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        dark.setCosmetic(true);
        painter.setPen(dark);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(stroke.Path);
        QPen light = dark;
        light.setColor(Qt::white);
        // Dashes count in pen widths, so a stroke of width 2 alternates 2 light pixels with 2
        // where the dark line shows through.
        light.setDashPattern({1.0, 1.0});
        painter.setPen(light);
        painter.drawPath(stroke.Path);
    }
}

} // namespace qv
