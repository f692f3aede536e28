#include "u_SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace qv {

namespace {

std::mutex &LoadMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The latest load; guarded by LoadMutex, which is held while a load is
// joined, so that only one caller joins it.
std::thread *&RunningLoad()
{
    static std::thread *load = nullptr;
    return load;
}

} // namespace

TFontConfigurationLoad::TFontConfigurationLoad()
{
    m_thread = std::thread([] { FcInit(); });
    const std::lock_guard lock(LoadMutex());
    RunningLoad() = &m_thread;
}

TFontConfigurationLoad::~TFontConfigurationLoad()
{
    const std::lock_guard lock(LoadMutex());
    if (m_thread.joinable())
        m_thread.join();
    if (RunningLoad() == &m_thread)
        RunningLoad() = nullptr;
}

void AwaitFontConfiguration()
{
    const std::lock_guard lock(LoadMutex());
    if (std::thread *load = RunningLoad(); load && load->joinable())
        load->join();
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
