// A designer for the single-instance tests: it starts as the program does,
// and its main window, shown minimised, writes one line to $QV_PROBE_LOG for
// each thing that reaches it: "serving <pid>" when it is made, "open <name>"
// for each name handed over, "restored" when a hand-over brings it back.

#include "FormQVReportBase.h"
#include "u_Application.h"
#include "u_HandOverReceiver.h"
#include "u_ProgramStart.h"

#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QPointer>

namespace {

void WriteProbeLine(const QString &line)
{
    QFile log(qEnvironmentVariable("QV_PROBE_LOG"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write((line + QLatin1Char('\n')).toUtf8());
}

class TProbeWindow : public QMainWindow
{
public:
    TProbeWindow()
    {
        auto *receiver = new qv::THandOverReceiver(
            [](const QString &name) {
                WriteProbeLine(QStringLiteral("open ") + name);
                return true;
            },
            [] {}, this);
        if (qv::TSingleInstanceServer *server = qv::InstanceServer())
            receiver->Listen(*server);
        qv::SetMainWindowSlot([window = QPointer<QWidget>(this)] { return window.data(); });
        setWindowState(Qt::WindowMinimized);
        WriteProbeLine(QStringLiteral("serving %1").arg(QCoreApplication::applicationPid()));
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QMainWindow::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && !isMinimized())
            WriteProbeLine(QStringLiteral("restored"));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    qv::TApplication application(argc, argv);
    qv::InitialiseUnits(qv::ProgramUnits());
    const int result = qv::StartProgram([] { return std::unique_ptr<QWidget>(new TProbeWindow); });
    qv::FinaliseUnits();
    return result;
}
