// The report designer's entry point: start the units, run the program's
// course, finish the units in reverse.

#include "FormMain.h"
#include "u_Application.h"
#include "u_ProgramStart.h"

int main(int argc, char *argv[])
{
    // The preview's browser shares its drawing contexts with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qv::TApplication application(argc, argv);
    qv::InitialiseUnits(qv::ProgramUnits());
    const int result =
        qv::StartProgram([] { return std::unique_ptr<QWidget>(qv::CreateForm<qv::TfrmQVReportBuilder>().release()); });
    qv::FinaliseUnits();
    return result;
}
