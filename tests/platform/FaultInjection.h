#pragma once
// System calls made to fail on request, to show what the code does when the
// disk fails: the test program's own definitions of read, write and
// fdatasync stand in for the C library's and pass every call on to it unless
// a failure was asked for.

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

} // namespace qv::test
