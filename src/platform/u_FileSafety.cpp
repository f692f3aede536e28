#include "u_FileSafety.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qv {

namespace {

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor when it goes out of scope (the result of an explicit
// Close is checked where it matters).
struct TFileDescriptor
{
    int Fd = -1;
    ~TFileDescriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    int Close()
    {
        const int result = ::close(std::exchange(Fd, -1));
        return result;
    }
};

// Whether the open file is still the one the name gives, so that a file
// removed or replaced since it was opened is left alone.
bool StillNamed(int fd, const QByteArray &path)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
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

// Creates a temporary file beside the target and locks it; a file that a
// clean-up of another writer removed before the lock was taken is made anew.
QString MakeLockedTemporaryFile(const QString &target, TFileDescriptor &file, QByteArray &path)
{
    for (int attempt = 0;; ++attempt) {
        path = QFile::encodeName(target + QLatin1String(TemporaryFileInfix) + RandomLettersAndDigits(6));
        file.Fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

} // namespace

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

QString ReplaceFileContents(const QString &fileName, const QByteArray &bytes, std::optional<mode_t> mode)
{
    // A link is kept: the file it points to is replaced.
    const QFileInfo named(fileName);
    const QFileInfo target(named.isSymLink() && !named.canonicalFilePath().isEmpty() ? named.canonicalFilePath()
                                                                                     : fileName);
    if (const QString refusal = WriteRefusal(target.absoluteFilePath()); !refusal.isEmpty())
        return refusal;
    const QString folder = target.absolutePath();
    RemoveStaleTemporaryFiles(folder);

    struct stat old;
    const bool exists = ::stat(QFile::encodeName(target.absoluteFilePath()).constData(), &old) == 0;
    TFileDescriptor file;
    QByteArray temporaryPath;
    if (const QString error = MakeLockedTemporaryFile(target.absoluteFilePath(), file, temporaryPath);
        !error.isEmpty())
        return error;
    const auto fail = [&temporaryPath](int error) {
        ::unlink(temporaryPath.constData());
        return SystemErrorText(error);
    };
    if (exists || mode)
        if (::fchmod(file.Fd, exists ? (old.st_mode & 07777) : *mode) != 0)
            return fail(errno);
    if (!WriteAll(file.Fd, bytes))
        return fail(errno);
    if (::fdatasync(file.Fd) != 0)
        return fail(errno);
    // The lock lives on in a second handle until the rename, so that no
    // clean-up takes the file in between; the close of the written one still
    // reports what the disk did.
    const TFileDescriptor lock{::dup(file.Fd)};
    if (lock.Fd < 0)
        return fail(errno);
    if (file.Close() != 0)
        return fail(errno);
    if (::rename(temporaryPath.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(errno);
    if (const int error = SyncFolder(folder))
        return SystemErrorText(error);
    return QString();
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
