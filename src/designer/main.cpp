// The report designer's entry point: start the units, run the program's
// course, finish the units in reverse.

#include "FormMain.h"
#include "FormPreviewReport.h"
#include "u_Application.h"
#include "u_ProgramStart.h"

int main(int argc, char *argv[])
{
    qv::PrepareBrowserEngine();
    qv::TApplication application(argc, argv);
    qv::InitialiseUnits(qv::ProgramUnits());
    const int result =
        qv::StartProgram([] { return std::unique_ptr<QWidget>(qv::CreateForm<qv::TfrmQVReportBuilder>().release()); });
    qv::FinaliseUnits();
    return result;
}
