#pragma once
// Running part of a test as an ordinary user. The superuser reads and writes
// every file whatever its permissions, so a test of what happens with an
// unreadable or read-only file needs a user the permissions hold for; the
// tests run as root in CI.

#include <QString>

#include <functional>
#include <sys/types.h>

namespace qv::test {

// Runs the body as a user without privileges. As root: in a forked child
// that gives up root for the user "nobody" before the body runs; the child's
// failures are printed by the child and fail the calling test, and what the
// body changes in memory stays in the child. Otherwise: here, as this
// process is.
void RunUnprivileged(const std::function<void()> &body);

// Another user beside this process's: only root can act as one. The other
// user is "nobody".
bool CanActAsAnotherUser();
uid_t UnprivilegedUid();
gid_t UnprivilegedGid();

// As root, starts the body in a forked child that gives up root as
// RunUnprivileged's does, and returns the child's id at once, so that this
// process can act meanwhile; AwaitUnprivileged waits for its end (calling
// `meanwhile` over and over while it runs) and fails the calling test as
// RunUnprivileged does.
pid_t StartUnprivileged(const std::function<void()> &body);
void AwaitUnprivileged(pid_t child, const std::function<void()> &meanwhile = {});

// A fresh folder that the body of RunUnprivileged may enter and write in
// (the run's other folders are closed to other users). It lives as long as
// the run.
QString UnprivilegedFolder();

} // namespace qv::test
