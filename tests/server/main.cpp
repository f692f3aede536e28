#include "QvTestMain.h"
#include "u_AppUnits.h"
#include "u_InspectorUnits.h"
#include "u_ModelUnits.h"
#include "u_ServerUnits.h"

int main(int argc, char *argv[])
{
    // Requests go to the loopback test server, never through a proxy.
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    qv::TUnitList units = qv::AppUnits();
    for (const qv::TUnitList &more : {qv::ModelUnits(), qv::InspectorUnits(), qv::ServerUnits()})
        units.insert(units.end(), more.begin(), more.end());
    return qv::test::RunAllTests(argc, argv, units);
}
