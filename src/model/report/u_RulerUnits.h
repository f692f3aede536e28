#pragma once
// The ruler unit of the design surfaces, which follows the measurement unit
// of the preferences.

namespace qv {

// Pixels per ruler unit for GlobalMeasurementUnit: 72 for inches, 28 for
// centimetres, 100 for pixels.
int RulerUnitSize();
// A tenth of RulerUnitSize: the grid spacing of the design surfaces.
double RulerMinorUnit();

} // namespace qv
