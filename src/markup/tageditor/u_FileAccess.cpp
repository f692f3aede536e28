/*
 * Runs the modal dialogs that choose files or a folder, and rewrites "|"-separated filters for Qt.
 * The start folder comes in by reference and doubles as a result: it and the file list are
 * assigned only after a confirmed, non-empty choice, so every early return leaves the caller's
 * values alone. OpenFileDialog passes its filter through QtFileFilter.
 */
#include "u_FileAccess.h"

#include "FoldrDlg.h"
#include "u_Modal.h"
#include "u_Paths.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace qv {

// Pieces are taken in pairs, description then masks. "Images|*.gif;*.jpg|All (*.*)|*.*|" splits
// into five pieces, loses the empty last one and comes out as "Images (*.gif *.jpg);;All (*)".
QString QtFileFilter(const QString &filter)
{
    QStringList pieces = filter.split(QLatin1Char('|'));
    // A closing "|" leaves an empty last piece, which the loop would otherwise turn into an extra
    // entry "(*)". An empty filter ends up with no pieces and gives an empty result.
    if (!pieces.isEmpty() && pieces.last().trimmed().isEmpty())
        pieces.removeLast();
    // A description's own masks in brackets at its end.
    static const QRegularExpression ownMasks(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList entries;
    for (qsizetype i = 0; i < pieces.size(); i += 2) {
        QString description = pieces.at(i).trimmed();
        QStringList masks;
        if (i + 1 < pieces.size()) {
            for (const QString &piece : pieces.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString mask = piece.trimmed();
                if (!mask.isEmpty())
                    masks << (mask == QLatin1String("*.*") ? QStringLiteral("*") : mask);
            }
        }
        if (masks.isEmpty())
            masks << QStringLiteral("*");
        description.remove(ownMasks);
        entries << (description.isEmpty() ? QString() : description + QLatin1Char(' ')) + QLatin1Char('(') +
                       masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

bool OpenFileDialog(QStringList &files, QString &folder, const QString &filter, const QString &title, bool multiSelect,
                    const QString &fileName)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Without this flag cleared, a mask "*.gif" could miss "PIC.GIF" where file names are
    // case-sensitive.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (!folder.isEmpty())
        dialog.setDirectory(ToSlashes(folder));
    if (!filter.isEmpty())
        dialog.setNameFilter(QtFileFilter(filter));
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (ExecModal(dialog, title) != mrOk)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    files = chosen;
    folder = QFileInfo(chosen.first()).absolutePath();
    return true;
}

bool BrowseForFolder(QString &folder, const QString &title)
{
    TFolderDialog dialog(QApplication::activeWindow());
    dialog.SetDirectory(ToSlashes(folder));
    if (!title.isEmpty())
        dialog.SetTitle(title);
    if (!dialog.Execute() || dialog.Directory().isEmpty())
        return false;
    folder = dialog.Directory();
    return true;
}

} // namespace qv
