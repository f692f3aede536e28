/*
 * Turns a file name or URL into a QUrl for the desktop and reports each failure in a message box
 * before returning its code.
 */
#include "u_ShellOpen.h"

#include "OKDialog.h"
#include "u_FileUtils.h"
#include "u_Localization.h"
#include "u_Paths.h"
#include "u_TagUtils.h"
#include "u_Text.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace qv {

namespace {

// For report.pdf the message names .PDF; without a suffix that place stays empty.
QString NoAssociationMessage(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toUpper();
    return FormatText(TranslateText(QStringLiteral(
                          "No association exists for %s files. To create an association, open the Windows "
                          "Explorer, double-click on this file, and select the program used to open this type of "
                          "file.")),
                      {extension});
}

} // namespace

int ShellOpenFile(const QString &fileName)
{
    QUrl url;
    if (IsUrl(fileName)) {
        url = QUrl(fileName);
    } else {
        // From here on the path that was found is used, as its letter case may differ from the
        // given name.
        const QString path = FindPathIgnoringCase(fileName);
        if (path.isEmpty()) {
            ShowErrorBox(TranslateText(QStringLiteral("File not found")));
            return seFileNotFound;
        }
        if (!QFileInfo(path).isReadable()) {
            ShowErrorBox(TranslateText(QStringLiteral("Access denied.")));
            return seAccessDenied;
        }
        url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    }
    // openUrl tells only success or failure, so a failure is always reported as a missing
    // association.
    if (!QDesktopServices::openUrl(url)) {
        ShowErrorBox(NoAssociationMessage(fileName));
        return seNoAssociation;
    }
    return seOpened;
}

// The result can be dropped because the user has already seen the message.
void ShellOpenDocument(const QString &fileName)
{
    ShellOpenFile(fileName);
}

} // namespace qv
