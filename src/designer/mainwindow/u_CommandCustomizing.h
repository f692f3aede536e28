#pragma once
// The toolbar and command customizer and the user's own toolbars.

#include "u_DesignerCore.h"

namespace qv {

class TCommandCustomizing : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
