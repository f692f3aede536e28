#pragma once
// The main of the wizard's benchmarks and of those that drive the whole main
// window: the model's, with the units of every subsystem above it.

#include "ModelBenchMain.h"
#include "u_InspectorUnits.h"
#include "u_MarkupUnits.h"
#include "u_QueryBuilderUnits.h"
#include "u_ServerUnits.h"
#include "u_WizardUnits.h"

namespace qv::bench {

inline int RunWizardBenchmarks(int argc, char *argv[])
{
    TUnitList units;
    for (const TUnitList &list : {InspectorUnits(), ServerUnits(), MarkupUnits(), QueryBuilderUnits(), WizardUnits()})
        units.insert(units.end(), list.begin(), list.end());
    return RunModelBenchmarks(argc, argv, units);
}

} // namespace qv::bench
