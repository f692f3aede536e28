/*
 * Checks how a bookmark file is located, which of its lines the form lists, and what the two pick
 * functions return. Each test works on registry values, environment variables and files that it
 * sets up itself, under a fresh temporary folder. The modal dialogs that a pick opens are answered
 * by a TScopedResponder, which has to exist before the pick is called; its callback inspects or
 * fills in the dialog and returns the button to report.
 */
#include "FormNetscapeBookmarks.h"
#include "OKDialog.h"
#include "QvTestMain.h"
#include "u_Registry.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

const QString kNetscape = QStringLiteral("\\SOFTWARE\\Netscape\\Netscape Navigator\\");

class BookmarksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before Reset points HOME at the test folder, so that TearDown can put the real
        // value back.
        m_home = qgetenv("HOME");
        Reset();
    }

    void TearDown() override
    {
        qputenv("HOME", m_home);
        qunsetenv("USERPROFILE");
    }

    // No Netscape or shell values, and a home and profile folder with no
    // bookmarks.
    void Reset()
    {
        // Both roots are cleared, because the search reads the machine's and the user's values and
        // one left from an earlier case could decide the next.
        TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(QStringLiteral("\\SOFTWARE"));
        TRegistry(HKEY_CURRENT_USER).DeleteKey(QStringLiteral("\\SOFTWARE"));
        // A new number for each reset gives folders ending in bookmarks1, bookmarks2 and so on, so
        // files written by an earlier case lie outside the paths now searched.
        m_base = TempFolder() + QStringLiteral("/bookmarks%1").arg(++s_run);
        QDir().mkpath(m_base + QStringLiteral("/home"));
        qputenv("HOME", QFile::encodeName(m_base + QStringLiteral("/home")));
        qunsetenv("USERPROFILE");
    }

    // Creates the key if needed. ASSERT_TRUE requires a function returning void, and on failure it
    // leaves only this helper, not the calling test.
    static void WriteValue(THKey root, const QString &key, const QString &name, const QString &value)
    {
        TRegistry registry(root);
        ASSERT_TRUE(registry.OpenKey(key, true));
        registry.WriteString(name, value);
    }

    // Creates the missing parent folders and returns the path, so one call can both make the file
    // and serve as the expected result or as a registry value. The default text is a single valid
    // bookmark line.
    static QString WriteFile(const QString &path, const QByteArray &text = "<DT><A HREF=\"http://x/\">X</A>")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // Static because googletest builds a new fixture object for each test; a plain member would
    // restart the numbering and reuse folders.
    static int s_run;
    QByteArray m_home;
    QString m_base;
};

int BookmarksTest::s_run = 0;

