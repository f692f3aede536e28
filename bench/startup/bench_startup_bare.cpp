// The yardstick of the start-up benchmark: a Qt program with an empty main
// window, ended at its first paint. Given a width and a height, the window
// takes that size (the designer's, so that both paint as many pixels).

#include "FirstPaintProbe.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    if (argc == 3)
        window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    window.installEventFilter(new qv::bench::TFirstPaintProbe(&window));
    window.show();
    return QApplication::exec();
}
