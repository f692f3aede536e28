/*
 * Covers how TTagDataProvider finds, reads and shares tag definitions, using a small tree of .vtm
 * files written anew for each test. The folders under the root form the sets, and a tag name
 * becomes a list of candidate paths in set order with the root last. The first tests check the
 * sets and those candidates; later ones look definitions up by name or path and inspect their
 * sections, names and attributes. The last one follows a file that cannot be parsed, from the
 * message shown to the exception raised.
 */
#include "QvTestMain.h"
#include "u_Paths.h"
#include "u_TagDataProvider.h"
#include "u_TagParseException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// A tag definition root with the sets A and B, the folders Images and docs,
// and a definition file in the root itself; every file in lower case.
class TagDataProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ends with a slash because file names and the expected candidate paths are appended
        // directly.
        m_root = TempFolder() + QStringLiteral("/TagDefs/");
        // Lower-case file names make the upper-case lookups depend on a search that ignores case,
        // even on a file system that does not.
        const std::pair<const char *, const char *> files[] = {
            {"b/qvset.vtm", "<TAG NAME=\"qvset\" BODYEDITING>"
                            "<ATTRIBUTES><ATTRIB NAME=\"$$EMBEDDEDCODESTRING\" CONTROL=\"CODE\"/></ATTRIBUTES>"
                            "<TAGEDITOR><EDITORLAYOUT WIDTH=\"300\"><CONTROL NAME=\"CODE\" TYPE=\"TextArea\"/>"
                            "</EDITORLAYOUT><TAGLAYOUT>one</TAGLAYOUT><TAGLAYOUT SECTION=\"TAGBODY\">two</TAGLAYOUT>"
                            "</TAGEDITOR></TAG>"},
            {"a/qvloop.vtm", "<!--- a comment with <TAG NAME=\"hidden\"> inside --->"
                             "<TAGDEF NAME=\"qvloop\"><EDITORLAYOUT/><TAGLAYOUT>x</TAGLAYOUT>"
                             "<TAGDESCRIPTION>Loops.</TAGDESCRIPTION></TAGDEF>"},
            {"a/attrs.vtm", "<TAG NAME=\"attrs\"><ATTRIBUTES>"
                            "<ATTRIB NAME=\"onClick\" CONTROL=\"C1\" TYPE=\"EVENT\"/>"
                            "<ATTRIB NAME=\"$$TAGBODY\" CONTROL=\"C2\"/>"
                            "<ATTRIB NAME=\"Name\" CONTROL=\"C3\" TYPE=\"TEXT\"/>"
                            "<ATTRIB NAME=\"NAME\" CONTROL=\"C4\" TYPE=\"FLAG\"/>"
                            "<ATTRIB CONTROL=\"C5\"/></ATTRIBUTES></TAG>"},
            {"b/nameless.vtm", "<TAG><ATTRIBUTES/></TAG>"},
            {"b/twice.vtm", "<TAG NAME=\"first\"></TAG><TAG NAME=\"second\"></TAG>text after"},
            {"b/notag.vtm", "<ATTRIBUTES/>just text"},
            {"b/broken.vtm", "<TAG NAME=\"broken\">\r\n<ATTRIB NAME=\"a\" = >\r\n</TAG>"},
            {"images/picture.vtm", "<TAG NAME=\"picture\"/>"},
            {"docs/help.vtm", "<TAG NAME=\"help\"/>"},
            {"rootonly.vtm", "<TAG NAME=\"rootonly\"/>"},
        };
        // A failed ASSERT in SetUp also keeps the test body from running. The files are opened
        // without text mode, so the \r\n in broken.vtm is written as it stands and its line count
        // holds.
        for (const auto &[name, text] : files) {
            const QString path = m_root + QLatin1String(name);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        // Created last, when the folders that become its sets exist.
        m_provider = std::make_unique<TTagDataProvider>(m_root);
    }

    // The canonical path has the spelling used on disk, which is the form GetTagDef reports. It is
    // empty for a file that does not exist.
    QString File(const char *name) const { return QFileInfo(m_root + QLatin1String(name)).canonicalFilePath(); }

    // Takes both arguments by value because GetTagDef may change them. Tests that check what is
    // written back call the provider directly.
    TTagDef *Lookup(QString name, QString path = QString()) { return m_provider->GetTagDef(name, path); }

    QString m_root;
    std::unique_ptr<TTagDataProvider> m_provider;
};

TEST_F(TagDataProviderTest, SetsAreTheFoldersButImagesAndDocsInNameOrder)
{
    // The folders are a and b on disk; set names are in upper case. The file lying in the root
    // adds no set.
    EXPECT_EQ(m_provider->TagDefPrecedenceList, QStringList({"A", "B"}));
    EXPECT_TRUE(m_provider->TagDefDisabledList.isEmpty());
    EXPECT_TRUE(m_provider->DefaultNameSpace.isEmpty());
}

