#pragma once
// Starting the chart, sub-report and report wizards from the window.

#include "u_DesignerCore.h"

namespace qv {

class TWizardLaunch : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
