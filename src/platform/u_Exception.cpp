/*
 * Records raw return addresses when an exception is built and turns them into readable frames only
 * when its trace is asked for. Symbolise describes each address, then DropCaptureFrames cuts off
 * the leading frames that belong to the capture. CurrentStackTrace takes the same path for the
 * running stack, with its own test for those frames.
 */
#include "u_Exception.h"

#include <algorithm>
#include <backtrace.h>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>

namespace qv {

namespace {

constexpr int kMaxFrames = 64;

// A name that does not demangle, such as a plain C function's, comes back unchanged.
QString Demangle(const char *name)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString result = status == 0 && demangled ? QString::fromUtf8(demangled) : QString::fromUtf8(name);
    // The demangler allocates its result with malloc, so it is released with free, which accepts
    // the null of a failure.
    std::free(demangled);
    return result;
}

// The debug information names functions of every linkage, static ones too.
backtrace_state *SymbolState()
{
    // Made once and kept for the life of the process, as libbacktrace has no call to free a state.
    // The 1 lets several threads use it.
    static backtrace_state *state = backtrace_create_state(nullptr, 1, nullptr, nullptr);
    return state;
}

// Filled in by the lookup callbacks; an empty function means that nothing was found so far.
struct TFrameInfo
{
    QString function;
    QString file;
    int line = 0;
};

QString DescribeFrame(void *frame)
{
    // A return address points after the call; look up the call itself.
    const uintptr_t pc = reinterpret_cast<uintptr_t>(frame) - 1;
    TFrameInfo info;
    if (backtrace_state *state = SymbolState()) {
        backtrace_pcinfo(
            state, pc,
            [](void *data, uintptr_t, const char *file, int line, const char *function) -> int {
                auto *out = static_cast<TFrameInfo *>(data);
                // For inlined calls the callback runs several times for one address, innermost
                // function first, and only the first name is kept.
                if (function && out->function.isEmpty()) {
                    out->function = Demangle(function);
                    out->file = file ? QString::fromUtf8(file) : QString();
                    out->line = line;
                }
                return 0;
            },
            [](void *, const char *, int) {}, &info);
        // The symbol table gives a name but no file or line, so it is asked only when the debug
        // information has no function.
        if (info.function.isEmpty())
            backtrace_syminfo(
                state, pc,
                [](void *data, uintptr_t, const char *symbol, uintptr_t, uintptr_t) {
                    if (symbol)
                        static_cast<TFrameInfo *>(data)->function = Demangle(symbol);
                },
                [](void *, const char *, int) {}, &info);
    }
    // The address printed is the return address itself, not the one lowered by 1 for the lookup.
    if (info.function.isEmpty())
        return QStringLiteral("0x%1").arg(quintptr(frame), 0, 16);
    if (info.file.isEmpty())
        return info.function;
    return QStringLiteral("%1 (%2:%3)").arg(info.function, info.file).arg(info.line);
}

QStringList Symbolise(void *const *frames, int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << DescribeFrame(frames[i]);
    return result;
}

// A frame that belongs to the capture itself: our constructors and those of
// exception classes derived from ours.
bool IsCaptureFrame(const QString &frame)
{
    if (frame.startsWith(QLatin1String("qv::Exception::")))
        return true;
    // Recognises a constructor by its name equalling its class:
    // "qv::EFileReadError::EFileReadError(...)" gives the member EFileReadError and the same short
    // owner.
    const int paren = frame.indexOf(QLatin1Char('('));
    const QString name = paren < 0 ? frame : frame.left(paren);
    const int sep = name.lastIndexOf(QLatin1String("::"));
    if (sep < 0)
        return false;
    const QString member = name.mid(sep + 2);
    const QString owner = name.left(sep);
    const QString ownerShort = owner.mid(owner.lastIndexOf(QLatin1String("::")) + 2);
    return member == ownerShort && (member.endsWith(QLatin1String("Exception")) || member.startsWith(QLatin1Char('E')));
}

bool IsCurrentStackTraceFrame(const QString &frame)
{
    return frame.startsWith(QLatin1String("qv::CurrentStackTrace("));
}

// Leaves out the frames of the capture: the first run of frames the test
// names, and whatever walked the stack above them (a sanitizer's wrapper of
// backtrace(), say). A trace without such a run stays whole.
void DropCaptureFrames(QStringList &frames, bool (*isCapture)(const QString &))
{
    // The erased range ends at the first frame after that run, so a later frame that the test
    // would also name stays in the trace.
    const auto first = std::find_if(frames.begin(), frames.end(), isCapture);
    if (first != frames.end())
        frames.erase(frames.begin(), std::find_if_not(first, frames.end(), isCapture));
}

} // namespace

Exception::Exception(const QString &message) : m_message(message)
{
    // backtrace fills at most kMaxFrames entries, innermost first, so the outer frames of a deeper
    // stack are lost; the second resize trims the unused entries.
    m_frames.resize(kMaxFrames);
    const int count = backtrace(m_frames.data(), kMaxFrames);
    m_frames.resize(count > 0 ? count : 0);
}

// The frames stay empty, so StackTrace gives an empty list.
Exception::Exception(const QString &message, NoStackTag) : m_message(message) {}

Exception::~Exception() = default;

const char *Exception::what() const noexcept
{
    try {
        // The member keeps the bytes alive for the returned pointer, which holds until the next
        // call of what() or the end of the exception. An exception leaving this noexcept function
        // would end the program, hence the fixed text below.
        m_what = Message().toUtf8();
    } catch (...) {
        return "qv::Exception";
    }
    return m_what.constData();
}

QStringList Exception::StackTrace() const
{
    QStringList frames = Symbolise(m_frames.data(), int(m_frames.size()));
    DropCaptureFrames(frames, IsCaptureFrame);
    return frames;
}

QString ExceptionMessage(const std::exception &error)
{
    // Asking Message() directly avoids the conversion to UTF-8 and back.
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}

QStringList CurrentStackTrace(int skipFrames)
{
    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    QStringList result = Symbolise(frames, count);
    DropCaptureFrames(result, IsCurrentStackTraceFrame);
    // Runs after the capture frames are gone, so the count starts at the caller. The clamp makes a
    // negative count skip nothing and one beyond the end empty the list.
    result.erase(result.begin(), result.begin() + std::clamp<qsizetype>(skipFrames, 0, result.size()));
    return result;
}

} // namespace qv
