#pragma once
// The ways into the report wizards: the new-report gallery, the chart and
// subreport wizards on a selected element and the rerun of the basic report
// wizard.

#include "u_DesignerCore.h"

#include <functional>

class QString;

namespace qv {

class TWizardLaunch : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;

    // Binds the wizard commands and the calls the wizards answer.
    void Connect();

    // The gallery, then the choice: a blank report, a wizard or a file.
    void NewReportFromGallery(bool withRecentFiles);
    void RunChartWizard();
    void RunSubreportWizard();
    void RerunReportWizard();
    // Runs a wizard file; RunWizard unless replaced.
    std::function<bool(const QString &fileName)> WizardRunner;
};

} // namespace qv
