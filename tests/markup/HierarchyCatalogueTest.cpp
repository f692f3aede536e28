/*
 * Checks how catalogue files are parsed and queried: categories and elements, icons, help text,
 * path walks and the cache of parses. Before each fixture test a small catalogue is written to a
 * temporary folder, parsed and indexed by caption, so that a test can fetch a tag by name and hand
 * it to the function under test. The indexed tags are plain pointers into the held parse and must
 * not be used after it is released. The tests that use the cache pick their own keys and forget
 * them at the end, because entries outlive a test.
 */
#include "QvTestMain.h"
#include "u_HierarchyCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// A catalogue that includes a sub-catalogue, hides a category in a
// three-dash comment, keeps a two-dash one as text, names an icon in other
// letters than its file and a help file in a sub-folder with an anchor.
class HierarchyCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = TempFolder() + QStringLiteral("/Catalogue");
        // Several names are spelled unlike the files on disk, such as docs/mid.htm for
        // Docs/Mid.htm, and the include uses a backslash. Lookups have to cope with both.
        const std::pair<const char *, const char *> files[] = {
            {"main.vtm", "<!--- <CAT CAPTION=\"Hidden\"> --->\r\n"
                         "<CAT CAPTION=\"Functions\" ICON=\"elements\" DESC=\"All functions.\">\r\n"
                         " <CAT CAPTION=\"String\" ICON=\"img/Str.BMP\">\r\n"
                         "  <E CAPTION=\"mid\" VALUE=\"Mid(s)\" DESC=\"Part.\" HELPFILE=\"docs/mid.htm#args\">\r\n"
                         "  <E CAPTION=\"Len\" VALUE=\"Len(s)\">\r\n"
                         " </CAT>\r\n"
                         " <CAT CAPTION=\"Date\" SHOWSUBELEMENTS=\"false\">\r\n"
                         "  <E CAPTION=\"Now\">\r\n"
                         "  <CAT CAPTION=\"Inner\"><E CAPTION=\"DeepOne\"></CAT>\r\n"
                         " </CAT>\r\n"
                         " <E CAPTION=\"abs\">\r\n"
                         " <E CAPTION=\"Len\" VALUE=\"Len2\">\r\n"
                         " <!-- two dashes <E CAPTION=\"Visible\"> -->\r\n"
                         "</CAT>\r\n"
                         "<VTINCLUDE FILE=\"sub\\more.vtm\">\r\n"},
            {"sub/more.vtm", "<CAT CAPTION=\"Variables\" ICON=\"nothing.bmp\"><E CAPTION=\"cgi.SERVER_NAME\"></CAT>"},
            {"Img/str.bmp", "not read here"},
            {"Docs/Mid.htm", "<p>Mid help</p>"},
        };
        for (const auto &[name, text] : files) {
            const QString path = m_folder + QLatin1Char('/') + QLatin1String(name);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        // Parses directly, without a cache key, so these tests do not depend on what the cache
        // holds.
        m_catalogue = ParseCatalogueFile(m_folder + QStringLiteral("/main.vtm"));
        ASSERT_TRUE(m_catalogue);
        for (const TTag *category : CatalogueCategories(*m_catalogue))
            Collect(category);
    }

    // Walks the tag and its descendants depth first. An equal caption replaces the earlier entry:
    // Len occurs twice, so looking it up by caption is ambiguous.
    void Collect(const TTag *tag)
    {
        m_tags[tag->GetAttributes().GetValue(QStringLiteral("CAPTION"))] = tag;
        for (const TTag *child : tag->GetChildTags())
            Collect(child);
    }

    // The caption must exist in the catalogue, as the looked-up pointer is dereferenced without a
    // check.
    const TTag &Tag(const char *caption) const { return *m_tags.value(QLatin1String(caption)); }

    static QStringList Captions(const TCatalogueElements &elements)
    {
        QStringList captions;
        for (const auto &element : elements)
            captions << element.first;
        return captions;
    }

    QString m_folder;
    TCatalogue m_catalogue;
    QHash<QString, const TTag *> m_tags;
};

