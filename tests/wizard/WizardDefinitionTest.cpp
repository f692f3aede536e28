/*
 * Checks how wizard files, sectioned texts that may inherit from a base file, are turned into
 * headers, page plans and scripts. Tests that need files write them into a folder of their own,
 * read the header first and hand it with the path to the page planner, which follows the bases.
 * The outcome is a chain of files with the main one at index 0; pages and scripts name their
 * source by its index in that chain, with -1 for none. Message texts are collected on the way, so
 * a test can tell a silent result from a reported one.
 */
#include "QvTestMain.h"
#include "u_WizardDefinition.h"

#include "u_Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::TScopedResponder;

namespace {

// A folder of wizard files written by the test; every message box shown
// meanwhile is answered and its text kept.
class WizardFiles : public ::testing::Test
{
protected:
    // Returns the full path, which the tests need for reading the file and for the expected
    // messages. The name may contain a subfolder, which is created first.
    QString Write(const QString &name, const QString &text)
    {
        const QString path = m_folder + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        // The text is flushed when the file object closes on return, so a reader called with the
        // returned path finds all of it.
        file.write(text.toUtf8());
        return path;
    }

    QString Path(const QString &name) const { return m_folder + QLatin1Char('/') + name; }

    QStringList Shown;

private:
    // The test's name keeps its files apart from those of the other tests. It is already known
    // here, as the fixture is built for the running test.
    QString m_folder = qv::test::TempFolder() + QLatin1Char('/') +
                       QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Answers as if OK had been pressed, so no box waits for a user. It writes to Shown and is
    // declared after it, so it is destroyed first.
    TScopedResponder m_responder{[this](const TModalRequest &request) -> std::optional<int> {
        Shown << request.Text;
        return mrOk;
    }};
};

// Ends with a line break, so keys appended to it belong to this section until the next bracketed
// line.
const QString kHeader = QStringLiteral("[Quavindrel ReportBuilder Wizard]\n");

QString MissingMessage(const QString &path)
{
    return QStringLiteral("The wizard you tried to access (\"%1\") doesn't exist.").arg(path);
}

QString InvalidMessage(const QString &path)
{
    return QStringLiteral("The wizard you tried to access (\"%1\") is not a valid wizard.  It is missing the "
                          "[Quavindrel ReportBuilder Wizard] section")
        .arg(path);
}

// Turns a plan into text such as "Fields:0 intro:0 " for the failure messages.
std::string Describe(const std::vector<TWizardPage> &pages)
{
    std::string text;
    for (const TWizardPage &page : pages)
        text += page.Section.toStdString() + ":" + std::to_string(page.FileIndex) + " ";
    return text;
}

} // namespace

