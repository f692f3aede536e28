#pragma once
// Opens a document or URL with the desktop's associated program and tells the
// user, through the modal seam, when that is not possible.

#include <QString>

namespace qv {

// Results of ShellOpenFile, as the platform's shell numbers them.
inline constexpr int seFileNotFound = 2;
inline constexpr int seAccessDenied = 5;
inline constexpr int seNoAssociation = 31;
inline constexpr int seOpened = 33; // any value above 32 means success

// Returns one of the results above; a failure shows its message first.
int ShellOpenFile(const QString &fileName);
void ShellOpenDocument(const QString &fileName);

} // namespace qv
