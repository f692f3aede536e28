#pragma once
// The fields and parameters panel and the report styles panel.

#include "u_DesignerCore.h"

namespace qv {

class TReportPanels : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
