#pragma once
// Find in reports: Edit > Find and the jumps from its results.

#include "u_DesignerCore.h"

namespace qv {

class TFindCommands : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
