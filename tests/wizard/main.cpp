/*
 * Joins the unit lists of several areas into one test run, whose result becomes the process exit
 * code.
 */
#include "QvTestMain.h"
#include "u_AppUnits.h"
#include "u_InspectorUnits.h"
#include "u_MarkupUnits.h"
#include "u_ModelUnits.h"
#include "u_QueryBuilderUnits.h"
#include "u_ServerUnits.h"
#include "u_WizardUnits.h"

int main(int argc, char *argv[])
{
    // Filled in the braced order below; a list not named there never reaches the runner.
    qv::TUnitList units;
    for (const qv::TUnitList &list : {qv::AppUnits(), qv::ModelUnits(), qv::InspectorUnits(), qv::ServerUnits(),
                                      qv::MarkupUnits(), qv::QueryBuilderUnits(), qv::WizardUnits()})
        units.insert(units.end(), list.begin(), list.end());
    return qv::test::RunAllTests(argc, argv, units);
}
