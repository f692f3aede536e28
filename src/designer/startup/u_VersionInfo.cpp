/*
 * Serves version strings for the running program from values compiled in, without reading them out
 * of the file. The constructor decides once whether the name means this program, and GetString
 * relies on that answer.
 */
#include "u_VersionInfo.h"

#include "OKDialog.h"
#include "u_BuildInfo.h"
#include "u_Paths.h"

#include <QFileInfo>

#include <array>

namespace qv {

TVersion::TVersion(const QString &fileName)
{
    const QString own = ExecutableFile();
    // canonicalFilePath() is empty for a missing file, so without the check on own an unknown own
    // path would match it.
    m_valid = !fileName.isEmpty() && !own.isEmpty() && QFileInfo(fileName).canonicalFilePath() == own;
}

QString TVersion::GetString(int index) const
{
    if (!m_valid || index < 0 || index >= VersionStringCount)
        return QString();
    const QString version = QStringLiteral(QV_PROGRAM_VERSION);
    // Position is the index: entries must stay in TVersionString's order, so 3 gives the version
    // and 12 the build number.
    const std::array<QString, VersionStringCount> strings = {
        QString(),                         // Comments
        QStringLiteral("Varnholt"),        // CompanyName
        ApplicationTitle(),                // FileDescription
        version,                           // FileVersion
        QStringLiteral("qvreportbuilder"), // InternalName
        QString(),                         // LegalCopyright
        QString(),                         // LegalTrademarks
        QStringLiteral("qvreportbuilder"), // OriginalFilename
        ApplicationTitle(),                // ProductName
        version,                           // ProductVersion
        QString(),                         // PrivateBuild
        QString(),                         // SpecialBuild
        QStringLiteral(QV_BUILD_NUMBER),   // BuildNumber
    };
    return strings[std::size_t(index)];
}

} // namespace qv
