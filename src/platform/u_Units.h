#pragma once
// Process-wide state that a unit sets up at start-up is made by an explicit
// call, in the subsystems' order, and torn down in reverse. `main` and the
// test programs run the same lists.

#include <vector>

namespace qv {

struct TUnit
{
    const char *Name;
    void (*Initialise)();
    void (*Finalise)();
};

using TUnitList = std::vector<TUnit>;

// Runs each unit's Initialise in order and remembers it for FinaliseUnits.
// When one raises, the units already started are finalised and the error
// propagates.
void InitialiseUnits(const TUnitList &units);

// Runs the Finalise of every started unit, newest first. Errors are logged
// to standard error and the rest still run.
void FinaliseUnits();

} // namespace qv
