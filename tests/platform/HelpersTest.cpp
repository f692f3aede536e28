/*
 * Checks the small platform helpers: comma-separated text, integer scaling and rounding, shortcut
 * codes, folders and path lookup, trimming, line splitting and placeholder filling. Several tests
 * walk a table of inputs and print the input of the row that fails. The tests hand nothing to one
 * another, but the one for the state folder changes environment variables and the working
 * directory of the whole process, so it has to put them back before it ends.
 */
#include "QvTestMain.h"
#include "u_Application.h"
#include "u_CommaText.h"
#include "u_Numeric.h"
#include "u_Paths.h"
#include "u_Shortcut.h"
#include "u_Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;

// Blanks and commas both separate items: a run of blanks is one separator, and blanks around a
// comma belong to it. Two commas alone make three empty items, and "a," ends in an empty one, yet
// "a, " gives just "a".
TEST(CommaText, SplitsAsThePlatformDoes)
{
    struct Case
    {
        const char *text;
        QStringList items;
    };
    // Within quotes a doubled quote stands for one, so "say ""hi""",x splits into say "hi" and x.
    // A quote that is not closed takes the rest of the text, and a quoted empty item still counts
    // as an item.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a b  c", {"a", "b", "c"}},
        {"  a , b ", {"a", "b"}},
        {",,", {"", "", ""}},
        {"a,", {"a", ""}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"\"open", {"open"}},
        {"", {}},
        {"1,QV_SQL_INTEGER,,4", {"1", "QV_SQL_INTEGER", "", "4"}},
        {"a, ", {"a"}},
        {"\"x\"\"\"", {"x\""}},
        {"\"\",b\tc", {"", "b", "c"}},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(SplitCommaText(text), c.items) << c.text;
        // The count agrees, and stops one past its limit.
        EXPECT_EQ(CountCommaTextItems(text, 100), c.items.size()) << c.text;
        // Empty text has no items, so it cannot run past a limit of 0; any other row must stop at
        // 1.
        if (!c.items.isEmpty()) {
            EXPECT_EQ(CountCommaTextItems(text, 0), 1) << c.text;
        }
    }
}

// An item holding a blank, a comma or a quote is quoted, with its inner quotes doubled. The empty
// last item is written as nothing after the final comma, which splitting reads back as an empty
// item.
TEST(CommaText, JoinQuotesWhatSplitWouldBreak)
{
    const QStringList items = {"plain", "two words", "a,b", "q\"q", ""};
    EXPECT_EQ(JoinCommaText(items), QStringLiteral("plain,\"two words\",\"a,b\",\"q\"\"q\","));
    EXPECT_EQ(SplitCommaText(JoinCommaText({"x y", "z"})), QStringList({"x y", "z"}));
}

