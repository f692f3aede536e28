// The report designer's entry point: start the units, show the main window,
// run the event loop, finish the units in reverse.

#include "u_AppUnits.h"
#include "u_Application.h"

#include <QMainWindow>

int main(int argc, char *argv[])
{
    qv::TApplication application(argc, argv);
    qv::InitialiseUnits(qv::AppUnits());
    int result = 0;
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Quavindrel 10 Report Builder"));
        window.resize(1024, 768);
        window.show();
        result = application.exec();
    }
    qv::FinaliseUnits();
    return result;
}
