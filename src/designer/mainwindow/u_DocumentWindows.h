#pragma once
// A document window of the main window: one report in a child window of the
// document area. Its close asks the main window first and tells it when the
// close went through. The window owns its report the way the report owns its
// bands, which tells the report it is a page of its own (not the nested
// report of a sub-report element).

#include "u_DesignerCore.h"
#include "u_Controls.h"

#include <QMdiSubWindow>

#include <functional>

namespace qv {

class TReportWindow : public QMdiSubWindow, public TComponent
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

// The document windows and their tab strip.
class TDocumentWindows : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
