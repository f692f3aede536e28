#include "u_SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qv {

struct TFontConfigurationLoad::TState
{
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Loaded = false;
    bool Ending = false;
    std::deque<std::packaged_task<void()>> Work;
    std::thread Thread;
};

namespace {

using TLoadState = TFontConfigurationLoad::TState;

std::mutex &LatestMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The latest load; guarded by LatestMutex, which is held while the load is
// awaited, so that the load does not end meanwhile.
TLoadState *&Latest()
{
    static TLoadState *load = nullptr;
    return load;
}

void Serve(TLoadState &state)
{
    FcInit();
    std::unique_lock lock(state.Mutex);
    state.Loaded = true;
    state.Changed.notify_all();
    for (;;) {
        state.Changed.wait(lock, [&state] { return state.Ending || !state.Work.empty(); });
        if (state.Work.empty())
            return;
        std::packaged_task<void()> work = std::move(state.Work.front());
        state.Work.pop_front();
        lock.unlock();
        work();
        lock.lock();
    }
}

} // namespace

TFontConfigurationLoad::TFontConfigurationLoad() : m_state(std::make_unique<TState>())
{
    m_state->Thread = std::thread(Serve, std::ref(*m_state));
    const std::lock_guard lock(LatestMutex());
    Latest() = m_state.get();
}

TFontConfigurationLoad::~TFontConfigurationLoad()
{
    {
        const std::lock_guard lock(LatestMutex());
        if (Latest() == m_state.get())
            Latest() = nullptr;
    }
    {
        const std::lock_guard lock(m_state->Mutex);
        m_state->Ending = true;
    }
    m_state->Changed.notify_all();
    m_state->Thread.join();
}

void AwaitFontConfiguration()
{
    const std::lock_guard latest(LatestMutex());
    if (TLoadState *state = Latest()) {
        std::unique_lock lock(state->Mutex);
        state->Changed.wait(lock, [state] { return state->Loaded; });
    }
}

std::future<void> AfterFontConfiguration(std::function<void()> work)
{
    {
        const std::lock_guard latest(LatestMutex());
        if (TLoadState *state = Latest()) {
            std::packaged_task<void()> task(std::move(work));
            std::future<void> done = task.get_future();
            {
                const std::lock_guard lock(state->Mutex);
                state->Work.push_back(std::move(task));
            }
            state->Changed.notify_all();
            return done;
        }
    }
    return std::async(std::launch::async, std::move(work));
}

bool IsFontFamilyInstalled(const QString &family)
{
    AwaitFontConfiguration();
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    bool installed = false;
    if (pattern && objects &&
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()))) {
        if (FcFontSet *fonts = FcFontList(nullptr, pattern, objects)) {
            installed = fonts->nfont > 0;
            FcFontSetDestroy(fonts);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return installed;
}

} // namespace qv
