#pragma once
// Server error texts for the user's eyes.

#include <QString>

namespace qv {

// A server error text, which may be an HTML error page, as plain text: the
// first HEAD block removed, everything from the first "</TABLE>" (any case)
// cut off, and the remaining tags stripped.
QString ErrorPageToPlainText(const QString &text);

} // namespace qv
