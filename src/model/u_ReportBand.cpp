/*
 * Passes the report to the base class as owner; Report() casts it back, giving null for another
 * kind of owner.
 */
#include "u_ReportBand.h"

#include "u_QVReport.h"

namespace qv {

TReportBand::TReportBand(TQVReport *report) : TBevelPanel<TControl>(report, true) {}

TReportBand::~TReportBand() = default;

TQVReport *TReportBand::Report() const
{
    return dynamic_cast<TQVReport *>(Owner());
}

} // namespace qv
