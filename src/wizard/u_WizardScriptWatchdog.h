#pragma once
// The bounds of a wizard script's run. Scripts run on the user interface
// thread, so a script that loops or allocates without end would hold the
// whole designer: a watchdog thread measures each run and has the engine
// stop it once it has run too long or made the process grow too much.

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qv {

struct TScriptLimits
{
    // How long one run may take. The time modal dialogs that the run opened
    // stay open does not count: that is the user's.
    std::chrono::milliseconds Time{10000};
    // How much the process's resident memory may grow during one run
    // (outside the modal dialogs it opened).
    qint64 MemoryGrowth = qint64(512) << 20;
};

// Why a run was stopped.
enum class TScriptStop { None, Time, Memory };

// Watches one run from its construction to Finish (or its destruction).
// Made and finished on the user interface thread.
class TScriptWatchdog
{
public:
    // `stop` is called once, on the watchdog's thread, when the run passes a
    // limit.
    TScriptWatchdog(const TScriptLimits &limits, std::function<void()> stop);
    ~TScriptWatchdog();
    TScriptWatchdog(const TScriptWatchdog &) = delete;
    TScriptWatchdog &operator=(const TScriptWatchdog &) = delete;

    // Why the run was stopped so far; None while it runs within its limits.
    TScriptStop Stopped() const { return m_stopped.load(); }
    // Ends the watch (the run has ended); why it was stopped, if it was.
    TScriptStop Finish();

private:
    void Watch(TScriptLimits limits, int modalDepth, std::function<void()> stop);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_finished = false;
    std::atomic<TScriptStop> m_stopped{TScriptStop::None};
    std::thread m_thread;
};

} // namespace qv