TEST(Numeric, MulDivRoundsHalvesAwayFromZero)
{
    struct Case
    {
        int a, b, c, result;
    };
    // The rows 5*1/2 = 2.5 and 7*1/2 = 3.5 go up to 3 and 4, while 1/3 falls to 0. A zero divisor
    // gives -1 instead of a trap. 100000*100000 is 10^10, which does not fit 32 bits, so the
    // product has to be held in a wider type before the division.
    const Case cases[] = {
        {10, 3, 4, 8},   // 7.5
        {-10, 3, 4, -8}, // -7.5
        {5, 1, 2, 3},    {7, 1, 2, 4}, {1, 1, 3, 0}, {2, 1, 3, 1}, {10, 10, 0, -1}, {100000, 100000, 100000, 100000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

// A half goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4; 2.51 is past the half and
// rounds up as usual.
TEST(Numeric, RoundHalfEven)
{
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.51), 3);
    // Converting a double this large straight to int is undefined in C++, so the result is clamped
    // to the largest int.
    EXPECT_EQ(RoundHalfEven(1e20), std::numeric_limits<int>::max());
}

TEST(Shortcut, PlatformEncodingMapsToKeySequences)
{
    struct Case
    {
        int shortcut;
        const char *sequence;
    };
    // The code is a key plus modifier bits: 16416 is 0x4000 + 0x20 for Ctrl and Space, and 24608
    // adds 0x2000 for Shift. In 16499 the key part is 0x73, which is F4.
    const Case cases[] = {
        {16416, "Ctrl+Space"}, {24608, "Ctrl+Shift+Space"}, {16499, "Ctrl+F4"}, {0x41 | scAlt, "Alt+A"}, {0x2E, "Del"},
    };
    for (const Case &c : cases) {
        const QKeySequence sequence = ShortcutToKeySequence(c.shortcut);
        EXPECT_EQ(sequence, QKeySequence(QString::fromLatin1(c.sequence))) << c.sequence;
        EXPECT_EQ(KeySequenceToShortcut(sequence), c.shortcut) << c.sequence;
    }
    // Zero and the empty sequence both mean "no shortcut" and map to each other.
    EXPECT_TRUE(ShortcutToKeySequence(0).isEmpty());
    EXPECT_EQ(KeySequenceToShortcut(QKeySequence()), 0);
}

TEST(Paths, FoldersFollowTheEnvironment)
{
    EXPECT_EQ(ProgramFolder(), test::HomeFolder());
    EXPECT_TRUE(ConfigFolder().endsWith(QStringLiteral("/config")));
    EXPECT_EQ(ToSlashes(QStringLiteral("a\\b/c")), QStringLiteral("a/b/c"));
}

// The state folder follows XDG_STATE_HOME when it is an absolute path, else
// the home folder's ".local/state"; the writable program folder never
// serves. It is made private to the user.
TEST(Paths, TheStateFolderIsTheUsersOwn)
{
    // Both variables and the working directory are process-wide, so their values are kept here for
    // the restore at the end.
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    const QByteArray home = qgetenv("HOME");
    const QString root = test::TempFolder();
    const QString startedIn = QDir::currentPath();
    // A relative state path would resolve against the working directory. Standing in the temporary
    // folder makes a wrongly created "relative" folder show up under root, where the test looks
    // for it.
    QDir::setCurrent(root);
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    struct
    {
        const char *Variable; // null: unset
        QString Expected;
    } cases[] = {
        {"/x", root + QStringLiteral("/x/QVReportBuilder")},
        {nullptr, root + QStringLiteral("/home/.local/state/QVReportBuilder")},
        {"relative/state", root + QStringLiteral("/home/.local/state/QVReportBuilder")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Variable ? c.Variable : "unset");
        // An absolute row is placed below root and given a trailing slash, so the expected path
        // also shows that no double slash is left in the result.
        if (c.Variable && *c.Variable == '/')
            qputenv("XDG_STATE_HOME", QFile::encodeName(root) + c.Variable + "/");
        else if (c.Variable)
            qputenv("XDG_STATE_HOME", c.Variable);
        else
            qunsetenv("XDG_STATE_HOME");
        // This call must come before the permission check, because it is what creates the folder.
        EXPECT_EQ(StateFolder(), c.Expected);
        // Qt reports the current user's rights in the User bits beside the Owner bits. With the
        // former masked out, the rest must be exactly read, write and execute for the owner, which
        // is mode 0700.
        EXPECT_EQ(QFileInfo(c.Expected).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/relative")));
    qputenv("XDG_STATE_HOME", state);
    qputenv("HOME", home);
    QDir::setCurrent(startedIn);
    EXPECT_NE(StateFolder(), ProgramFolder());
}

TEST(Paths, FindPathIgnoringCase)
{
    const QString root = test::TempFolder();
    QDir().mkpath(root + QStringLiteral("/Extensions/TagDefs"));
    QFile file(root + QStringLiteral("/Extensions/TagDefs/Main.VTM"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Backslashes and wrong case are both accepted, and the answer has the spelling found on disk.
    // A path with no match gives an empty string.
    EXPECT_EQ(FindPathIgnoringCase(root + QStringLiteral("\\extensions\\tagdefs\\main.vtm")),
              root + QStringLiteral("/Extensions/TagDefs/Main.VTM"));
    EXPECT_EQ(FindPathIgnoringCase(root + QStringLiteral("/Extensions/TagDefs/Main.VTM")),
              root + QStringLiteral("/Extensions/TagDefs/Main.VTM"));
    EXPECT_TRUE(FindPathIgnoringCase(root + QStringLiteral("/extensions/none.vtm")).isEmpty());
    EXPECT_TRUE(FindPathIgnoringCase(QString()).isEmpty());
}

TEST(Text, TrimRemovesOnlyBlanksAndControls)
{
    // The no-break space has to survive trimming, although Qt's own trimmed() would remove it; the
    // control character 0x01, which trimmed() leaves, has to go.
    const QString nbsp(QChar(0x00A0));
    EXPECT_EQ(Trim(QStringLiteral(" \t\r\nab c\x01 ")), QStringLiteral("ab c"));
    EXPECT_EQ(Trim(nbsp + QStringLiteral("x ")), nbsp + QStringLiteral("x"));
    EXPECT_EQ(TrimLeft(QStringLiteral("  x ")), QStringLiteral("x "));
    EXPECT_EQ(TrimRight(QStringLiteral("  x ")), QStringLiteral("  x"));
    EXPECT_EQ(Trim(QStringLiteral("   ")), QString());
}

// CR LF is one break, and a break ends a line instead of starting another, so "a\r\n" is one line.
// In "a\n\nb\r\r" the first CR ends "b" and the second ends an empty line.
TEST(Text, SplitLinesAtEveryKindOfBreak)
{
    const struct
    {
        const char *text;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\n\nb\r\r", {"a", "", "b", ""}},
        {"\n", {""}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(Text, FormatTextFillsPlaceholdersInOrder)
{
    EXPECT_EQ(FormatText(QStringLiteral("File not found: %s"), {QStringLiteral("a.lang")}),
              QStringLiteral("File not found: a.lang"));
    // Inserted text is not scanned again: the "%s" put in for %d stays as it is, and "x" goes to
    // the next placeholder of the format. A doubled percent sign becomes one.
    EXPECT_EQ(FormatText(QStringLiteral("%d of %s, 100%%"), {QStringLiteral("%s"), QStringLiteral("x")}),
              QStringLiteral("%s of x, 100%"));
    // A placeholder without an argument stays in the text.
    EXPECT_EQ(FormatText(QStringLiteral("%s and %s"), {QStringLiteral("one")}), QStringLiteral("one and %s"));
    EXPECT_EQ(FormatText(QStringLiteral("The file (%s) was not found in %s"), {"a%s.vtm", "b"}),
              QStringLiteral("The file (a%s.vtm) was not found in b"));
    EXPECT_EQ(FormatText(QStringLiteral("100%% of %s, %s left"), {"x"}), QStringLiteral("100% of x, %s left"));
    EXPECT_EQ(FormatText(QStringLiteral("ends in %"), {}), QStringLiteral("ends in %"));
}
