/*
 * Clears the proxy variables, then joins the application, model, server, markup and query builder
 * units into one list, in that order, and gives the test runner that list and the command line.
 */
#include "QvTestMain.h"
#include "u_AppUnits.h"
#include "u_MarkupUnits.h"
#include "u_ModelUnits.h"
#include "u_QueryBuilderUnits.h"
#include "u_ServerUnits.h"

int main(int argc, char *argv[])
{
    // Requests go to the loopback test server, never through a proxy.
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    qv::TUnitList units = qv::AppUnits();
    for (const auto &list : {qv::ModelUnits(), qv::ServerUnits(), qv::MarkupUnits(), qv::QueryBuilderUnits()})
        for (const qv::TUnit &unit : list)
            units.push_back(unit);
    return qv::test::RunAllTests(argc, argv, units);
}
