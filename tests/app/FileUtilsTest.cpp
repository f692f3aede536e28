/*
 * Checks the path, URL, file search and text loading helpers, mostly with tables of input and
 * expected result. The URL tests work on strings alone and mix Windows, POSIX and http forms, as
 * the helpers choose their separator from the text and not from the platform. The file system and
 * text file tests build small trees under test::TempFolder() with WriteBytes, and RelativeTo cuts
 * the root off found paths so the expected lists stay short. Output arguments are often preset to
 * "stale", which shows that a helper replaces the old content.
 */
#include "QvTestMain.h"
#include "u_FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Creates missing parent folders first, so a name such as sub/deeper/f.txt needs no preparation.
// ASSERT_TRUE needs a void function and leaves only this helper; the calling test goes on after a
// failure.
void WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    file.write(bytes);
}

// Paths outside the root are kept whole, so a wrong result shows up in full in the failed
// comparison.
QStringList RelativeTo(const QString &root, const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths)
        result << (path.startsWith(root + QLatin1Char('/')) ? path.mid(root.size() + 1) : path);
    return result;
}

} // namespace

TEST(UrlHelpers, RecogniseAndShapeReferences)
{
    EXPECT_TRUE(IsUrl(QStringLiteral("http://host/page.htm")));
    // The literal stands for c:\\share\x. Two backslashes after the colon make it count as a URL,
    // the single one in the next line does not, and neither does the file scheme.
    EXPECT_TRUE(IsUrl(QStringLiteral("c:\\\\share\\x")));
    EXPECT_FALSE(IsUrl(QStringLiteral("C:\\reports\\a.qvr")));
    EXPECT_FALSE(IsUrl(QStringLiteral("file://host/a.htm")));

    // A URL gets forward slashes throughout, any other path backslashes.
    EXPECT_EQ(NormalizeSlashes(QStringLiteral("http://h\\a\\b.htm")), QStringLiteral("http://h/a/b.htm"));
    EXPECT_EQ(NormalizeSlashes(QStringLiteral("C:/a/b.htm")), QStringLiteral("C:\\a\\b.htm"));
    EXPECT_EQ(NormalizeSlashes(QString()), QString());

    // A separator of either kind at the end is enough. Otherwise the one that suits the text is
    // added, and an empty string stays empty so that it doesn't turn into a root.
    const QString separators[][2] = {
        {"http://h/a", "http://h/a/"}, {"C:\\a", "C:\\a\\"}, {"a/", "a/"}, {"a\\", "a\\"}, {"", ""}};
    for (const auto &c : separators)
        EXPECT_EQ(IncludeTrailingSeparator(c[0]), c[1]) << c[0].toStdString();

    EXPECT_EQ(ExtractUrlFolder(QStringLiteral("http://h/a/b.htm")), QStringLiteral("http://h/a/"));
    // The cut comes after the last separator of either kind. Without a separator there is no
    // folder part.
    EXPECT_EQ(ExtractUrlFolder(QStringLiteral("C:\\a/b\\c.htm")), QStringLiteral("C:\\a/b\\"));
    EXPECT_EQ(ExtractUrlFolder(QStringLiteral("page.htm")), QString());

    QString url = QStringLiteral("page.htm#top#more");
    // The argument is changed in place: it is cut at the first #, and everything from there on,
    // later # signs included, is returned. A second call finds no anchor and leaves the text
    // alone.
    EXPECT_EQ(SplitUrlAnchor(url), QStringLiteral("#top#more"));
    EXPECT_EQ(url, QStringLiteral("page.htm"));
    EXPECT_EQ(SplitUrlAnchor(url), QString());
    EXPECT_EQ(url, QStringLiteral("page.htm"));

    // Only the last extension goes, so b.c.txt gives b.c. The colon of a drive ends the folder
    // part just as a slash does, so C:name.ext gives name.
    const QString baseNames[][2] = {{"C:\\a\\b.c.txt", "b.c"},
                                    {"http://h/x.htm", "x"},
                                    {"C:name.ext", "name"},
                                    {"/srv/noext", "noext"},
                                    {"a/b\\c", "c"}};
    for (const auto &c : baseNames)
        EXPECT_EQ(ExtractFileBaseName(c[0]), c[1]) << c[0].toStdString();
}

