#pragma once
// Mouse and key events sent straight to a widget, as the tests of controls
// and forms drive them.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace qv::test {

// A mouse event at a point of the target's own coordinates.
inline void SendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, modifiers);
    QCoreApplication::sendEvent(target, &event);
}

// A key press; the text is what the key types (empty for keys that type nothing).
inline void SendKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString &text = QString())
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &event);
}

} // namespace qv::test
