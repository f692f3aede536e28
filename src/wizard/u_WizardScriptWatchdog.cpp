/*
 * Bounds a script's run from a second thread that wakes every 20 ms, adds up the time and memory
 * growth charged to the run, and calls the stop callback once when a limit is passed. Construction
 * starts the thread; Finish sets a flag under the mutex, wakes the thread, joins it and gives the
 * reason. The reason is atomic, so the run's own thread can read it while the watch goes on.
 */
#include "u_WizardScriptWatchdog.h"

#include "u_Modal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace qv {

namespace {

// How often the watchdog looks at the run.
constexpr auto kTick = std::chrono::milliseconds(20);

// The process's resident memory in bytes; 0 when it cannot be read.
qint64 ResidentBytes()
{
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char text[128] = {};
    const ssize_t length = ::read(file, text, sizeof text - 1);
    ::close(file);
    long long size = 0;
    long long resident = 0;
    if (length <= 0 || std::sscanf(text, "%lld %lld", &size, &resident) != 2)
        return 0;
    // The second number counts pages: 2560 pages of 4096 bytes give 10485760 bytes.
    return qint64(resident) * ::sysconf(_SC_PAGESIZE);
}

} // namespace

// The thread uses the mutex and flag as soon as it starts, so m_thread must stay the last member
// declared.
TScriptWatchdog::TScriptWatchdog(const TScriptLimits &limits, std::function<void()> stop)
    : m_thread(&TScriptWatchdog::Watch, this, limits, ModalDepth(), std::move(stop))
{
}

TScriptWatchdog::~TScriptWatchdog()
{
    Finish();
}

TScriptStop TScriptWatchdog::Finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    return m_stopped.load();
}

void TScriptWatchdog::Watch(TScriptLimits limits, int modalDepth, std::function<void()> stop)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration used{};
    Clock::time_point last = Clock::now();
    qint64 baseline = ResidentBytes();
    bool inModal = false;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_wake.wait_for(lock, kTick, [this] { return m_finished; })) {
        const Clock::time_point now = Clock::now();
        if (ModalDepth() > modalDepth) {
            // The user answers a dialog the run opened: neither its time
            // nor what it keeps (a server's lists) is the script's.
            inModal = true;
        } else {
            if (inModal)
                baseline = ResidentBytes();
            else
                used += now - last;
            inModal = false;
            TScriptStop reason = TScriptStop::None;
            if (used > limits.Time)
                reason = TScriptStop::Time;
            else if (ResidentBytes() - baseline > limits.MemoryGrowth)
                reason = TScriptStop::Memory;
            if (reason != TScriptStop::None) {
                // Set before stop(), so the reason is already there when the run breaks off.
                m_stopped = reason;
                // Runs with m_mutex held: a callback that called Finish would deadlock.
                stop();
                return;
            }
        }
        last = now;
    }
}

} // namespace qv
