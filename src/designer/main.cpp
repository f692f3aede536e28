// The report designer's entry point: start the units, show the main window,
// run the event loop, finish the units in reverse.

#include "u_AppUnits.h"
#include "u_Application.h"
#include "u_InspectorUnits.h"
#include "u_MarkupUnits.h"
#include "u_ModelUnits.h"
#include "u_QueryBuilderUnits.h"
#include "u_ServerUnits.h"

#include <QMainWindow>

namespace {

// Every subsystem's units, in the order the subsystems build on each other.
qv::TUnitList ProgramUnits()
{
    qv::TUnitList units;
    for (const qv::TUnitList &list : {qv::AppUnits(), qv::ModelUnits(), qv::InspectorUnits(), qv::ServerUnits(),
                                      qv::MarkupUnits(), qv::QueryBuilderUnits()})
        units.insert(units.end(), list.begin(), list.end());
    return units;
}

} // namespace

int main(int argc, char *argv[])
{
    qv::TApplication application(argc, argv);
    qv::InitialiseUnits(ProgramUnits());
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
