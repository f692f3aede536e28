#pragma once
// File > Open in the main window, timed until the report has painted (the
// waiting itself is PaintWait.h's).

#include "FormMain.h"
#include "PaintWait.h"
#include "u_Modal.h"
#include "u_QVReport.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>

namespace qv::bench {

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
