#pragma once
// Waiting for a widget to paint, for the benchmarks that time work until
// what it changed is on screen, and their floors alike.

#include "BenchFloor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace qv::bench {

// Tells when the watched widget has painted.
class TPaintWatch : public QObject
{
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            Painted = true;
        return false;
    }
};

// Delivers events until the widget has painted.
inline void WaitUntilPainted(QWidget *widget)
{
    TPaintWatch watch;
    widget->installEventFilter(&watch);
    while (!watch.Painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    widget->removeEventFilter(&watch);
}

// The milliseconds of the work and of the events after it until the widget
// has painted what the work changed (a paint during the work counts).
template <class F> double MillisecondsUntilPainted(QWidget *widget, F &&work)
{
    TPaintWatch watch;
    widget->installEventFilter(&watch);
    const double time = Milliseconds([&] {
        work();
        while (!watch.Painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    });
    widget->removeEventFilter(&watch);
    return time;
}

} // namespace qv::bench
