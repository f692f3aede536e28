// The zoom of a report: every length on the design surface is shown as
// value x zoom pixels; changing the zoom rescales the controls while the
// XML keeps report units.

#include "u_Zoom.h"

#include "Gpshape.h"
#include "Handles.h"
#include "Ruler.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportHelpers.h"
#include "u_RulerUnits.h"
#include "u_SharedRegistry.h"

#include <QAction>
#include <QScrollBar>
#include <QToolBar>

namespace qv {

namespace {

// Integer division first, so that going up and back restores the value.
int Convert(int value, int oldZoom, int newZoom)
{
    // From zoom 2 to 3, 10 pixels become 10 / 2 * 3 = 15 and come back as 10. 11 pixels also
    // become 15 and come back as 10, so only multiples of the old zoom survive the round trip. The
    // old zoom must not be 0.
    return value / oldZoom * newZoom;
}

void RescaleElement(TReportComponent *element, int oldZoom, int newZoom)
{
    auto convert = [oldZoom, newZoom](int value) { return Convert(value, oldZoom, newZoom); };
    element->SetBounds(convert(element->Left()), convert(element->Top()), convert(element->Width()),
                       convert(element->Height()));
    QFont font = element->font();
    // A font sized in points reports a pixel size of -1 and is left alone. A size below the old
    // zoom converts to 0, which is no valid font size, hence the minimum of 1.
    if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, convert(font.pixelSize())));
        element->setFont(font);
    }
    element->SetOutlineWidth(convert(element->OutlineWidth()));
    element->SetClipScaleFactor(newZoom);
    for (const int side : {lsTop, lsBottom, lsLeft, lsRight}) {
        element->SetLineWidth(side, std::clamp(convert(element->LineWidth(side)), 0, 255));
        element->SetLineBuffer(side, convert(element->LineBuffer(side)));
    }
}

// Scales heights and the caption spacing only. The band's width is set in Rescale, which also
// passes the band's ruler and elements to RescaleControl one by one.
void RescaleBand(TReportBand *band, int oldZoom, int newZoom)
{
    auto convert = [oldZoom, newZoom](int value) { return Convert(value, oldZoom, newZoom); };
    TBevelPanel<TControl> *captionPanel = band->CaptionPanel();
    const std::vector<TControl *> inside = ControlsOf(captionPanel);
    if (!inside.empty())
        inside.front()->SetHeight(convert(inside.front()->Height()));
    for (TControl *control : {static_cast<TControl *>(band), static_cast<TControl *>(captionPanel),
                              static_cast<TControl *>(band->CaptionShape()), static_cast<TControl *>(band->Splitter())})
        control->SetHeight(convert(control->Height()));
    band->CaptionShape()->SetCaptionSpacingTB(convert(band->CaptionShape()->CaptionSpacingTB()));
}

} // namespace

// Picks the rescaling by the control's class; a null control or one of another class is left as it
// is. Elements and bands are converted from their present pixels, so a second call with the same
// zooms would scale them twice, while a ruler is set afresh from the zoom.
void RescaleControl(TQVReport *report, TControl *control, int oldZoom, int newZoom)
{
    if (oldZoom == 0 || newZoom == 0)
        throw Exception(QStringLiteral("Scale cannot be zero"));
    if (auto *element = dynamic_cast<TReportComponent *>(control)) {
        RescaleElement(element, oldZoom, newZoom);
        if (auto *subReport = dynamic_cast<TReportSubReport *>(element))
            subReport->SetZoom(newZoom);
    } else if (auto *ruler = dynamic_cast<TRuler *>(control)) {
        // The report's own zoom wins over newZoom, so the report must already hold the new factor
        // when its rulers get here.
        const int zoom = report ? report->Zoom() : newZoom;
        ruler->SetUnitSize(RulerUnitSize() * zoom);
        ruler->SetStartValue(0.02 / zoom);
    } else if (auto *band = dynamic_cast<TReportBand *>(control)) {
        RescaleBand(band, oldZoom, newZoom);
    }
}

