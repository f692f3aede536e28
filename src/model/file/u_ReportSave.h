#pragma once
// Saving a report: its component text, checked as XML, in the enciphered
// container, and with the program's first argument "-plaintextsave" also as
// plain text beside it.

#include "u_FileSafety.h"

#include <QString>

namespace qv {

class TQVReport;

// Writes the report under the file name, keeping what the file was (its
// owner unless `ownerChange` allows it to become this user's). A modified
// report gets new header strings first, and so does one whose header strings
// the container's writer would refuse (read from a file another writer made).
// On success the report takes the file name (also as its window's caption)
// and the version of the file it wrote, its file holds the container and it
// counts as saved. Any failure raises: the file keeps its previous bytes and
// the report stays as it was, unsaved.
void SaveReportFile(TQVReport *report, const QString &fileName, TOwnerChange ownerChange = TOwnerChange::Refuse);

} // namespace qv
