/*
 * Exercises the search for the style editor library cssedhook.dll, its registration under App
 * Paths and the calls into it. Each test starts with the hook unloaded, an empty SOFTWARE key and
 * a folder of its own, then places copies of a fixture library and writes registry values. It then
 * calls LoadStyleEditorHook, or one of the CallEditStyle functions, which load the library on
 * demand. The outcome of a search lasts beyond a single call, even when it failed, so
 * UnloadStyleEditorHook has to run before a new search can happen.
 */
#include "QvTestMain.h"
#include "u_Registry.h"
#include "u_StyleEditorIntegration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Ends with a backslash because the program's file name is appended directly.
const QString kAppPaths = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");

class StyleEditorHookTest : public ::testing::Test
{
protected:
    // The work is in Reset so that a test with a table of cases can start afresh for each case.
    void SetUp() override { Reset(); }

    // A run with nothing loaded, nothing registered and fresh folders.
    void Reset()
    {
        // Must come before the new arrangement, otherwise the result of the previous search would
        // be used again.
        UnloadStyleEditorHook();
        // Removes the App Paths and ProgramFilesDir values together, so one case cannot find the
        // library through another's entries.
        TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(QStringLiteral("\\SOFTWARE"));
        // The number gives every run a new folder. Libraries from earlier runs are out of reach,
        // and PlaceHook never meets an existing file.
        m_base = TempFolder() + QStringLiteral("/hook%1").arg(++s_run);
        m_programFiles = m_base + QStringLiteral("/programs");
        QDir().mkpath(m_programFiles);
        // Directs the Program Files part of the search to a folder the test controls.
        qputenv("QVRB_PROGRAM_FILES", QFile::encodeName(m_programFiles));
    }

    void TearDown() override
    {
        UnloadStyleEditorHook();
        qunsetenv("QVRB_PROGRAM_FILES");
    }

    // Puts a copy of a fixture library into the folder; returns its path.
    QString PlaceHook(const QString &folder, const char *fixture = QV_STYLE_HOOK_WHOLE)
    {
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/cssedhook.dll");
        // QFile::copy does not overwrite, so a folder can take the library only once per run.
        EXPECT_TRUE(QFile::copy(QString::fromUtf8(fixture), path));
        return path;
    }

    // An empty name writes the key's default value, which is where App Paths keeps a program's
    // full path. A failed ASSERT leaves only this helper, not the test that called it.
    static void WriteValue(const QString &key, const QString &name, const QString &value)
    {
        TRegistry registry(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.OpenKey(key, true));
        registry.WriteString(name, value);
    }

    static QStringList HookRegistration()
    {
        TRegistry registry(HKEY_LOCAL_MACHINE);
        // No key gives an empty list, while a registered library gives two entries, the default
        // value and Path. isEmpty therefore means "not registered".
        if (!registry.OpenKeyReadOnly(kAppPaths + QStringLiteral("cssedhook.dll")))
            return {};
        return {registry.ReadString(QString()), registry.ReadString(QStringLiteral("Path"))};
    }

