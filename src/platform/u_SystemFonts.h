#pragma once
// The system's fonts as fontconfig keeps them, reached before Qt's font list
// is made. Loading fontconfig's configuration (its files and caches) is most
// of the cost of the first text a program draws, and needs no application:
// the application starts it on a thread of its own before Qt starts.

#include <QString>

#include <functional>
#include <future>
#include <memory>

namespace qv {

// Loads the font configuration on a thread of its own from its construction;
// once loaded, the thread runs the work handed to AfterFontConfiguration, in
// turn, until the load's destruction, which lets it finish what it was handed
// and waits for it. The load reads the environment: until
// AwaitFontConfiguration returns, nothing may set a variable of it (glibc's
// setenv may free what a reader on another thread still reads).
class TFontConfigurationLoad
{
public:
    TFontConfigurationLoad();
    ~TFontConfigurationLoad();
    TFontConfigurationLoad(const TFontConfigurationLoad &) = delete;
    TFontConfigurationLoad &operator=(const TFontConfigurationLoad &) = delete;

    struct TState;

private:
    std::unique_ptr<TState> m_state;
};

// Waits until the latest load has loaded, if it still loads. Whatever asks
// for fonts first on another thread calls it, so that the configuration is
// not read twice at once.
void AwaitFontConfiguration();

// Runs the work once the font configuration is loaded: on the latest load's
// thread, after the work handed to it before, or on a thread of its own when
// no load runs. On the load's thread it starts the moment the load is done,
// and the caller starts no thread. The future is ready when the work is done;
// work that needs the application must be waited for before the application
// ends.
std::future<void> AfterFontConfiguration(std::function<void()> work);

// Whether a font of that family is installed (the name compared without
// regard to case or blanks), asked of fontconfig without Qt's font list.
bool IsFontFamilyInstalled(const QString &family);

} // namespace qv
