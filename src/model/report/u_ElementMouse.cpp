// The mouse on a report element: the designer's element handler decides
// first; the rubber band of the report follows the pointer in band-surface
// coordinates.

#include "DragSelect.h"
#include "Handles.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_SharedRegistry.h"

#include <QStatusBar>

namespace qv {

namespace {

// The report's element handler for the event; true when the element goes on
// to handle it itself.
bool AskElementHandler(TReportComponent *element, TQVReport *report, int kind, TMouseButton button, TShiftState shift,
                       int x, int y)
{
    bool defaultHandling = true;
    if (report->OnElementMouse)
        report->OnElementMouse(element, kind, button, shift, x, y, defaultHandling);
    return defaultHandling;
}

} // namespace

void TReportComponent::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    auto *report = dynamic_cast<TQVReport *>(Owner());
    if (!report)
        return TManyShape::MouseDown(button, shift, x, y);
    const bool own = AskElementHandler(this, report, 0, button, shift, x, y);
    auto *band = dynamic_cast<TReportBand *>(parentWidget());
    report->TargetSelector(band);
    if (own)
        TManyShape::MouseDown(button, shift, x, y);
    else if (band && band->OnMouseDown)
        band->OnMouseDown(band, button, shift, x + Left(), y + Top());
    const TStretchHandle *handle = SharedRegistry().DesignerStretchHandle;
    m_passingToHandle = handle && handle->AttachPending() && handle->IndexOfChild(this) >= 0;
}

// The rest of a press that selected the element belongs to the handle.
bool TReportComponent::PassToHandle(int kind, TMouseButton button, TShiftState shift, int x, int y)
{
    TStretchHandle *handle = SharedRegistry().DesignerStretchHandle;
    if (!m_passingToHandle || !handle) {
        m_passingToHandle = false;
        return false;
    }
    if (kind == smeMouseUp)
        m_passingToHandle = false;
    handle->PassMouseEvent(TStretchHandleMouseEvent(kind), button, shift,
                           handle->mapFromGlobal(mapToGlobal(QPoint(x, y))));
    return true;
}

void TReportComponent::MouseMove(TShiftState shift, int x, int y)
{
    if (PassToHandle(smeMouseMove, mbLeft, shift, x, y))
        return;
    auto *report = dynamic_cast<TQVReport *>(Owner());
    if (!report)
        return TManyShape::MouseMove(shift, x, y);
    // The platform asks for the cursor before every move: the arrow with the
    // selection tool, the cross with a drawing tool.
    SetCursor(SelectionToolChecked() ? crArrow : crCross);
    if (TStretchHandle *handle = SharedRegistry().DesignerStretchHandle)
        handle->SetCursorSwitch(x, y);
    const bool own = AskElementHandler(this, report, 1, mbLeft, shift, x, y);
    if (report->OnElementCursor) {
        int cursor = crArrow;
        report->OnElementCursor(this, 0, cursor);
        SetCursor(cursor);
    }
    auto *band = dynamic_cast<TReportBand *>(parentWidget());
    if (band && report->Selector()->Selecting())
        report->Selector()->UpdateSelection(band->Left() + Left() + x, band->Top() + Top() + y);
    if (own)
        TManyShape::MouseMove(shift, x, y);
    if (band) {
        if (band->OnBandMouseMove)
            band->OnBandMouseMove(band, x + Left());
        band->SetRulerMouse(y + Top());
    }
    if (QStatusBar *statusBar = SharedRegistry().MainStatusBar; statusBar && own)
        statusBar->showMessage(Caption());
}

void TReportComponent::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (PassToHandle(smeMouseUp, button, shift, x, y))
        return;
    auto *report = dynamic_cast<TQVReport *>(Owner());
    if (!report)
        return TManyShape::MouseUp(button, shift, x, y);
    const bool own = AskElementHandler(this, report, 2, button, shift, x, y);
    auto *band = dynamic_cast<TReportBand *>(parentWidget());
    if (band && report->Selector()->Selecting()) {
        report->Selector()->UpdateSelection(band->Left() + Left() + x, band->Top() + Top() + y);
        report->Selector()->FinishSelection();
    }
    if (own)
        TManyShape::MouseUp(button, shift, x, y);
    else if (band && band->OnMouseUp)
        band->OnMouseUp(band, button, shift, x + Left(), y + Top());
}

} // namespace qv
