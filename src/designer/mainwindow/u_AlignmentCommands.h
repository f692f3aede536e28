#pragma once
// Alignment: the four palettes of the alignment toolbar, its menu and the
// command they run.

#include "u_DesignerCore.h"

namespace qv {

class TAlignmentCommands : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