TEST(UrlHelpers, ResolveRelativePath)
{
    struct Case
    {
        const char *base, *reference, *result;
    };
    // The last part of the base is a document, so references start from its folder. The result
    // takes the separators of the base: the same img/x.png style of reference gets backslashes
    // beside a drive and slashes beside a host. A leading separator restarts at the drive or host.
    const Case cases[] = {
        {"C:\\a\\b\\doc.htm", "..\\img\\x.png", "C:\\a\\img\\x.png"},
        {"C:\\a\\b\\doc.htm", "img/x.png", "C:\\a\\b\\img\\x.png"},
        {"C:\\a\\b\\doc.htm", "\\img\\x.png", "C:\\img\\x.png"},
        {"http://h/a/b/doc.htm", "/img/x.png", "http://h/img/x.png"},
        {"http://h/a/b/doc.htm", "../../x.png", "http://h/x.png"},
        {"http://h/a/b/doc.htm", "x\\y.htm", "http://h/a/b/x/y.htm"},
        // ".." only as a whole segment, never past the root.
        {"C:\\a\\b\\doc.htm", "img\\my..file.png", "C:\\a\\b\\img\\my..file.png"},
        {"C:\\a\\b\\doc.htm", "..\\..\\..\\..\\x.png", "C:\\x.png"},
        {"http://h/a/doc.htm", "../../../x.png", "http://h/x.png"},
        {"C:\\a\\b\\doc.htm", "sub\\..\\x.png", "C:\\a\\b\\x.png"},
        {"C:\\a\\b\\doc.htm", "..", "C:\\a"},
        // Absolute references, empty parts, anchors.
        {"C:\\a\\doc.htm", "D:\\x.png", "D:\\x.png"},
        {"C:\\a\\doc.htm", "http://other/x", "http://other/x"},
        {"C:\\a\\doc.htm", "", "C:\\a\\doc.htm"},
        {"doc.htm", "img/x.png", "img\\x.png"},
        {"C:\\a\\doc.htm", "#top", "C:\\a\\#top"},
        // A rooted reference beside a base with neither drive nor host.
        {"/home/u/doc.htm", "/srv/x.png", "/srv/x.png"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResolveRelativePath(QString::fromUtf8(c.base), QString::fromUtf8(c.reference)),
                  QString::fromUtf8(c.result))
            << c.base << " + " << c.reference;
}

TEST(FileSystemHelpers, CanonicalPathsKeepSymbolicLinks)
{
    const QString root = test::TempFolder();
    QDir().mkpath(root + QStringLiteral("/real"));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/real"), root + QStringLiteral("/link")));
    // One string covers several steps: surrounding white space is trimmed, the doubled slash and
    // the dot part go, the backslash becomes a slash, and x/.. cancels out although x doesn't
    // exist. The link part must survive and not become real.
    const QString wrapped = QStringLiteral(" \t") + root + QStringLiteral("//link/./x/..\\y.qvr \r\n");
    EXPECT_EQ(CanonicalizeFilePath(wrapped), root + QStringLiteral("/link/y.qvr"));
    // A relative name is completed from the current folder, while one of blanks only gives an
    // empty string and not that folder.
    EXPECT_EQ(CanonicalizeFilePath(QStringLiteral("rel\\a.qvr")), QDir::currentPath() + QStringLiteral("/rel/a.qvr"));
    EXPECT_EQ(CanonicalizeFilePath(QStringLiteral("  ")), QString());

    EXPECT_EQ(GetTempDirectory(), QDir::tempPath() + QLatin1Char('/'));
    EXPECT_EQ(GetProgramFilesFolder(), qEnvironmentVariable("QVRB_PROGRAM_FILES"));
}

TEST(FileSystemHelpers, TempFileNamesAreCreatedAndKept)
{
    const QString folder = test::TempFolder();
    const QString first = MakeTempFileName(folder, QStringLiteral("QVRB"), QStringLiteral(".xml"));
    // The folder may end in a slash or not. The first file exists by now, so the same prefix and
    // extension must lead to another name.
    const QString second = MakeTempFileName(folder + QLatin1Char('/'), QStringLiteral("QVRB"), QStringLiteral(".xml"));
    const QString plain = MakeTempFileName(folder, QStringLiteral("x"));
    for (const QString &name : {first, second, plain}) {
        // The name comes back with the file already created, which keeps it reserved until the
        // caller uses it.
        EXPECT_TRUE(QFileInfo(name).isFile()) << name.toStdString();
        EXPECT_EQ(QFileInfo(name).path(), folder);
    }
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QLatin1String("QVRB")));
    EXPECT_TRUE(first.endsWith(QLatin1String(".xml")));
    EXPECT_TRUE(plain.endsWith(QLatin1String(".tmp")));
    // A missing folder is not created; the empty name reports the failure.
    EXPECT_EQ(MakeTempFileName(folder + QStringLiteral("/missing"), QStringLiteral("x")), QString());
}

