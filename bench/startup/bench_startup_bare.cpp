// The yardstick of the start-up benchmark: a Qt program with an empty main
// window, ended at its first paint.

#include "FirstPaintProbe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.installEventFilter(new qv::bench::TFirstPaintProbe(&window));
    window.show();
    return QApplication::exec();
}
