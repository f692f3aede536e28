#pragma once
// Base64 of the web editor's site file (standard alphabet of RFC 4648).

#include "u_Exception.h"

#include <QByteArray>
#include <QString>

namespace qv {

// The text is padded with "=" to a multiple of four; each group of four is
// read up to its first "=", and n significant characters give n - 1 bytes.
// A character outside the alphabet raises.
QByteArray Base64Decode(const QString &text);

} // namespace qv