TEST(FileSystemHelpers, EnvironmentTriesTheExactNameFirst)
{
    // Two variables that differ only in case can exist side by side here, so a search that ignored
    // case from the start could return the wrong one. The third exists in lower case only and is
    // found through the upper-case name.
    qputenv("Qv_Env_Probe", "mixed");
    qputenv("QV_ENV_PROBE", "upper");
    qputenv("qv_other_probe", "lower");
    EXPECT_EQ(GetEnvVar(QStringLiteral("Qv_Env_Probe")), QStringLiteral("mixed"));
    EXPECT_EQ(GetEnvVar(QStringLiteral("QV_ENV_PROBE")), QStringLiteral("upper"));
    EXPECT_EQ(GetEnvVar(QStringLiteral("QV_OTHER_PROBE")), QStringLiteral("lower"));
    EXPECT_EQ(GetEnvVar(QStringLiteral("QV_NO_SUCH_PROBE")), QString());
    EXPECT_EQ(GetEnvVar(QString()), QString());
}

TEST(FileSystemHelpers, FindFilesRecursive)
{
    const QString root = test::TempFolder();
    for (const char *name : {"b.TXT", "a.txt", "c.dat", "README", "sub/d.txt", "sub/e.DAT", "sub/deeper/f.txt"})
        WriteBytes(root + QLatin1Char('/') + QLatin1String(name), "x");
    // A folder link back to the root would loop forever if it were entered.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/sub/loop")));
    // A link to a file is listed like a file, in contrast to the folder link above.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/a.txt"), root + QStringLiteral("/sub/alias.txt")));

    // The masks are worked through one after the other over the whole tree, so c.dat comes after
    // sub/deeper/f.txt. Within a mask, the files of a folder precede those of its subfolders, and
    // case matters neither for matching nor for sorting.
    EXPECT_EQ(RelativeTo(root, FindFilesRecursive(root, QStringLiteral("*.txt|*.dat"))),
              QStringList({"a.txt", "b.TXT", "sub/alias.txt", "sub/d.txt", "sub/deeper/f.txt", "c.dat", "sub/e.DAT"}));
    // a.txt fits both masks but is listed once, in its first place. The empty mask after the last
    // bar adds nothing, and the slash after the root isn't doubled in the results.
    EXPECT_EQ(RelativeTo(root, FindFilesRecursive(root + QLatin1Char('/'), QStringLiteral("A.*|*.txt|"))),
              QStringList({"a.txt", "b.TXT", "sub/alias.txt", "sub/d.txt", "sub/deeper/f.txt"}));
    // As on Windows, *.* also takes names without a dot.
    EXPECT_TRUE(RelativeTo(root, FindFilesRecursive(root, QStringLiteral("*.*"))).contains(QStringLiteral("README")));
    EXPECT_TRUE(FindFilesRecursive(root + QStringLiteral("/missing"), QStringLiteral("*")).isEmpty());
}

