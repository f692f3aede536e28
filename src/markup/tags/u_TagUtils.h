#pragma once
// The tag scanner and the path routines of the markup library. The path
// routines are pure text functions that keep Windows forms ("C:\", "\\host")
// as they are; only code that opens a file turns "\" into "/".

#include <QString>
#include <QStringList>

namespace qv {

// Collects into `result` the source text of every tag of one name ("<NAME"
// prefix, any letter case), skipping comments and script blocks unless the
// name itself is one; answers whether any was found. A sorted result is
// sorted without regard to case and, without keepDuplicates, holds each text
// once.
bool FindTagsInText(const QString &tagName, const QString &text, QStringList &result, bool keepDuplicates = true,
                    bool sorted = false);

// True unless the path starts with "\\" or "//" or holds ":\".
bool IsRelativePath(const QString &path);
// Appends "\" to a non-empty text that ends in neither "/" nor "\".
QString AppendPathSeparator(const QString &text);
QString BackslashPath(const QString &text);
// The absolute form of a reference relative to a base document or folder
// (a local path, a "C:\" path or a URL).
QString ResolveIncludeReference(const QString &base, const QString &reference);

} // namespace qv
