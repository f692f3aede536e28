#include "u_Application.h"

#include "u_Exception.h"
#include "u_LazyIcon.h"
#include "u_PlatformLimits.h"

#include <algorithm>
#include <csignal>
#include <cxxabi.h>
#include <stdexcept>
#include <sys/resource.h>

namespace qv {

namespace {

TExceptionHandler &Handler()
{
    static TExceptionHandler handler;
    return handler;
}

TApplication::THelpContextHandler &HelpHandler()
{
    static TApplication::THelpContextHandler handler;
    return handler;
}

// Lets the main thread's stack grow as far as painting a large band needs,
// where the hard limit allows it; a larger limit is kept.
void RaiseMainThreadStackLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= rlim_t(MainThreadStackBytes))
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? rlim_t(MainThreadStackBytes)
                                                     : std::min(limit.rlim_max, rlim_t(MainThreadStackBytes));
    setrlimit(RLIMIT_STACK, &limit);
}

std::optional<QStringList> &ArgumentsInPlace()
{
    static std::optional<QStringList> arguments;
    return arguments;
}

} // namespace

QStringList ProgramArguments()
{
    return ArgumentsInPlace() ? *ArgumentsInPlace() : QCoreApplication::arguments().mid(1);
}

void SetProgramArguments(const std::optional<QStringList> &arguments)
{
    ArgumentsInPlace() = arguments;
}

TExceptionHandler SetExceptionHandler(TExceptionHandler handler)
{
    TExceptionHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void HandleException(QObject *sender, const std::exception &error)
{
    try {
        // A copy: the handler may replace itself.
        const TExceptionHandler handler = Handler();
        if (handler)
            handler(sender, error);
        else
            qWarning("Unhandled exception: %s", qUtf8Printable(ExceptionMessage(error)));
    } catch (...) {
        // The handler's own failures go nowhere.
    }
}

void HandleCurrentException(QObject *sender)
{
    try {
        throw;
    } catch (abi::__forced_unwind &) {
        throw; // thread cancellation must unwind
    } catch (const std::exception &error) {
        HandleException(sender, error);
    } catch (...) {
        HandleException(sender, std::runtime_error("Unknown exception"));
    }
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // A write to a connection the other end has closed (the server's, through
    // the HTTP library and its TLS layer) fails with EPIPE instead of ending
    // the program.
    std::signal(SIGPIPE, SIG_IGN);
    RaiseMainThreadStackLimit();
    DeferStandardIcons(*this);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleCurrentException(receiver);
    }
    return false;
}

void TApplication::HelpContext(int context)
{
    // A copy: the handler may replace itself.
    const THelpContextHandler handler = HelpHandler();
    if (handler)
        handler(context);
}

TApplication::THelpContextHandler TApplication::SetHelpContextHandler(THelpContextHandler handler)
{
    THelpContextHandler previous = std::move(HelpHandler());
    HelpHandler() = std::move(handler);
    return previous;
}

} // namespace qv