    // The raw bytes of the registry file, so that a value added or changed anywhere in the hive
    // shows up in a comparison.
    static QByteArray MachineHive()
    {
        QFile file(RegistryFilePath(HKEY_LOCAL_MACHINE));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Static because each test has its own fixture object; an ordinary member would start at 0
    // again and repeat the folder names.
    static int s_run;
    QString m_base;
    QString m_programFiles;
};

int StyleEditorHookTest::s_run = 0;

TEST_F(StyleEditorHookTest, ARegisteredLibraryLoadsWithoutWritingTheRegistry)
{
    const QString hook = PlaceHook(m_base + QStringLiteral("/own"));
    // The blanks around the path are deliberate: the loader has to cope with them and leave the
    // value as it is.
    WriteValue(kAppPaths + QStringLiteral("cssedhook.dll"), QString(),
               QStringLiteral("  ") + hook + QStringLiteral(" "));
    const QByteArray before = MachineHive();
    EXPECT_TRUE(LoadStyleEditorHook());
    EXPECT_EQ(MachineHive(), before);
}

TEST_F(StyleEditorHookTest, ALibraryFoundElsewhereIsRegisteredForTheNextStart)
{
    struct TCase
    {
        const char *name;
        // Called after Reset, so the paths are built from the current m_base and m_programFiles
        // and not from those of an earlier case.
        std::function<QString()> arrange; // places the library, returns its folder
    };
    const TCase cases[] = {
        {"BesideTheEditorProgram",
         [&]() -> QString {
             // The program file itself is never created; the folder named in its registration is
             // enough to find the library.
             const QString folder = m_base + QStringLiteral("/editor");
             WriteValue(kAppPaths + QStringLiteral("CssEdLite2.exe"), QString(),
                        folder + QStringLiteral("/CssEdLite2.exe"));
             PlaceHook(folder);
             return folder;
         }},
        {"ProgramFilesDirValue",
         [&]() -> QString {
             const QString programFiles = m_base + QStringLiteral("/registered programs");
             WriteValue(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"),
                        QStringLiteral("ProgramFilesDir"), programFiles);
             // Both folders hold the library and cssedit2 must win, so choosing the larger number,
             // 15, would fail.
             PlaceHook(programFiles + QStringLiteral("/Stylewright/cssedit15"));
             PlaceHook(programFiles + QStringLiteral("/Stylewright/cssedit2"));
             return programFiles + QStringLiteral("/Stylewright/cssedit2");
         }},
        {"ProgramFilesFolderWhenTheEditorFolderLacksIt",
         [&]() -> QString {
             // The folder "bare" does not exist, so the search must go on from the registered
             // editor to the Program Files folder.
             WriteValue(kAppPaths + QStringLiteral("CssEdLite3.exe"), QString(),
                        m_base + QStringLiteral("/bare/CssEdLite3.exe"));
             PlaceHook(m_programFiles + QStringLiteral("/Stylewright/cssedit3"));
             return m_programFiles + QStringLiteral("/Stylewright/cssedit3");
         }},
    };
    for (const TCase &c : cases) {
        Reset();
        const QString folder = c.arrange();
        EXPECT_TRUE(LoadStyleEditorHook()) << c.name;
        EXPECT_EQ(HookRegistration(), QStringList({folder + QStringLiteral("/cssedhook.dll"), folder})) << c.name;
    }
}

TEST_F(StyleEditorHookTest, AFailedSearchIsNotRepeated)
{
    QString text = QStringLiteral("color: red");
    EXPECT_FALSE(CallEditStyleAttribute(text, 0));
    EXPECT_EQ(text, QStringLiteral("color: red"));
    EXPECT_TRUE(HookRegistration().isEmpty());

    // Placed only after the first search has failed. The library is now where a search would find
    // it, yet it stays unavailable until the hook is unloaded.
    PlaceHook(m_programFiles + QStringLiteral("/Stylewright/cssedit3"));
    EXPECT_FALSE(LoadStyleEditorHook()) << "not searched again in the same run";
    UnloadStyleEditorHook();
    EXPECT_TRUE(LoadStyleEditorHook());
}

TEST_F(StyleEditorHookTest, ALibraryWithoutBothEntryPointsIsUnavailable)
{
    const QString hook = PlaceHook(m_base + QStringLiteral("/partial"), QV_STYLE_HOOK_PARTIAL);
    // The library exists and is registered, so the refusal comes from its contents and not from
    // the search.
    WriteValue(kAppPaths + QStringLiteral("cssedhook.dll"), QString(), hook);
    QString text = QStringLiteral("color: red");
    EXPECT_FALSE(CallEditStyleAttribute(text, 0));
    EXPECT_EQ(text, QStringLiteral("color: red"));
}

TEST_F(StyleEditorHookTest, TextsGoThroughTheEditorsCodePage)
{
    const QString hook = PlaceHook(m_base + QStringLiteral("/own"));
    WriteValue(kAppPaths + QStringLiteral("cssedhook.dll"), QString(), hook);
    // 3000 characters, more than the 2048 that the AttributeBuffer case reports, and the whole
    // text must come back.
    const QString long3000 = QString(2999, QLatin1Char('a')) + QLatin1Char(';');
    struct TCase
    {
        const char *name;
        bool (*call)(QString &, quintptr);
        QString text;
        // The expected return value. Where it is false, the text must also stay as it was.
        bool changed;
        QString result;
    };
    // The fixture library turns text into upper case, leaves "keep" alone and answers "size?" with
    // the arguments it received. The accented letter and the curly quotes exist in the Western
    // code page and survive the trip; the Cyrillic letters do not, so that text must stay
    // untouched.
    const TCase cases[] = {
        {"Attribute", CallEditStyleAttribute, QStringLiteral("color: red"), true, QStringLiteral("COLOR: RED")},
        {"Block", CallEditStyleBlock, QStringLiteral("p { margin: 0 }"), true, QStringLiteral("P { MARGIN: 0 }")},
        {"UnchangedByTheUser", CallEditStyleAttribute, QStringLiteral("keep"), false, QStringLiteral("keep")},
        {"WesternCharacters", CallEditStyleAttribute, QStringLiteral("font: caf\u00E9 \u2018x\u2019"), true,
         QStringLiteral("FONT: CAF\u00E9 \u2018X\u2019")},
        {"LongerThanTheBuffer", CallEditStyleAttribute, long3000, true, long3000.toUpper()},
        {"CyrillicIsNotHandedOver", CallEditStyleAttribute, QStringLiteral("font: \u0446\u0432\u0435\u0442"), false,
         QStringLiteral("font: \u0446\u0432\u0435\u0442")},
        {"AttributeBuffer", CallEditStyleAttribute, QStringLiteral("size?"), true,
         QStringLiteral("size=2048 parent=77 sheet=[]")},
        {"BlockBuffer", CallEditStyleBlock, QStringLiteral("size?"), true,
         QStringLiteral("size=65536 parent=77 sheet=[]")},
    };
    for (const TCase &c : cases) {
        // The call edits its argument in place, so it gets a copy of the constant case. The 77
        // must turn up as parent=77 in the two buffer cases.
        QString text = c.text;
        EXPECT_EQ(c.call(text, 77), c.changed) << c.name;
        EXPECT_EQ(text, c.result) << c.name;
    }
}

} // namespace
