#pragma once
// Reading and replacing whole files so that a failure never loses data: a
// read tells a missing file from one that could not be read, and a write
// replaces the old file only once the new bytes are safely on the disk.
// Every failure carries the system's own reason.

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace qv {

enum class TFileReadResult { Read, Missing, Failed };

// Reads the whole file into bytes. Missing when no file has that name;
// Failed when it cannot be opened or read, or is not a regular file, so that
// no pipe or device is ever read. Either gives the reason in error.
TFileReadResult ReadWholeFile(const QString &fileName, QByteArray &bytes, QString &error);

// Replaces the file with the bytes: they go to a temporary file beside it,
// which is flushed and synced to the disk, renamed over the old file, and the
// folder is synced after the rename; a symbolic link stays and the file it
// points to is replaced. An existing file keeps its permissions;
// a new one gets `mode` when given, else the default of the user's umask.
// Temporary files that an earlier, interrupted save of this program left in
// the folder are removed first. Returns the system's reason of a failure,
// empty on success; on failure the old file stays as it was.
QString ReplaceFileContents(const QString &fileName, const QByteArray &bytes, std::optional<mode_t> mode = {});

// Whether the file may not be overwritten: its owner's write permission is
// off, or this process may not write it. A file chmod'ed 444 counts as
// read-only for the superuser too. False for a missing file.
bool IsReadOnlyFile(const QString &fileName);

// The suffix of the temporary files of ReplaceFileContents: the file name,
// this text and six letters or digits.
inline constexpr char TemporaryFileInfix[] = ".qvsave-";

} // namespace qv
