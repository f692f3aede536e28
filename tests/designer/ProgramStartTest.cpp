#include "QvTestMain.h"
#include "u_Application.h"
#include "u_ProgramStart.h"
#include "u_Registry.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace qv;

TEST(CommandLineSwitch, IsOneNameAfterOneIntroducerInAnyCase)
{
    struct TCase
    {
        const char *Argument;
        bool IsSwitch;
    };
    const TCase cases[] = {
        {"-removeRegistryEntries", true},
        {"/REMOVEREGISTRYENTRIES", true},
        {"\\removeregistryentries", true},
        {"-RemoveRegistryEntries", true},
        {"--removeRegistryEntries", false},
        {"//removeRegistryEntries", false},
        {"removeRegistryEntries", false},
        {"+removeRegistryEntries", false},
        {"-removeRegistryEntriesNow", false},
        {"-removeRegistry", false},
        {"-removeRegistryEntries ", false},
        {"-", false},
        {"", false},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(IsCommandLineSwitch(QString::fromLatin1(c.Argument), QStringLiteral("removeRegistryEntries")),
                  c.IsSwitch)
            << c.Argument;
}

TEST(CommandLineSwitch, IsFoundAnywhereAmongTheArguments)
{
    SetProgramArguments(
        QStringList{QStringLiteral("a.qvr"), QStringLiteral("/dofootranslation"), QStringLiteral("b.qvr")});
    EXPECT_TRUE(FindCmdLineSwitch(QStringLiteral("DoFooTranslation")));
    EXPECT_FALSE(FindCmdLineSwitch(QStringLiteral("ThrowException")));
    SetProgramArguments(QStringList{QStringLiteral("DoFooTranslation")});
    EXPECT_FALSE(FindCmdLineSwitch(QStringLiteral("DoFooTranslation")));
    SetProgramArguments(std::nullopt);
}

namespace {

const QString kProgramKey = QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\");
const QString kProductKey = QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\");
const QString kMakerKey = QStringLiteral("\\Software\\Varnholt\\");

void WriteValue(const QString &key, const QString &name)
{
    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteInteger(name, 10);
    registry.CloseKey();
}

bool KeyExists(const QString &key)
{
    TRegistry registry(HKEY_CURRENT_USER);
    return registry.KeyExists(key);
}

} // namespace

// The program itself, started with the clean-up switch on a seeded store.
TEST(RegistryCleanUp, TheProgramDeletesItsKeysAndKeepsAMakerKeyInUse)
{
    struct TCase
    {
        const char *Seed;
        const char *Switch;
        bool MakerKept;
    };
    const TCase cases[] = {
        {"program key alone", "-removeRegistryEntries", false},
        {"a value next to the program key", "/REMOVEREGISTRYENTRIES", false},
        {"another product of the maker", "\\removeregistryentries", true},
    };
    test::UseShippedData();
    for (const TCase &c : cases) {
        const QString seed = QString::fromLatin1(c.Seed);
        TRegistry(HKEY_CURRENT_USER).DeleteKey(QStringLiteral("\\Software"));
        WriteValue(kProgramKey, QStringLiteral("GridX"));
        WriteValue(kProgramKey + QStringLiteral("RecentFiles"), QStringLiteral("Recent01"));
        if (seed.startsWith(QLatin1String("a value")))
            WriteValue(kProductKey, QStringLiteral("InstallPath"));
        if (c.MakerKept)
            WriteValue(kMakerKey + QStringLiteral("Other\\"), QStringLiteral("Kept"));
        WriteValue(QStringLiteral("\\Software\\Tessmark\\RemoteServers\\local\\"), QStringLiteral("Port"));

        const QString uiLog = test::TempFolder() + QStringLiteral("/ui.log");
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QVRB_UI_LOG"), uiLog);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QV_PROGRAM_FILE), {QString::fromLatin1(c.Switch)});
        // A window would keep the program running.
        ASSERT_TRUE(program.waitForFinished(30000)) << c.Seed;
        EXPECT_EQ(program.exitCode(), 0) << c.Seed;
        EXPECT_FALSE(QFile::exists(uiLog)) << c.Seed;

        EXPECT_FALSE(KeyExists(kProductKey)) << c.Seed;
        EXPECT_EQ(KeyExists(kMakerKey), c.MakerKept) << c.Seed;
        EXPECT_EQ(KeyExists(kMakerKey + QStringLiteral("Other")), c.MakerKept) << c.Seed;
        EXPECT_TRUE(KeyExists(QStringLiteral("\\Software\\Tessmark\\RemoteServers\\local"))) << c.Seed;
    }
}

// "--version" and "--help" are answered before anything starts; the first of
// the two decides, and nothing else of the command line is taken for them.
TEST(ProgramInformation, AnswersTheFirstOfVersionAndHelp)
{
    enum TAnswer { None, Version, Help };
    struct TCase
    {
        QStringList Arguments;
        TAnswer Answer;
    };
    const TCase cases[] = {
        {{QStringLiteral("--version")}, Version},
        {{QStringLiteral("--help")}, Help},
        {{QStringLiteral("a.qvr"), QStringLiteral("--help"), QStringLiteral("--version")}, Help},
        {{QStringLiteral("--version"), QStringLiteral("--help")}, Version},
        {{QStringLiteral("-version")}, None},
        {{QStringLiteral("/help")}, None},
        {{QStringLiteral("--Version")}, None},
        {{QStringLiteral("-removeRegistryEntries"), QStringLiteral("NewQuavindrelReport")}, None},
        {{}, None},
    };
    for (const TCase &c : cases) {
        const std::optional<QString> answer = ProgramInformation(c.Arguments);
        const std::string arguments = c.Arguments.join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(answer.has_value(), c.Answer != None) << arguments;
        if (c.Answer == Version) {
            EXPECT_TRUE(answer->startsWith(QLatin1String("Quavindrel 10 Report Builder 1"))) << arguments;
            EXPECT_EQ(answer->count(QLatin1Char('\n')), 1) << arguments;
        } else if (c.Answer == Help) {
            EXPECT_TRUE(answer->startsWith(QLatin1String("Usage: qvreportbuilder"))) << arguments;
        }
    }
    // The help names every switch and the untitled report's name.
    const QString help = *ProgramInformation({QStringLiteral("--help")});
    for (const char *name : {"removeRegistryEntries", "DoFooTranslation", "ThrowException", "-plaintextsave",
                             "-allowThrowError", "NewQuavindrelReport", "--version"})
        EXPECT_TRUE(help.contains(QLatin1String(name))) << name;
}
