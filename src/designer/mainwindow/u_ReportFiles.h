#pragma once
// The main window's report files: opening, reading, saving and reloading
// reports, the recent-files list, the new-report gallery and sub-report files.

#include "u_DesignerCore.h"

namespace qv {

class TReportFiles : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
