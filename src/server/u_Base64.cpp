/*
 * Turns Base64 text into bytes in groups of four characters: Base64Value maps each character to
 * six bits, which Base64Decode packs into a 24-bit number and cuts into bytes.
 */
#include "u_Base64.h"

namespace qv {

namespace {

int Base64Value(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 26;
    if (u >= u'0' && u <= u'9')
        return u - u'0' + 52;
    if (u == u'+')
        return 62;
    if (u == u'/')
        return 63;
    return -1;
}

} // namespace

QByteArray Base64Decode(const QString &text)
{
    QString padded = text;
    while (padded.size() % 4 != 0)
        padded += QLatin1Char('=');
    QByteArray bytes;
    for (qsizetype group = 0; group < padded.size(); group += 4) {
        quint32 bits = 0;
        int significant = 0;
        while (significant < 4 && padded[group + significant] != QLatin1Char('=')) {
            const int value = Base64Value(padded[group + significant]);
            if (value < 0)
                throw Exception(QStringLiteral("'%1' is not valid Base64").arg(text));
            // The first character takes the top six bits: "TWFu" gives 19, 22, 5 and 46, together
            // 0x4D616E, the bytes of "Man".
            bits |= quint32(value) << (18 - 6 * significant);
            ++significant;
        }
        // "TQ==" has two significant characters and gives one byte; its four left-over bits are
        // dropped.
        for (int i = 0; i < significant - 1; ++i)
            bytes += char((bits >> (16 - 8 * i)) & 0xFF);
    }
    return bytes;
}

} // namespace qv
