// The report designer's entry point: answer --version, --help or an unknown
// option, or start the units, run the program's course and finish the units
// in reverse.

#include "FormMain.h"
#include "u_Application.h"
#include "u_ProgramStart.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<qv::TCommandLineAnswer> answer = qv::CommandLineAnswer(arguments)) {
        std::fputs(answer->Text.toLocal8Bit().constData(), answer->ExitStatus == 0 ? stdout : stderr);
        return answer->ExitStatus;
    }
    qv::TApplication application(argc, argv);
    qv::InitialiseUnits(qv::ProgramUnits());
    const int result =
        qv::StartProgram([] { return std::unique_ptr<QWidget>(qv::CreateForm<qv::TfrmQVReportBuilder>().release()); });
    qv::FinaliseUnits();
    return result;
}
