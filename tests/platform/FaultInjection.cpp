/*
 * Replaces C library file calls for the whole test program. Each wrapper looks up the real
 * function once, counts the call toward an armed kill (read does not), asks whether to fail it if
 * it is a read, write or fdatasync, and otherwise passes it on. The armed fault and the armed kill
 * are two process-wide records, set from the tests and consulted by the wrappers.
 */
#include "FaultInjection.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace {

struct TFault
{
    bool Armed = false;
    qv::test::TFaultCall Call = qv::test::TFaultCall::Read;
    QByteArray NamePart;
    int Error = 0;
};

// Built on first use, so a wrapper called while other globals are still being constructed finds it
// ready.
TFault &Fault()
{
    static TFault fault;
    return fault;
}

struct TKill
{
    int Call = 0; // 0: none armed
    int Made = 0;
    QByteArray NamePart;
};

TKill &Kill()
{
    static TKill kill;
    return kill;
}

// The name of the file the descriptor holds open.
QByteArray DescriptorName(int fd)
{
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink adds no terminating zero, so its result gives the length.
    const ssize_t size = readlink(link, target, sizeof target);
    return size > 0 ? QByteArray(target, size) : QByteArray();
}

// Counts a call on the file of that name toward an armed kill, and dies at
// the call the kill names.
void CountTowardKill(const QByteArray &name)
{
    TKill &kill = Kill();
    if (kill.Call == 0 || !name.contains(kill.NamePart))
        return;
    // With Call at 3, the first two matching calls only raise Made to 1 and 2; the third dies
    // before the real function runs.
    if (++kill.Made == kill.Call)
        ::kill(::getpid(), SIGKILL);
}

void CountTowardKill(const char *path)
{
    // Checked first so that an unarmed process builds no name.
    if (Kill().Call != 0)
        CountTowardKill(QByteArray(path));
}

void CountTowardKill(int fd)
{
    if (Kill().Call != 0)
        CountTowardKill(DescriptorName(fd));
}

// Whether a call of that kind on the descriptor is to fail; sets errno then.
bool ShouldFail(qv::test::TFaultCall call, int fd)
{
    const TFault &fault = Fault();
    if (!fault.Armed || fault.Call != call || !DescriptorName(fd).contains(fault.NamePart))
        return false;
    // Set last, because the readlink behind DescriptorName can change errno itself.
    errno = fault.Error;
    return true;
}

template <typename T> T *RealCall(const char *name)
{
    // RTLD_NEXT skips this program's own definition; a plain lookup could return the wrapper,
    // which would then call itself forever.
    return reinterpret_cast<T *>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    static auto *real = RealCall<ssize_t(int, void *, size_t)>("read");
    return ShouldFail(qv::test::TFaultCall::Read, fd) ? -1 : real(fd, buffer, count);
}

extern "C" ssize_t write(int fd, const void *buffer, size_t count)
{
    static auto *real = RealCall<ssize_t(int, const void *, size_t)>("write");
    // Counted before the fault check, so a write made to fail is still a step.
    CountTowardKill(fd);
    return ShouldFail(qv::test::TFaultCall::Write, fd) ? -1 : real(fd, buffer, count);
}

extern "C" int fdatasync(int fd)
{
    static auto *real = RealCall<int(int)>("fdatasync");
    CountTowardKill(fd);
    return ShouldFail(qv::test::TFaultCall::DataSync, fd) ? -1 : real(fd);
}

extern "C" int fsync(int fd)
{
    static auto *real = RealCall<int(int)>("fsync");
    CountTowardKill(fd);
    return real(fd);
}

extern "C" int ftruncate(int fd, off_t length) noexcept
{
    static auto *real = RealCall<int(int, off_t)>("ftruncate");
    CountTowardKill(fd);
    return real(fd, length);
}

extern "C" int link(const char *from, const char *to) noexcept
{
    static auto *real = RealCall<int(const char *, const char *)>("link");
    CountTowardKill(to);
    return real(from, to);
}

extern "C" int unlink(const char *path) noexcept
{
    static auto *real = RealCall<int(const char *)>("unlink");
    CountTowardKill(path);
    return real(path);
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    static auto *real = RealCall<int(const char *, const char *)>("rename");
    // Matched by the new name as the caller passed it, while descriptors match by the path the
    // system reports.
    CountTowardKill(to);
    return real(from, to);
}

namespace qv::test {

TInjectedFault::TInjectedFault(TFaultCall call, const QByteArray &namePart, int error)
{
    Fault() = {true, call, namePart, error};
}

TInjectedFault::~TInjectedFault()
{
    Fault().Armed = false;
}

void KillAtCall(int call, const QByteArray &namePart)
{
    // Made restarts at 0, so only calls after arming count. Armed in a forked child, it leaves the
    // parent's record alone.
    Kill() = {call, 0, namePart};
}

} // namespace qv::test
