/*
 * Checks the report container format from byte layout to saved file: a 26-byte header text and a
 * 0x1A byte, a little-endian length at offset 27, two 4-byte header strings at 31 and 35, and a
 * ciphered payload from 39. The tests build files with EncodeReportContainer, then decode them,
 * alter bytes in a copy or save them to disk. LengthField and WithLength read and rewrite the
 * length, which the decoder must hold against the real size of the data.
 */
#include "ModelTestUtils.h"
#include "QvTestMain.h"
#include "u_ReportContainer.h"
#include "u_TemplateCipher.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

namespace qv {
namespace {

// The bytes 0x01 and 0xFE stand right beside 0x00 and 0xFF, which the encoder refuses in a header
// string.
const QByteArray kFirst("\x01\x7F\xFE\x20", 4);
const QByteArray kSecond("\xFE\x02\x80\x41", 4);

// Offset 27 is the 26-byte header text plus the 0x1A byte. Nothing checks the size here, so the
// file must hold at least 31 bytes.
qint32 LengthField(const QByteArray &file)
{
    return qFromLittleEndian<qint32>(file.constData() + 27);
}

// The array comes in by value and data() detaches it, so the caller's good file stays unchanged
// and can serve the next case.
QByteArray WithLength(QByteArray file, qint32 length)
{
    qToLittleEndian<qint32>(length, file.data() + 27);
    return file;
}

TEST(ReportContainerTest, LayoutHoldsHeaderLengthStringsAndCipheredPayload)
{
    const QStringList lines{QStringLiteral("<qvcomponent>"), QStringLiteral("\tTëxt €"),
                            QStringLiteral("</qvcomponent>")};
    const QByteArray file = EncodeReportContainer(lines, kFirst, kSecond);

    EXPECT_EQ(file.left(26), QByteArray("Quavindrel Report Template"));
    EXPECT_EQ(file.at(26), '\x1A');
    const qint32 length = LengthField(file);
    // The text is 3 + 15 + 12 + 16 = 46 bytes here, so the length is 48 and two spaces fill the
    // end.
    EXPECT_EQ(length % 8, 0);
    EXPECT_EQ(file.size(), 39 + length);
    EXPECT_EQ(file.mid(31, 4), kFirst);
    EXPECT_EQ(file.mid(35, 4), kSecond);

    // Key: second header string, the fixed piece, first header string.
    const QByteArray payload = DecipherTemplateText(file.mid(39), kSecond + TemplateCipherKeyPart() + kFirst);
    const QByteArray text = ComponentTextBytes(lines);
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF<qvcomponent>\r\n\tT"));
    EXPECT_TRUE(text.endsWith("</qvcomponent>\r\n"));
    EXPECT_EQ(payload, text + QByteArray(length - text.size(), ' '));
}

// Each line is its UTF-8 bytes and CR LF: wide characters, characters
// beyond the basic plane, a lone surrogate and a line longer than the rest
// together, after only ASCII ones.
TEST(ReportContainerTest, ComponentTextIsEachLineAsUtf8)
{
    // No lines at all give just the 3-byte mark, while one null string still gives its CR LF, 5
    // bytes together.
    const QStringList cases[] = {
        {},
        {QString()},
        {QStringLiteral("abc"), QStringLiteral("de")},
        {QStringLiteral("a"), QStringLiteral("€€€€€€€€€€"), QStringLiteral("b")},
        {QStringLiteral("x\U0001F600y"), QString(QChar(0xD800)), QStringLiteral("z")},
        {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00),
         QStringLiteral("c") + QChar(0xDBFF)},
        {QStringLiteral("plain"), QString(5000, QChar(0x4E2D))},
    };
    for (const QStringList &lines : cases) {
        // Builds the expected bytes line by line with toUtf8(), as a plain reference for the
        // function under test.
        QByteArray expected("\xEF\xBB\xBF");
        for (const QString &line : lines)
            expected += line.toUtf8() + "\r\n";
        // The message is cut to 40 characters because one case holds a line of 5000.
        EXPECT_EQ(ComponentTextBytes(lines), expected) << lines.join(u'|').left(40).toStdString();
    }
}

// The mark takes 3 bytes and CR LF 2, so 11 characters make exactly 16 bytes and need no padding,
// while 4 characters make 9 and are filled up to 16.
TEST(ReportContainerTest, PaddingOnlyUpToTheNextMultipleOfEight)
{
    const struct
    {
        const char *Line;
        qint32 Length;
    } cases[] = {
        {"abc", 8},   // 3 + 3 + 2 bytes: aligned, no padding
        {"abcd", 16}, // 9 bytes
        {"abcdefghijk", 16},
    };
    for (const auto &c : cases) {
        const QByteArray file = EncodeReportContainer({QString::fromLatin1(c.Line)}, kFirst, kSecond);
        EXPECT_EQ(LengthField(file), c.Length) << c.Line;
    }
}

// The decoder leaves the padding on the payload: the text here is 25 bytes, so seven spaces follow
// it up to 32.
TEST(ReportContainerTest, DecodeGivesBackPayloadAndHeaderStrings)
{
    const QStringList lines{QStringLiteral("<a>"), QString(), QStringLiteral("  ü ]]> </a>")};
    const TDecodedReportContainer decoded = DecodeReportContainer(EncodeReportContainer(lines, kFirst, kSecond));
    EXPECT_EQ(decoded.FirstHeader, kFirst);
    EXPECT_EQ(decoded.SecondHeader, kSecond);
    const QByteArray text = ComponentTextBytes(lines);
    EXPECT_EQ(decoded.Payload.left(text.size()), text);
    EXPECT_EQ(decoded.Payload.mid(text.size()), QByteArray(decoded.Payload.size() - text.size(), ' '));
}

TEST(ReportContainerTest, HeaderStringsDecideEveryByteFromOffset31)
{
    const QStringList lines{QStringLiteral("<jasperReport name=\"r\"/>")};
    const QByteArray once = EncodeReportContainer(lines, kFirst, kSecond);
    // Equal input must give equal bytes, so nothing like a time or a random value may enter the
    // file.
    EXPECT_EQ(EncodeReportContainer(lines, kFirst, kSecond), once);

    // Swapping the strings changes the key as well as the bytes 31 to 38, so the first 8 payload
    // bytes differ too. Header text and length do not depend on them.
    const QByteArray other = EncodeReportContainer(lines, kSecond, kFirst);
    ASSERT_EQ(other.size(), once.size());
    EXPECT_EQ(other.left(31), once.left(31));
    EXPECT_NE(other.mid(31, 8), once.mid(31, 8));
    EXPECT_NE(other.mid(39, 8), once.mid(39, 8));
}

TEST(ReportContainerTest, EncoderRefusesHeaderStringsOutsideTheirRange)
{
    // Too short, too long, a zero byte and a 0xFF byte. The last literal is split because the
    // letter c would otherwise be read as part of the hex escape.
    const QByteArray bad[] = {QByteArray("abc"), QByteArray("abcde"), QByteArray("a\0bc", 4),
                              QByteArray("ab\xFF"
                                         "c",
                                         4)};
    for (const QByteArray &header : bad) {
        EXPECT_THROW(EncodeReportContainer({}, header, kSecond), EInvalidReportContainer);
        EXPECT_THROW(EncodeReportContainer({}, kFirst, header), EInvalidReportContainer);
    }
}

TEST(ReportContainerTest, DamagedFilesRaiseInvalidFormat)
{
    const QByteArray good = EncodeReportContainer({QStringLiteral("<a/>"), QStringLiteral("<b/>")}, kFirst, kSecond);
    const qint32 length = LengthField(good);
    // 3 + 6 + 6 = 15 bytes of text are padded to 16; the lengths in the cases below are chosen
    // around this value.
    ASSERT_EQ(length, 16);
    // Each bad length targets its own check: -8 is a multiple of 8 yet negative, 12 fits the data
    // but is no multiple, and 0x7FFFFFF8 plus 39 would overflow a qint32. The length must match
    // the remaining bytes exactly, neither more nor fewer.
    const struct
    {
        const char *Name;
        QByteArray File;
    } cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(26)},
        {"no second header string", good.left(35)},
        {"38 bytes", good.left(38)},
        {"other header text", QByteArray("Quavindrel Report Templat!") + good.mid(26)},
        {"negative length", WithLength(good, -8)},
        {"most negative length", WithLength(good, std::numeric_limits<qint32>::min())},
        {"length not a multiple of 8", WithLength(good, 12)},
        {"length beyond the data", WithLength(good, length + 8)},
        {"huge length", WithLength(good, 0x7FFFFFF8)},
        {"payload cut short", good.left(good.size() - 1)},
        {"zero length with data following", WithLength(good, 0)},
        {"length shorter than the data", WithLength(good, length - 8)},
        {"data beyond the length", good + QByteArray(8, ' ')},
    };
    for (const auto &c : cases) {
        try {
            DecodeReportContainer(c.File);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const EInvalidReportContainer &error) {
            EXPECT_TRUE(error.Message().startsWith(QStringLiteral("The file is not a valid report file"))) << c.Name;
        }
    }
}

