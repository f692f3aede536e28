// The report designer's entry point: start the units, run the program's
// course, finish the units in reverse.

#include "OKDialog.h"
#include "u_Application.h"
#include "u_ProgramStart.h"

#include <QMainWindow>

int main(int argc, char *argv[])
{
    qv::TApplication application(argc, argv);
    qv::InitialiseUnits(qv::ProgramUnits());
    const int result = qv::StartProgram([] {
        auto window = std::make_unique<QMainWindow>();
        window->setWindowTitle(qv::ApplicationTitle());
        window->resize(1024, 768);
        return std::unique_ptr<QWidget>(std::move(window));
    });
    qv::FinaliseUnits();
    return result;
}
