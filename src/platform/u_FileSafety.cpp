#include "u_FileSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// When this process started, in seconds since the epoch; none when the
// system does not tell.
std::optional<qint64> ProcessStartSeconds()
{
    static const std::optional<qint64> start = []() -> std::optional<qint64> {
        QFile stat(QStringLiteral("/proc/self/stat"));
        QFile system(QStringLiteral("/proc/stat"));
        if (!stat.open(QIODevice::ReadOnly) || !system.open(QIODevice::ReadOnly))
            return std::nullopt;
        // The fields after the command's closing parenthesis start with the
        // state (field 3); the start time in clock ticks after boot is field 22.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 20)
            return std::nullopt;
        bool ok = false;
        const qint64 ticks = fields[19].toLongLong(&ok);
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        if (!ok || ticksPerSecond <= 0)
            return std::nullopt;
        for (const QByteArray &entry : system.readAll().split('\n'))
            if (entry.startsWith("btime "))
                if (const qint64 boot = entry.mid(6).trimmed().toLongLong(&ok); ok)
                    return boot + ticks / ticksPerSecond;
        return std::nullopt;
    }();
    return start;
}

// Removes the temporary files of saves in the folder that were cut short
// before this process started (a save of this process renames or removes
// its own).
void RemoveStaleTemporaryFiles(const QString &folder)
{
    const std::optional<qint64> start = ProcessStartSeconds();
    if (!start)
        return;
    static const QRegularExpression pattern(QStringLiteral("^.+") +
                                            QRegularExpression::escape(QLatin1String(TemporaryFileInfix)) +
                                            QStringLiteral("[A-Za-z0-9]{6}$"));
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*") + QLatin1String(TemporaryFileInfix) + QStringLiteral("*")},
                                   QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries)
        if (pattern.match(entry.fileName()).hasMatch() && !entry.isSymLink() &&
            entry.lastModified().toSecsSinceEpoch() < *start)
            QFile::remove(entry.filePath());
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

} // namespace

TFileReadResult ReadWholeFile(const QString &fileName, QByteArray &bytes, QString &error)
{
    bytes.clear();
    const QByteArray path = QFile::encodeName(fileName);
    TFileDescriptor file{::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.Fd < 0) {
        error = SystemErrorText(errno);
        return errno == ENOENT ? TFileReadResult::Missing : TFileReadResult::Failed;
    }
    struct stat info;
    if (::fstat(file.Fd, &info) != 0) {
        error = SystemErrorText(errno);
        return TFileReadResult::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        error = QStringLiteral("not a regular file");
        return TFileReadResult::Failed;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.Fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = SystemErrorText(errno);
            bytes.clear();
            return TFileReadResult::Failed;
        }
        if (count == 0)
            return TFileReadResult::Read;
        bytes.append(buffer, count);
    }
}

QString ReplaceFileContents(const QString &fileName, const QByteArray &bytes, std::optional<mode_t> mode)
{
    // A link is kept: the file it points to is replaced.
    const QFileInfo named(fileName);
    const QFileInfo target(named.isSymLink() && !named.canonicalFilePath().isEmpty() ? named.canonicalFilePath()
                                                                                     : fileName);
    const QString folder = target.absolutePath();
    RemoveStaleTemporaryFiles(folder);

    struct stat old;
    const bool exists = ::stat(QFile::encodeName(target.absoluteFilePath()).constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return QStringLiteral("not a regular file");

    QString temporary;
    TFileDescriptor file;
    for (int attempt = 0; file.Fd < 0; ++attempt) {
        temporary = target.absoluteFilePath() + QLatin1String(TemporaryFileInfix) + RandomLettersAndDigits(6);
        file.Fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.Fd < 0 && (errno != EEXIST || attempt >= 100))
            return SystemErrorText(errno);
    }
    const QByteArray temporaryPath = QFile::encodeName(temporary);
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
    if (file.Close() != 0)
        return fail(errno);
    if (::rename(temporaryPath.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(errno);
    if (const int error = SyncFolder(folder))
        return SystemErrorText(error);
    return QString();
}

bool IsReadOnlyFile(const QString &fileName)
{
    const QFileInfo file(fileName);
    if (!file.exists())
        return false;
    return !(file.permissions() & QFileDevice::WriteOwner) || !file.isWritable();
}

} // namespace qv
