#include "OpenRecorder.h"
#include "QvTestMain.h"
#include "Unprivileged.h"
#include "u_ClassMap.h"
#include "u_Map.h"
#include "u_MarkupText.h"
#include "u_Modal.h"
#include "u_ShellOpen.h"
#include "u_Stack.h"
#include "u_TagCase.h"
#include "u_TagUtils.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;

TEST(Map, KeysIgnoreCaseKeepTheirFirstSpellingAndOrder)
{
    TStringMap map;
    map.Put(QStringLiteral("Width"), QStringLiteral("1"));
    map.Put(QStringLiteral("name"), QStringLiteral("a"));
    map.Put(QStringLiteral("WIDTH"), QStringLiteral("2"));
    EXPECT_EQ(map.GetKeys(), QStringList({"Width", "name"}));
    EXPECT_EQ(map.Get(QStringLiteral("width")), QStringLiteral("2"));
    EXPECT_EQ(map.Get(QStringLiteral("absent")), QString());
    map.Remove(QStringLiteral("WIDTH"));
    EXPECT_FALSE(map.Contains(QStringLiteral("Width")));
    EXPECT_EQ(map.GetValues(), std::vector<QString>({"a"}));

    // Past the size where lookups go through an index, and after a removal.
    TStringMap large = TStringMap::CreateUpperCase();
    for (int i = 0; i < 40; ++i)
        large.Put(QStringLiteral("key%1").arg(i), QString::number(i));
    EXPECT_EQ(large.GetKeys().first(), QStringLiteral("KEY0"));
    EXPECT_EQ(large.Get(QStringLiteral("Key17")), QStringLiteral("17"));
    large.Remove(QStringLiteral("key3"));
    large.Put(QStringLiteral("KEY39"), QStringLiteral("new"));
    EXPECT_EQ(large.Get(QStringLiteral("key39")), QStringLiteral("new"));
    EXPECT_EQ(large.Get(QStringLiteral("key4")), QStringLiteral("4"));
    EXPECT_FALSE(large.Contains(QStringLiteral("key3")));
    EXPECT_EQ(large.Count(), 39);
}

TEST(Map, OwnsOrBorrowsWhatItHolds)
{
    struct TElement
    {
        virtual ~TElement() = default;
        virtual QString Kind() const { return QStringLiteral("base"); }
    };
    struct TLoop : TElement
    {
        QString Kind() const override { return QStringLiteral("loop"); }
    };
    TClassMap<std::function<std::unique_ptr<TElement>()>> registry;
    registry.Register(QStringLiteral("Loop"), [] { return std::make_unique<TLoop>(); });
    EXPECT_EQ(registry.GetKeys(), QStringList({"LOOP"}));
    ASSERT_TRUE(registry.Lookup(QStringLiteral("loop")));
    EXPECT_EQ(registry.Lookup(QStringLiteral("loop"))()->Kind(), QStringLiteral("loop"));
    EXPECT_FALSE(registry.Lookup(QStringLiteral("set")));

    TMap<std::unique_ptr<TElement>> owned;
    owned.Put(QStringLiteral("a"), std::make_unique<TLoop>());
    EXPECT_EQ(owned.Get(QStringLiteral("A"))->Kind(), QStringLiteral("loop"));
    EXPECT_EQ(owned.Get(QStringLiteral("b")), nullptr);
}

TEST(Stack, EmptyStacksGiveEmptyValues)
{
    TIntStack numbers;
    EXPECT_EQ(numbers.Pop(), 0);
    numbers.Push(4);
    numbers.Push(5);
    EXPECT_EQ(numbers.Pop(), 5);
    EXPECT_EQ(numbers.Peek(), 4);

    TStringStack texts;
    EXPECT_EQ(texts.Peek(), QString());
    TStack<int *> pointers;
    EXPECT_EQ(pointers.Pop(), nullptr);
}

TEST(TextUtils, BooleanWords)
{
    struct TCase
    {
        const char *text;
        bool defaultValue;
        bool expected;
    };
    const TCase cases[] = {
        {" yes ", false, true}, {"On", false, true},     {"TRUE", false, true}, {"no", true, false},
        {"off", true, false},   {"2", false, true},      {"-1", false, true},   {"0", true, false},
        {"maybe", true, true},  {"maybe", false, false}, {"", true, true},      {"1.5", false, false},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TextToBoolDef(QString::fromLatin1(c.text), c.defaultValue), c.expected) << c.text;
    EXPECT_FALSE(TextToBool(QStringLiteral("maybe")));
}

