/*
 * Joins the unit lists of application, models and inspector, in that order, and passes them to the
 * shared runner.
 */
#include "QvTestMain.h"
#include "u_AppUnits.h"
#include "u_InspectorUnits.h"
#include "u_ModelUnits.h"

int main(int argc, char *argv[])
{
    qv::TUnitList units = qv::AppUnits();
    for (const qv::TUnit &unit : qv::ModelUnits())
        units.push_back(unit);
    for (const qv::TUnit &unit : qv::InspectorUnits())
        units.push_back(unit);
    return qv::test::RunAllTests(argc, argv, units);
}
