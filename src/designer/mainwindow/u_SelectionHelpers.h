#pragma once
// Small helpers the main window's surface units share: the band an element
// stands on, the selected elements, and the guard that holds
// UpdatingElements while many elements are detached and attached.

#include "Handles.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_SharedRegistry.h"

#include <utility>
#include <vector>

namespace qv {

inline TReportBand *SurfaceBandOf(const QWidget *control)
{
    return control ? dynamic_cast<TReportBand *>(control->parentWidget()) : nullptr;
}

inline std::vector<TReportComponent *> SelectedElements(const TStretchHandle &handle)
{
    std::vector<TReportComponent *> elements;
    for (TControl *child : handle.Children())
        if (auto *element = dynamic_cast<TReportComponent *>(child))
            elements.push_back(element);
    return elements;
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

} // namespace qv
