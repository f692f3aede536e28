#pragma once
// Pointer input on the design surface as a user gives it, shared by the tests
// that edit a report with the mouse.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace qv::test {

// A press at the widget's centre and its release `travel` further, in three
// moves; the first move, at the press point, starts the handle's drag
// arithmetic.
inline void DragWidget(QWidget *widget, QPoint travel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint start = widget->rect().center();
    QTest::mousePress(widget, Qt::LeftButton, modifiers, start);
    for (int step = 0; step <= 3; ++step) {
        const QPoint at = start + travel * step / 3;
        QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                         modifiers);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, modifiers, start + travel);
}

} // namespace qv::test