void TQVReport::Rescale(int oldZoom, int newZoom)
{
    const bool hide = Owner() && Visible();
    if (hide)
        SetVisible(false);
    // Both positions are read before any control changes size, since the scroll range may shift
    // with the contents.
    const int horizontal = HorizontalPosition();
    const int vertical = VerticalPosition();
    try {
        RescaleControl(this, m_horizontalRuler, oldZoom, newZoom);
        for (TReportBand *band : m_bands) {
            RescaleControl(this, band, oldZoom, newZoom);
            RescaleControl(this, band->Ruler(), oldZoom, newZoom);
            for (TReportComponent *element : band->Elements())
                RescaleControl(this, element, oldZoom, newZoom);
        }
        m_pageSurface->SetHeight(Convert(m_pageSurface->Height(), oldZoom, newZoom));
        const int bandWidth = Convert(GetControlWidth(FirstBand()), oldZoom, newZoom);
        if (Owner())
            SetBandWidth(FirstBand(), bandWidth, true);
        else
            m_pageSurface->SetWidth(Convert(m_pageSurface->Width(), oldZoom, newZoom));
    } catch (...) {
        if (hide)
            SetVisible(true);
        throw;
    }
    // A scroll bar clamps its value to its range, so the positions are set after the surface has
    // its new size.
    ScrollBox()->horizontalScrollBar()->setValue(Convert(horizontal, oldZoom, newZoom));
    ScrollBox()->verticalScrollBar()->setValue(Convert(vertical, oldZoom, newZoom));
    if (hide)
        SetVisible(true);
    // The page surface's height was only scaled; it fits the bands again.
    LayoutBands(true);
}

// Takes the selection off the handle, stores the factor, rescales everything and attaches the
// selection again. The factor already in use does nothing, and zero throws before any state is
// touched. The finish lambda runs on success and on an exception alike, so the rulers are unlocked
// and the two flags reset either way.
void TQVReport::SetZoom(int factor)
{
    if (factor == m_zoom)
        return;
    if (factor == 0)
        throw Exception(QStringLiteral("Scale cannot be zero"));
    TSharedRegistry &registry = SharedRegistry();
    const bool wasUpdating = registry.UpdatingElements;
    m_zooming = true;
    std::vector<TRuler *> rulers{m_horizontalRuler};
    for (TReportBand *band : m_bands)
        rulers.push_back(band->Ruler());
    for (TRuler *ruler : rulers)
        ruler->LockCanvas();
    // Guarded pointers, because a control destroyed before the handle takes it back becomes null
    // and is skipped.
    std::vector<QPointer<TControl>> selected;
    TStretchHandle *handle = Owner() ? StretchHandle.data() : nullptr;
    auto finish = [&] {
        registry.UpdatingElements = wasUpdating;
        m_zooming = false;
        for (TReportBand *band : m_bands)
            ShowSelectionOnRulers(band);
        for (TRuler *ruler : rulers)
            ruler->UnlockCanvas();
        update();
    };
    try {
        if (handle) {
            for (TControl *control : handle->Children())
                selected.emplace_back(control);
            registry.UpdatingElements = true;
            handle->DetachAll(true);
        }
        // Kept in report units: a position of 130 at zoom 2 is 65, and is set to 65 * 3 = 195 at
        // zoom 3, after the bands are laid out and the selection is back.
        const int horizontal = HorizontalPosition() / m_zoom;
        const int vertical = VerticalPosition() / m_zoom;
        const int oldZoom = m_zoom;
        // Stored before Rescale, because the rulers take their unit size from the report's zoom.
        m_zoom = factor;
        Rescale(oldZoom, factor);
        for (QAction *item : m_zoomItems)
            if (item->data().toInt() == factor)
                item->setChecked(true);
        if (handle) {
            registry.UpdatingElements = true;
            for (const QPointer<TControl> &control : selected)
                if (control)
                    handle->Attach(control, true);
            if (handle->HasChildren())
                handle->setFocus();
            ScrollBox()->horizontalScrollBar()->setValue(horizontal * factor);
            ScrollBox()->verticalScrollBar()->setValue(vertical * factor);
            OnScroll(1, VerticalPosition());
            OnScroll(0, HorizontalPosition());
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// SetZoom returns at once for the factor in use, but the steps after it still run. The handle gets
// its zoom before ReAttachAll, once the controls have their new bounds.
void TQVReport::ZoomItemClick(QAction *item)
{
    item->setChecked(true);
    SetZoom(item->data().toInt());
    // The handle's grid is the zoom-changed handler's: the designer keeps
    // one rule for it.
    if (TStretchHandle *handle = Owner() ? StretchHandle.data() : nullptr) {
        PositionBandSplitters(-1, -1);
        if (OnZoomChanged)
            OnZoomChanged(this);
        update();
        handle->SetZoom(m_zoom);
        handle->ReAttachAll();
    }
    m_zoomToolbar->update();
}

// Only an element placed directly on a band finds its report; under any other parent, or none, the
// zoom is 1, which leaves lengths unscaled.
int TReportComponent::Zoom() const
{
    const auto *band = qobject_cast<const TReportBand *>(parentWidget());
    const TQVReport *report = band ? band->Report() : nullptr;
    return report ? report->Zoom() : 1;
}

} // namespace qv
