#pragma once
// Small text rules of the platform that every layer shares.

#include <QString>

namespace qv {

// Removes blanks and control characters (up to U+0020) at both ends; unlike
// QString::trimmed, other Unicode spaces stay.
QString Trim(const QString &text);
QString TrimLeft(const QString &text);
QString TrimRight(const QString &text);

} // namespace qv
