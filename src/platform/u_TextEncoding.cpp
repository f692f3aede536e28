#include "u_TextEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdint>
#include <cstring>

namespace qv {

namespace {

// The converter of the system (ICU) behind Qt's string converters; it maps
// the five bytes Windows-1252 leaves undefined to the C1 control of the same
// value, as the platform's converter does.
constexpr char kWindows1252[] = "windows-1252";

} // namespace

bool IsValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII, the bulk of most texts, eight bytes at a time.
        std::uint64_t word;
        if (n - i >= qsizetype(sizeof word)) {
            std::memcpy(&word, p + i, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                i += qsizetype(sizeof word);
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned char lo = 0x80, hi = 0xBF; // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c == 0xE0) {
            extra = 2;
            lo = 0xA0;
        } else if (c >= 0xE1 && c <= 0xEC) {
            extra = 2;
        } else if (c == 0xED) {
            extra = 2;
            hi = 0x9F; // no surrogates
        } else if (c >= 0xEE && c <= 0xEF) {
            extra = 2;
        } else if (c == 0xF0) {
            extra = 3;
            lo = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            extra = 3;
        } else if (c == 0xF4) {
            extra = 3;
            hi = 0x8F;
        } else {
            return false;
        }
        if (i + extra >= n) // truncated sequence
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k <= extra; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += extra + 1;
    }
    return true;
}

QString DecodeWindows1252(QByteArrayView bytes)
{
    QStringDecoder decoder(kWindows1252, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray EncodeWindows1252(const QString &text)
{
    QStringEncoder encoder(kWindows1252, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    // The converter puts its own substitute for a character the code page
    // lacks; ours is '?', one for each UTF-16 unit.
    bytes.clear();
    for (const QChar ch : text) {
        QStringEncoder one(kWindows1252, QStringConverter::Flag::Stateless);
        const QByteArray encoded = one.encode(QStringView(&ch, 1));
        bytes += one.hasError() ? QByteArray("?") : encoded;
    }
    return bytes;
}

TTextBom DetectBom(QByteArrayView bytes)
{
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB && uchar(bytes[2]) == 0xBF)
        return TTextBom::Utf8;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        return TTextBom::Utf16LE;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF)
        return TTextBom::Utf16BE;
    return TTextBom::None;
}

QString DecodeUtf8Or1252(QByteArrayView bytes)
{
    if (DetectBom(bytes) == TTextBom::Utf8)
        bytes = bytes.sliced(3);
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return DecodeWindows1252(bytes);
}

QString DecodeFileText(QByteArrayView bytes)
{
    const TTextBom bom = DetectBom(bytes);
    if (bom == TTextBom::Utf16LE || bom == TTextBom::Utf16BE) {
        // A last odd byte is no character.
        const QByteArrayView body = bytes.sliced(2);
        QStringDecoder decoder(bom == TTextBom::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringConverter::Flag::Stateless);
        return decoder.decode(body.first(body.size() & ~qsizetype(1)));
    }
    return DecodeUtf8Or1252(bytes);
}

} // namespace qv
