#pragma once
// Inserting elements: the toolbox and its palette, drawing with a tool, the
// Insert commands, quick fields, page-break toggles and field drags.

#include "u_DesignerCore.h"

namespace qv {

class TElementInsertion : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
