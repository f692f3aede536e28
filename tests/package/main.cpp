/*
 * Hands the command line to RunAllTests and returns its result.
 */
#include "QvTestMain.h"

int main(int argc, char *argv[])
{
    return qv::test::RunAllTests(argc, argv, {});
}
