#pragma once
// Wizard definition files: the description the new-report gallery shows of
// each, and running one.

#include "u_WizardDefinition.h"

#include <QString>

namespace qv {

// What the gallery shows of one wizard file, read from its header section
// only. A missing file or a file without the section leaves every text
// empty and Visible false; otherwise Name defaults to the file's base name
// and Visible to true, and the texts are taken as they stand.
class TWizardMetaData
{
public:
    explicit TWizardMetaData(const QString &fileName);

    QString FileName;
    QString Name;
    QString Description;
    QString Image;
    QString Author;
    bool Visible = false;
};

// Runs the wizard of that file modally; true when it was closed with OK or
// finished. A missing file shows the error "The wizard you tried to access
// ("<file>") doesn't exist." and gives false, as do a file without the
// header (its own error) and a window that cannot be made ("The wizard could
// not be started." and why: its script engine's plug-in does not load). The
// window is built with every page of the file and its bases and every
// control published; ONSTART runs, and a start that raised an error
// (reported) or aborted gives false without showing it.
bool RunWizard(const QString &fileName);

} // namespace qv