TEST(ReportContainerTest, EmptyPayloadAndZeroBytesInHeaderStrings)
{
    // A file of exactly 39 bytes with length 0 is valid. The encoder itself writes 8 payload bytes
    // even for no lines, since the mark is padded, so they are cut off here.
    const QByteArray empty = WithLength(EncodeReportContainer({}, kFirst, kSecond).left(39), 0);
    EXPECT_TRUE(DecodeReportContainer(empty).Payload.isEmpty());

    QByteArray file = EncodeReportContainer({QStringLiteral("<a/>")}, kFirst, kSecond);
    // This is the third byte of the first header string. The decoder ends the string at the zero
    // and does not raise an error, although the encoder would refuse such a string.
    file[33] = '\0';
    const TDecodedReportContainer decoded = DecodeReportContainer(file);
    EXPECT_EQ(decoded.FirstHeader, kFirst.left(2));
    EXPECT_EQ(decoded.SecondHeader, kSecond);
    EXPECT_NE(decoded.Payload, ComponentTextBytes({QStringLiteral("<a/>")}).leftJustified(8, ' '));
}

TEST(ReportContainerTest, SideFileOnlyWhenTheFirstArgumentAsksForIt)
{
    // The argument must stand first and match exactly, including case and trailing space; an empty
    // list counts as no request.
    const struct
    {
        QStringList Arguments;
        bool Side;
    } cases[] = {
        {{QStringLiteral("-plaintextsave")}, true},
        {{QStringLiteral("-plaintextsave"), QStringLiteral("a.qvr")}, true},
        {{QStringLiteral("a.qvr"), QStringLiteral("-plaintextsave")}, false},
        {{QStringLiteral("-PlainTextSave")}, false},
        {{QStringLiteral("-plaintextsave ")}, false},
        {{}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlainTextSaveRequested(c.Arguments), c.Side) << c.Arguments.join(u',').toStdString();

    const QString name = test::TempFolder() + QStringLiteral("/r.qvr");
    const QStringList lines{QStringLiteral("<a/>")};
    SaveReportContainerFile(name, lines, kFirst, kSecond, false);
    EXPECT_EQ(test::ReadFileBytes(name), EncodeReportContainer(lines, kFirst, kSecond));
    EXPECT_FALSE(QFile::exists(name + QStringLiteral(".xml")));
    SaveReportContainerFile(name, lines, kFirst, kSecond, true);
    // The side file's name is the full report name plus .xml, and its text is plain and unpadded:
    // 9 bytes, not 16.
    EXPECT_EQ(test::ReadFileBytes(name + QStringLiteral(".xml")), QByteArray("\xEF\xBB\xBF<a/>\r\n"));
}

TEST(ReportContainerTest, FailedSaveLeavesThePreviousFileAsItWas)
{
    const QString folder = test::TempFolder();
    const QString name = folder + QStringLiteral("/r.qvr");
    const QStringList old{QStringLiteral("<old/>")};
    SaveReportContainerFile(name, old, kFirst, kSecond, false);
    const QByteArray before = test::ReadFileBytes(name);
    const QStringList changed{QStringLiteral("<new/>")};

    // Refused before anything is written.
    EXPECT_THROW(SaveReportContainerFile(name, changed, QByteArray("bad"), kSecond, false), EInvalidReportContainer);
    EXPECT_EQ(test::ReadFileBytes(name), before);
    // The side file cannot be written: a folder stands in its place.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("r.qvr.xml")));
    // The new lines were valid, so it is the side file's failure alone that must keep the old
    // report in place.
    EXPECT_THROW(SaveReportContainerFile(name, changed, kFirst, kSecond, true), Exception);
    EXPECT_EQ(test::ReadFileBytes(name), before);
    // The report file itself cannot be replaced: its folder is gone.
    EXPECT_THROW(SaveReportContainerFile(folder + QStringLiteral("/missing/r.qvr"), changed, kFirst, kSecond, false),
                 Exception);
    // The blocking folder is not listed under QDir::Files, so any further name here would be a
    // file left behind by a failed save.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("r.qvr")});
}

} // namespace
} // namespace qv
