#pragma once
// The open-file and folder dialogs behind the browse buttons, answered
// through the modal seam.

#include <QString>
#include <QStringList>

namespace qv {

// A filter written the platform's way, "Description|mask;mask|..." (the
// masks of a pair separated by ";"), in Qt's form "Description (mask
// mask);;...". A description that already ends in its masks in brackets
// loses them for the pair's masks; "*.*" becomes "*", since a file name
// here need not hold a dot; a description without masks takes "*". Masks
// match without regard to letter case in OpenFileDialog.
QString QtFileFilter(const QString &filter);

// Lets the user choose existing files, starting in `folder`, with the
// filter (the platform's form), the title (Qt's own when empty) and one or
// several files. Confirmed with a file: `files` holds the chosen files,
// `folder` the first one's folder (no trailing "/"), and the result is
// true. Otherwise false, with both unchanged. A file name given is chosen
// at the start.
bool OpenFileDialog(QStringList &files, QString &folder, const QString &filter, const QString &title, bool multiSelect,
                    const QString &fileName = QString());

// The folder dialog, starting at `folder`, with the title as its caption
// when one is given. True, with the folder chosen, when the user confirmed
// a folder; false, with `folder` unchanged, otherwise.
bool BrowseForFolder(QString &folder, const QString &title);

} // namespace qv
