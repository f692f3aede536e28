#pragma once
// The password scramble of the remote development service: the UTF-8 bytes
// XORed with the shared key, written as upper-case hexadecimal. The registry
// keeps profile passwords in the same form.

#include "u_Exception.h"

#include <QString>

namespace qv {

// A text that is not a scrambled password (odd length, a pair that is not
// hexadecimal).
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

QString EncodePvxPassword(const QString &password);
// Raises EConvertError for text that EncodePvxPassword cannot have made.
QString DecodePvxPassword(const QString &hex);

} // namespace qv
