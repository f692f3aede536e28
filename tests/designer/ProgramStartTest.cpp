/*
 * Checks how the program reads its command line and how it clears its registry keys, at two
 * levels. The parsing tests call the functions directly in the test process, with the arguments
 * handed over as a list. The tests of the whole program launch the built executable as a child
 * process and judge it by exit status, output streams and what is left in the registry. The
 * clean-up test therefore seeds and reads back, through TRegistry, the same store the child works
 * on, and has to empty it before each case.
 */
#include "QvTestMain.h"
#include "u_Application.h"
#include "u_ProgramStart.h"
#include "u_Registry.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qv;

TEST(CommandLineSwitch, IsOneNameAfterOneIntroducerInAnyCase)
{
    struct TCase
    {
        const char *Argument;
        bool IsSwitch;
    };
    // The whole argument has to match: a doubled introducer, a longer or shorter name and even a
    // trailing space make it something else. "\\r" in the source is a single backslash before the
    // name.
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
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the streamed
    // argument tells which row failed.
    for (const TCase &c : cases)
        EXPECT_EQ(IsCommandLineSwitch(QString::fromLatin1(c.Argument), QStringLiteral("removeRegistryEntries")),
                  c.IsSwitch)
            << c.Argument;
}

TEST(CommandLineSwitch, IsFoundAnywhereAmongTheArguments)
{
    // The switch stands between two file names and in lower case, while the lookup below spells it
    // in mixed case, so both position and case are covered.
    SetProgramArguments(
        QStringList{QStringLiteral("a.qvr"), QStringLiteral("/dofootranslation"), QStringLiteral("b.qvr")});
    EXPECT_TRUE(FindCmdLineSwitch(QStringLiteral("DoFooTranslation")));
    EXPECT_FALSE(FindCmdLineSwitch(QStringLiteral("ThrowException")));
    // The same word without an introducer is an ordinary argument and must not be found.
    SetProgramArguments(QStringList{QStringLiteral("DoFooTranslation")});
    EXPECT_FALSE(FindCmdLineSwitch(QStringLiteral("DoFooTranslation")));
    // The argument list is kept outside the test, so it is reset here; otherwise later tests in
    // this process would still find the words set above.
    SetProgramArguments(std::nullopt);
}

namespace {

// The three keys nest, program below product below maker. Each ends in a backslash because the
// tests append subkey names directly: kProgramKey + "RecentFiles" gives "...\8\RecentFiles".
const QString kProgramKey = QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\");
const QString kProductKey = QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\");
const QString kMakerKey = QStringLiteral("\\Software\\Varnholt\\");

// Creates the key when it is missing, through the true passed to OpenKey. A failing ASSERT_TRUE
// leaves only this helper, and the calling test goes on.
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
        // Serves as the failure label and also steers the seeding: a text starting with "a value"
        // adds a value directly in the product key.
        const char *Seed;
        const char *Switch;
        // Used twice: it decides whether another product is seeded below the maker key, and
        // whether that key is expected to survive.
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
        // Empties the store so that no row is decided by leftovers, such as the other product's
        // key that has to survive the last row.
        TRegistry(HKEY_CURRENT_USER).DeleteKey(QStringLiteral("\\Software"));
        // A value in the program key and one in a subkey of it, so the clean-up has to remove a
        // key that still has a key below it.
        WriteValue(kProgramKey, QStringLiteral("GridX"));
        WriteValue(kProgramKey + QStringLiteral("RecentFiles"), QStringLiteral("Recent01"));
        if (seed.startsWith(QLatin1String("a value")))
            WriteValue(kProductKey, QStringLiteral("InstallPath"));
        if (c.MakerKept)
            WriteValue(kMakerKey + QStringLiteral("Other\\"), QStringLiteral("Kept"));
        // A key of a different maker beside the program's own; it has to survive in each row.
        WriteValue(QStringLiteral("\\Software\\Tessmark\\RemoteServers\\local\\"), QStringLiteral("Port"));

        // The child is told to log to this path through QVRB_UI_LOG; the file's absence afterwards
        // is checked as the sign that no user interface came up.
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

        // Gone in each row, even in the second, where the product key held a value of its own
        // besides the program key.
        EXPECT_FALSE(KeyExists(kProductKey)) << c.Seed;
        // The maker key goes once nothing else lies below it; with "Other" seeded it stays, and
        // the next check makes sure that "Other" stays too.
        EXPECT_EQ(KeyExists(kMakerKey), c.MakerKept) << c.Seed;
        EXPECT_EQ(KeyExists(kMakerKey + QStringLiteral("Other")), c.MakerKept) << c.Seed;
        EXPECT_TRUE(KeyExists(QStringLiteral("\\Software\\Tessmark\\RemoteServers\\local"))) << c.Seed;
    }
}

