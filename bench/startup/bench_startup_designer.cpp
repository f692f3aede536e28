// The designer as its main starts it, ended at the main window's first
// paint.

#include "FirstPaintProbe.h"
#include "FormMain.h"
#include "u_Application.h"
#include "u_ProgramStart.h"

int main(int argc, char *argv[])
{
    qv::TApplication application(argc, argv);
    qv::InitialiseUnits(qv::ProgramUnits());
    const int result = qv::StartProgram([] {
        std::unique_ptr<QWidget> window(qv::CreateForm<qv::TfrmQVReportBuilder>().release());
        window->installEventFilter(new qv::bench::TFirstPaintProbe(window.get()));
        return window;
    });
    qv::FinaliseUnits();
    return result;
}
