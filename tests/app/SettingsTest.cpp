/*
 * Checks the table of program settings: defaults, change handlers, checks before first use, and
 * loading from and saving to the registry. A setting is addressed by its index; SetSetting stores
 * the value, then calls the handler, and takes the value back if the handler raises.
 * LoadSaveSettings(0) reads the registry key and LoadSaveSettings(1) writes it. The editor options
 * exist twice, as the text of one entry and as separate flags, so several tests look at both.
 * Settings and handlers are global, which is why the fixture resets them around each test.
 */
#include "u_Registry.h"
#include "u_Settings.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Each test starts from the defaults, without handlers.
class SettingsTest : public ::testing::Test
{
protected:
    // Stored values go first, so that a later load finds just what the test wrote; then the table
    // is dropped and built again from the defaults. One test also calls this itself to start each
    // of its cases afresh.
    void SetUp() override
    {
        TRegistry().DeleteKey(QStringLiteral("\\Software"));
        FinaliseSettings();
        InitialiseSettings();
    }
    // Handlers hold references to variables of the test that set them, so they are removed before
    // another test can change a setting.
    void TearDown() override
    {
        for (int i = 0; i < SettingCount; ++i)
            SetSettingChangeHandler(i, {});
    }
    // Opening with `true` creates the key, so even an empty `write` has an effect. The saving
    // tests rely on that, because a save does nothing while the key does not exist.
    static void WriteKey(const std::function<void(TRegistry &)> &write)
    {
        TRegistry reg;
        reg.OpenKey(SettingsRegistryKey(), true);
        write(reg);
    }
};

} // namespace

TEST_F(SettingsTest, DefaultsOfAllThirtyEntries)
{
    // The position is the index of the setting, so this list and the names below have to stay in
    // the same order. The two empty variants are entries without a value, and the display language
    // is held as bytes, unlike the other texts.
    const QVariant defaults[SettingCount] = {true, 842,         595,        54,         54,
                                             36,   36,          0,          true,       "CP1252",
                                             10,   10,          true,       100,        false,
                                             true, 16416,       24608,      16499,      "Courier New",
                                             10,   "localhost", QVariant(), QVariant(), QByteArray("English"),
                                             true, true,        true,       true,       "001111000100"};
    // These names are also the value names in the registry, so changing one would lose what users
    // have stored under it.
    const char *names[SettingCount] = {"QuickHelp",
                                       "DefaultPageHeight",
                                       "DefaultPageWidth",
                                       "DefaultTopMargin",
                                       "DefaultBottomMargin",
                                       "DefaultLeftMargin",
                                       "DefaultRightMargin",
                                       "DefaultPageType",
                                       "DefaultOrientation",
                                       "PDFDefaultEncoding",
                                       "GridX",
                                       "GridY",
                                       "SnapToGrid",
                                       "UndoLimit",
                                       "RestoreFiles",
                                       "ShowGrid",
                                       "CompletionShortcut",
                                       "InsightShortcut",
                                       "TagEditorShortcut",
                                       "FontName",
                                       "FontSize",
                                       "DefaultPVXServer",
                                       "LocalWebRoot",
                                       "WWWWebRoot",
                                       "DisplayLanguage",
                                       "UseUnicodeFonts",
                                       "PreviewSave",
                                       "RerunReportWizard",
                                       "AdvancedQuery",
                                       "EditorOptions"};
    for (int i = 0; i < SettingCount; ++i) {
        EXPECT_EQ(GetSettingName(i), QLatin1String(names[i])) << i;
        EXPECT_EQ(GetSetting(i), defaults[i]) << i;
        EXPECT_EQ(GetSettingDefault(i), defaults[i]) << i;
    }
    // Unset is a state of its own and not the same as an empty text.
    EXPECT_FALSE(GetSetting(siLocalWebRoot).isValid());
    EXPECT_EQ(EditorOptionsToString(), QStringLiteral("001111000100"));
    // Flags count from 0 at the left: in "001111000100" the third character is the first one
    // switched on.
    EXPECT_TRUE(GetEditorOption(2));
}

TEST_F(SettingsTest, HandlerRunsOnceAfterStoringAndNotForAnEqualValue)
{
    QVariantList calls;
    // The handler reads the setting back to show that it sees the new value already in place.
    SetSettingChangeHandler(siGridX, [&](const QVariant &value) {
        EXPECT_EQ(GetSetting(siGridX), value); // already stored
        calls << value;
    });
    SetSetting(siGridX, 10);
    // The text "10" and the number 10 compare equal, so neither this call nor the one before
    // reaches the handler.
    SetSetting(siGridX, QStringLiteral("10")); // equal as a variant
    EXPECT_TRUE(calls.isEmpty());
    SetSetting(siGridX, 12);
    EXPECT_EQ(calls, QVariantList({12}));
    SetSetting(siLocalWebRoot, QString()); // unset equals empty: nothing happens
    EXPECT_FALSE(GetSetting(siLocalWebRoot).isValid());
}

