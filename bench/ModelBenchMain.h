#pragma once
// The main of the report model's benchmark programs: offscreen, with a
// private configuration folder, the application's and the model's units (and
// those of a higher subsystem when given), the shipped schema and property
// mappings.

#include "u_AppUnits.h"
#include "u_DTDParser.h"
#include "u_ModelUnits.h"
#include "u_Paths.h"
#include "u_SharedRegistry.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace qv::bench {

inline int RunModelBenchmarks(int argc, char *argv[], const TUnitList &higherUnits = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("QVRB_CONFIG_DIR", config.path().toUtf8());
    QApplication application(argc, argv);
    TUnitList units = AppUnits();
    for (const TUnitList &more : {ModelUnits(), higherUnits})
        units.insert(units.end(), more.begin(), more.end());
    InitialiseUnits(units);
    ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
    LoadComponentPropertyMappings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinaliseUnits();
    return 0;
}

} // namespace qv::bench
