#pragma once
// Runs a piece of a test as a user without privileges, so that permission
// bits count as they do for an author: in a forked child that, when the tests
// run as the superuser (as CI does), gives its rights up to the user
// "nobody" before the piece runs. The piece reports through its result,
// which is the child's exit code: 0 when all went as expected, else a number
// that tells which check failed.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <functional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::test {

inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;

// Whether the tests run as the superuser, who can make files that the
// unprivileged child may not touch.
inline bool RunningAsSuperuser()
{
    return geteuid() == 0;
}

// Lets the unprivileged user into the folder and have files made in it: the
// folder gets mode 0777, and each folder above it that the user could not
// pass through (the test run's own, 0700) lets anyone pass, no more.
inline void OpenToUnprivileged(const QString &folder)
{
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    for (QDir above(QFileInfo(folder).absolutePath()); !above.isRoot(); above.cdUp()) {
        struct stat info;
        const QByteArray path = QFile::encodeName(above.absolutePath());
        if (::stat(path.constData(), &info) == 0 && !(info.st_mode & S_IXOTH))
            ::chmod(path.constData(), (info.st_mode & 07777) | S_IXOTH);
    }
}

// The piece's result, or -1 when the child could not run it (or ended by a
// signal, an escaped exception included).
inline int RunUnprivileged(const std::function<int()> &piece)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (RunningAsSuperuser() &&
            (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedGroup) != 0 || setuid(kUnprivilegedUser) != 0))
            _exit(255);
        _exit(piece());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace qv::test
