#pragma once
// Selection, moving, sizing, locking and deleting on the design surface:
// the sizing handle's events, the element and band mouse events, the keys.

#include "u_DesignerCore.h"

namespace qv {

class TSurfaceEditing : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
