#pragma once
// Paths, URLs and text files. Helpers that work on references inside
// documents (URLs, paths as a report or tag file holds them) keep the form
// the document uses, "\" for local paths; helpers that work on the file
// system give "/" paths and accept "\" as well.

#include "u_FileSafety.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <limits>

namespace qv {

// References inside documents.

// Contains "://" or ":\\" and no "file:".
bool IsUrl(const QString &text);
// URLs get "/" throughout, anything else "\".
QString NormalizeSlashes(const QString &text);
// Appends "/" to a URL, "\" to anything else, unless the text is empty or
// already ends in either.
QString IncludeTrailingSeparator(const QString &text);
// The text up to and including its last "/" or "\"; empty when it has none.
QString ExtractUrlFolder(const QString &text);
// Cuts the part from the first "#" on off the text and returns it (with the
// "#"); empty when there is none.
QString SplitUrlAnchor(QString &text);
// The absolute path or URL of a reference found in the document `base`:
// references with ":" are absolute; "/" or "\" roots them at the base's
// drive or host; ".." segments climb the base's folders, never past its
// root. A rooted reference under a base with neither drive nor host is
// returned as it is.
QString ResolveRelativePath(const QString &base, const QString &reference);
// The file name after the last "\", ":" or "/", without its extension.
QString ExtractFileBaseName(const QString &path);

// The file system.

// Trimmed, "/" separators, the clean absolute path (symbolic links are not
// resolved). Empty for an empty path.
QString CanonicalizeFilePath(const QString &path);
// The folder under which other vendors' programs are installed.
QString GetProgramFilesFolder();
// The system's folder for temporary files, with a trailing "/".
QString GetTempDirectory();
// A new, empty file of a unique name "<folder>/<prefix>XXXXXX<extension>"
// (".tmp" when no extension is given), created so that no one else can take
// the name; the caller owns it. Empty when it cannot be created.
QString MakeTempFileName(const QString &folder, const QString &prefix, const QString &newExtension = QString());
// An environment variable: the exact name first, then ignoring case; empty
// when absent.
QString GetEnvVar(const QString &name);
// Every file under the folder (the current one when empty) that matches one
// of the "|"-separated masks, ignoring case: mask by mask, the folder's own
// files in name order, then its subfolders depth first. A path is listed
// once; symbolically linked folders are not entered.
QStringList FindFilesRecursive(const QString &folder, const QString &masks);
// The URL of an Internet shortcut file; empty when the file or value is
// missing.
QString ReadUrlShortcut(const QString &fileName);

// The whole file, read as ReadWholeFile reads; raises "Cannot open file
// "<name>": <reason>" when it cannot be read.
QByteArray ReadFileBytes(const QString &fileName);
// Replaces the file with the bytes as a whole (a crash never leaves half a
// file), keeping what the file was (ReplaceFileContents); raises "Cannot
// write "<name>": <reason>" when that fails.
void WriteFileBytes(const QString &fileName, const QByteArray &bytes, TOwnerChange ownerChange = TOwnerChange::Refuse);
// Keeps only the raw lines of a section (blank and comment lines included):
// those after the line "[section]" (ignoring case and surrounding blanks) up
// to the next line starting with "[". Empty when the section is missing.
// With loadFirst the lines are read from the file first (none when it does
// not exist; raises when it exists but cannot be read).
void ReadIniSectionLines(const QString &fileName, const QString &section, QStringList &lines, bool loadFirst);
// The lines of an ini file as ReadIniSectionLines reads them, for reading
// several sections from one reading.
QStringList ReadIniLines(const QString &fileName);
// The lines of one section of those, as ReadIniSectionLines keeps them.
QStringList IniSectionLines(const QStringList &fileLines, const QString &section);
// The picture a file holds, read as ReadWholeFile reads (regular files only,
// within the size limit and the deadline) and decoded from memory by its
// contents (its extension where they do not tell); a null image when it
// cannot be read or decoded, or when it says it has more than maxPixels (one
// that does not say is held to the image reader's own allocation limit).
QImage ReadImageFile(const QString &fileName, qint64 maxPixels = std::numeric_limits<qint64>::max());
// A text file in whatever encoding it came: UTF-16 by its byte-order mark;
// UTF-8 by its mark, by the declaration of a web or markup file, or (except
// for tag definition files) because its bytes are valid UTF-8; else
// Windows-1252. NUL characters become blanks. False when the file cannot be
// read.
bool LoadTextFile(const QString &fileName, QString &text);

} // namespace qv
