#pragma once
// Reading and writing whole files so that a failure never loses data and a
// hostile file never holds the program: a read takes only regular files,
// stops at a size limit and a deadline, and tells a missing file from one
// that could not be read; a write replaces the old file only once the new
// bytes are safely on the disk, and never a file the user may not write.
// Every failure carries the system's own reason.

#include "u_Exception.h"
#include "u_PlatformLimits.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace qv {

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

// Replaces the file with the bytes: they go to a temporary file beside it,
// which is flushed and synced to the disk, renamed over the old file, and the
// folder is synced after the rename; a symbolic link stays and the file it
// points to is replaced. A target that WriteRefusal refuses is refused before
// any temporary file is made. An existing file keeps its permissions; a new
// one gets `mode` when given, else the default of the user's umask.
// The temporary file is locked while it is written; temporary files in the
// folder that no live process holds locked (left by a save that was cut
// short) are removed first. Returns the system's reason of a failure, empty on
// success; on failure the old file stays as it was.
QString ReplaceFileContents(const QString &fileName, const QByteArray &bytes, std::optional<mode_t> mode = {});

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

} // namespace qv
