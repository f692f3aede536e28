#pragma once
// The password scramble of the remote development service: the UTF-8 bytes
// XORed with the shared key, written as upper-case hexadecimal. The registry
// keeps profile passwords in the same form.

#include "u_TextUtils.h"

#include <QString>

namespace qv {

QString EncodePvxPassword(const QString &password);
// Raises EConvertError for text that EncodePvxPassword cannot have made.
QString DecodePvxPassword(const QString &hex);

} // namespace qv
