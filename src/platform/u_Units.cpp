/*
 * Keeps a process-wide stack of started units: each one is pushed after its Initialise returns,
 * and finalising pops from the back until the stack is empty, so a second FinaliseUnits call finds
 * nothing to do.
 */
#include "u_Units.h"

#include <QtGlobal>
#include <exception>

namespace qv {

namespace {

TUnitList &Started()
{
    static TUnitList started;
    return started;
}

} // namespace

void InitialiseUnits(const TUnitList &units)
{
    for (const TUnit &unit : units) {
        try {
            if (unit.Initialise)
                unit.Initialise();
        } catch (...) {
            FinaliseUnits();
            throw;
        }
        Started().push_back(unit);
    }
}

void FinaliseUnits()
{
    TUnitList &started = Started();
    while (!started.empty()) {
        const TUnit unit = started.back();
        // Popped before the call, so a unit whose Finalise throws is not run again.
        started.pop_back();
        try {
            if (unit.Finalise)
                unit.Finalise();
        } catch (const std::exception &error) {
            qWarning("Finalising %s failed: %s", unit.Name, error.what());
        } catch (...) {
            qWarning("Finalising %s failed", unit.Name);
        }
    }
}

} // namespace qv
