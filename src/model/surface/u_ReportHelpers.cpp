/*
 * Implements the scroll box, bevel, data panel and draggable toolbox picture. The scroll box turns
 * scroll bar changes and mouse releases into handler calls, and counts pauses to switch its pan
 * gesture off and on. The picture goes from armed on a left press to a drag once the pointer has
 * moved far enough, with Armed and Dragging carrying that state between the mouse methods.
 */
#include "u_ReportHelpers.h"
#include "u_Application.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cstdlib>
#include <utility>

namespace qv {

TReportScroller::TReportScroller(QWidget *parent) : QScrollArea(parent)
{
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, Guarded(this, [this](int position) {
                if (OnScroll)
                    OnScroll(this, 0, position);
            }));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, Guarded(this, [this](int position) {
                if (OnScroll)
                    OnScroll(this, 1, position);
            }));
}

void TReportScroller::mouseReleaseEvent(QMouseEvent *event)
{
    TMouseButton button;
    // Without a handler, or for a button that has no counterpart, the release keeps the scroll
    // area's normal handling.
    if (!OnMouseUp || !ToMouseButton(event->button(), button))
        return QScrollArea::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    OnMouseUp(this, button, ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
}

TReportScroller::TPanPause::TPanPause(TReportScroller *scroller) : m_scroller(scroller)
{
    // Only the first of several nested pauses releases the gesture; a null scroller makes the
    // pause do nothing.
    if (scroller && scroller->m_panPauses++ == 0)
        scroller->viewport()->ungrabGesture(Qt::PanGesture);
}

TReportScroller::TPanPause::~TPanPause()
{
    // The grab a scroll area's viewport holds from the start.
    if (m_scroller && --m_scroller->m_panPauses == 0)
        m_scroller->viewport()->grabGesture(Qt::PanGesture);
}

TReportBevel::TReportBevel(TComponent *owner) : TControl(owner, false) {}

void TReportBevel::paintEvent(QPaintEvent *)
{
    if (m_shape == bsSpacer)
        return;
    QPainter painter(this);
    QColor shadow = palette().color(QPalette::Dark);
    QColor light = palette().color(QPalette::Light);
    if (m_raised)
        std::swap(shadow, light);
    // The last column and row inside the widget, since lines are drawn up to and including their
    // end points.
    const int right = width() - 1, bottom = height() - 1;
    auto line = [&](QColor colour, int x1, int y1, int x2, int y2) {
        painter.setPen(colour);
        painter.drawLine(x1, y1, x2, y2);
    };
    switch (m_shape) {
    case bsBox:
        line(shadow, 0, 0, right, 0);
        line(shadow, 0, 0, 0, bottom);
        line(light, right, 0, right, bottom);
        line(light, 0, bottom, right, bottom);
        break;
    case bsFrame:
        painter.setPen(shadow);
        // A one-pixel outline covers one pixel more than the size given. At width 10, right is 9:
        // this rectangle covers columns 0 to 8 and the light one columns 1 to 9, which leaves both
        // inside the widget and looks like an etched groove.
        painter.drawRect(0, 0, right - 1, bottom - 1);
        painter.setPen(light);
        painter.drawRect(1, 1, right - 1, bottom - 1);
        break;
    case bsTopLine:
        line(shadow, 0, 0, right, 0);
        line(light, 0, 1, right, 1);
        break;
    case bsBottomLine:
        line(shadow, 0, bottom - 1, right, bottom - 1);
        line(light, 0, bottom, right, bottom);
        break;
    case bsLeftLine:
        line(shadow, 0, 0, 0, bottom);
        line(light, 1, 0, 1, bottom);
        break;
    case bsRightLine:
        line(shadow, right - 1, 0, right - 1, bottom);
        line(light, right, 0, right, bottom);
        break;
    case bsSpacer:
        break;
    }
}

TDataPanel::TDataPanel(QWidget *parent) : TBevelPanel<QWidget>(parent) {}

TDataPanel::~TDataPanel() = default;

TEnhancedImage::TEnhancedImage(TComponent *owner) : TControl(owner, false) {}

void TEnhancedImage::BeginDrag()
{
    auto *data = new QMimeData;
    data->setData(QString(ToolboxElementMimeType), ElementKind.toUtf8());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    Dragging = true;
    // Returns only when the drag has ended, so Dragging stays true throughout the nested event
    // loop. The drag object owns the data handed to it.
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    Dragging = false;
}

void TEnhancedImage::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    Dragging = false;
    // With AllowDrag off the press never arms, so later moves cannot start a drag.
    Armed = AllowDrag;
    DownPoint = QPoint(x, y);
}

void TEnhancedImage::MouseMove(TShiftState shift, int x, int y)
{
    TControl::MouseMove(shift, x, y);
    // After a press at (5, 5), a move to (7, 7) does nothing yet, while (8, 5) starts the drag.
    if (!Armed || (std::abs(x - DownPoint.x()) < 3 && std::abs(y - DownPoint.y()) < 3))
        return;
    // Disarmed before the drag starts, so that a move handled inside its nested loop cannot start
    // a second one.
    Armed = false;
    BeginDrag();
}

void TEnhancedImage::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TControl::MouseUp(button, shift, x, y);
    if (button != mbLeft)
        return;
    // A release before the threshold ends the attempt; the next drag needs a new press.
    Armed = false;
    Dragging = false;
}

void TEnhancedImage::enterEvent(QEnterEvent *event)
{
    TControl::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TEnhancedImage::leaveEvent(QEvent *event)
{
    TControl::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TEnhancedImage::paintEvent(QPaintEvent *)
{
    if (Picture.isNull())
        return;
    QPainter painter(this);
    // Drawn unscaled from the top-left corner; whatever exceeds the control is cut off.
    painter.drawImage(0, 0, Picture);
}

} // namespace qv
