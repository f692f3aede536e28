/*
 * Enciphers and deciphers byte arrays in whole 8-byte blocks. A key first becomes four words in
 * PrepareTemplateKey; the buffer functions then hand the blocks in groups of eight, and the
 * remainder singly, to the lane templates that do the rounds. The grouping affects speed only, not
 * the result. The stored key piece is separate from this path: it is filled by
 * InitialiseTemplateCipher and emptied by FinaliseTemplateCipher, and the cipher functions use
 * just the key they are given.
 */
#include "u_TemplateCipher.h"

#include <QIODevice>
#include <bit>
#include <cstring>

namespace qv {

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;
constexpr int kCycles = 32;
constexpr char kKeyPart[] = "Qv7#rB2k";
// Part of the data format: with another filler, texts enciphered under a key shorter than 16 bytes
// could no longer be read.
constexpr char kKeyFiller = 0x5A;
// Blocks enciphered side by side: they are independent, so the compiler can
// keep several in flight at once.
constexpr int kLanes = 8;

QByteArray &KeyPart()
{
    static QByteArray part;
    return part;
}

// Copies instead of casting the pointer, so the address needs no alignment. The swap makes the
// bytes 01 00 00 00 read as 1 on either byte order, which keeps enciphered data portable.
inline std::uint32_t LoadWord(const char *p)
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap32(w);
    return w;
}

inline void StoreWord(char *p, std::uint32_t w)
{
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap32(w);
    std::memcpy(p, &w, 4);
}

// Runs the rounds on N neighbouring blocks at once. The values a and b depend only on sum and the
// key, so one pair serves all the lanes.
template <int N> void EncipherLanes(char *buffer, const TXteaKey &k)
{
    std::uint32_t y[N], z[N];
    for (int j = 0; j < N; ++j) {
        y[j] = LoadWord(buffer + 8 * j);
        z[j] = LoadWord(buffer + 8 * j + 4);
    }
    std::uint32_t sum = 0;
    for (int round = 0; round < kCycles; ++round) {
        // The first half of a round picks its key word with the old sum, the second half with the
        // advanced one. In round one that is k[0] for sum 0, then k[3] for sum 0x9E3779B9.
        const std::uint32_t a = sum + k[sum & 3];
        for (int j = 0; j < N; ++j)
            y[j] += (((z[j] << 4) ^ (z[j] >> 5)) + z[j]) ^ a;
        sum += kDelta;
        const std::uint32_t b = sum + k[(sum >> 11) & 3];
        for (int j = 0; j < N; ++j)
            z[j] += (((y[j] << 4) ^ (y[j] >> 5)) + y[j]) ^ b;
    }
    for (int j = 0; j < N; ++j) {
        StoreWord(buffer + 8 * j, y[j]);
        StoreWord(buffer + 8 * j + 4, z[j]);
    }
}

template <int N> void DecipherLanes(char *buffer, const TXteaKey &k)
{
    std::uint32_t y[N], z[N];
    for (int j = 0; j < N; ++j) {
        y[j] = LoadWord(buffer + 8 * j);
        z[j] = LoadWord(buffer + 8 * j + 4);
    }
    // Starts from the sum enciphering ended with; the product wraps modulo 2^32 to 0xC6EF3720.
    // Each round then undoes the steps in reverse order: z first, then the sum, then y.
    std::uint32_t sum = kDelta * kCycles;
    for (int round = 0; round < kCycles; ++round) {
        const std::uint32_t b = sum + k[(sum >> 11) & 3];
        for (int j = 0; j < N; ++j)
            z[j] -= (((y[j] << 4) ^ (y[j] >> 5)) + y[j]) ^ b;
        sum -= kDelta;
        const std::uint32_t a = sum + k[sum & 3];
        for (int j = 0; j < N; ++j)
            y[j] -= (((z[j] << 4) ^ (z[j] >> 5)) + z[j]) ^ a;
    }
    for (int j = 0; j < N; ++j) {
        StoreWord(buffer + 8 * j, y[j]);
        StoreWord(buffer + 8 * j + 4, z[j]);
    }
}

} // namespace

