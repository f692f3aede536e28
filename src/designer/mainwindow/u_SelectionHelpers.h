#pragma once
// Small helpers the main window's units share about the selection.

#include "Handles.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_SharedRegistry.h"

#include <utility>
#include <vector>

namespace qv {

// The band a control stands on; none for a control outside a band.
inline TReportBand *SurfaceBandOf(const QWidget *control)
{
    return control ? dynamic_cast<TReportBand *>(control->parentWidget()) : nullptr;
}

// Holds UpdatingElements set while it lives and gives the old value back.
class TUpdatingElements
{
public:
    TUpdatingElements() : m_previous(std::exchange(SharedRegistry().UpdatingElements, true)) {}
    ~TUpdatingElements() { SharedRegistry().UpdatingElements = m_previous; }
    TUpdatingElements(const TUpdatingElements &) = delete;
    TUpdatingElements &operator=(const TUpdatingElements &) = delete;

private:
    bool m_previous;
};

// The handle's children that are report elements, the primary one first.
inline std::vector<TReportComponent *> SelectedElements(const TStretchHandle &handle)
{
    std::vector<TReportComponent *> elements;
    for (TControl *child : handle.Children())
        if (auto *element = dynamic_cast<TReportComponent *>(child))
            elements.push_back(element);
    return elements;
}

} // namespace qv
