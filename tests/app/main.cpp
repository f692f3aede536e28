/*
 * Runs this program's tests with the units that AppUnits lists.
 */
#include "QvTestMain.h"
#include "u_AppUnits.h"

int main(int argc, char *argv[])
{
    return qv::test::RunAllTests(argc, argv, qv::AppUnits());
}
