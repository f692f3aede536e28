#pragma once
// Reading and writing whole files so that a failure never loses data and a
// hostile file never holds the program: a read takes only regular files,
// stops at a size limit and a deadline, and tells a missing file from one
// that could not be read; a write replaces the old file only once the new
// bytes are safely on the disk, keeps what the file was (owner, group, mode,
// access lists, extended attributes, hard links), and never touches a file
// the user may not write. Every failure carries the system's own reason.

#include "u_Exception.h"
#include "u_PlatformLimits.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>
#include <sys/types.h>
#include <utility>

namespace qv {

// A file descriptor, closed when it goes out of scope (the result of an
// explicit Close is checked where it matters).
struct TFileDescriptor
{
    int Fd = -1;
    TFileDescriptor() = default;
    explicit TFileDescriptor(int fd) : Fd(fd) {}
    ~TFileDescriptor();
    TFileDescriptor(TFileDescriptor &&other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
    TFileDescriptor &operator=(TFileDescriptor &&) = delete;
    TFileDescriptor(const TFileDescriptor &) = delete;
    TFileDescriptor &operator=(const TFileDescriptor &) = delete;
    int Close();
};

// The identity of one version of a file: a rename or a change gives another.
struct TFileStamp
{
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    qint64 Modified = 0; // nanoseconds
    qint64 Changed = 0;  // nanoseconds
    bool operator==(const TFileStamp &) const = default;
    // Whether the stamps tell of the same contents: the same file, size and
    // time of modification (a new owner, mode or attribute does not count).
    bool SameContents(const TFileStamp &other) const
    {
        return Device == other.Device && Inode == other.Inode && Size == other.Size && Modified == other.Modified;
    }
};

// The stamp of the file the name gives now; nothing when there is none.
std::optional<TFileStamp> FileStamp(const QString &fileName);

// The system's lock (flock) on a lock file. It goes with the process that
// holds it however that process ends, so no one ever waits for a holder that
// is gone and no lock needs an age to count as stale. The file is made when
// missing and removed while it is still held, when its holder lets go.
class TLockFile
{
public:
    enum TResult { Locked, Held, Failed };

    TLockFile() = default;
    ~TLockFile() { Unlock(); }
    TLockFile(const TLockFile &) = delete;
    TLockFile &operator=(const TLockFile &) = delete;

    // Takes the lock on the file `name` in the folder `folder` (a descriptor
    // of it; AT_FDCWD for a name with its path), waiting at most `wait` while
    // another process holds it: Held when it still does then. The file is
    // never reached through a link and must be a regular file; Failed gives
    // the system's reason in `error`.
    TResult Lock(int folder, const QByteArray &name, std::chrono::milliseconds wait, QString *error = nullptr);
    void Unlock();

private:
    int m_folder = -1;
    QByteArray m_name;
    TFileDescriptor m_file;
};

enum class TFileReadResult { Read, Missing, Failed };

// Reads the whole file into bytes. Missing when no file has that name;
// Failed when it cannot be opened or read, is not a regular file (no pipe or
// device is ever read), is larger than maxBytes (the reason names its size),
// or does not deliver its bytes within ReadFileDeadlineMs. Either gives the
// reason in error.
TFileReadResult ReadWholeFile(const QString &fileName, QByteArray &bytes, QString &error,
                              qint64 maxBytes = MaxReadFileBytes);

// A file that could not be read: what the author is told is that it could not
// be opened, with the system's reason, never that its contents are wrong.
class EFileReadError : public Exception
{
public:
    EFileReadError(const QString &fileName, const QString &reason);
    const QString &FileName() const { return m_fileName; }
    const QString &Reason() const { return m_reason; }

private:
    QString m_fileName;
    QString m_reason;
};

// The one rule every writer of the program follows: why the user may not
// replace the file, in the system's words, or empty when they may. A file
// whose owner's write permission is off is refused also for the superuser,
// who could still write it; so is one this process may not write, anything
// that is not a regular file, and a file whose folder does not take the new
// bytes' file.
QString WriteRefusal(const QString &fileName);

// Whether a replacement may give the file to this user when it cannot keep
// the file's owner and group.
enum class TOwnerChange { Refuse, Allow };

// Replaces the file with the bytes: they go to a temporary file beside it,
// which is given the old file's owner, group, extended attributes (its access
// list among them) and mode, flushed and synced to the disk, renamed over the
// old file, and the folder is synced after the rename; a symbolic link stays
// and the file it points to is replaced. A file with other names (hard links)
// is written in place instead, so that every name shows the new bytes: its old
// contents are kept beside it (KeptContentsSuffix) until the new ones are
// synced, and a save cut short leaves them there, whole, for the next save of
// the file to take as the old contents. A target that WriteRefusal refuses is
// refused before any temporary file is made; so is one whose owner or group
// the temporary file cannot be given, unless `ownerChange` allows the file to
// become this user's (UnkeptOwnership tells beforehand). A new file gets
// `mode` when given, else the default of the user's umask.
// The temporary file is locked while it is written; temporary files in the
// folder that no live process holds locked (left by a save that was cut
// short) are removed first. Returns the system's reason of a failure, empty on
// success; on failure the old file stays as it was.
QString ReplaceFileContents(const QString &fileName, const QByteArray &bytes, std::optional<mode_t> mode = {},
                            TOwnerChange ownerChange = TOwnerChange::Refuse);

// The owner and group ("user:group") of a file that ReplaceFileContents
// cannot keep for this user, who may not give a new file that owner or
// group; empty when a replacement keeps them (or there is no such file).
QString UnkeptOwnership(const QString &fileName);

// Appends the bytes to the file (a log), making it when it is missing, under
// the same rule for the file itself (its folder need only take a new one);
// never waits for a pipe's reader.
// Returns the system's reason of a failure, empty on success.
QString AppendFileContents(const QString &fileName, const QByteArray &bytes);

// Whether the regular file may not be overwritten by the rule of
// WriteRefusal for the file itself. False for a missing file or a folder.
bool IsReadOnlyFile(const QString &fileName);

// The suffix of the temporary files of ReplaceFileContents: the file name,
// this text and six letters or digits.
inline constexpr char TemporaryFileInfix[] = ".qvsave-";
// The suffix of the copy of a file's old contents that ReplaceFileContents
// keeps beside a file it writes in place, until the new contents are synced.
inline constexpr char KeptContentsSuffix[] = ".qvsave-old";

} // namespace qv
