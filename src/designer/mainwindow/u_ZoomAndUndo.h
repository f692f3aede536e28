#pragma once
// Zoom, page scrolling, undo and redo.

#include "u_DesignerCore.h"

namespace qv {

class TZoomAndUndo : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
