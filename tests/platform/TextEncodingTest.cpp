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

TEST(TextEncoding, Windows1252RoundTrip)
{
    const QByteArray bytes("\x80\x8A\x9F\xD6\xE9\x41", 6);
    const QString text = DecodeWindows1252(bytes);
    EXPECT_EQ(text, QString::fromUtf8("€ŠŸÖéA"));
    EXPECT_EQ(EncodeWindows1252(text), bytes);
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("Ж")), QByteArray("?"));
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
    EXPECT_EQ(DecodeFileText(QByteArray("\xF0\x9F\x98\x80")), QString::fromUtf8("😀"));
    EXPECT_EQ(DecodeFileText(QByteArray("\xD6l")), QString::fromUtf8("Öl"));
}
