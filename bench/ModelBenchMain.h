#pragma once
// The main of the report model's benchmarks: offscreen, with a private
// configuration folder, the application's and the model's units (and those of
// a higher subsystem when given), the shipped schema and property mappings.
//
// A figure that needs a fresh process (the first open, the peak memory) comes
// from a child: the program run again as "<program> --child <name> <args>",
// which starts up the same way, runs the child of that name instead of the
// benchmarks and prints its figures on standard output.

#include "u_AppUnits.h"
#include "u_DTDParser.h"
#include "u_ModelUnits.h"
#include "u_Paths.h"
#include "u_SharedRegistry.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>

namespace qv::bench {

using TBenchChild = std::function<void(const QStringList &arguments)>;

// The children the program can run, by name.
inline std::map<QString, TBenchChild> &BenchChildren()
{
    static std::map<QString, TBenchChild> children;
    return children;
}

// Runs this program as the named child and returns its output's lines; an
// empty list when it failed.
inline QStringList RunBenchChild(const QString &name, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child"), name} + arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    return QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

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
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("--child")) {
        const auto child = BenchChildren().find(arguments.at(2));
        if (child != BenchChildren().end())
            child->second(arguments.mid(3));
        std::fflush(stdout);
        FinaliseUnits();
        return child != BenchChildren().end() ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinaliseUnits();
    return 0;
}

} // namespace qv::bench