TEST(SharedTagDataProviderTest, ReadsTheProgramFoldersTagDefinitions)
{
    // Uses no fixture, since the shared provider takes its root from the program folder and not
    // from a temporary tree.
    EXPECT_EQ(TagDataProvider().RootFolder(), ProgramFolder() + QStringLiteral("/Extensions/TagDefs/"));
}

TEST_F(TagDataProviderTest, CandidatesFollowTheSetOrder)
{
    struct TCase
    {
        const char *name;
        QString defaultNameSpace;
        QStringList disabled;
        const char *tag;
        QStringList expected;
    };
    const QString r = m_root;
    // Candidates come from the names alone, without a look at the disk: A/QVSET.VTM is listed
    // although folder a has no such file. A prefix limits the search to its set, so B:TWICE gives
    // B/TWICE.VTM and then the root with the full name, colon included. If that set is disabled,
    // only the root entry remains.
    const TCase cases[] = {
        {"SetsInOrderThenTheRoot", {}, {}, "QVSET", {r + "A/QVSET.VTM", r + "B/QVSET.VTM", r + "QVSET.VTM"}},
        {"DefaultNameSpaceFirst", "B", {}, "QVSET", {r + "B/QVSET.VTM", r + "A/QVSET.VTM", r + "QVSET.VTM"}},
        {"UnknownNameSpaceChangesNothing", "C", {}, "X", {r + "A/X.VTM", r + "B/X.VTM", r + "X.VTM"}},
        {"DisabledSetSkipped", {}, {"A"}, "QVSET", {r + "B/QVSET.VTM", r + "QVSET.VTM"}},
        {"PrefixNamesTheFolder", {}, {}, "B:TWICE", {r + "B/TWICE.VTM", r + "B:TWICE.VTM"}},
        {"PrefixNeedsAnEnabledSet", {}, {"A", "B"}, "B:TWICE", {r + "B:TWICE.VTM"}},
    };
    for (const TCase &c : cases) {
        // Both settings are assigned in every case, so nothing carries over from the one before.
        m_provider->DefaultNameSpace = c.defaultNameSpace;
        m_provider->TagDefDisabledList = c.disabled;
        EXPECT_EQ(m_provider->GetCandidatePaths(QLatin1String(c.tag)), c.expected) << c.name;
    }
}

TEST_F(TagDataProviderTest, FilesAreFoundWithoutRegardToLetterCase)
{
    EXPECT_TRUE(m_provider->HasTagDef(QStringLiteral("QVSET")));
    EXPECT_TRUE(m_provider->HasTagDef(QStringLiteral("RootOnly")));
    EXPECT_TRUE(m_provider->HasTagDef(QStringLiteral("b:Twice")));
    EXPECT_FALSE(m_provider->HasTagDef(QStringLiteral("PICTURE"))) << "Images is no set";
    EXPECT_FALSE(m_provider->HasTagDef(QStringLiteral("HELP"))) << "docs is no set";
    // Disabling a set also takes effect for a tag that was found a moment ago.
    m_provider->TagDefDisabledList = QStringList{"B"};
    EXPECT_FALSE(m_provider->HasTagDef(QStringLiteral("QVSET")));
    EXPECT_EQ(Lookup(QStringLiteral("QVSET")), nullptr);
}

TEST_F(TagDataProviderTest, NameAndPathLookupsShareOneDefinition)
{
    // Both variables are passed by reference. The empty path is filled with the file that was
    // found.
    QString name = QStringLiteral("qvset"), path;
    TTagDef *byName = m_provider->GetTagDef(name, path);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(name, QStringLiteral("qvset"));
    EXPECT_EQ(path, File("b/qvset.vtm"));
    EXPECT_EQ(Lookup(QStringLiteral("QVSET")), byName);
    // An existing path decides, whatever its letter case or slashes, and the name OTHER is then
    // ignored. Comparing pointers shows that one file gives one definition object, however it is
    // reached.
    EXPECT_EQ(Lookup(QString(), m_root + QStringLiteral("B/QVSET.VTM")), byName);
    EXPECT_EQ(Lookup(QStringLiteral("OTHER"), m_root + QStringLiteral("b\\qvset.vtm")), byName);
    // A path that does not exist falls back to the name's candidates.
    EXPECT_EQ(Lookup(QStringLiteral("QVSET"), m_root + QStringLiteral("missing.vtm")), byName);
}

