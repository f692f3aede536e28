/*
 * Runs the test program over the units in qv::ProgramUnits() and returns its result.
 */
#include "QvTestMain.h"
#include "u_ProgramStart.h"

int main(int argc, char *argv[])
{
    return qv::test::RunAllTests(argc, argv, qv::ProgramUnits());
}