TEST_F(BookmarksTest, TheBookmarkFileIsFoundWhereTheRegistryOrTheProfileSays)
{
    struct TCase
    {
        const char *name;
        // Run only after Reset: the lambdas read m_base when called, not when the table is built.
        std::function<QString()> arrange; // returns the file to be found
    };
    const TCase cases[] = {
        {"UsersFolderOfTheMachine",
         [&]() -> QString {
             // CurrentUser names the subkey to read next: joe leads to Users\joe, whose DirRoot is
             // the folder holding bookmark.htm.
             WriteValue(HKEY_LOCAL_MACHINE, kNetscape + QStringLiteral("Users"), QStringLiteral("CurrentUser"),
                        QStringLiteral("joe"));
             WriteValue(HKEY_LOCAL_MACHINE, kNetscape + QStringLiteral("Users\\joe"), QStringLiteral("DirRoot"),
                        m_base + QStringLiteral("/joe"));
             return WriteFile(m_base + QStringLiteral("/joe/bookmark.htm"));
         }},
        {"InstallFolderCutBeforeCommunicator",
         [&]() -> QString {
             WriteValue(HKEY_CURRENT_USER, kNetscape + QStringLiteral("biff"), QStringLiteral("CurrentUser"),
                        QStringLiteral("ann"));
             // The last folder is dropped before Users and the user name are added:
             // Netscape/Communicator becomes Netscape/Users/ann/bookmark.htm.
             WriteValue(HKEY_CURRENT_USER, kNetscape + QStringLiteral("Main"), QStringLiteral("Install Directory"),
                        m_base + QStringLiteral("/Netscape/Communicator"));
             return WriteFile(m_base + QStringLiteral("/Netscape/Users/ann/bookmark.htm"));
         }},
        {"InstallFolderWithoutCommunicatorUsedWhole",
         [&]() -> QString {
             WriteValue(HKEY_CURRENT_USER, kNetscape + QStringLiteral("biff"), QStringLiteral("CurrentUser"),
                        QStringLiteral("ann"));
             // With no Communicator in the path nothing is cut. The value ends in a slash, and the
             // expected path has just one there, so the comparison also catches a doubled
             // separator.
             WriteValue(HKEY_CURRENT_USER, kNetscape + QStringLiteral("Main"), QStringLiteral("Install Directory"),
                        m_base + QStringLiteral("/ns/"));
             return WriteFile(m_base + QStringLiteral("/ns/Users/ann/bookmark.htm"));
         }},
        {"MozillaUnderTheProfile",
         [&]() -> QString {
             qputenv("USERPROFILE", QFile::encodeName(m_base + QStringLiteral("/profile")));
             // A second candidate under HOME, there to show that the profile's file wins when both
             // exist. The expected one lies two folders below Mozilla, so the search has to
             // descend.
             WriteFile(m_base + QStringLiteral("/home/.mozilla/bookmarks.html"));
             return WriteFile(m_base + QStringLiteral("/profile/Application Data/Mozilla/Profiles/x/bookmarks.html"));
         }},
        {"MozillaUnderHome",
         [&]() -> QString { return WriteFile(m_base + QStringLiteral("/home/.mozilla/firefox/p/bookmarks.html")); }},
        {"BookmarkListOfTheUser",
         [&]() -> QString {
             // A user name without an install directory gives no folder to look in, so the search
             // goes on to the Bookmark List values.
             WriteValue(HKEY_CURRENT_USER, kNetscape + QStringLiteral("biff"), QStringLiteral("CurrentUser"),
                        QStringLiteral("ann"));
             WriteValue(HKEY_CURRENT_USER, kNetscape + QStringLiteral("Bookmark List"), QStringLiteral("File Location"),
                        m_base + QStringLiteral("/user.htm"));
             // The machine's file exists too; finding user.htm therefore shows that the user's
             // entry is preferred here, not merely that the other is missing.
             WriteValue(HKEY_LOCAL_MACHINE, kNetscape + QStringLiteral("Bookmark List"),
                        QStringLiteral("File Location"), WriteFile(m_base + QStringLiteral("/machine.htm")));
             return WriteFile(m_base + QStringLiteral("/user.htm"));
         }},
        {"BookmarkListOfTheMachineAfterADirRoot",
         [&]() -> QString {
             WriteValue(HKEY_LOCAL_MACHINE, kNetscape + QStringLiteral("Users"), QStringLiteral("CurrentUser"),
                        QStringLiteral("joe"));
             // This folder is never created, so DirRoot yields no file and the search has to
             // continue.
             WriteValue(HKEY_LOCAL_MACHINE, kNetscape + QStringLiteral("Users\\joe"), QStringLiteral("DirRoot"),
                        m_base + QStringLiteral("/nothing"));
             // The reverse of the previous case: the user's file exists, yet the machine's is
             // expected, because the user name came from the machine's Users key.
             WriteValue(HKEY_CURRENT_USER, kNetscape + QStringLiteral("Bookmark List"), QStringLiteral("File Location"),
                        WriteFile(m_base + QStringLiteral("/user.htm")));
             WriteValue(HKEY_LOCAL_MACHINE, kNetscape + QStringLiteral("Bookmark List"),
                        QStringLiteral("File Location"), m_base + QStringLiteral("/machine.htm"));
             return WriteFile(m_base + QStringLiteral("/machine.htm"));
         }},
        {"Nothing", []() -> QString { return QString(); }},
    };
    for (const TCase &c : cases) {
        Reset();
        const QString expected = c.arrange();
        // The case name tells which row failed. In the last row nothing is arranged, and a null
        // and an empty string compare equal, so either passes.
        EXPECT_EQ(FindBookmarkFile(), expected) << c.name;
    }
}

TEST_F(BookmarksTest, WithoutAFileTheFormSaysSo)
{
    QStringList shown;
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        shown << request.Text;
        return mrOk;
    });
    EXPECT_EQ(PickNetscapeBookmark(), QString());
    // Comparing the whole list also proves that exactly one dialog appeared.
    EXPECT_EQ(shown,
              QStringList{ApplicationTitle() + QStringLiteral(" was unable to locate your Netscape bookmark file.")});
}

