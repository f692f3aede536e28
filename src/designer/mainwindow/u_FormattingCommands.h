#pragma once
// The formatting toolbar's commands: font, style, alignment and colours of
// the selected elements.

#include "u_DesignerCore.h"

namespace qv {

class TFormattingCommands : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
