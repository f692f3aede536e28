#pragma once
// How a benchmark gives its figure against its floor: the same work done the
// plainest way (bare widgets, pugixml, a plain repaint), timed in the same
// run. Every benchmark prints "floor_ms", the ratio "x_floor" and the
// machine's load average over the last minute, "load_avg", as the figures
// of a loaded machine mean little.

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace qv::bench {

template <class F> double Milliseconds(F &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The best of three runs of the work.
template <class F> double BestMilliseconds(F &&work)
{
    double best = Milliseconds(work);
    for (int run = 1; run < 3; ++run)
        best = std::min(best, Milliseconds(work));
    return best;
}

// Times the work as the iteration's time (the benchmark uses manual time);
// returns the milliseconds.
template <class F> double TimeIteration(benchmark::State &state, F &&work)
{
    const double time = Milliseconds(work);
    state.SetIterationTime(time / 1e3);
    return time;
}

// The work's and the floor's milliseconds, each for one run.
inline void SetFloorCounters(benchmark::State &state, double work, double floor)
{
    state.counters["floor_ms"] = floor;
    state.counters["x_floor"] = work / floor;
    double load = 0;
    if (getloadavg(&load, 1) == 1)
        state.counters["load_avg"] = load;
}

// The same from the milliseconds of all the iterations.
inline void SetFloorTotals(benchmark::State &state, double workTotal, double floorTotal)
{
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    SetFloorCounters(state, workTotal / iterations, floorTotal / iterations);
}

// Each iteration times the work, then the floor; the benchmark uses manual
// time, which is the work's alone.
template <class W, class F> void RunAgainstFloor(benchmark::State &state, W &&work, F &&floor)
{
    double workTotal = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        workTotal += TimeIteration(state, work);
        floorTotal += Milliseconds(floor);
    }
    SetFloorTotals(state, workTotal, floorTotal);
}

} // namespace qv::bench
