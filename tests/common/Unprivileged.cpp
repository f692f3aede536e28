/*
 * Lets a test running as root execute a body as an ordinary user. RunUnprivileged calls the body
 * directly when the process is not root; otherwise StartUnprivileged forks a child that drops its
 * privileges and AwaitUnprivileged collects it. The child's memory is separate, so its exit code
 * is the only result the parent reads, and the parent turns each nonzero code into a failure of
 * the calling test.
 */
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::test {

namespace {

// The child's exit codes besides 0 (the body passed).
constexpr int kBodyFailed = 1;
constexpr int kBodyThrew = 2;
constexpr int kNotDropped = 3;

struct TUser
{
    // These ids stay in use when the user database has no "nobody".
    uid_t Uid = 65534;
    gid_t Gid = 65534;
};

TUser UnprivilegedUser()
{
    TUser user;
    if (const passwd *nobody = ::getpwnam("nobody")) {
        user.Uid = nobody->pw_uid;
        user.Gid = nobody->pw_gid;
    }
    return user;
}

// Counts the failures recorded so far in the running test, or 0 when no test is running.
int FailedParts()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const ::testing::TestResult *result = test ? test->result() : nullptr;
    int failed = 0;
    for (int i = 0; result && i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

// In the forked child: gives up root for good, runs the body and ends the
// process without running the parent's clean-up.
[[noreturn]] void RunInChild(const std::function<void()> &body)
{
    const TUser user = UnprivilegedUser();
    // The order matters: changing the groups needs root, so the user id goes last. The check of
    // geteuid stops the body from running if root is still in effect.
    if (::setgroups(0, nullptr) != 0 || ::setgid(user.Gid) != 0 || ::setuid(user.Uid) != 0 || ::geteuid() == 0) {
        std::fprintf(stderr, "Could not give up root for uid %u: %s\n", unsigned(user.Uid), std::strerror(errno));
        std::fflush(stderr);
        ::_exit(kNotDropped);
    }
    // The fork copies the failures the test already had, so only new ones count: with 2 before, a
    // body that adds one gives 3 > 2 and kBodyFailed, and one that adds none gives 0.
    const int before = FailedParts();
    int code = 0;
    // An exception must not leave this function, or the child would go on in its copy of the test
    // program.
    try {
        body();
        code = FailedParts() > before ? kBodyFailed : 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Unprivileged body threw: %s\n", error.what());
        code = kBodyThrew;
    } catch (...) {
        std::fprintf(stderr, "Unprivileged body threw\n");
        code = kBodyThrew;
    }
    // _exit does not flush the stdio buffers, so the body's messages would be lost without this.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

} // namespace

void RunUnprivileged(const std::function<void()> &body)
{
    if (::geteuid() != 0) {
        body();
        return;
    }
    AwaitUnprivileged(StartUnprivileged(body));
}

bool CanActAsAnotherUser()
{
    return ::geteuid() == 0;
}

uid_t UnprivilegedUid()
{
    return UnprivilegedUser().Uid;
}

gid_t UnprivilegedGid()
{
    return UnprivilegedUser().Gid;
}

pid_t StartUnprivileged(const std::function<void()> &body)
{
    // What the parent printed must not be printed again by the child.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0)
        ADD_FAILURE() << "fork: " << std::strerror(errno);
    // RunInChild never returns, so only the parent reaches the return below, with -1 if the fork
    // failed.
    if (child == 0)
        RunInChild(body);
    return child;
}

void AwaitUnprivileged(pid_t child, const std::function<void()> &meanwhile)
{
    // For waitpid, 0 and -1 stand for groups of children rather than one, so a failed fork has to
    // stop here.
    ASSERT_GT(child, 0);
    int status = 0;
    pid_t waited = -1;
    for (;;) {
        // With WNOHANG the call returns 0 at once while the child runs, and the loop then calls
        // `meanwhile` again without a pause of its own. Without `meanwhile` it blocks until the
        // child ends.
        waited = ::waitpid(child, &status, meanwhile ? WNOHANG : 0);
        if (waited == 0) {
            meanwhile();
            continue;
        }
        // A signal can interrupt the wait with EINTR; that is no result, so the loop waits again.
        if (waited > 0 || errno != EINTR)
            break;
    }
    ASSERT_EQ(waited, child) << "waitpid: " << std::strerror(errno);
    // An exit code exists only if the child exited by itself, so this precedes the switch.
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    switch (WEXITSTATUS(status)) {
    case 0:
        break;
    case kNotDropped:
        ADD_FAILURE() << "the child could not give up root";
        break;
    case kBodyThrew:
        ADD_FAILURE() << "the unprivileged body threw";
        break;
    // Takes kBodyFailed and also any other code, such as one from a body that ends the process
    // itself.
    default:
        ADD_FAILURE() << "the unprivileged body failed (its messages are above)";
        break;
    }
}

QString UnprivilegedFolder()
{
    // Outside the run's own folder, which only its owner may enter.
    static const std::unique_ptr<QTemporaryDir> root = [] {
        // QTemporaryDir opens its folder to the owner alone, so the others are given the right to
        // read and enter it, but not to write.
        auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qv-unprivileged-XXXXXX"));
        QFile::setPermissions(folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        return folder;
    }();
    static int counter = 0;
    const QString path = root->path() + QStringLiteral("/%1").arg(++counter);
    QDir().mkpath(path);
    // The new folder belongs to root, so it is handed to the user the child becomes; without root
    // the body runs as the folder's owner already.
    if (::geteuid() == 0) {
        const TUser user = UnprivilegedUser();
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), user.Uid, user.Gid), 0) << std::strerror(errno);
    }
    return path;
}

} // namespace qv::test
