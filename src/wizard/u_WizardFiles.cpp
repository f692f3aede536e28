#include "u_WizardFiles.h"

#include "u_IniFiles.h"

#include <QFileInfo>

namespace qv {

TWizardMetaData::TWizardMetaData(const QString &fileName)
{
    const QFileInfo file(fileName);
    if (!file.isFile())
        return;
    FileName = fileName;
    const TIniFile ini(fileName);
    if (!ini.SectionExists(WizardHeaderSection))
        return;
    Name = ini.ReadString(WizardHeaderSection, QStringLiteral("Name"), file.completeBaseName());
    Description = ini.ReadString(WizardHeaderSection, QStringLiteral("Description"), QString());
    Image = ini.ReadString(WizardHeaderSection, QStringLiteral("Image"), QString());
    Author = ini.ReadString(WizardHeaderSection, QStringLiteral("Author"), QString());
    Visible = ini.ReadBool(WizardHeaderSection, QStringLiteral("Visible"), true);
}

bool RunWizard(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        ShowWizardMissing(fileName);
        return false;
    }
    // The wizard window is not built yet: an existing file runs nothing.
    return false;
}

} // namespace qv
