// The report designer's entry point: answer --version or --help, or start the
// units, run the program's course and finish the units in reverse.

#include "FormMain.h"
#include "u_Application.h"
#include "u_ProgramStart.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<QString> information = qv::ProgramInformation(arguments)) {
        std::fputs(information->toLocal8Bit().constData(), stdout);
        return 0;
    }
    const std::jthread heapWarming = qv::WarmStartHeap();
    qv::TApplication application(argc, argv);
    qv::InitialiseUnits(qv::ProgramUnits());
    const int result =
        qv::StartProgram([] { return std::unique_ptr<QWidget>(qv::CreateForm<qv::TfrmQVReportBuilder>().release()); });
    qv::FinaliseUnits();
    return result;
}
