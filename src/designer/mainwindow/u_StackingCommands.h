#pragma once
// Stacking order and element groups.

#include "u_DesignerCore.h"

namespace qv {

class TStackingCommands : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
