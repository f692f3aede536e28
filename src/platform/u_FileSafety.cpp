#include "u_FileSafety.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qv {

namespace {

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether the open file is still the one the name gives in the folder (a
// descriptor, or AT_FDCWD for a path), so that a file removed or replaced
// since it was opened is left alone.
bool StillNamed(int fd, const QByteArray &name, int folder = AT_FDCWD)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Removes the temporary files of saves in the folder that no live process
// holds: a save locks its temporary file from its making to its rename, so a
// file whose lock can be taken was left by a save that was cut short. The
// clocks play no part: a save started a moment ago is as safe as an old one.
void RemoveStaleTemporaryFiles(const QString &folder)
{
    static const QRegularExpression pattern(QStringLiteral("^.+") +
                                            QRegularExpression::escape(QLatin1String(TemporaryFileInfix)) +
                                            QStringLiteral("[A-Za-z0-9]{6}$"));
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*") + QLatin1String(TemporaryFileInfix) + QStringLiteral("*")},
                                   QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (!pattern.match(entry.fileName()).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(entry.filePath());
        const TFileDescriptor file{::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        struct stat info;
        if (file.Fd < 0 || ::fstat(file.Fd, &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::flock(file.Fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(file.Fd, path))
            ::unlink(path.constData());
    }
}

QString RandomLettersAndDigits(int count)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString text;
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return text;
}

bool WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

// Syncs the folder's entries, so that a rename survives a power cut. File
// systems that cannot sync a folder are taken as they are.
int SyncFolder(const QString &folder)
{
    TFileDescriptor dir{::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.Fd < 0)
        return errno;
    if (::fsync(dir.Fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS)
        return errno;
    return 0;
}

// A size in megabytes, as the messages name it.
QString Megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', bytes % (1024 * 1024) == 0 ? 0 : 1) +
           QStringLiteral(" MB");
}

// Why a file over the limit is refused: its size when it is known.
QString TooLargeText(std::optional<qint64> size, qint64 maxBytes)
{
    return size ? QStringLiteral("the file is %1, more than the %2 a file may have")
                      .arg(Megabytes(*size), Megabytes(maxBytes))
                : QStringLiteral("the file holds more than the %1 a file may have").arg(Megabytes(maxBytes));
}

// Why the open file may not be read, or empty.
QString ReadRefusal(int fd, qint64 maxBytes)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return SystemErrorText(errno);
    if (S_ISDIR(info.st_mode))
        return SystemErrorText(EISDIR);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file");
    if (info.st_size > maxBytes)
        return TooLargeText(info.st_size, maxBytes);
    return QString();
}

// Why the user may not write the existing file, or empty: the rule of
// WriteRefusal for the file itself.
QString FileRefusal(const QByteArray &path, const struct stat &info)
{
    if (S_ISDIR(info.st_mode))
        return SystemErrorText(EISDIR);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file");
    if (!(info.st_mode & S_IWUSR))
        return SystemErrorText(EACCES);
    return ::access(path.constData(), W_OK) == 0 ? QString() : SystemErrorText(errno);
}

// Why the file's folder does not take new files, or empty.
QString FolderRefusal(const QString &fileName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) == 0 ? QString() : SystemErrorText(errno);
}

// Creates a temporary file beside the target, with the mode (less the
// umask), and locks it; a file that a clean-up of another writer removed
// before the lock was taken is made anew.
QString MakeLockedTemporaryFile(const QString &target, TFileDescriptor &file, QByteArray &path, mode_t mode)
{
    for (int attempt = 0;; ++attempt) {
        path = QFile::encodeName(target + QLatin1String(TemporaryFileInfix) + RandomLettersAndDigits(6));
        file.Fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (file.Fd < 0) {
            if (errno != EEXIST || attempt >= 100)
                return SystemErrorText(errno);
            continue;
        }
        int locked;
        do
            locked = ::flock(file.Fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno;
            ::unlink(path.constData());
            file.Close();
            return SystemErrorText(error);
        }
        if (StillNamed(file.Fd, path))
            return QString();
        file.Close();
        if (attempt >= 100)
            return SystemErrorText(ENOENT);
    }
}

// The file a replacement writes: the one a symbolic link points to, else the
// named one.
QFileInfo ReplacedFile(const QString &fileName)
{
    const QFileInfo named(fileName);
    return QFileInfo(named.isSymLink() && !named.canonicalFilePath().isEmpty() ? named.canonicalFilePath() : fileName);
}

// Whether this user may give a file of its own that owner and group.
bool MayGiveOwnership(const struct stat &info)
{
    if (::geteuid() == 0)
        return true;
    if (info.st_uid != ::geteuid())
        return false;
    if (info.st_gid == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(std::max(count, 0)));
    return count > 0 && ::getgroups(count, groups.data()) == count &&
           std::find(groups.begin(), groups.end(), info.st_gid) != groups.end();
}

// The owner and group of the file, as "user:group".
QString OwnershipText(const QString &fileName)
{
    const QFileInfo file(fileName);
    const QString owner = file.owner();
    const QString group = file.group();
    return (owner.isEmpty() ? QString::number(file.ownerId()) : owner) + QLatin1Char(':') +
           (group.isEmpty() ? QString::number(file.groupId()) : group);
}

// What a call of the kind of listxattr or getxattr gives, asked first for
// its size (which may grow in between); nothing, with errno set, when it
// fails.
template <class F> std::optional<QByteArray> AttributeBytes(F call)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        const ssize_t got = call(bytes.data(), size_t(size));
        if (got >= 0) {
            bytes.truncate(got);
            return bytes;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// Gives the open file the extended attributes of the file at the path, its
// access list (system.posix_acl_access) among them.
QString CopyExtendedAttributes(const QByteArray &path, int fd)
{
    const std::optional<QByteArray> names =
        AttributeBytes([&path](char *list, size_t size) { return ::llistxattr(path.constData(), list, size); });
    if (!names)
        return errno == ENOTSUP ? QString() : SystemErrorText(errno);
    for (const QByteArray &name : names->split('\0')) {
        if (name.isEmpty())
            continue;
        const std::optional<QByteArray> value = AttributeBytes([&path, &name](char *bytes, size_t size) {
            return ::lgetxattr(path.constData(), name.constData(), bytes, size);
        });
        if (!value && errno == ENODATA) // removed meanwhile
            continue;
        if (!value || ::fsetxattr(fd, name.constData(), value->constData(), size_t(value->size()), 0) != 0)
            return QStringLiteral("the attribute %1 cannot be kept: %2")
                .arg(QString::fromLatin1(name), SystemErrorText(errno));
    }
    return QString();
}

// Gives the new open file what the old file at the path was: its owner and
// group (unless this user cannot and the owner may change), its extended
// attributes and its mode, the mode last, as a change of owner clears the
// set-id bits.
QString CarryAttributes(const QByteArray &path, const struct stat &old, int fd, TOwnerChange ownerChange)
{
    struct stat made;
    if (::fstat(fd, &made) != 0)
        return SystemErrorText(errno);
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        if (errno != EPERM)
            return SystemErrorText(errno);
        if (ownerChange == TOwnerChange::Refuse)
            return QStringLiteral("its owner %1 cannot be kept").arg(OwnershipText(QFile::decodeName(path)));
        if (::fchown(fd, uid_t(-1), old.st_gid) != 0) {
            // The group goes with the owner.
        }
    }
    if (const QString error = CopyExtendedAttributes(path, fd); !error.isEmpty())
        return error;
    return ::fchmod(fd, old.st_mode & 07777) == 0 ? QString() : SystemErrorText(errno);
}

// Copies what the open file `from` holds to the start of `to`, which ends
// where the copy does.
bool CopyContents(int from, int to)
{
    if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0)
        return false;
    char buffer[65536];
    off_t total = 0;
    for (;;) {
        const ssize_t count = ::read(from, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return ::ftruncate(to, total) == 0;
        if (!WriteAll(to, QByteArray::fromRawData(buffer, count)))
            return false;
        total += count;
    }
}

// Keeps the old contents of the open target whole beside it, in the file
// `keptPath`, held locked in `kept` from its making on. Old contents a save
// cut short left there are taken as they are, as the target itself may be
// cut; otherwise they are copied to a temporary file, which is synced and
// then named.
QString KeepOldContents(int target, const QByteArray &path, const QByteArray &keptPath, const QString &folder,
                        TFileDescriptor &kept)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        kept.Fd = ::open(keptPath.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (kept.Fd >= 0) {
            struct stat info;
            if (::fstat(kept.Fd, &info) != 0 || !S_ISREG(info.st_mode))
                return QStringLiteral("%1 is not a regular file").arg(QFile::decodeName(keptPath));
            if (::flock(kept.Fd, LOCK_EX | LOCK_NB) != 0)
                return errno == EWOULDBLOCK ? QStringLiteral("another save of the file is under way")
                                            : SystemErrorText(errno);
            if (StillNamed(kept.Fd, keptPath))
                return QString();
            kept.Close();
            continue;
        }
        if (errno != ENOENT)
            return SystemErrorText(errno);
        QByteArray temporaryPath;
        // The copy is no one's to read but this user's, whoever may read the
        // file.
        if (const QString error = MakeLockedTemporaryFile(QFile::decodeName(path), kept, temporaryPath, 0600);
            !error.isEmpty())
            return error;
        if (!CopyContents(target, kept.Fd) || ::fdatasync(kept.Fd) != 0 ||
            (::link(temporaryPath.constData(), keptPath.constData()) != 0 && errno != EEXIST)) {
            const int error = errno;
            ::unlink(temporaryPath.constData());
            kept.Close();
            return SystemErrorText(error);
        }
        const bool named = StillNamed(kept.Fd, keptPath);
        ::unlink(temporaryPath.constData());
        if (!named) { // another save named its copy first
            kept.Close();
            continue;
        }
        if (const int error = SyncFolder(folder)) {
            ::unlink(keptPath.constData());
            kept.Close();
            return SystemErrorText(error);
        }
        return QString();
    }
    return QStringLiteral("another save of the file is under way");
}

// Writes the bytes over the contents of the file at the path, which keeps
// its every name and attribute, with its old contents kept beside it until
// the new ones are synced. When the writing fails, the old contents go back.
QString WriteInPlace(const QByteArray &path, const QString &folder, const QByteArray &bytes)
{
    const TFileDescriptor target{::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)};
    if (target.Fd < 0)
        return SystemErrorText(errno);
    struct stat info;
    if (::fstat(target.Fd, &info) != 0)
        return SystemErrorText(errno);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file");
    const QByteArray keptPath = path + KeptContentsSuffix;
    TFileDescriptor kept;
    if (const QString error = KeepOldContents(target.Fd, path, keptPath, folder, kept); !error.isEmpty())
        return error;
    if (::lseek(target.Fd, 0, SEEK_SET) < 0 || !WriteAll(target.Fd, bytes) ||
        ::ftruncate(target.Fd, off_t(bytes.size())) != 0 || ::fdatasync(target.Fd) != 0) {
        const QString error = SystemErrorText(errno);
        if (!CopyContents(kept.Fd, target.Fd) || ::fdatasync(target.Fd) != 0)
            return error + QStringLiteral("; the old contents are kept in %1").arg(QFile::decodeName(keptPath));
        ::unlink(keptPath.constData());
        return error;
    }
    // A copy that outlives a power cut is taken by the next save as the old
    // contents, and removed once it is done.
    ::unlink(keptPath.constData());
    return QString();
}

} // namespace

