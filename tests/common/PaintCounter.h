#pragma once
// Counts the paint events of the widgets it is installed on, and gathers the
// area they were asked to paint, so that tests can check how often and how
// much a widget repaints without deriving from it.

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

namespace qv::test {

class TPaintCounter : public QObject
{
public:
    int Paints = 0;
    QRegion Area;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++Paints;
            Area += static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
};

} // namespace qv::test
