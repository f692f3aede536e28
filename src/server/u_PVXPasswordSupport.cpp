/*
 * Turns a password into its scrambled hexadecimal form and back. Both directions share Scramble,
 * because XOR with the same key undoes itself; only the hexadecimal step differs between them.
 */
#include "u_PVXPasswordSupport.h"

#include "u_PVX_Constants.h"

#include <QByteArray>

namespace qv {

namespace {

QByteArray Scramble(QByteArray bytes)
{
    // Leaves out the key's closing zero byte, which would let one byte in each round of the key
    // through unchanged.
    constexpr qsizetype keyLength = sizeof(PvxScrambleKey) - 1;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ PvxScrambleKey[i % keyLength]);
    return bytes;
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString EncodePvxPassword(const QString &password)
{
    return QString::fromLatin1(Scramble(password.toUtf8()).toHex().toUpper());
}

QString DecodePvxPassword(const QString &hex)
{
    // An even length keeps hex[2 * i + 1] inside the text; empty text passes and gives an empty
    // password.
    if (hex.size() % 2 != 0)
        throw EConvertError(QStringLiteral("'%1' is not a valid scrambled password").arg(hex));
    QByteArray bytes(hex.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            throw EConvertError(QStringLiteral("'%1' is not a valid scrambled password").arg(hex));
        // "4A" gives 4 * 16 + 10 = 74.
        bytes[i] = char(high * 16 + low);
    }
    return QString::fromUtf8(Scramble(bytes));
}

} // namespace qv
