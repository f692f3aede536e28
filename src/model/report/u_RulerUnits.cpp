/*
 * Derives both sizes from GlobalMeasurementUnit on each call, so metric gives 28 and 2.8 pixels.
 */
#include "u_RulerUnits.h"

#include "u_MeasurementUnit.h"

namespace qv {

int RulerUnitSize()
{
    switch (GlobalMeasurementUnit) {
    case muInches:
        return 72;
    case muMetric:
        return 28;
    default:
        return 100;
    }
}

double RulerMinorUnit()
{
    return RulerUnitSize() / 10.0;
}

} // namespace qv
