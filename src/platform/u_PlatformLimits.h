#pragma once
// The limits the platform layer puts on what its files can make it do. Each
// is generous for real work and stated in the message of the failure it
// causes.

#include <QtGlobal>

namespace qv {

// Levels of keys below a hive (the Windows registry allows as many). A
// deeper key in a store file is left out as unreadable; opening one raises.
inline constexpr int RegistryMaxKeyDepth = 512;

// How long a write of the registry store waits for another writer that is
// still at work (a lock whose holder is gone is taken at once).
inline constexpr int RegistryLockWaitMs = 45000;

// The largest file a reader takes in whole: reports, pictures, style sheets,
// markup and settings files alike. A larger one is refused with its size.
inline constexpr qint64 MaxReadFileBytes = 64 * 1024 * 1024;
// How long reading one file may take before it is given up: a file that
// delivers nothing (a kernel log, a stalled network file) never holds a
// reader longer.
inline constexpr int ReadFileDeadlineMs = 10000;

// How far the main thread's stack may grow. Qt paints the children of a
// widget a repaint reaches by one recursion per child, some 200 bytes each: a
// band of a hundred thousand elements needs about 20 MiB, more than the
// usual limit of 8 MiB. The system keeps at least 128 MiB free below the
// main thread's stack for it to grow into.
inline constexpr qint64 MainThreadStackBytes = 64 * 1024 * 1024;

} // namespace qv
