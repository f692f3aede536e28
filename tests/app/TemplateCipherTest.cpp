/*
 * Checks a text cipher at two levels: the XTEA block functions, which work in place on two 32-bit
 * words, and the byte-array functions, which cut a text into 8-byte blocks. The block level is
 * held to published values, the text level to fixed hex results, round trips and comparisons
 * between calls. Together the cases pin byte order, padding and key filling; a change to one of
 * these would make texts enciphered earlier unreadable.
 */
#include "u_TemplateCipher.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace qv;

TEST(TemplateCipher, BlockMatchesPublishedXteaValues)
{
    // The published 32-cycle vectors, as the words they are published in.
    struct Case
    {
        TXteaKey key;
        std::uint32_t plain[2];
        std::uint32_t cipher[2];
    };
    const TXteaKey counting = {0x00010203, 0x04050607, 0x08090a0b, 0x0c0d0e0f};
    const Case cases[] = {
        {counting, {0x41424344, 0x45464748}, {0x497df3d0, 0x72612cb5}},
        {counting, {0x41414141, 0x41414141}, {0xe78f2d13, 0x744341d8}},
        {{0, 0, 0, 0}, {0x41424344, 0x45464748}, {0xa0390589, 0xf8b8efa5}},
        {{0, 0, 0, 0}, {0x41414141, 0x41414141}, {0xed23375a, 0x821a8c2d}},
    };
    for (const Case &c : cases) {
        // Both functions overwrite the block, so the row is copied and deciphering starts from the
        // words just enciphered.
        std::uint32_t block[2] = {c.plain[0], c.plain[1]};
        XteaEncipherBlock(block, c.key);
        EXPECT_EQ(block[0], c.cipher[0]);
        EXPECT_EQ(block[1], c.cipher[1]);
        XteaDecipherBlock(block, c.key);
        EXPECT_EQ(block[0], c.plain[0]);
        EXPECT_EQ(block[1], c.plain[1]);
    }
}

TEST(TemplateCipher, TextsReadBlocksAndKeysAsLittleEndianWords)
{
    const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    // The bytes 41 42 43 44 are read as 0x44434241, so the result differs from the published
    // 0x497df3d0 0x72612cb5.
    EXPECT_EQ(EncipherTemplateText("ABCDEFGH", key).toHex(), QByteArray("cae7697e006ee921"));
    EXPECT_EQ(EncipherTemplateText("AAAAAAAA", QByteArray(16, '\0')).toHex(), QByteArray("5a3723ed2d8c1a82"));
}

TEST(TemplateCipher, TextRoundTripPadsWithZeros)
{
    const QByteArray key("secret");
    const QByteArray text("Hello, report!");
    const QByteArray enciphered = EncipherTemplateText(text, key);
    EXPECT_EQ(enciphered.size(), 16);
    // Fourteen bytes fill up to two blocks, and the two added zeros stay after deciphering, so a
    // caller must know the real length.
    EXPECT_EQ(DecipherTemplateText(enciphered, key), text + QByteArray(2, '\0'));
    EXPECT_EQ(EncipherTemplateText(QByteArray(), key), QByteArray());
    EXPECT_EQ(EncipherTemplateText(QByteArray(16, 'x'), key).size(), 16);
}

TEST(TemplateCipher, BlocksAreIndependent)
{
    const QByteArray enciphered = EncipherTemplateText(QByteArray("ABCDEFGHABCDEFGHABCDEFGH"), "k");
    EXPECT_EQ(enciphered.mid(0, 8), enciphered.mid(8, 8));
    EXPECT_EQ(enciphered.mid(8, 8), enciphered.mid(16, 8));
    // A long buffer takes the many-block path; each block must agree with the one-block path.
    const QByteArray many = EncipherTemplateText(QByteArray(8 * 19, 'Q'), "k");
    // With 19 blocks, groups of 4 or 8 would leave three over, so leftover blocks are compared
    // too.
    const QByteArray one = EncipherTemplateText(QByteArray(8, 'Q'), "k");
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(many.mid(8 * i, 8), one) << i;
}

TEST(TemplateCipher, KeyPreparation)
{
    const QByteArray text(32, 'r');
    const QByteArray key15("0123456789abcde");
    // A short key is filled to 16 bytes with 0x5A; bytes past the sixteenth are ignored.
    EXPECT_EQ(EncipherTemplateText(text, key15), EncipherTemplateText(text, key15 + char(0x5A)));
    EXPECT_EQ(EncipherTemplateText(text, "0123456789abcdefXYZ"), EncipherTemplateText(text, "0123456789abcdefQRS"));
    EXPECT_EQ(EncipherTemplateText(text, QByteArray()), EncipherTemplateText(text, QByteArray(16, char(0x5A))));
    EXPECT_NE(EncipherTemplateText(text, "a"), EncipherTemplateText(text, "b"));
}

TEST(TemplateCipher, PartialFinalBlockIsLeftAsIs)
{
    const QByteArray key("k");
    QByteArray data = EncipherTemplateText(QByteArray("12345678"), key) + QByteArray("tail");
    const QByteArray deciphered = DecipherTemplateText(data, key);
    EXPECT_EQ(deciphered, QByteArray("12345678tail"));
    EXPECT_EQ(DecipherTemplateText(data, key, 4), data); // no whole block in the count
}

TEST(TemplateCipher, KeyPartAndStringBytes)
{
    EXPECT_EQ(TemplateCipherKeyPart(), QByteArray("Qv7#rB2k"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The length is passed because the text holds a zero byte; no prefix or terminator is written.
    WriteStringBytes(QByteArray("ab\0c", 4), buffer);
    EXPECT_EQ(buffer.data(), QByteArray("ab\0c", 4));
}
