#pragma once
// Small text rules of the platform that every layer shares.

#include <QString>
#include <QStringList>

namespace qv {

// Removes blanks and control characters (up to U+0020) at both ends; unlike
// QString::trimmed, other Unicode spaces stay.
QString Trim(const QString &text);
QString TrimLeft(const QString &text);
QString TrimRight(const QString &text);

// Fills each "%s" of a message format, in order, with the next argument, as
// the platform's Format does for text arguments; "%%" gives "%". A "%s" left
// without an argument stays as it is.
QString FormatText(const QString &format, const QStringList &args);

} // namespace qv
