#include "FaultInjection.h"

#include <cerrno>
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

TFault &Fault()
{
    static TFault fault;
    return fault;
}

// Whether a call of that kind on the descriptor is to fail; sets errno then.
bool ShouldFail(qv::test::TFaultCall call, int fd)
{
    const TFault &fault = Fault();
    if (!fault.Armed || fault.Call != call)
        return false;
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = readlink(link, target, sizeof target);
    if (size <= 0 || !QByteArray(target, size).contains(fault.NamePart))
        return false;
    errno = fault.Error;
    return true;
}

template <typename T> T *RealCall(const char *name)
{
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
    return ShouldFail(qv::test::TFaultCall::Write, fd) ? -1 : real(fd, buffer, count);
}

extern "C" int fdatasync(int fd)
{
    static auto *real = RealCall<int(int)>("fdatasync");
    return ShouldFail(qv::test::TFaultCall::DataSync, fd) ? -1 : real(fd);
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

} // namespace qv::test