TEST_F(SettingsTest, ACheckBeforeUseRunsOnceBeforeTheFirstReadWriteOrSave)
{
    // The check turns the default off; it must run before the setting is
    // used, whichever use comes first, and only once.
    struct Case
    {
        const char *use;
        std::function<void()> Use;
    };
    const Case cases[] = {
        {"read", [] { EXPECT_FALSE(GetSetting(siSnapToGrid).toBool()); }},
        {"write", [] { SetSetting(siSnapToGrid, true); }},
        {"save",
         [] {
             // Creates the key with nothing in it, since the save would otherwise write nothing.
             // False must then be in the registry, because the check has to run before the value
             // is written.
             WriteKey([](TRegistry &) {});
             LoadSaveSettings(1);
             TRegistry reg;
             ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsRegistryKey()));
             EXPECT_FALSE(reg.ReadBool(QStringLiteral("SnapToGrid")));
         }},
    };
    for (const Case &c : cases) {
        // Each case needs a fresh table, as the check of the case before has already run and
        // changed the value.
        SetUp();
        ASSERT_TRUE(GetSettingDefault(siSnapToGrid).toBool());
        int checks = 0;
        // The check sets the very setting it guards. A count of 1 at the end also shows that this
        // inner SetSetting does not start it again.
        CheckSettingBeforeUse(siSnapToGrid, [&checks] {
            ++checks;
            SetSetting(siSnapToGrid, false);
        });
        GetSetting(siGridX);
        EXPECT_EQ(checks, 0) << c.use << ": another setting's use does not run it";
        c.Use();
        // A further use after the one under test: a check that ran on each use would now have
        // counted 2.
        GetSetting(siSnapToGrid);
        EXPECT_EQ(checks, 1) << c.use;
    }
}

