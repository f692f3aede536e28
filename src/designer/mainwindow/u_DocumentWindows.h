#pragma once
// A document window of the main window: one report in a child window of the
// document area. Its close asks the main window first and tells it when the
// close went through.

#include <QMdiSubWindow>

#include <functional>

namespace qv {

class TReportWindow : public QMdiSubWindow
{
    Q_OBJECT

public:
    explicit TReportWindow(QWidget *parent = nullptr);

    // Asked before the window closes; false keeps it open.
    std::function<bool(TReportWindow *window)> OnCloseQuery;
    // Told once a close was allowed, before the window goes.
    std::function<void(TReportWindow *window)> OnClose;

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace qv
