/*
 * Exercises the shared registry, a program-wide object filled at its start from an ini file and a
 * name mappings file in the program folder. A test writes the files it needs and then calls
 * Restart, so that they are read; the component property mappings are loaded by a call of their
 * own. The registry, the font lister and the settings outlive a test, which is why the fixture
 * clears the files before and after and puts the rest back.
 */
#include "ModelTestUtils.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Each test starts the registry again over a program folder that holds only
// the files the test writes, and restores the system's font list and the
// Unicode-font preference afterwards.
class SharedRegistryTest : public ::testing::Test
{
protected:
    // Does not restart the registry, which still holds what its last start gave it. A test that
    // depends on files or start values calls Restart itself.
    void SetUp() override
    {
        RemoveFiles();
        m_unicodeFonts = GetSetting(siUseUnicodeFonts);
    }
    // The order matters. The files and the test's font lister go first, so that the restart does
    // not pick them up. The preference is written last because a start can turn it off when the
    // fonts are missing.
    void TearDown() override
    {
        RemoveFiles();
        SetFontNameLister({});
        Restart();
        SetSetting(siUseUnicodeFonts, m_unicodeFonts);
    }

    static void Restart()
    {
        // Ends the old registry before starting the new one, so nothing a test put into it is
        // carried over.
        FinaliseSharedRegistry();
        InitialiseSharedRegistry();
    }
    static QString HomeFile(const char *name)
    {
        return qv::test::HomeFolder() + QLatin1Char('/') + QLatin1String(name);
    }
    static void RemoveFiles()
    {
        // QFile::remove only returns false when the file does not exist, so this works for tests
        // that wrote neither file.
        QFile::remove(HomeFile("QVReportBuilder.ini"));
        QFile::remove(HomeFile("QVDTDNameMappings.properties"));
    }

private:
    QVariant m_unicodeFonts;
};

} // namespace

TEST_F(SharedRegistryTest, JavaClassPositionsIgnoreCase)
{
    // The result is a position counted from 0, and -1 means the class is not in the list. A caller
    // must therefore test for >= 0, not for non-zero.
    EXPECT_EQ(IsIntegerJavaClass(QStringLiteral("java.lang.Long")), 2);
    EXPECT_EQ(IsIntegerJavaClass(QStringLiteral("java.lang.Double")), -1);
    EXPECT_EQ(IsDateJavaClass(QStringLiteral("JAVA.SQL.TIME")), 2);
    // The whole name has to match; the beginning of a listed name is not enough.
    EXPECT_EQ(IsDateJavaClass(QStringLiteral("java.sql.Tim")), -1);
}

TEST_F(SharedRegistryTest, NameMappingsWithoutAFile)
{
    Restart();
    EXPECT_TRUE(SharedRegistry().DTDNameMappings.isEmpty());
    // Without a mapping both directions hand back the name they were given, so callers always have
    // something to show.
    EXPECT_EQ(DtdNameToDisplayName(QStringLiteral("staticText")), QStringLiteral("staticText"));
    EXPECT_EQ(DisplayNameToDtdName(QStringLiteral("Static Text")), QStringLiteral("Static Text"));
    EXPECT_EQ(DtdNameToDisplayName(QString()), QString());
}

TEST_F(SharedRegistryTest, NameMappingsInBothDirections)
{
    // Mixes both kinds of line end, an empty value, a line without a separator and a value with a
    // second equals sign.
    qv::test::WriteTextFile(HomeFile("QVDTDNameMappings.properties"),
                            "staticText=Static Text\r\nimage=\r\nno separator\nx=Left=Edge\n");
    Restart();
    // All four lines are kept, including the one without an equals sign. Lines are judged at
    // lookup, not when they are loaded.
    EXPECT_EQ(SharedRegistry().DTDNameMappings.size(), 4);
    EXPECT_EQ(DtdNameToDisplayName(QStringLiteral("staticText")), QStringLiteral("Static Text"));
    EXPECT_EQ(DtdNameToDisplayName(QStringLiteral("STATICTEXT")), QStringLiteral("Static Text"));
    EXPECT_EQ(DisplayNameToDtdName(QStringLiteral("Static Text")), QStringLiteral("staticText"));
    // Looking up a display name is case-sensitive, unlike the lookup by schema name above, so this
    // one is unknown and comes back unchanged.
    EXPECT_EQ(DisplayNameToDtdName(QStringLiteral("static text")), QStringLiteral("static text"));
    // An empty value falls back to the name; the value runs to the line's end.
    EXPECT_EQ(DtdNameToDisplayName(QStringLiteral("image")), QStringLiteral("image"));
    // The split is at the first equals sign, so "x=Left=Edge" maps x to "Left=Edge".
    EXPECT_EQ(DtdNameToDisplayName(QStringLiteral("x")), QStringLiteral("Left=Edge"));
    EXPECT_EQ(DisplayNameToDtdName(QStringLiteral("Left=Edge")), QStringLiteral("x"));
    EXPECT_EQ(DtdNameToDisplayName(QStringLiteral("no separator")), QStringLiteral("no separator"));
}