TEST_F(BookmarksTest, OnlyBookmarkLinesAreListed)
{
    qputenv("USERPROFILE", QFile::encodeName(m_base + QStringLiteral("/profile")));
    // Two of these entries survive. Alpha and Gamma show that tag case and extra attributes don't
    // matter. Dropped are the addresses ending in ?b and ?t (though ?big stays), an address
    // without its closing quote, a title without its end tag, a folder heading, an empty title and
    // a DD line.
    WriteFile(m_base + QStringLiteral("/profile/Application Data/Mozilla/bookmarks.html"),
              "<DL><p>\r\n"
              "    <DT><A HREF=\"http://a.example/\" ADD_DATE=\"1\">Alpha</A>\r\n"
              "    <dt><a href=\"http://b.example/?b\">Beta</a>\r\n"
              "    <dt><a href=\"http://c.example/?big\">Gamma</a>\r\n"
              "    <DT><A HREF=\"http://d.example/?t\">Delta</A>\r\n"
              "    <DT><A HREF=\"http://e.example/ >Epsilon</A>\r\n"
              "    <DT><A HREF=\"http://f.example/\">Zeta\r\n"
              "    <DT><H3>Folder</H3>\r\n"
              "    <DT><A HREF=\"http://g.example/\"></A>\r\n"
              "    <DD><A HREF=\"http://h.example/\">Eta</A>\r\n"
              "</DL>\r\n");
    TfrmNetscapeBookmarks form;
    ASSERT_TRUE(form.LoadBookmarks());
    QStringList rows;
    for (int i = 0; i < form.lvwBookmarks->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = form.lvwBookmarks->topLevelItem(i);
        rows << item->text(0) + QLatin1Char('|') + item->text(1);
    }
    EXPECT_EQ(rows, QStringList({"Alpha|http://a.example/", "Gamma|http://c.example/?big"}));

    // OK closes the form only with a bookmark selected.
    form.cmdOK->click();
    // Rejected is also the result a new dialog starts with, so this shows that the click did not
    // accept.
    EXPECT_EQ(form.result(), int(QDialog::Rejected));
    // Row 1 is Gamma, whose address is expected below.
    form.lvwBookmarks->setCurrentItem(form.lvwBookmarks->topLevelItem(1));
    form.cmdOK->click();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(form.SelectedUrl(), QStringLiteral("http://c.example/?big"));
}

TEST_F(BookmarksTest, PickingABookmark)
{
    qputenv("USERPROFILE", QFile::encodeName(m_base + QStringLiteral("/profile")));
    // B is written before A, yet row 0 is expected to be A: the list is sorted by title, not kept
    // in file order.
    WriteFile(m_base + QStringLiteral("/profile/Application Data/Mozilla/bookmarks.html"),
              "<DT><A HREF=\"http://b.example/\">B</A>\n<DT><A HREF=\"http://a.example/\">A</A>\n");
    for (const int answer : {int(mrOk), int(mrCancel)}) {
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            // Casting to a reference throws std::bad_cast if a different dialog was opened.
            auto &form = dynamic_cast<TfrmNetscapeBookmarks &>(*request.Dialog);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Netscape Bookmarks"));
            // The row is selected in both rounds, so the empty result after mrCancel comes from
            // the answer and not from a missing selection.
            form.lvwBookmarks->setCurrentItem(form.lvwBookmarks->topLevelItem(0));
            return answer;
        });
        EXPECT_EQ(PickNetscapeBookmark(), answer == mrOk ? QStringLiteral("http://a.example/") : QString());
    }
}

TEST_F(BookmarksTest, AFavoriteIsReadFromTheShellsFavoritesFolder)
{
    QStringList shown;
    {
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            shown << request.Text;
            return mrOk;
        });
        EXPECT_EQ(PickFavorite(), QString());
    }
    EXPECT_EQ(shown, QStringList{QStringLiteral("Unable to locate Internet Explorer's Favorites directory.")});

    const QString favorites = m_base + QStringLiteral("/Favorites");
    WriteFile(favorites + QStringLiteral("/site.url"), "[InternetShortcut]\r\nURL=http://fav.example/\r\n");
    // Written only now, because the check above needs the folder to be unknown.
    WriteValue(HKEY_CURRENT_USER,
               QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"),
               QStringLiteral("Favorites"), favorites);
    for (const int answer : {int(mrOk), int(mrCancel)}) {
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto &dialog = dynamic_cast<QFileDialog &>(*request.Dialog);
            EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Internet Shortcuts (*.url)")});
            // Canonical paths are compared, since the temporary folder may be reached through a
            // symbolic link.
            EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(favorites).canonicalPath());
            dialog.selectFile(QStringLiteral("site.url"));
            return answer;
        });
        EXPECT_EQ(PickFavorite(), answer == mrOk ? QStringLiteral("http://fav.example/") : QString());
    }
}

} // namespace
