#pragma once
// Counts the paint events of the widgets it is installed on, so that tests
// can check how often a widget repaints without deriving from it.

#include <QEvent>
#include <QObject>

namespace qv::test {

class TPaintCounter : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

} // namespace qv::test