// "--version", "--help" and an unknown option are answered before anything
// starts; the first of them decides. The program's switches and Qt's options
// with their values start the designer.
TEST(CommandLineAnswer, AnswersVersionHelpAndUnknownOptions)
{
    // None stands for no answer at all, in which case the designer is to start.
    enum TAnswer { None, Version, Help, Unknown };
    struct TCase
    {
        QStringList Arguments;
        TAnswer Answer;
    };
    // Order matters in the rows with several options: "a.qvr --help --version" is Help, because
    // the file name is passed over and the first option wins, and "--bogus --help" is Unknown for
    // the same reason.
    const TCase cases[] = {
        {{QStringLiteral("--version")}, Version},
        {{QStringLiteral("--help")}, Help},
        {{QStringLiteral("a.qvr"), QStringLiteral("--help"), QStringLiteral("--version")}, Help},
        {{QStringLiteral("--version"), QStringLiteral("--help")}, Version},
        {{QStringLiteral("--help"), QStringLiteral("--bogus")}, Help},
        {{QStringLiteral("--bogus"), QStringLiteral("--help")}, Unknown},
        {{QStringLiteral("--no-such-option")}, Unknown},
        {{QStringLiteral("-h")}, Unknown},
        {{QStringLiteral("-version")}, Unknown},
        {{QStringLiteral("--Version")}, Unknown},
        {{QStringLiteral("-")}, Unknown},
        {{QStringLiteral("-removeRegistryEntriesNow")}, Unknown},
        {{QStringLiteral("a.qvr"), QStringLiteral("-x")}, Unknown},
        // The program's own switches, in any case.
        {{QStringLiteral("-removeRegistryEntries"), QStringLiteral("NewQuavindrelReport")}, None},
        {{QStringLiteral("-REMOVEREGISTRYENTRIES")}, None},
        {{QStringLiteral("-DoFooTranslation"), QStringLiteral("-ThrowException")}, None},
        {{QStringLiteral("-plaintextsave"), QStringLiteral("a.qvr")}, None},
        {{QStringLiteral("-allowThrowError")}, None},
        // Not options: file names and the switches after "/" and "\\".
        {{QStringLiteral("/help")}, None},
        {{QStringLiteral("/home/amy/a.qvr"), QStringLiteral("\\dofootranslation")}, None},
        // Qt's options; the value of one is no option of ours.
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("a.qvr")}, None},
        {{QStringLiteral("--style"), QStringLiteral("Fusion")}, None},
        {{QStringLiteral("-qwindowtitle"), QStringLiteral("-h")}, None},
        {{QStringLiteral("-style=Fusion"), QStringLiteral("-reverse"), QStringLiteral("-widgetcount")}, None},
        {{QStringLiteral("-qmljsdebugger=port:3768")}, None},
        {{QStringLiteral("-display"), QStringLiteral(":0"), QStringLiteral("-geometry"), QStringLiteral("800x600")},
         None},
        {{}, None},
    };
    for (const TCase &c : cases) {
        const std::optional<TCommandLineAnswer> answer = CommandLineAnswer(c.Arguments);
        const std::string arguments = c.Arguments.join(QLatin1Char(' ')).toStdString();
        // Has to be an ASSERT, since the answer is dereferenced below. For None it checks that the
        // optional is empty, and the row ends there.
        ASSERT_EQ(answer.has_value(), c.Answer != None) << arguments;
        if (c.Answer == None)
            continue;
        EXPECT_EQ(answer->ExitStatus, c.Answer == Unknown ? 2 : 0) << arguments;
        if (c.Answer == Version) {
            EXPECT_TRUE(answer->Text.startsWith(QLatin1String("Quavindrel 10 Report Builder 1"))) << arguments;
            // Exactly one line break, so the version is a single line without the usage after it.
            EXPECT_EQ(answer->Text.count(QLatin1Char('\n')), 1) << arguments;
        } else if (c.Answer == Help) {
            EXPECT_TRUE(answer->Text.startsWith(QLatin1String("Usage: qvreportbuilder"))) << arguments;
        } else {
            // The option, then the usage.
            const QString unknown = c.Arguments.filter(QRegularExpression(QStringLiteral("^-"))).first();
            // The expected name is the first argument starting with "-", so for "a.qvr -x" the
            // message has to name "-x" and not the file.
            EXPECT_TRUE(
                answer->Text.startsWith(QStringLiteral("qvreportbuilder: unknown option \"%1\"\n").arg(unknown)))
                << answer->Text.toStdString();
            // The leading line break checks that the usage starts on a line of its own below the
            // message.
            EXPECT_TRUE(answer->Text.contains(QLatin1String("\nUsage: qvreportbuilder "))) << arguments;
        }
    }
    // The help names what a user may pass; the switches for developers are
    // named in the README.
    const QString help = CommandLineAnswer({QStringLiteral("--help")})->Text;
    for (const char *name : {"-removeRegistryEntries", "NewQuavindrelReport", "--help", "--version"})
        EXPECT_TRUE(help.contains(QLatin1String(name))) << name;
    // Compared without regard to case, so that another spelling of a developer switch in the help
    // would be noticed as well.
    for (const char *name : {"DoFooTranslation", "ThrowException", "plaintextsave", "allowThrowError"})
        EXPECT_FALSE(help.contains(QLatin1String(name), Qt::CaseInsensitive)) << name;
}

// The program itself answers an unknown option without a display and
// without starting: nothing on standard output, the usage on standard error,
// exit status 2.
TEST(CommandLineAnswer, TheProgramEndsWithStatusTwoOnAnUnknownOption)
{
    for (const char *option : {"--no-such-option", "-h"}) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With these removed the child inherits neither a display nor a platform choice such as
        // "offscreen", so its answer has to come before it needs a window system.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QV_PROGRAM_FILE), {QString::fromLatin1(option)});
        ASSERT_TRUE(program.waitForFinished(30000)) << option;
        // Checked before the exit code, because QProcess gives a meaningful code only after a
        // normal exit and not after a crash.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << option;
        EXPECT_EQ(program.exitCode(), 2) << option;
        EXPECT_EQ(program.readAllStandardOutput(), QByteArray()) << option;
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(
            errors.startsWith(QStringLiteral("qvreportbuilder: unknown option \"%1\"").arg(QLatin1String(option))))
            << errors.toStdString();
        EXPECT_TRUE(errors.contains(QLatin1String("Usage: qvreportbuilder "))) << errors.toStdString();
    }
}