TEST_F(TagDataProviderTest, DefinitionSections)
{
    TTagDef *set = Lookup(QStringLiteral("QVSET"));
    ASSERT_NE(set, nullptr);
    // BODYEDITING stands in the tag without a value, and its presence alone counts as true.
    EXPECT_TRUE(set->BodyEditing);
    ASSERT_NE(set->EditorLayout, nullptr);
    EXPECT_EQ(set->EditorLayout->GetAttributes().GetValue(QStringLiteral("WIDTH")), QStringLiteral("300"));
    ASSERT_EQ(set->GetTagLayouts().size(), 2u);
    // The prefix is the set the file was found in, although the lookup gave none.
    EXPECT_EQ(set->Root->GetPrefix(), QStringLiteral("B"));
    EXPECT_FALSE(set->IsXML);
    EXPECT_TRUE(set->GetAttributeList().empty()) << "pseudo-attributes are not listed";

    // Names only set A, the one QVLOOP comes from. QVSET comes from B and was read while the list
    // was empty, hence its false above.
    m_provider->TagDefXMLList = QStringList{"A"};
    TTagDef *loop = Lookup(QStringLiteral("QVLOOP"));
    ASSERT_NE(loop, nullptr);
    // A definition may have TAGDEF as its root element instead of TAG.
    EXPECT_EQ(loop->Root->GetName(), QStringLiteral("TAGDEF"));
    EXPECT_EQ(loop->GetName(), QStringLiteral("qvloop")) << "the commented-out tag is skipped";
    EXPECT_FALSE(loop->BodyEditing);
    EXPECT_EQ(loop->TagEditor, nullptr);
    EXPECT_NE(loop->EditorLayout, nullptr) << "found under the root without TAGEDITOR";
    EXPECT_EQ(loop->GetTagLayouts().size(), 1u);
    ASSERT_NE(loop->TagDescription, nullptr);
    EXPECT_TRUE(loop->IsXML);
}

TEST_F(TagDataProviderTest, NamesForDefinitionsWithoutOne)
{
    struct TCase
    {
        const char *name;
        const char *tag;
        const char *file;
        const char *expected;
    };
    // The lookup has a path but no tag name. Without a NAME the definition takes the file's base
    // name in upper case, so nameless.vtm gives NAMELESS. In twice.vtm the second tag wins, and
    // the text after it does no harm.
    const TCase cases[] = {
        {"ByPathTheFileName", "", "b/nameless.vtm", "NAMELESS"},
        {"TheLastTopLevelTagCounts", "", "b/twice.vtm", "second"},
    };
    for (const TCase &c : cases) {
        QString name = QLatin1String(c.tag), path = m_root + QLatin1String(c.file);
        TTagDef *def = m_provider->GetTagDef(name, path);
        ASSERT_NE(def, nullptr) << c.name;
        EXPECT_EQ(def->GetName(), QLatin1String(c.expected)) << c.name;
        // The caller's empty name is filled in with the same name the definition reports.
        EXPECT_EQ(name, QLatin1String(c.expected)) << c.name;
    }
    // A file that parses but has no usable root gives null, unlike the broken file further down,
    // which raises an exception.
    EXPECT_EQ(Lookup(QStringLiteral("NOTAG")), nullptr) << "a file without TAG or TAGDEF";
}

TEST_F(TagDataProviderTest, AttributeListInTheTagCase)
{
    TTagDef *def = Lookup(QStringLiteral("ATTRS"));
    ASSERT_NE(def, nullptr);
    QStringList names;
    // Five ATTRIB entries leave two names: onClick becomes onclick, $$TAGBODY is a
    // pseudo-attribute, Name becomes name, NAME repeats it, and the last entry has no name.
    for (const TTagDefAttribute &entry : def->GetAttributeList())
        names << entry.Name;
    EXPECT_EQ(names, QStringList({"onclick", "name"}));
    EXPECT_EQ(def->GetAttributeType(QStringLiteral("NAME")), QStringLiteral("TEXT")) << "the first of the repeats";
    // Types are found whatever the letter case of the request. A pseudo-attribute has no entry, so
    // its type is an empty string.
    EXPECT_EQ(def->GetAttributeType(QStringLiteral("OnClick")), QStringLiteral("EVENT"));
    EXPECT_EQ(def->GetAttributeType(QStringLiteral("$$TAGBODY")), QString());
}

TEST_F(TagDataProviderTest, ABrokenFileIsShownThenRaised)
{
    QStringList shown;
    // Answers the message box so that the test does not wait for a user. It stays in place until
    // the end of the test and so covers both lookups; shown is declared first because the lambda
    // refers to it.
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        shown << request.Text;
        return mrOk;
    });
    EXPECT_THROW(Lookup(QStringLiteral("BROKEN")), TTagParseException);
    EXPECT_EQ(shown, QStringList({QStringLiteral("Invalid tag format\n"
                                                 "Invalid equal sign (=) encountered while parsing "
                                                 "(tag \"ATTRIB\" with attributes NAME=a).\n") +
                                  File("b/broken.vtm") + QStringLiteral("\nLine Number: 2")}));
    // Nothing is cached for it: the next lookup reads the file again.
    EXPECT_THROW(Lookup(QStringLiteral("BROKEN")), TTagParseException);
    // Two messages for two lookups: the second one reports the error again instead of failing
    // silently.
    EXPECT_EQ(shown.size(), 2);
}

} // namespace
