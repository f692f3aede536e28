#pragma once
// The system's fonts as fontconfig keeps them, asked without Qt's font list.

#include <QString>

namespace qv {

// Whether a font of that family is installed (the name compared without
// regard to case or blanks), asked of fontconfig without Qt's font list.
bool IsFontFamilyInstalled(const QString &family);

} // namespace qv
