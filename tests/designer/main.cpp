#include "FormPreviewReport.h"
#include "QvTestMain.h"
#include "u_ProgramStart.h"

int main(int argc, char *argv[])
{
    // As the program does, before the application exists.
    qv::PrepareBrowserEngine();
    return qv::test::RunAllTests(argc, argv, qv::ProgramUnits());
}