TEST(WizardValues, CleanValueCutsCommentAndTrims)
{
    // The rule behind the rows: cut at the first semicolon, trim, and take the default if nothing
    // is left. So "a;b;c" gives "a", and a value that is only a comment gives the fallback.
    const struct
    {
        const char *Value;
        const char *Default;
        const char *Expected;
    } cases[] = {
        {"My Title ; a comment", "x", "My Title"},
        {"  padded\t", "x", "padded"},
        {"; only a comment", "fallback", "fallback"},
        {"", "fallback", "fallback"},
        {"a;b;c", "", "a"},
        {"Title=with equals", "", "Title=with equals"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CleanWizardValue(QString::fromUtf8(c.Value), QString::fromUtf8(c.Default)),
                  QString::fromUtf8(c.Expected))
            << c.Value;
}

TEST_F(WizardFiles, HeaderDefaultsAndEdgeCases)
{
    TWizardHeader header;
    ASSERT_TRUE(ReadWizardHeader(Write("Plain Report.crw", kHeader), header));
    // With no Name key the name comes from the file name without its extension.
    EXPECT_EQ(header.Name, QStringLiteral("Plain Report"));
    EXPECT_EQ(header.InitialWidth, 450);
    EXPECT_EQ(header.InitialHeight, 300);
    EXPECT_EQ(header.Type, QStringLiteral("WIZARD"));
    EXPECT_FALSE(header.IsDialog());
    EXPECT_EQ(header.PageListSection, QStringLiteral("PageListSection"));
    EXPECT_EQ(header.DialogSection, QStringLiteral("DialogSection"));
    EXPECT_EQ(header.Language, QStringLiteral("JavaScript"));
    EXPECT_TRUE(header.InheritsFrom.isEmpty());

    // The keys "name" and "type" are in lower case and must still be found. "tall" is no number
    // and gives the default 300, while " 600 " is trimmed and read.
    ASSERT_TRUE(ReadWizardHeader(Write("full.crw", kHeader + QStringLiteral("name=Sales ; shown in the caption\n"
                                                                            "Description=Lists sales\n"
                                                                            "Author=Ann\n"
                                                                            "type=Dialog\n"
                                                                            "InitialHeight=tall\n"
                                                                            "InitialWidth= 600 \n"
                                                                            "PageListSection=Pages\n"
                                                                            "DialogSection=Only\n"
                                                                            "InheritsFrom=base.crw;the base\n")),
                                 header));
    EXPECT_EQ(header.Name, QStringLiteral("Sales"));
    EXPECT_EQ(header.Description, QStringLiteral("Lists sales"));
    EXPECT_EQ(header.Author, QStringLiteral("Ann"));
    EXPECT_TRUE(header.IsDialog());
    EXPECT_EQ(header.InitialHeight, 300);
    EXPECT_EQ(header.InitialWidth, 600);
    EXPECT_EQ(header.PageListSection, QStringLiteral("Pages"));
    EXPECT_EQ(header.DialogSection, QStringLiteral("Only"));
    EXPECT_EQ(header.InheritsFrom, QStringLiteral("base.crw"));

    // A size of no use for a window takes the default as well.
    ASSERT_TRUE(
        ReadWizardHeader(Write("zero.crw", kHeader + QStringLiteral("InitialHeight=0\nInitialWidth=-20\n")), header));
    EXPECT_EQ(header.InitialHeight, 300);
    // The header still held 600 from the file before, so 450 shows that the default is written
    // over the old value and not merely left in place.
    EXPECT_EQ(header.InitialWidth, 450);
    EXPECT_TRUE(Shown.isEmpty());

    const QString headerless = Write("none.crw", QStringLiteral("[Other]\nName=x\n"));
    EXPECT_FALSE(ReadWizardHeader(headerless, header));
    // Exactly one message in the whole test: the good files before it, odd sizes included, were
    // read in silence.
    EXPECT_EQ(Shown, QStringList{InvalidMessage(headerless)});
}

TEST_F(WizardFiles, PathsResolveAgainstTheWizardFolder)
{
    // Nothing is written in this test; resolving works on the text of the paths alone.
    const QString wizard = Path("w/main.crw");
    const QString folder = Path("w");
    // One leading backslash still means the wizard's folder, two mean a network path that stays as
    // it is, and a leading slash is absolute. An empty value stays empty instead of becoming the
    // folder.
    const struct
    {
        QString Value;
        QString Expected;
    } cases[] = {
        {"\\base.crw", folder + "/base.crw"},
        {"base.crw", folder + "/base.crw"},
        {"sub\\part.js", folder + "/sub/part.js"},
        {"..\\up.crw", Path("up.crw")},
        {"/abs/x.crw", "/abs/x.crw"},
        {"\\\\server\\share\\x.crw", QDir::cleanPath("//server/share/x.crw")},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResolveWizardPath(wizard, c.Value), c.Expected) << c.Value.toStdString();

    // Relative names never depend on the current folder.
    const QString current = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back below. The check between
    // is an EXPECT, which lets the test reach that line even on failure.
    QDir::setCurrent(QDir::tempPath());
    EXPECT_EQ(ResolveWizardPath(wizard, QStringLiteral("base.crw")), folder + "/base.crw");
    QDir::setCurrent(current);
}

TEST(WizardChain, AddsEachFileOnce)
{
    QStringList files;
    EXPECT_TRUE(MainWizardFile(files).isEmpty());
    // The result is the index of the added file, or -1 if it is already listed. Paths are compared
    // in cleaned form, so "/w/./a.crw" counts as "/w/a.crw".
    EXPECT_EQ(AddWizardFile(files, QStringLiteral("/w/a.crw")), 0);
    EXPECT_EQ(AddWizardFile(files, QStringLiteral("/w/sub/../b.crw")), 1);
    EXPECT_EQ(AddWizardFile(files, QStringLiteral("/w/./a.crw")), -1);
    EXPECT_EQ(files, (QStringList{"/w/a.crw", "/w/b.crw"}));
    EXPECT_EQ(MainWizardFile(files), QStringLiteral("/w/a.crw"));
}

TEST_F(WizardFiles, PagePlanKeepsTheLastOfDuplicateLines)
{
    TWizardHeader header;
    // "Intro" and "intro" are one page, since case does not count. The later line wins with its
    // place and its spelling, which leaves Fields first and intro last.
    const QString file = Write("dup.crw", kHeader + QStringLiteral("[PageListSection]\n"
                                                                   "1=Intro\n"
                                                                   "; a comment line\n"
                                                                   "2=Fields\n"
                                                                   "\n"
                                                                   "3=intro\n"
                                                                   "[Intro]\n<PAGE></PAGE>\n"
                                                                   "[Fields]\n<PAGE></PAGE>\n"));
    ASSERT_TRUE(ReadWizardHeader(file, header));
    const TWizardPlan plan = PlanWizardPages(file, header);
    EXPECT_EQ(plan.WizardFiles, QStringList{file});
    // The page spelled "intro" still finds its text under [Intro], hence file 0 and not -1.
    const std::vector<TWizardPage> expected{{"Fields", 0}, {"intro", 0}};
    EXPECT_EQ(plan.Pages, expected) << Describe(plan.Pages);
}

TEST_F(WizardFiles, PagePlanFillsEmptyPagesFromBases)
{
    Write("b.crw", kHeader + QStringLiteral("[PageListSection]\n"
                                            "1=Fields\n"
                                            "2=Extra\n"
                                            "[Fields]\n<PAGE CAPTION=\"B\"></PAGE>\n"
                                            "[Extra]\n<PAGE></PAGE>\n"));
    // Fields is listed here, but its section holds only spaces, so its text has to come from the
    // base.
    const QString a = Write("a.crw", kHeader + QStringLiteral("InheritsFrom=b.crw\n"
                                                              "[PageListSection]\n"
                                                              "1=Intro\n"
                                                              "2=Fields\n"
                                                              "3=Blank\n"
                                                              "[Intro]\n<PAGE></PAGE>\n"
                                                              "[Fields]\n  \n"));
    TWizardHeader header;
    ASSERT_TRUE(ReadWizardHeader(a, header));
    const TWizardPlan plan = PlanWizardPages(a, header);
    EXPECT_EQ(plan.WizardFiles, (QStringList{a, Path("b.crw")}));
    // Blank is in neither file: it stays an empty page in its place.
    const std::vector<TWizardPage> expected{{"Intro", 0}, {"Fields", 1}, {"Blank", -1}, {"Extra", 1}};
    EXPECT_EQ(plan.Pages, expected) << Describe(plan.Pages);
    EXPECT_TRUE(Shown.isEmpty());
}

TEST_F(WizardFiles, PagePlanEndsTheChainAtBadBases)
{
    // The main file has a page of its own in all cases, so a bad base must leave just that page in
    // the plan.
    const QString page = QStringLiteral("[PageListSection]\n1=P\n[P]\n<PAGE></PAGE>\n");
    const struct
    {
        const char *Name;
        QString BaseText; // empty: no base file
        QStringList Files;
        int Messages;
    } cases[] = {
        {"loop", kHeader + QStringLiteral("InheritsFrom=loop_a.crw\n"), {"loop_a.crw", "loop_b.crw"}, 0},
        {"missing", QString(), {"missing_a.crw"}, 1},
        {"headerless", QStringLiteral("[PageListSection]\n1=Q\n"), {"headerless_a.crw"}, 1},
    };
    for (const auto &c : cases) {
        // Cleared at the start of a pass, not at its end, so the messages of the last case are
        // still there for the check after the loop.
        Shown.clear();
        const QString name = QString::fromLatin1(c.Name);
        const QString a = Write(name + "_a.crw", kHeader + "InheritsFrom=" + name + "_b.crw\n" + page);
        if (!c.BaseText.isEmpty())
            Write(name + "_b.crw", c.BaseText);
        TWizardHeader header;
        ASSERT_TRUE(ReadWizardHeader(a, header));
        const TWizardPlan plan = PlanWizardPages(a, header);
        QStringList files;
        for (const QString &file : c.Files)
            files << Path(file);
        EXPECT_EQ(plan.WizardFiles, files) << c.Name;
        const std::vector<TWizardPage> expected{{"P", 0}};
        EXPECT_EQ(plan.Pages, expected) << c.Name << ": " << Describe(plan.Pages);
        ASSERT_EQ(Shown.size(), c.Messages) << c.Name;
    }
    EXPECT_EQ(Shown, QStringList{InvalidMessage(Path("headerless_b.crw"))});
    Shown.clear();
    const QString lone = Write("lone.crw", kHeader + QStringLiteral("InheritsFrom=gone.crw\n") + page);
    TWizardHeader header;
    ASSERT_TRUE(ReadWizardHeader(lone, header));
    PlanWizardPages(lone, header);
    // The message names the resolved path, not the bare "gone.crw" of the header.
    EXPECT_EQ(Shown, QStringList{MissingMessage(Path("gone.crw"))});
}

TEST(WizardScripts, CommentsGoOutsideStringsOnly)
{
    // Quotes of both kinds protect their content, and an escaped quote does not end a string. A
    // block comment leaves its line breaks behind, so "a(*one, two, three*)b" over three lines
    // still takes three and later lines keep their numbers. An unclosed block runs to the end of
    // the text, but an unclosed string ends with its line, so the // on the next line is cut.
    const struct
    {
        const char *Script;
        const char *Expected;
    } cases[] = {
        {"a = 1; // note", "a = 1; "},
        {"s = 'http://x'; // c", "s = 'http://x'; "},
        {"s = \"(* not a comment *)\";", "s = \"(* not a comment *)\";"},
        {"s = 'it\\'s // here';", "s = 'it\\'s // here';"},
        {"a(*one\ntwo\nthree*)b", "a\n\nb"},
        {"a (* never closed\nx", "a \n"},
        {"x = 'open\ny = 1; // c", "x = 'open\ny = 1; "},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StripScriptComments(QString::fromUtf8(c.Script)), QString::fromUtf8(c.Expected)) << c.Script;
}

TEST_F(WizardFiles, IncludesJoinNestedFilesOnce)
{
    const QString wizard = Write("inc/w.crw", kHeader);
    Write("inc/one.js", QStringLiteral("one(); // from one\n{$INCLUDE two.js}"));
    Write("inc/two.js", QStringLiteral("two();"));
    Write("inc/self.js", QStringLiteral("x;{$INCLUDE self.js}"));
    Write("inc/twice.js", QStringLiteral("{$INCLUDE twice.js}{$INCLUDE twice.js}"));

    // The comment in one.js is stripped while its line break stays, and the directive on its
    // second line is expanded in turn.
    EXPECT_EQ(ExpandScriptIncludes(wizard, QStringLiteral("a;{$INCLUDE one.js}b;")),
              QStringLiteral("a;one(); \ntwo();b;"));
    // A directive whose file is missing disappears. One without a closing brace, or in lower case,
    // stays in the text as it is.
    EXPECT_EQ(ExpandScriptIncludes(wizard, QStringLiteral("a;{$INCLUDE nowhere.js}b;")), QStringLiteral("a;b;"));
    EXPECT_EQ(ExpandScriptIncludes(wizard, QStringLiteral("{$INCLUDE two.js}{$INCLUDE one.js")),
              QStringLiteral("two();{$INCLUDE one.js"));
    EXPECT_EQ(ExpandScriptIncludes(wizard, QStringLiteral("{$include two.js}")), QStringLiteral("{$include two.js}"));

    // A file that includes itself is joined once per pass, 31 passes in all.
    const QString self = ExpandScriptIncludes(wizard, QStringLiteral("{$INCLUDE self.js}"));
    // A pass replaces the directive with "x;" and the same directive again, so 31 passes leave 31
    // times "x;" and one directive at the end.
    EXPECT_EQ(self.count(QStringLiteral("x;")), 31);
    EXPECT_TRUE(self.endsWith(QStringLiteral("{$INCLUDE self.js}")));

    // Twice per pass would double at every pass: refused past the limit.
    EXPECT_THROW(ExpandScriptIncludes(wizard, QStringLiteral("{$INCLUDE twice.js}")), Exception);
}

TEST_F(WizardFiles, ScriptsAreFoundAlongTheChain)
{
    // ONSTART is present but empty, which must not hide the value in the base. [Empty] holds just
    // a blank and is likewise passed over.
    const QString a = Write("s/a.crw", kHeader + QStringLiteral("ONSTART=\n"
                                                                "[Shared]\n"
                                                                "// an include commented out stays out\n"
                                                                "// {$INCLUDE lib.js}\n"
                                                                "[Empty]\n \n"));
    const QString b = Write("s/b.crw", kHeader + QStringLiteral("ONSTART=Start ; the start\n"
                                                                "[Start]\n"
                                                                "{$INCLUDE lib.js}\n"
                                                                "begin();\n"
                                                                "[Empty]\n"
                                                                "fromBase();\n"));
    Write("s/lib.js", QStringLiteral("lib();"));
    // The main file comes first and its base second; the indexes expected below are positions in
    // this list.
    const QStringList chain{a, b};

    const TWizardScript start = FindHeaderEvent(chain, QStringLiteral("ONSTART"));
    EXPECT_EQ(start.Section, QStringLiteral("Start"));
    EXPECT_EQ(start.FileIndex, 1);
    // The trailing comment was cut from the section name, and lib.js was found in the folder of
    // the wizard files.
    EXPECT_EQ(start.Source, QStringLiteral("lib();\nbegin();"));

    const TWizardScript shared = FindScriptSection(chain, QStringLiteral("shared"), 0);
    EXPECT_EQ(shared.FileIndex, 0);
    // Comments are stripped before includes are expanded, so lib.js is not drawn in. Two comment
    // lines leave the one line break between them, and the section still counts as found in file
    // 0.
    EXPECT_EQ(shared.Source, QStringLiteral("\n"));

    EXPECT_EQ(FindScriptSection(chain, QStringLiteral("Empty"), 0).FileIndex, 1);
    // The last argument is where the search starts. From the base at 1 it goes on to further bases
    // and never back to the main file, so Shared is not found.
    EXPECT_EQ(FindScriptSection(chain, QStringLiteral("Shared"), 1).FileIndex, -1);
    EXPECT_EQ(FindHeaderEvent(chain, QStringLiteral("ONFINISH")).FileIndex, -1);
}
