#include "u_TextEncoding.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(TextEncoding, Utf8ValidationFollowsRfc3629)
{
    struct Case
    {
        QByteArray bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xC3\xA9", true},          // é
        {"\xE2\x82\xAC", true},      // €
        {"\xF0\x9F\x98\x80", true},  // emoji, four bytes
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xC0\xAF", false},         // overlong "/"
        {"\xC1\xBF", false},         // overlong
        {"\xE0\x80\xAF", false},     // overlong three-byte
        {"\xF0\x8F\xBF\xBF", false}, // overlong four-byte
        {"\xED\xA0\x80", false},     // surrogate D800
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xC3", false}, // truncated
        {"\xE2\x82", false},
        {"\x80", false},   // lone continuation
        {"a\xE9z", false}, // Windows-1252 é
        // Long ASCII runs, read eight bytes at a time, around the others.
        {"abcdefgh\xE2\x82\xACijklmnopq", true},
        {"abcdefg\xC3\xA9hijklmnop", true},
        {"abcdefghijklmnop\x80", false},
        {"abcdefghijklmnop\xC3", false},
        {"abcdefg\xE9hijklmnopqrstuvw", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes.toHex().constData();
}

// The code page as the platform's converter has it: the bytes 0x80..0x9F
// differ from Latin-1, and the five it leaves undefined stand for the C1
// control of the same value; every other byte is the character of its value.
TEST(TextEncoding, Windows1252GivesTheCodePagesCharacterForEveryByte)
{
    const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                               0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QByteArray all;
    QString expected;
    for (int byte = 0; byte < 256; ++byte) {
        all += char(byte);
        expected += QChar(byte >= 0x80 && byte <= 0x9F ? high[byte - 0x80] : char16_t(byte));
    }
    const QString decoded = DecodeWindows1252(all);
    ASSERT_EQ(decoded.size(), 256);
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(decoded[byte].unicode(), expected[byte].unicode()) << "byte " << byte;
    EXPECT_EQ(EncodeWindows1252(expected), all);
}

TEST(TextEncoding, Windows1252WritesAQuestionMarkForEachCharacterItLacks)
{
    struct TCase
    {
        const char *Text;
        QByteArray Bytes;
    };
    const TCase cases[] = {
        {"€ŠŸÖéA", QByteArray("\x80\x8A\x9F\xD6\xE9\x41", 6)},
        {"Ж", "?"},
        {"aЖb€", "a?b\x80"},
        // Two UTF-16 units, two question marks.
        {"x😀", "x??"},
        {"", ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(EncodeWindows1252(QString::fromUtf8(c.Text)), c.Bytes) << c.Text;
}

TEST(TextEncoding, FileTextFollowsItsByteOrderMark)
{
    EXPECT_EQ(DecodeFileText(QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                                        "e")),
              QString::fromUtf8("Grüße"));
    EXPECT_EQ(DecodeFileText(QByteArray("\xFF\xFE"
                                        "A\x00\x16\x04",
                                        6)),
              QString::fromUtf8("AЖ"));
    EXPECT_EQ(DecodeFileText(QByteArray("\xFE\xFF\x00"
                                        "A\x04\x16",
                                        6)),
              QString::fromUtf8("AЖ"));
    // A last odd byte of UTF-16 is no character.
    EXPECT_EQ(DecodeFileText(QByteArray("\xFF\xFE"
                                        "A\x00\x16",
                                        5)),
              QStringLiteral("A"));
    EXPECT_EQ(DecodeFileText(QByteArray("\xF0\x9F\x98\x80")), QString::fromUtf8("😀"));
    EXPECT_EQ(DecodeFileText(QByteArray("\xD6l")), QString::fromUtf8("Öl"));
}
