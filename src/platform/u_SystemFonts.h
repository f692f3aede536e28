#pragma once
// The system's fonts as fontconfig keeps them, reached before Qt's font list
// is made. Loading fontconfig's configuration (its files and caches) is most
// of the cost of the first text a program draws, and needs no application:
// the application starts it on a thread of its own before Qt starts.

#include <QString>

#include <thread>

namespace qv {

// Loads the font configuration on a thread of its own from its construction;
// its destruction waits for the load. The load reads the environment: until
// AwaitFontConfiguration returns, nothing may set a variable of it (glibc's
// setenv may free what a reader on another thread still reads).
class TFontConfigurationLoad
{
public:
    TFontConfigurationLoad();
    ~TFontConfigurationLoad();
    TFontConfigurationLoad(const TFontConfigurationLoad &) = delete;
    TFontConfigurationLoad &operator=(const TFontConfigurationLoad &) = delete;

private:
    std::thread m_thread;
};

// Waits for the latest load, if it still runs. Whatever asks for fonts
// first on another thread calls it, so that the configuration is not read
// twice at once.
void AwaitFontConfiguration();

// Whether a font of that family is installed (the name compared without
// regard to case or blanks), asked of fontconfig without Qt's font list.
bool IsFontFamilyInstalled(const QString &family);

} // namespace qv