TEST_F(SettingsTest, NonLatinTextsCompareExactly)
{
    // Two different paths that would both become "??" as 8-bit text.
    int calls = 0;
    SetSettingChangeHandler(siLocalWebRoot, [&](const QVariant &) { ++calls; });
    // The paths differ in one letter. Compared as 8-bit text the second would look unchanged and
    // its handler call would be missing.
    SetSetting(siLocalWebRoot, QString::fromUtf8("/srv/Жук"));
    SetSetting(siLocalWebRoot, QString::fromUtf8("/srv/Лук"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(GetSetting(siLocalWebRoot).toString(), QString::fromUtf8("/srv/Лук"));
}

TEST_F(SettingsTest, ARaisingHandlerLeavesThePreviousValue)
{
    // The handler runs after the value is stored, so SetSetting has to put the old value back
    // before the exception reaches the caller.
    SetSettingChangeHandler(siShowGrid, [](const QVariant &) { throw Exception(QStringLiteral("refused")); });
    EXPECT_THROW(SetSetting(siShowGrid, false), Exception);
    EXPECT_EQ(GetSetting(siShowGrid), QVariant(true));
}

TEST_F(SettingsTest, LoadingFromAKeyThatLacksValues)
{
    // The key holds GridY alone. GridX keeps its default of 10, and since nothing changed for it,
    // its handler stays silent.
    WriteKey([](TRegistry &reg) { reg.WriteInteger(QStringLiteral("GridY"), 25); });
    int handled = 0;
    SetSettingChangeHandler(siGridX, [&](const QVariant &) { ++handled; });
    LoadSaveSettings(0);
    EXPECT_EQ(GetSetting(siGridY), QVariant(25));
    EXPECT_EQ(GetSetting(siGridX), QVariant(10));
    EXPECT_EQ(handled, 0);
}

TEST_F(SettingsTest, AMistypedValueFallsBackToTheDefault)
{
    // Each entry first holds a value of its own, then loads a value of the
    // wrong type; the editor flags follow entry 29's default text.
    SetSetting(siGridX, 30);
    SetSetting(siFontName, QStringLiteral("Mono"));
    SetSetting(siDisplayLanguage, QStringLiteral("German"));
    SetSetting(siEditorOptions, QStringLiteral("111111111111"));
    // Setting the entry's text does not stand in for setting the flags, so they are switched on
    // separately to show that the load resets them.
    StringToEditorOptions(QStringLiteral("111111111111"));
    // The type decides, not whether the value could be converted: the text "15" is not taken as a
    // number, so GridX ends at 10 and not at 15 or its earlier 30.
    WriteKey([](TRegistry &reg) {
        reg.WriteString(QStringLiteral("GridX"), QStringLiteral("15"));
        reg.WriteInteger(QStringLiteral("FontName"), 1);
        reg.WriteInteger(QStringLiteral("DisplayLanguage"), 1);
        reg.WriteInteger(QStringLiteral("EditorOptions"), 0);
    });
    LoadSaveSettings(0);
    for (const int index : {siGridX, siFontName, siDisplayLanguage, siEditorOptions})
        EXPECT_EQ(GetSetting(index), GetSettingDefault(index)) << index;
    EXPECT_EQ(EditorOptionsToString(), QStringLiteral("001111000100"));
}

TEST_F(SettingsTest, AStoredValueTheHandlerRefusesFallsBackToTheDefault)
{
    SetSetting(siDisplayLanguage, QStringLiteral("German"));
    WriteKey([](TRegistry &reg) {
        reg.WriteString(QStringLiteral("DisplayLanguage"), QStringLiteral("Missing"));
        reg.WriteInteger(QStringLiteral("GridY"), 7);
    });
    // Set after "German" was stored, so it judges just what the load brings. It refuses "Missing",
    // and the entry then falls to English, the default, not back to German.
    SetSettingChangeHandler(siDisplayLanguage, [](const QVariant &value) {
        if (value.toByteArray() == "Missing")
            throw Exception(QStringLiteral("File not found"));
    });
    LoadSaveSettings(0);
    EXPECT_EQ(GetSetting(siDisplayLanguage), QVariant(QByteArray("English")));
    EXPECT_EQ(GetSetting(siGridY), QVariant(7)); // the load went on
}

TEST_F(SettingsTest, EditorOptionTexts)
{
    struct Case
    {
        const char *stored;
        const char *flags;
    };
    // A short text sets the flags it has and leaves the rest at their defaults, so "1" gives "1"
    // plus "01111000100". Any character other than "0" seen here, such as "x", means on, and
    // characters after the twelfth are ignored.
    const Case cases[] = {
        {"1", "101111000100"},
        {"x00000000000", "100000000000"},
        {"0000000000001111", "000000000000"},
        {"111111111111", "111111111111"},
    };
    for (const Case &c : cases) {
        WriteKey([&](TRegistry &reg) { reg.WriteString(QStringLiteral("EditorOptions"), QLatin1String(c.stored)); });
        LoadSaveSettings(0);
        EXPECT_EQ(EditorOptionsToString(), QLatin1String(c.flags)) << c.stored;
    }
}

TEST_F(SettingsTest, SavingWithoutTheKeyWritesNothing)
{
    LoadSaveSettings(1);
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(SettingsRegistryKey()));
}

TEST_F(SettingsTest, SaveWritesEveryEntryByKind)
{
    WriteKey([](TRegistry &) {});
    // This changes a flag and not the text of the entry, so the save has to build "101111000100"
    // from the flags.
    SetEditorOption(0, true);
    SetSetting(siDisplayLanguage, QString::fromUtf8("Українська"));
    LoadSaveSettings(1);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsRegistryKey()));
    // Entries without a value are written too, as empty texts; LocalWebRoot below is one. Booleans
    // are stored as integers.
    EXPECT_EQ(reg.GetValueNames().size(), SettingCount);
    EXPECT_EQ(reg.GetDataType(QStringLiteral("GridX")), TRegDataType::rdInteger);
    EXPECT_EQ(reg.GetDataType(QStringLiteral("SnapToGrid")), TRegDataType::rdInteger);
    EXPECT_EQ(reg.ReadString(QStringLiteral("EditorOptions")), QStringLiteral("101111000100"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("LocalWebRoot")), QString());
    reg.CloseKey();

    // Dropping the table before loading makes sure that the values checked below come from the
    // registry and not from memory.
    FinaliseSettings();
    InitialiseSettings();
    LoadSaveSettings(0);
    EXPECT_EQ(GetSetting(siDisplayLanguage), QVariant(QString::fromUtf8("Українська").toUtf8()));
    EXPECT_TRUE(GetEditorOption(0));
}

TEST_F(SettingsTest, ResetCallsHandlersOfChangedEntries)
{
    SetSetting(siSnapToGrid, false);
    SetEditorOption(2, false);
    QVariantList calls;
    // Set after the changes above, so the list records just what the reset does. SnapToGrid goes
    // from false to true and is reported; GridX is at its default and is not.
    SetSettingChangeHandler(siSnapToGrid, [&](const QVariant &value) { calls << value; });
    SetSettingChangeHandler(siGridX, [&](const QVariant &value) { calls << value; });
    ResetSettingsToDefaults();
    EXPECT_EQ(calls, QVariantList({true}));
    EXPECT_TRUE(GetEditorOption(2));
}
