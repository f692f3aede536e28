#pragma once
// The application object. Its notify lets no exception unwind through Qt:
// every exception raised while an event is delivered goes to the one
// application-wide handler, and the event loop carries on.

#include <QApplication>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

namespace qv {

// `sender` is the object the event was delivered to (none for exceptions
// raised outside an event).
using TExceptionHandler = std::function<void(QObject *sender, const std::exception &error)>;

// Installs the application-wide handler and returns the one it replaces. An
// empty handler leaves only a warning on standard error.
TExceptionHandler SetExceptionHandler(TExceptionHandler handler);

// Passes an exception to the handler. Whatever the handler itself raises is
// swallowed.
void HandleException(QObject *sender, const std::exception &error);

// The program's arguments without the program's name: the application's
// own, unless SetProgramArguments put others in their place (tests do);
// std::nullopt goes back to the application's.
QStringList ProgramArguments();
void SetProgramArguments(const std::optional<QStringList> &arguments);

// Lets the allocator keep the memory freed by one report for the next
// instead of giving it back to the system at once. Opening, saving and
// closing a report allocate and free buffers of up to megabytes, and every
// page the system hands out afresh costs a page fault; with this, a second
// save or open reuses the pages of the first. What is kept is bounded, and
// blocks above the bound still come from and go straight back to the system.
// The application object calls it; benchmarks that construct their own call
// it too, so they measure what the program does.
void RetainFreedMemory();

class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Opens the help at the topic of that context number, through the
    // handler the main window installs; without one it opens nothing.
    static void HelpContext(int context);
    // Installs the help handler and returns the one it replaces.
    using THelpContextHandler = std::function<void(int context)>;
    static THelpContextHandler SetHelpContextHandler(THelpContextHandler handler);
};

} // namespace qv
