#include "QvTestMain.h"
#include "u_ProgramStart.h"

#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char *argv[])
{
    // As the program does: the preview's browser shares the windows' drawing
    // contexts. Its sandbox refuses to start for root, as the tests run in CI.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    return qv::test::RunAllTests(argc, argv, qv::ProgramUnits());
}