TEST(TextUtils, ErrorPagesBecomePlainText)
{
    EXPECT_EQ(RemoveTagBlock(QStringLiteral("script"), QStringLiteral("a<SCRIPT>x</Script>b")), QStringLiteral("ab"));
    EXPECT_EQ(RemoveTagBlock(QStringLiteral("script"), QStringLiteral("a</script>x<script>b")),
              QStringLiteral("a</script>x<script>b"));

    const QString page = QStringLiteral("<HTML><BODY><H3>Error</H3><p>Bad <b>query</b><table><tr><td>a</td>"
                                        "<td>b</td></tr></table><pre>x</pre><hr>Execution time: 5 ms<p>tail");
    EXPECT_EQ(HtmlToPlainText(page), QStringLiteral("\r\nError\r\n\r\n\r\nBad query\r\na b x"));
}

TEST(TagScanner, FindsTagsOutsideCommentsAndScripts)
{
    QStringList found;
    const QString text = QStringLiteral("a<!-- <VTINCLUDE FILE=\"x\"> -><vtinclude file=\"y\">b<SCRIPT>"
                                        "<VTINCLUDE FILE=\"z\"></script><VTINCLUDE FILE=\"w\"");
    EXPECT_TRUE(FindTagsInText(QStringLiteral("VTINCLUDE"), text, found));
    EXPECT_EQ(found, QStringList({"<vtinclude file=\"y\">"}));

    // The search goes on at the "<" after a candidate's "<".
    EXPECT_TRUE(FindTagsInText(QStringLiteral("<b>"), QStringLiteral("<a <b x> <b y>"), found));
    EXPECT_EQ(found, QStringList({"<b x>", "<b y>"}));

    // Sorted without regard to case, with and without duplicates.
    const QString many = QStringLiteral("<B z><b a><B A><b z>");
    FindTagsInText(QStringLiteral("b"), many, found, true, true);
    EXPECT_EQ(found, QStringList({"<b a>", "<B A>", "<B z>", "<b z>"}));
    FindTagsInText(QStringLiteral("b"), many, found, false, true);
    EXPECT_EQ(found, QStringList({"<b a>", "<B z>"}));

    // Comments are searched when they are what is wanted.
    EXPECT_TRUE(FindTagsInText(QStringLiteral("<!--"), QStringLiteral("x<!-- a -->"), found));
    EXPECT_EQ(found, QStringList({"<!-- a -->"}));
    EXPECT_FALSE(FindTagsInText(QString(), QStringLiteral("<a>"), found));
    EXPECT_TRUE(found.isEmpty());
}

TEST(TagPaths, PureTextRules)
{
    EXPECT_FALSE(IsRelativePath(QStringLiteral("\\\\host\\share")));
    EXPECT_FALSE(IsRelativePath(QStringLiteral("//host/share")));
    EXPECT_FALSE(IsRelativePath(QStringLiteral("C:\\x")));
    EXPECT_TRUE(IsRelativePath(QStringLiteral("sub\\x.vtm")));
    EXPECT_EQ(AppendPathSeparator(QStringLiteral("a")), QStringLiteral("a\\"));
    EXPECT_EQ(AppendPathSeparator(QStringLiteral("a/")), QStringLiteral("a/"));
    EXPECT_EQ(AppendPathSeparator(QString()), QString());
    EXPECT_EQ(BackslashPath(QStringLiteral("/a/b")), QStringLiteral("\\a\\b"));
}

