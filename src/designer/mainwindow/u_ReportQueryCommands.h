#pragma once
// The report's query and functions, the default server, group management,
// the pop-up editors and the chart queue.

#include "u_DesignerCore.h"

namespace qv {

class TReportQueryCommands : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