TEST_F(HierarchyCatalogueTest, ReadsCategoriesAcrossIncludesAndComments)
{
    QStringList top;
    for (const TTag *category : CatalogueCategories(*m_catalogue))
        top << category->GetAttributes().GetValue(QStringLiteral("CAPTION"));
    EXPECT_EQ(top, QStringList({QStringLiteral("Functions"), QStringLiteral("Variables")}));
    EXPECT_FALSE(m_tags.contains(QStringLiteral("Hidden")));
    EXPECT_TRUE(m_tags.contains(QStringLiteral("Visible"))) << "two dashes open no comment";
}

TEST_F(HierarchyCatalogueTest, ListsElementsSortedWithSubCategoriesUnlessSwitchedOff)
{
    // The first list has all elements sorted without regard to case, and the rows drop repeated
    // captions, so Functions goes from six to five. Date has its sub-elements switched off, which
    // hides DeepOne from Date and also from Functions above it, while Inner itself still lists it.
    const struct
    {
        const char *category;
        QStringList elements;
        QStringList rows;
    } cases[] = {
        {"Functions", {"abs", "Len", "Len", "mid", "Now", "Visible"}, {"abs", "Len", "mid", "Now", "Visible"}},
        {"Date", {"Now"}, {"Now"}},
        {"Inner", {"DeepOne"}, {"DeepOne"}},
        {"Variables", {"cgi.SERVER_NAME"}, {"cgi.SERVER_NAME"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(Captions(GetCategoryElements(Tag(c.category))), c.elements);
        EXPECT_EQ(Captions(CategoryElementRows(Tag(c.category))), c.rows);
    }
    // Of the two "Len", the row is the category's own element, listed first.
    EXPECT_EQ(CategoryElementRows(Tag("Functions"))[1].second->GetAttributes().GetValue(QStringLiteral("VALUE")),
              QStringLiteral("Len2"));
}

TEST_F(HierarchyCatalogueTest, ResolvesIcons)
{
    // The word elements is recognised in any case and is not looked up as a file. Without an ICON
    // the category gets the folder, and a name that matches no file is reported as Missing.
    EXPECT_EQ(CategoryIcon(Tag("Functions"), m_folder).Kind, TCatalogueIcon::Elements);
    EXPECT_EQ(CategoryIcon(Tag("Date"), m_folder).Kind, TCatalogueIcon::Folder);
    EXPECT_EQ(CategoryIcon(Tag("Variables"), m_folder).Kind, TCatalogueIcon::Missing);
    const TCatalogueIcon icon = CategoryIcon(Tag("String"), m_folder);
    EXPECT_EQ(icon.Kind, TCatalogueIcon::File);
    // The path carries the spelling found on disk, not the catalogue's img/Str.BMP, so it can be
    // opened on a file system that tells case apart.
    EXPECT_EQ(icon.Path, m_folder + QStringLiteral("/Img/str.bmp"));
}

TEST_F(HierarchyCatalogueTest, HelpTextJoinsDescriptionAndHelpFile)
{
    const TCatalogueHelp mid = GetHelpText(Tag("mid"), m_folder);
    // The page's content follows the DESC text directly. The anchor is cut off before the file is
    // looked up and keeps its # sign.
    EXPECT_EQ(mid.Description, QStringLiteral("Part.<p>Mid help</p>"));
    EXPECT_EQ(mid.HelpFile, m_folder + QStringLiteral("/Docs/Mid.htm"));
    EXPECT_EQ(mid.Anchor, QStringLiteral("#args"));

    // Without HELPFILE the path is the folder itself, which is no help file.
    const TCatalogueHelp functions = GetHelpText(Tag("Functions"), m_folder);
    EXPECT_EQ(functions.Description, QStringLiteral("All functions."));
    EXPECT_TRUE(functions.HelpFile.isEmpty());
    EXPECT_TRUE(functions.Anchor.isEmpty());

    // Backslashes become slashes, an empty folder adds no leading slash, and a folder that already
    // ends in one gets no second.
    EXPECT_EQ(JoinCataloguePath(QString(), QStringLiteral("a\\b.htm")), QStringLiteral("a/b.htm"));
    EXPECT_EQ(JoinCataloguePath(QStringLiteral("/x/"), QStringLiteral("a")), QStringLiteral("/x/a"));
    EXPECT_EQ(JoinCataloguePath(QStringLiteral("/x"), QStringLiteral("a")), QStringLiteral("/x/a"));
}

TEST_F(HierarchyCatalogueTest, WalksPaths)
{
    // Parts that match nothing are skipped: Nope is passed over and abs is still found in
    // Functions. An element ends the walk, so the String after it is not entered. Each part is
    // sought directly below the current category, which is why Inner, a child of Date, is not
    // found under Functions. Empty parts are ignored.
    const struct
    {
        const char *path;
        QStringList categories;
        const char *element;
    } cases[] = {
        {"Functions\\String", {"Functions", "String"}, nullptr},
        {"functions\\date\\NOW", {"Functions", "Date"}, "Now"},
        {"Functions\\Nope\\abs\\String", {"Functions"}, "abs"},
        {"\\\\Variables\\", {"Variables"}, nullptr},
        {"Functions\\Inner", {"Functions"}, nullptr},
        {"Now\\Variables", {"Variables"}, nullptr},
        {"", {}, nullptr},
    };
    const std::vector<const TTag *> top = CatalogueCategories(*m_catalogue);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const TCataloguePathWalk walk = WalkCataloguePath(top, QLatin1String(c.path));
        QStringList categories;
        for (const TTag *category : walk.Categories)
            categories << category->GetAttributes().GetValue(QStringLiteral("CAPTION"));
        EXPECT_EQ(categories, c.categories);
        // Compares addresses, so the walk must return the very tag of the parse and null when the
        // path names no element.
        EXPECT_EQ(walk.Element, c.element ? &Tag(c.element) : nullptr);
    }
}

TEST_F(HierarchyCatalogueTest, CachesOneParsePerKeyAndKeepsHeldParses)
{
    const QString file = m_folder + QStringLiteral("/main.vtm");
    const QString key = QStringLiteral("cache-test");
    const TCatalogue first = AcquireCatalogue(key, file);
    // The path does not exist, so getting the same parse back proves that the key alone decides
    // and no file is read.
    EXPECT_EQ(AcquireCatalogue(key, QStringLiteral("/no/such/file.vtm")), first) << "the cached parse is taken";
    ForgetCatalogue(key);
    EXPECT_FALSE(IsCatalogueCached(key));
    EXPECT_EQ(CatalogueCategories(*first).size(), 2u) << "a held parse outlives its entry";
    const TCatalogue second = AcquireCatalogue(key, file);
    // The first parse is still held here, so its address cannot have been reused and a different
    // pointer really means a new parse.
    EXPECT_NE(second, first);
    ForgetCatalogue(key);
}

TEST(HierarchyCatalogue, MissingFileIsShownOnceAndGivesAnEmptyCatalogue)
{
    QStringList shown;
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        shown << request.Title + QLatin1Char('|') + request.Text;
        return mrOk;
    });
    const QString file = TempFolder() + QStringLiteral("/missing.vtm");
    const QString key = QStringLiteral("missing-test");
    const TCatalogue catalogue = AcquireCatalogue(key, file);
    // A failed load gives an empty catalogue and not null, so callers can go through it without a
    // check.
    ASSERT_TRUE(catalogue);
    EXPECT_TRUE(catalogue->empty());
    // The empty result is cached under the key as well, which is why this second call shows no
    // further message.
    AcquireCatalogue(key, file);
    EXPECT_EQ(shown, QStringList({QStringLiteral("Error|Could not locate definition file: ") + file}));
    ForgetCatalogue(key);
}

} // namespace