TEST(TagPaths, ResolveIncludeReference)
{
    struct TCase
    {
        const char *base;
        const char *reference;
        const char *expected;
    };
    const TCase cases[] = {
        {"C:\\a\\b\\c.vtm", "\\x.vtm", "C:\\x.vtm"},
        {"http://h/a/b.htm", "/x.htm", "http://h/x.htm"},
        {"C:\\a\\b\\", "..\\x.vtm", "C:\\a\\x.vtm"},
        {"C:\\a\\b\\c.vtm", "..\\..\\x.vtm", "C:\\x.vtm"},
        {"C:\\a\\b\\c.vtm", "d/x.vtm", "C:\\a\\b\\d\\x.vtm"},
        {"http://h/a/b/c.htm", "../x.htm", "http://h/a/x.htm"},
        {"http://h/a/c.htm", "d\\x.htm", "http://h/a/d/x.htm"},
        {"C:\\a\\c.vtm", "D:\\x.vtm", "D:\\x.vtm"},
        {"c.vtm", "x.vtm", "x.vtm"},
        {"C:/a/c.vtm", "", "C:\\a\\c.vtm"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ResolveIncludeReference(QString::fromLatin1(c.base), QString::fromLatin1(c.reference)),
                  QString::fromLatin1(c.expected))
            << c.base << " + " << c.reference;
}

TEST(TagCase, NamesFollowTheTagCaseAndQuotedPartsStay)
{
    EXPECT_EQ(ApplyTagCase(QStringLiteral("QVSet Name=\"MixedValue\"")), QStringLiteral("qvset name=\"MixedValue\""));
    EXPECT_EQ(ApplyTagCase(QStringLiteral("A x='It\"S' Y=\"B'C\" Z")), QStringLiteral("a x='It\"S' y=\"B'C\" z"));
    // Characters whose case mapping changes the length keep every position.
    EXPECT_EQ(ApplyTagCase(QStringLiteral("\u0130X='Q' B")), QStringLiteral("\u0130x='Q' b"));
    EXPECT_EQ(ApplyTagCase(QString()), QString());
    EXPECT_EQ(ApplyTagCaseToName(QStringLiteral("onClick")), QStringLiteral("onclick"));
    EXPECT_EQ(ApplyTagCaseToName(QStringLiteral("na\u00EFve")), QStringLiteral("na\u00EFve"));
    EXPECT_EQ(ApplyTagCaseToName(QStringLiteral("NAME")), QStringLiteral("name"));
    EXPECT_EQ(KeepQuotedParts(QStringLiteral("ab\"cd\"ef"), QStringLiteral("AB\"CD\"E")), QStringLiteral("AB\"cd\"Ef"));
}

namespace {

// Stands in for the desktop's file opener.
class ShellOpenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetModalResponder([this](const TModalRequest &request) -> std::optional<int> {
            m_messages << request.Text;
            return mrOk;
        });
        m_folder = test::TempFolder();
        QFile file(m_folder + QStringLiteral("/Report Notes.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        SetModalResponder(m_previous);
    }
    TModalResponder m_previous;
    QStringList m_messages;
    QString m_folder;
    test::TOpenRecorder m_recorder;
};

} // namespace

TEST_F(ShellOpenTest, OpensAnExistingFileFoundWithoutRegardToCase)
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_recorder, "open");
    const QString name = m_folder + QStringLiteral("\\report notes.TXT");
    EXPECT_GT(ShellOpenFile(name), 32);
    EXPECT_EQ(m_recorder.opened, QList<QUrl>({QUrl::fromLocalFile(m_folder + QStringLiteral("/Report Notes.txt"))}));
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(ShellOpenTest, FailuresShowTheirMessageAndResult)
{
    EXPECT_EQ(ShellOpenFile(m_folder + QStringLiteral("/missing.txt")), seFileNotFound);
    // A handler that cannot be called makes the desktop's open fail.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_recorder, "noSuchSlot");
    EXPECT_EQ(ShellOpenFile(m_folder + QStringLiteral("/Report Notes.txt")), seNoAssociation);
    EXPECT_EQ(m_messages,
              QStringList({"File not found",
                           "No association exists for .TXT files. To create an association, open the Windows "
                           "Explorer, double-click on this file, and select the program used to open this type of "
                           "file."}));
}

TEST_F(ShellOpenTest, AnUnreadableFileIsRefused)
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_recorder, "open");
    const QString name = test::UnprivilegedFolder() + QStringLiteral("/Report Notes.txt");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("notes");
    file.close();
    QFile::setPermissions(name, QFileDevice::WriteOwner);
    // Every file is readable for the superuser, as the tests run in CI.
    test::RunUnprivileged([&] {
        EXPECT_EQ(ShellOpenFile(name), seAccessDenied);
        EXPECT_EQ(m_messages, QStringList({"Access denied."}));
        EXPECT_TRUE(m_recorder.opened.isEmpty());
    });
}
