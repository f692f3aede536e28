/*
 * Checks the INI reader and writer on small files that a helper writes byte for byte into the
 * test's temporary folder. Changes are made in memory and sent out with UpdateFile, after which a
 * fresh object reads the file again.
 */
#include "QvTestMain.h"
#include "u_IniFiles.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The file name is fixed, so a second call in the same folder replaces the first text. The local
// QFile flushes and closes as it goes out of scope, before the caller opens the path.
QString WriteIni(const QByteArray &text)
{
    const QString path = test::TempFolder() + QStringLiteral("/test.ini");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

} // namespace

TEST(IniFile, ReadsWithThePlatformsRules)
{
    // The text mixes CR LF, LF and lone CR, and repeats [First] in another case, so "Late" must
    // join the first section. "abc" has no equals sign: it is listed among the section's lines but
    // is not a value.
    const TIniFile ini(WriteIni("; comment\r\n[First]\r\n  Key = value \r\nOther=2\nabc\n"
                                "\r\n[Second]\rHex=0x1F\r\nBad=12a\r\n[first]\r\nLate=x\r\n"));
    EXPECT_EQ(ini.ReadSections(), QStringList({"First", "Second"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("FIRST"), QStringLiteral("key"), QString()), QStringLiteral("value"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("first")), QStringList({"Key", "Other", "Late"}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("First")), QStringList({"Key=value", "Other=2", "abc", "Late=x"}));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Second"), QStringLiteral("Hex"), 0), 31);
    // "12a" is not a number as a whole, so the default is returned.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Second"), QStringLiteral("Bad"), 7), 7);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("First"), QStringLiteral("Other"), false));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("First"), QStringLiteral("abc")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Third")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Third"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(IniFile, WritesKeepOrderAndReachTheFile)
{
    const QString path = WriteIni("[A]\r\nx=1\r\n");
    {
        TIniFile ini(path);
        ini.WriteString(QStringLiteral("B"), QStringLiteral("y"), QString::fromUtf8("Жук"));
        // Section and key match without regard to case, so this changes the existing x=1 to x=5
        // and keeps the old spelling and place.
        ini.WriteInteger(QStringLiteral("a"), QStringLiteral("X"), 5);
        ini.WriteBool(QStringLiteral("A"), QStringLiteral("z"), true);
        ASSERT_TRUE(ini.UpdateFile());
    }
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("A")), QStringList({"x=5", "z=1"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("B"), QStringLiteral("y"), QString()), QString::fromUtf8("Жук"));
}

TEST(IniFile, MissingFileIsEmpty)
{
    const TIniFile ini(test::TempFolder() + QStringLiteral("/none.ini"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_TRUE(ini.ReadSectionValues(QStringLiteral("A")).isEmpty());
}
