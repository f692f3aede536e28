#pragma once
// Cut, Copy, Paste and Duplicate of report elements.

#include "u_DesignerCore.h"

namespace qv {

class TReportClipboard : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;
};

} // namespace qv
