/*
 * Paints the colour button by hand and drives its pop-up from the mouse. A left press opens the
 * pop-up and notes the event's time; the release compares times and, after a long hold, calls the
 * pop-up's SelectColor. A colour reported through OnSelect goes to SetColor, which stores it,
 * updates both displays and fires OnChange. m_pressed holds the pressed look until the pop-up
 * reports closing or a long hold ends, while m_pressRemembered only pairs a release with its
 * press.
 */
#include "u_ZQColorPicker.h"

#include "u_ZQColorPickerForm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolBar>

namespace qv {

namespace {

// How long the button must be held before a release selects.
constexpr quint64 kLongPressMs = 300;

} // namespace

TZQColorPicker::TZQColorPicker(QWidget *parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

TfrmZQColorPicker &TZQColorPicker::Popup()
{
    if (m_popup)
        return *m_popup;
    m_popup = CreateForm<TfrmZQColorPicker>(this).release();
    m_popup->OnSelect = [this](TColor color) { SetColor(color); };
    m_popup->OnPopupClosed = [this] {
        m_pressed = false;
        update();
    };
    // The pop-up asks the button's handlers, whenever they were given.
    const auto forward = [](const auto &handler) {
        // Captures a reference to the button's own member, not a copy, so a handler set or
        // replaced later is the one called. With none set, the arguments stay as they came.
        return [&handler](auto &...arguments) {
            if (handler)
                handler(arguments...);
        };
    };
    m_popup->OnGetDefaultColor = forward(OnGetDefaultColor);
    m_popup->OnGetNoneColor = forward(OnGetNoneColor);
    m_popup->OnGetCustomColors = forward(OnGetCustomColors);
    m_popup->OnSetCustomColors = forward(OnSetCustomColors);
    // Colours set before the pop-up existed never reached it, so it gets the current one now.
    m_popup->ShowColor(m_color);
    return *m_popup;
}

void TZQColorPicker::SetColor(TColor color)
{
    m_color = color;
    update();
    if (m_popup)
        m_popup->ShowColor(color);
    // Fires even when the colour is the same as before, so a handler must not call SetColor
    // unconditionally.
    if (OnChange)
        OnChange();
}

void TZQColorPicker::SetImages(const QList<QIcon> &images)
{
    m_images = images;
    update();
}

void TZQColorPicker::SetImageIndex(int index)
{
    m_imageIndex = index;
    update();
}

void TZQColorPicker::mousePressEvent(QMouseEvent *event)
{
    QToolButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    update();
    m_pressRemembered = true;
    m_pressTime = event->timestamp();
    Popup().PopupAt(mapToGlobal(QPoint(width(), height())), width(), true, height());
}

void TZQColorPicker::mouseReleaseEvent(QMouseEvent *event)
{
    QToolButton::mouseReleaseEvent(event);
    if (!m_pressRemembered || event->button() != Qt::LeftButton)
        return;
    m_pressRemembered = false;
    // Exactly 300 ms still counts as a click: pressed at 1000, a release at 1300 returns here and
    // one at 1301 selects. After a click m_pressed stays set until OnPopupClosed clears it.
    if (event->timestamp() - m_pressTime <= kLongPressMs)
        return;
    m_pressed = false;
    Popup().SelectColor();
    update();
}

void TZQColorPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colors = palette();
    const QColor face = colors.color(QPalette::Button);
    const int w = width(), h = height();
    painter.fillRect(rect(), face);

    // The handler for no colour changes this copy alone; m_color stays clNone.
    TColor shown = m_color;
    if (shown == clNone && OnGetNoneColor)
        OnGetNoneColor(shown);
    // The index is 0 by default, so a button without images fails the range check and draws the
    // swatch.
    if (m_imageIndex != -1 && m_imageIndex >= 0 && m_imageIndex < m_images.size()) {
        QPixmap image = m_images.at(m_imageIndex).pixmap(16, 16);
        if (!isEnabled()) {
            QStyleOption option;
            option.initFrom(this);
            image = style()->generatedIconPixmap(QIcon::Disabled, image, &option);
        }
        painter.drawPixmap(2, 3, image);
    } else {
        painter.fillRect(rect().adjusted(2, 2, -2, -2), ToQColor(shown, colors));
    }
    // The arrow's corner.
    painter.fillRect(w - 9, h - 7, 9, 7, face);

    const QColor light = colors.color(QPalette::Light), dark = colors.color(QPalette::Shadow);
    // Directly on a toolbar the button stays flat until pressed. Elsewhere it has a raised
    // outline, which the pressed state drops, leaving just the edge around the arrow.
    if (!qobject_cast<QToolBar *>(parentWidget()) || m_pressed) {
        if (!m_pressed) {
            painter.setPen(light);
            painter.drawLine(0, 0, w - 1, 0);
            painter.drawLine(0, 0, 0, h - 1);
            painter.setPen(dark);
            painter.drawLine(w - 1, 0, w - 1, h - 1);
            painter.drawLine(0, h - 1, w - 1, h - 1);
        }
        if (isEnabled()) {
            painter.setPen(light);
            painter.drawLine(w - 10, h - 8, w - 2, h - 8);
            painter.drawLine(w - 10, h - 8, w - 10, h - 2);
            painter.setPen(dark);
            painter.drawLine(w - 9, h - 7, w - 2, h - 7);
            painter.drawLine(w - 9, h - 7, w - 9, h - 2);
        }
    }

    // The arrow is three rows, 5, 3 and 1 pixels wide, centred on w - 5.
    painter.setPen(isEnabled() ? QColor(Qt::black) : colors.color(QPalette::Dark));
    painter.drawLine(w - 7, h - 5, w - 3, h - 5);
    painter.drawLine(w - 6, h - 4, w - 4, h - 4);
    painter.drawPoint(w - 5, h - 3);
}

} // namespace qv
