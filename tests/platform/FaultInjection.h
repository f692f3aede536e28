#pragma once
// System calls made to fail on request, to show what the code does when the
// disk fails or the process is killed: the test program's own definitions of
// read, write, fdatasync and the calls that change a file or a folder stand
// in for the C library's and pass every call on to it unless a failure was
// asked for.

#include <QByteArray>

namespace qv::test {

enum class TFaultCall { Read, Write, DataSync };

// While it lives, every call of that kind on a file whose name contains the
// part fails with the error number.
class TInjectedFault
{
public:
    TInjectedFault(TFaultCall call, const QByteArray &namePart, int error);
    ~TInjectedFault();
    TInjectedFault(const TInjectedFault &) = delete;
    TInjectedFault &operator=(const TInjectedFault &) = delete;
};

// Arms a kill for the rest of the process's life: the process kills itself
// (SIGKILL) just before its `call`-th call (from 1) of write, fdatasync,
// fsync, ftruncate, link, unlink or rename on a file whose name contains the
// part. Counting them through one run without a kill gives the steps a save
// takes.
void KillAtCall(int call, const QByteArray &namePart);

} // namespace qv::test
