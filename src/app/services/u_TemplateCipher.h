#pragma once
// The cipher under the report container: XTEA (64-bit blocks, 128-bit key,
// 32 cycles, little-endian words) applied block by block without chaining.

#include <QByteArray>
#include <array>
#include <cstdint>

class QIODevice;

namespace qv {

using TXteaKey = std::array<std::uint32_t, 4>;

void XteaEncipherBlock(std::uint32_t block[2], const TXteaKey &key);
void XteaDecipherBlock(std::uint32_t block[2], const TXteaKey &key);

// Every consecutive 8-byte block of the buffer, in place; wordCount is the
// buffer's length in 32-bit words (an odd last word is left alone).
void XteaEncipherBuffer(char *buffer, int wordCount, const TXteaKey &key);
void XteaDecipherBuffer(char *buffer, int wordCount, const TXteaKey &key);

// The key filled with the filler byte to 16 bytes; bytes after the 16th are
// ignored.
TXteaKey PrepareTemplateKey(const QByteArray &key);

// The text padded with zero bytes to a multiple of 8, enciphered. Its size
// is the padded length. A text handed over (moved) is enciphered in place.
QByteArray EncipherTemplateText(QByteArray text, const QByteArray &key);
// The text with its first byteCount bytes deciphered (0: all of it); bytes
// after the last whole block stay as they are. A text handed over (moved) is
// deciphered in place.
QByteArray DecipherTemplateText(QByteArray text, const QByteArray &key, int byteCount = 0);

// Writes the bytes, with no length and no terminator.
void WriteStringBytes(const QByteArray &text, QIODevice &stream);

// The fixed middle piece of the container key; empty outside the unit's life.
QByteArray TemplateCipherKeyPart();

void InitialiseTemplateCipher();
void FinaliseTemplateCipher();

} // namespace qv
