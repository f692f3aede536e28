/*
 * Empties a report in place: the groups go first, then the loop deletes the elements of the
 * remaining bands, which themselves stay, and the report-level collections follow.
 */
#include "u_ReportReader.h"

#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"

namespace qv {

void ResetReport(TQVReport *report)
{
    report->ClearGroups(true);
    for (int i = 0; i < report->BandCount(); ++i)
        for (TReportComponent *element : report->GetBand(i)->Elements())
            delete element;
    report->ClearReportLists();
    report->ClearUserFunctions();
    report->ElementGroups().clear();
}

bool ReadReportFileInto(TQVReport *, const QString &)
{
    return false;
}

} // namespace qv