TEST(TextFiles, InternetShortcutAndIniSections)
{
    const QString folder = test::TempFolder();
    WriteBytes(folder + QStringLiteral("/site.url"), "[InternetShortcut]\r\nURL=http://host/page.htm\r\n");
    EXPECT_EQ(ReadUrlShortcut(folder + QStringLiteral("/site.url")), QStringLiteral("http://host/page.htm"));
    EXPECT_EQ(ReadUrlShortcut(folder + QStringLiteral("/none.url")), QString());

    const QString ini = folder + QStringLiteral("/x.ini");
    // Section names match in any case, and a blank after the closing bracket does no harm.
    // Comments and blank lines up to the next header belong to the section, so One has three
    // lines.
    WriteBytes(ini, "; head\r\n[One]\r\na=1\r\n\r\n; note\r\n[Two] \r\nb=2\r\n[Last]\r\n");
    struct Case
    {
        const char *section;
        QStringList lines;
    };
    const Case cases[] = {{"one", {"a=1", "", "; note"}}, {"Two", {"b=2"}}, {"Last", {}}, {"Missing", {}}};
    for (const Case &c : cases) {
        QStringList lines = {"stale"};
        ReadIniSectionLines(ini, QLatin1String(c.section), lines, true);
        EXPECT_EQ(lines, c.lines) << c.section;
    }
    // With false as the last argument the list itself is the source: the lines between [S] and [T]
    // replace it, and the absent file plays no part. With true, the absent file leaves the list
    // empty.
    QStringList given = {"x", "[S]", "k=v", "[T]"};
    ReadIniSectionLines(folder + QStringLiteral("/absent.ini"), QStringLiteral("s"), given, false);
    EXPECT_EQ(given, QStringList({"k=v"}));
    QStringList none = {"stale"};
    ReadIniSectionLines(folder + QStringLiteral("/absent.ini"), QStringLiteral("s"), none, true);
    EXPECT_TRUE(none.isEmpty());
}

TEST(TextFiles, LoadTextFileDetectsTheEncoding)
{
    const QString folder = test::TempFolder();
    const QString greeting = QString::fromUtf8("Grüße");
    // Both arrays start with their byte order mark. Each 16-bit unit is then added low byte first
    // or high byte first, so ü (U+00FC) becomes FC 00 in one and 00 FC in the other.
    QByteArray utf16le("\xFF\xFE"), utf16be("\xFE\xFF");
    for (const QChar c : greeting) {
        utf16le += char(c.unicode() & 0xFF);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    const QByteArray utf8 = greeting.toUtf8();
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"le.txt", utf16le, greeting},
        {"be.txt", utf16be, greeting},
        {"ansi.txt",
         QByteArray("Gr\xFC\xDF"
                    "e"),
         greeting},
        {"plain.txt", utf8, greeting},
        {"emoji.txt", QByteArray("smile \xF0\x9F\x98\x80"), QString::fromUtf8("smile \xF0\x9F\x98\x80")},
        {"overlong.txt", QByteArray("\xC0\xAF"), QString::fromUtf8("\xC3\x80\xC2\xAF")},
        {"bom.vtm", QByteArray("\xEF\xBB\xBF") + utf8, greeting},
        // Tag definition files without a mark are 8-bit text.
        {"tags.vtm", utf8,
         QString::fromUtf8("Gr\xC3\x83\xC2\xBC\xC3\x83\xC5\xB8"
                           "e")},
        // A page that declares UTF-8 is read as UTF-8 even when its bytes are not.
        {"page.htm", QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\xE9"),
         QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">") + QChar(0xFFFD)},
        {"decl.qvm", QByteArray("<?xml encoding=\"UTF-16\"?>\xE9"),
         QString::fromUtf8("<?xml encoding=\"UTF-16\"?>\xC3\xA9")},
        {"nul.txt", QByteArray("a\0b", 3), QStringLiteral("a b")},
        {"empty.txt", QByteArray(), QString()},
    };
    for (const Case &c : cases) {
        const QString fileName = folder + QLatin1Char('/') + QLatin1String(c.name);
        WriteBytes(fileName, c.bytes);
        QString text = QStringLiteral("stale");
        EXPECT_TRUE(LoadTextFile(fileName, text)) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    QString text;
    EXPECT_FALSE(LoadTextFile(folder + QStringLiteral("/missing.txt"), text));
    EXPECT_FALSE(LoadTextFile(folder, text));
}
