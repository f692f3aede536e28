#pragma once
// TReportBand: one band of a report, the panel its elements stand on.

#include "u_BevelPanel.h"
#include "u_Controls.h"

namespace qv {

class TQVReport;

class TReportBand : public TBevelPanel<TControl>
{
    Q_OBJECT

public:
    explicit TReportBand(TQVReport *report);
    ~TReportBand() override;

    // The report that owns the band.
    TQVReport *Report() const;
};

} // namespace qv