TEST_F(SharedRegistryTest, IniSectionsFillTheIgnoredSubTagLists)
{
    Restart();
    const TSharedRegistry &empty = SharedRegistry();
    EXPECT_TRUE(empty.BandIgnoredSubTags.isEmpty());
    EXPECT_TRUE(empty.MainReportIgnoredSubTags.isEmpty());
    EXPECT_TRUE(empty.GroupIgnoredSubTags.isEmpty());
    // The path is set even though no such file exists yet.
    EXPECT_EQ(empty.ProgramIniFileName, HomeFile("QVReportBuilder.ini"));

    // The two section names are written in different letter cases and both are found. The section
    // for the main report is missing and leaves its list empty.
    qv::test::WriteTextFile(HomeFile("QVReportBuilder.ini"), "[band ignored sub tags]\r\nline\r\nimage\r\n"
                                                             "[Group Ignored Sub Tags]\r\ngroupHeader\r\n");
    Restart();
    // Taken again after the restart; the earlier reference is not used beyond it.
    const TSharedRegistry &registry = SharedRegistry();
    EXPECT_EQ(registry.BandIgnoredSubTags, QStringList({"line", "image"}));
    EXPECT_TRUE(registry.MainReportIgnoredSubTags.isEmpty());
    EXPECT_EQ(registry.GroupIgnoredSubTags, QStringList({"groupHeader"}));
}

TEST_F(SharedRegistryTest, PropertyMappingsStoreTheNumberPlusOne)
{
    Restart();
    // A marker entry that no file contains, to tell a list left alone from one that was emptied or
    // loaded again.
    SharedRegistry().ComponentPropertyMappings = {{QStringLiteral("kept"), 9}};
    LoadComponentPropertyMappings(); // no file: the list stays
    ASSERT_EQ(SharedRegistry().ComponentPropertyMappings.size(), 1u);

    // Of the section's lines, the comment, the line without a value, the word, the negative number
    // and the empty name are dropped. Blanks round name and number are trimmed, 0 is accepted, and
    // reading stops at the next section.
    qv::test::WriteTextFile(HomeFile("QVReportBuilder.ini"), "[Component Property Mappings]\r\n"
                                                             "; a comment\r\n"
                                                             "y=4\r\n"
                                                             "abc\r\n"
                                                             "w=abc\r\n"
                                                             "z=-1\r\n"
                                                             "=5\r\n"
                                                             "  spaced  =  7  \r\n"
                                                             "zero=0\r\n"
                                                             "[Other]\r\n"
                                                             "after=3\r\n");
    LoadComponentPropertyMappings();
    QStringList loaded;
    for (const TPropertyMapping &mapping : SharedRegistry().ComponentPropertyMappings)
        loaded << mapping.Name + QLatin1Char('=') + QString::number(mapping.Number);
    // Each number is stored one higher, so 4 becomes 5 and 0 becomes 1. The marker entry is gone,
    // since a load replaces the list.
    EXPECT_EQ(loaded, QStringList({"y=5", "spaced=8", "zero=1"}));

    // A file without the section empties the list.
    qv::test::WriteTextFile(HomeFile("QVReportBuilder.ini"), "[Other]\r\nx=1\r\n");
    LoadComponentPropertyMappings();
    EXPECT_TRUE(SharedRegistry().ComponentPropertyMappings.empty());
}

TEST_F(SharedRegistryTest, UnicodeFontPreferenceFollowsTheInstalledFonts)
{
    // Counts how often the font list is asked for, which is how the test tells a skipped check
    // from one that changed nothing.
    int listings = 0;
    const auto lister = [&listings](QStringList names) {
        // The names are captured by value because the parameter is gone when the registry calls
        // the function. The counter is captured by reference so that all listers share it.
        return [&listings, names] {
            ++listings;
            return names;
        };
    };
    // The preference must be on before the start, as only then are the fonts looked at.
    SetSetting(siUseUnicodeFonts, true);
    SetFontNameLister(lister({"DejaVu Sans", "arial unicode ms"}));
    Restart();
    EXPECT_TRUE(GetSetting(siUseUnicodeFonts).toBool());

    SetFontNameLister(lister({"DejaVu Sans", "Arial"}));
    Restart();
    // A font called just "Arial" does not count, so the start turns the preference off and stores
    // that.
    EXPECT_FALSE(GetSetting(siUseUnicodeFonts).toBool());
    EXPECT_EQ(listings, 2);

    // With the preference off, the start does not ask for the fonts at all.
    Restart();
    EXPECT_FALSE(GetSetting(siUseUnicodeFonts).toBool());
    EXPECT_EQ(listings, 2);
}

TEST_F(SharedRegistryTest, StartValues)
{
    Restart();
    const TSharedRegistry &registry = SharedRegistry();
    EXPECT_EQ(registry.ReportSectionNames.size(), 25);
    // The position is checked as well as the presence, so an entry inserted before it would fail
    // here.
    EXPECT_EQ(registry.ReportSectionNames.indexOf(QStringLiteral("reportFont")), 15);
    EXPECT_EQ(registry.ReportSectionNames.last(), QStringLiteral("style"));
    // The name stands in the list twice, so the list must not be reduced to distinct names.
    EXPECT_EQ(registry.MeasuredAttributes.count(QStringLiteral("columnWidth")), 2);
    EXPECT_EQ(registry.PreferredServerHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(registry.PreferredServerPort, 8500);
    EXPECT_EQ(registry.FieldDragMode, 1);
    EXPECT_TRUE(registry.ExtraVariableNames.isEmpty());
}

TEST_F(SharedRegistryTest, ActiveReportIsNoneUntilTheMainWindowAnswers)
{
    Restart();
    // After a start no callback is set, and the answer is then null.
    EXPECT_EQ(ActiveReport(), nullptr);
    int marker = 0;
    // Only compared, never used as a report.
    TQVReport *const report = reinterpret_cast<TQVReport *>(&marker);
    SharedRegistry().OnGetActiveReport = [report] { return report; };
    EXPECT_EQ(ActiveReport(), report);
}
