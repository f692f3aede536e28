#pragma once
// The rescaling of one control of a report's design surface from one zoom
// to another (TQVReport::SetZoom runs it over the whole surface).

namespace qv {

class TControl;
class TQVReport;

// Elements, bands (with their captions and splitters) and rulers follow the
// zoom; other controls are left. Raises "Scale cannot be zero" when either
// factor is 0.
void RescaleControl(TQVReport *report, TControl *control, int oldZoom, int newZoom);

} // namespace qv
