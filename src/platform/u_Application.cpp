#include "u_Application.h"

#include "u_Exception.h"
#include "u_LazyIcon.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <malloc.h>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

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

// Blocks up to this size come from the heap, and the heap keeps a free top
// up to the second.
constexpr int MaxHeapBlock = 32 << 20;
constexpr int MaxRetainedTop = 64 << 20;

void RetainFreedMemory()
{
    // A fixed threshold also stops glibc from moving it with each freed
    // block, which would hand the heap's top back after every large free.
    mallopt(M_MMAP_THRESHOLD, MaxHeapBlock);
    mallopt(M_TRIM_THRESHOLD, MaxRetainedTop);
}

std::jthread WarmHeapTop([[maybe_unused]] std::size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps freed blocks poisoned.
    return {};
#else
    // A block the heap would not serve, or keep, is left alone.
    if (bytes >= std::size_t(MaxHeapBlock))
        return {};
    // Freed at once, the block becomes part of the top again; its pages stay
    // the allocator's, mapped as long as the top stays under the threshold
    // RetainFreedMemory sets.
    RetainFreedMemory();
    void *block = std::malloc(bytes);
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    if (!block)
        return {};
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (start + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t end = (start + bytes) & ~(pageSize - 1);
    // Where the kernel offers them, the block's whole 2 MiB stretches are
    // asked for as huge pages: one fault maps each instead of 512, and every
    // change of the mappings is work the other threads of the start wait on.
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    const std::uintptr_t hugeFirst = (first + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t hugeEnd = end & ~(kHugePage - 1);
    if (hugeEnd > hugeFirst)
        madvise(reinterpret_cast<void *>(hugeFirst), hugeEnd - hugeFirst, MADV_HUGEPAGE);
    return std::jthread([first, end, pageSize] {
        // An atomic or with zero writes each page without changing a byte,
        // even one that the allocating thread writes at the same moment.
        for (std::uintptr_t page = first; page < end; page += pageSize)
            __atomic_fetch_or(reinterpret_cast<char *>(page), char(0), __ATOMIC_RELAXED);
    });
#endif
}

TEventLoopChoice::TEventLoopChoice()
{
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // A write to a connection the other end has closed (the server's, through
    // the HTTP library and its TLS layer) fails with EPIPE instead of ending
    // the program.
    std::signal(SIGPIPE, SIG_IGN);
    RetainFreedMemory();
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
