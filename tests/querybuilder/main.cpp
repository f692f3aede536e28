#include "QvTestMain.h"
#include "u_AppUnits.h"
#include "u_ModelUnits.h"
#include "u_QueryBuilderUnits.h"

int main(int argc, char *argv[])
{
    qv::TUnitList units = qv::AppUnits();
    for (const auto &list : {qv::ModelUnits(), qv::QueryBuilderUnits()})
        for (const qv::TUnit &unit : list)
            units.push_back(unit);
    return qv::test::RunAllTests(argc, argv, units);
}