TFileDescriptor::~TFileDescriptor()
{
    if (Fd >= 0)
        ::close(Fd);
}

int TFileDescriptor::Close()
{
    return ::close(std::exchange(Fd, -1));
}

std::optional<TFileStamp> FileStamp(const QString &fileName)
{
    struct stat info;
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return std::nullopt;
    return TFileStamp{info.st_dev, info.st_ino, info.st_size,
                      qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                      qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

TLockFile::TResult TLockFile::Lock(int folder, const QByteArray &name, std::chrono::milliseconds wait, QString *error)
{
    Unlock();
    const auto failed = [error](const QString &reason) {
        if (error)
            *error = reason;
        return Failed;
    };
    const QDeadlineTimer deadline(wait);
    for (;;) {
        TFileDescriptor file{::openat(folder, name.constData(),
                                      O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600)};
        if (file.Fd < 0)
            return failed(SystemErrorText(errno));
        struct stat info;
        if (::fstat(file.Fd, &info) != 0)
            return failed(SystemErrorText(errno));
        if (!S_ISREG(info.st_mode))
            return failed(QStringLiteral("not a regular file"));
        if (::flock(file.Fd, LOCK_EX | LOCK_NB) == 0) {
            // A holder removes the file as it lets go: then the lock is the
            // next file of the name.
            if (!StillNamed(file.Fd, name, folder))
                continue;
            m_folder = folder;
            m_name = name;
            m_file.Fd = std::exchange(file.Fd, -1);
            return Locked;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return failed(SystemErrorText(errno));
        if (deadline.hasExpired())
            return Held;
        ::usleep(10000);
    }
}

void TLockFile::Unlock()
{
    if (m_file.Fd < 0)
        return;
    ::unlinkat(m_folder, m_name.constData(), 0);
    m_file.Close();
}

EFileReadError::EFileReadError(const QString &fileName, const QString &reason)
    : Exception(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, reason)), m_fileName(fileName), m_reason(reason)
{
}

TFileReadResult ReadWholeFile(const QString &fileName, QByteArray &bytes, QString &error, qint64 maxBytes)
{
    bytes.clear();
    const QByteArray path = QFile::encodeName(fileName);
    // Without blocking: a file that has nothing to give (a kernel log, a
    // device behind a regular name) answers at once instead of holding the
    // reader, and one that trickles is given up at the deadline.
    const TFileDescriptor file{::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.Fd < 0) {
        error = SystemErrorText(errno);
        return errno == ENOENT ? TFileReadResult::Missing : TFileReadResult::Failed;
    }
    if (const QString refusal = ReadRefusal(file.Fd, maxBytes); !refusal.isEmpty()) {
        error = refusal;
        return TFileReadResult::Failed;
    }
    const auto fail = [&bytes, &error](const QString &reason) {
        error = reason;
        bytes.clear();
        return TFileReadResult::Failed;
    };
    struct stat info;
    if (::fstat(file.Fd, &info) == 0 && info.st_size > 0)
        bytes.reserve(qsizetype(info.st_size) + 1);
    const QDeadlineTimer deadline(ReadFileDeadlineMs);
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.Fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        // A file that would block (EAGAIN) is no file to wait for.
        if (count < 0)
            return fail(SystemErrorText(errno));
        if (count == 0)
            return TFileReadResult::Read;
        // A file that grows past its size, or whose size says nothing.
        if (bytes.size() + count > maxBytes)
            return fail(TooLargeText(std::nullopt, maxBytes));
        bytes.append(buffer, count);
        if (deadline.hasExpired())
            return fail(
                QStringLiteral("the file was not read to its end within %1 seconds").arg(ReadFileDeadlineMs / 1000));
    }
}

QString WriteRefusal(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat info;
    if (::stat(path.constData(), &info) != 0)
        return errno == ENOENT ? FolderRefusal(fileName) : SystemErrorText(errno);
    if (const QString refusal = FileRefusal(path, info); !refusal.isEmpty())
        return refusal;
    // The new bytes go to a file beside it first.
    return FolderRefusal(fileName);
}

QString ReplaceFileContents(const QString &fileName, const QByteArray &bytes, std::optional<mode_t> mode,
                            TOwnerChange ownerChange)
{
    // A link is kept: the file it points to is replaced.
    const QString target = ReplacedFile(fileName).absoluteFilePath();
    if (const QString refusal = WriteRefusal(target); !refusal.isEmpty())
        return refusal;
    const QString folder = QFileInfo(target).absolutePath();
    RemoveStaleTemporaryFiles(folder);

    const QByteArray path = QFile::encodeName(target);
    struct stat old;
    const bool exists = ::stat(path.constData(), &old) == 0;
    // Every name of the file shows the new bytes.
    if (exists && old.st_nlink > 1)
        return WriteInPlace(path, folder, bytes);
    TFileDescriptor file;
    QByteArray temporaryPath;
    if (const QString error = MakeLockedTemporaryFile(target, file, temporaryPath, 0666); !error.isEmpty())
        return error;
    const auto fail = [&temporaryPath](const QString &error) {
        ::unlink(temporaryPath.constData());
        return error;
    };
    if (exists) {
        if (const QString error = CarryAttributes(path, old, file.Fd, ownerChange); !error.isEmpty())
            return fail(error);
    } else if (mode && ::fchmod(file.Fd, *mode) != 0) {
        return fail(SystemErrorText(errno));
    }
    if (!WriteAll(file.Fd, bytes))
        return fail(SystemErrorText(errno));
    if (::fdatasync(file.Fd) != 0)
        return fail(SystemErrorText(errno));
    // The lock lives on in a second handle until the rename, so that no
    // clean-up takes the file in between; the close of the written one still
    // reports what the disk did.
    const TFileDescriptor lock{::dup(file.Fd)};
    if (lock.Fd < 0)
        return fail(SystemErrorText(errno));
    if (file.Close() != 0)
        return fail(SystemErrorText(errno));
    if (::rename(temporaryPath.constData(), path.constData()) != 0)
        return fail(SystemErrorText(errno));
    if (const int error = SyncFolder(folder))
        return SystemErrorText(error);
    return QString();
}

QString UnkeptOwnership(const QString &fileName)
{
    struct stat info;
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink > 1 ||
        MayGiveOwnership(info))
        return QString();
    return OwnershipText(fileName);
}

QString AppendFileContents(const QString &fileName, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat info;
    if (::stat(path.constData(), &info) != 0) {
        if (const QString refusal = errno == ENOENT ? FolderRefusal(fileName) : SystemErrorText(errno);
            !refusal.isEmpty())
            return refusal;
    } else if (const QString refusal = FileRefusal(path, info); !refusal.isEmpty()) {
        return refusal;
    }
    const TFileDescriptor file{
        ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666)};
    if (file.Fd < 0)
        return SystemErrorText(errno);
    if (::fstat(file.Fd, &info) != 0)
        return SystemErrorText(errno);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file");
    return WriteAll(file.Fd, bytes) ? QString() : SystemErrorText(errno);
}

bool IsReadOnlyFile(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat info;
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && !FileRefusal(path, info).isEmpty();
}

} // namespace qv
