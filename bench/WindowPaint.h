#pragma once
// Waiting for what a command of the main window puts on screen, for the
// benchmarks that time a command until its result has painted.

#include "FormMain.h"
#include "u_Modal.h"
#include "u_QVReport.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QWidget>

namespace qv::bench {

// Tells when the watched widget has painted.
class TPaintWatch : public QObject
{
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            Painted = true;
        return false;
    }
};

// Delivers events until the widget has painted.
inline void WaitUntilPainted(QWidget *widget)
{
    TPaintWatch watch;
    widget->installEventFilter(&watch);
    while (!watch.Painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    widget->removeEventFilter(&watch);
}

// File > Open of the file in the window, the Open dialog answered at once
// with it, until the report's bands have painted; the milliseconds.
inline double OpenUntilPainted(TfrmQVReportBuilder &window, const QString &fileName)
{
    const TModalResponder previous = SetModalResponder([&fileName](const TModalRequest &request) {
        if (auto *dialog = qobject_cast<QFileDialog *>(request.Dialog))
            dialog->selectFile(fileName);
        return std::optional<int>(mrOk);
    });
    QElapsedTimer timer;
    timer.start();
    window.Action(QStringLiteral("acOpen"))->trigger();
    if (TQVReport *report = window.ActiveDocumentReport())
        WaitUntilPainted(report->BandSurface());
    const double time = double(timer.nsecsElapsed()) / 1e6;
    SetModalResponder(previous);
    return time;
}

} // namespace qv::bench
