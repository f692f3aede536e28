#pragma once
// The report's query and functions, the default server, group management,
// the pop-up editors and the chart queue.

#include "u_DesignerCore.h"

#include <QList>
#include <QPointer>

class QString;
class QTimer;

namespace qv {

class TReportGraph;
struct TSharedRegistry;

class TReportQueryCommands : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;

    // Binds the commands and makes the chart queue's timer.
    void Connect();
    // The reports queue their charts here and start the timer.
    void Publish(TSharedRegistry &registry);
    void Withdraw(TSharedRegistry &registry) const;

    // The query builder on the active report's query; a confirmed visual
    // query also replaces the parameters and, with the server's result
    // columns, the fields. One "SQL Statement Modified" group records it.
    void acReportQueryExecute();
    // The function editor on the active report's functions, at the named
    // function and place (-1 each: none); stored functions are one undo group.
    void EditReportFunctionsAt(const QString &functionName, int column, int line, int selectionLength);
    // Chooses the default server profile and takes its connection values.
    void acPVXServerExecute();
    // The group management dialog of the active report, at the group (-1:
    // none) and its field to focus.
    void ShowGroupManagementAt(int groupIndex, const QString &focusField);
    // Renders the queued charts, the last queued first.
    void timerGraphQueueTimer();
    bool ProcessingGraphQueue = false;
    // The charts waiting for their pictures, the last queued last.
    QList<QPointer<TReportGraph>> GraphQueue;
    QTimer *timerGraphQueue = nullptr;
};

} // namespace qv