// Goes through bytes so the single block shares the lane code; storing and loading cancel out, so
// the result is the same on either byte order.
void XteaEncipherBlock(std::uint32_t block[2], const TXteaKey &key)
{
    char bytes[8];
    StoreWord(bytes, block[0]);
    StoreWord(bytes + 4, block[1]);
    EncipherLanes<1>(bytes, key);
    block[0] = LoadWord(bytes);
    block[1] = LoadWord(bytes + 4);
}

void XteaDecipherBlock(std::uint32_t block[2], const TXteaKey &key)
{
    char bytes[8];
    StoreWord(bytes, block[0]);
    StoreWord(bytes + 4, block[1]);
    DecipherLanes<1>(bytes, key);
    block[0] = LoadWord(bytes);
    block[1] = LoadWord(bytes + 4);
}

void XteaEncipherBuffer(char *buffer, int wordCount, const TXteaKey &key)
{
    // With 21 words there are 10 blocks: eight go through in one call, two follow singly, and the
    // last word is not touched.
    const int blocks = wordCount / 2;
    int i = 0;
    for (; i + kLanes <= blocks; i += kLanes)
        EncipherLanes<kLanes>(buffer + 8 * i, key);
    for (; i < blocks; ++i)
        EncipherLanes<1>(buffer + 8 * i, key);
}

void XteaDecipherBuffer(char *buffer, int wordCount, const TXteaKey &key)
{
    const int blocks = wordCount / 2;
    int i = 0;
    for (; i + kLanes <= blocks; i += kLanes)
        DecipherLanes<kLanes>(buffer + 8 * i, key);
    for (; i < blocks; ++i)
        DecipherLanes<1>(buffer + 8 * i, key);
}

TXteaKey PrepareTemplateKey(const QByteArray &key)
{
    QByteArray bytes = key.left(16);
    // An empty key is accepted and becomes sixteen filler bytes.
    while (bytes.size() < 16)
        bytes.append(kKeyFiller);
    TXteaKey words;
    for (int i = 0; i < 4; ++i)
        words[i] = LoadWord(bytes.constData() + 4 * i);
    return words;
}

QByteArray EncipherTemplateText(QByteArray text, const QByteArray &key)
{
    const TXteaKey words = PrepareTemplateKey(key);
    // Rounds up to a whole block: 13 bytes become 16, while 16 and 0 stay as they are. Deciphering
    // does not remove the padding, so a caller who needs the exact length has to keep it.
    const qsizetype padded = (text.size() + 7) / 8 * 8;
    text.append(padded - text.size(), '\0');
    // data() detaches a shared array first, so a caller's own copy of the text stays unchanged.
    XteaEncipherBuffer(text.data(), int(text.size() / 4), words);
    return text;
}

QByteArray DecipherTemplateText(QByteArray text, const QByteArray &key, int byteCount)
{
    const TXteaKey words = PrepareTemplateKey(key);
    qsizetype count = byteCount == 0 ? text.size() : qMin<qsizetype>(byteCount, text.size());
    // Rounds down where enciphering rounds up: of 20 bytes, 16 are deciphered. The returned text
    // still has its full size.
    count = count / 8 * 8;
    XteaDecipherBuffer(text.data(), int(count / 4), words);
    return text;
}

void WriteStringBytes(const QByteArray &text, QIODevice &stream)
{
    stream.write(text);
}

QByteArray TemplateCipherKeyPart()
{
    return KeyPart();
}

void InitialiseTemplateCipher()
{
    // The explicit length keeps the terminating zero out of the array.
    KeyPart() = QByteArray(kKeyPart, 8);
}

void FinaliseTemplateCipher()
{
    KeyPart().clear();
}

} // namespace qv
