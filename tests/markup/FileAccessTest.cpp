/*
 * Checks how file filters are rewritten for Qt and how the open-file and folder dialogs hand back
 * their results, with no user present. While a TScopedResponder is in scope, its callback receives
 * the modal dialog, inspects or changes it, and returns the button result that ends it. The dialog
 * functions take their paths as in-out arguments, so each test compares these after OK and after
 * Cancel. The fixture supplies a small folder of real files for the dialogs to show.
 */
#include "FoldrDlg.h"
#include "QvTestMain.h"
#include "u_FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

TEST(FileAccessTest, FiltersInQtsForm)
{
    struct TCase
    {
        const char *filter;
        const char *expected;
    };
    // Input alternates description and masks, separated by "|". The masks are added in parentheses
    // unless the description already ends with them, semicolons become spaces, and pairs are
    // joined by ";;". "*.*" turns into "*", because Qt would otherwise demand a dot in the name. A
    // missing mask also becomes "*".
    const TCase cases[] = {
        {"HTML Files (*.HTML)|*.HTML|", "HTML Files (*.HTML)"},
        {"All Files (*.*)|*.*|", "All Files (*)"},
        {"All Files *.*|*.*", "All Files *.* (*)"},
        {"Pictures|*.gif;*.JPG|Text|*.txt", "Pictures (*.gif *.JPG);;Text (*.txt)"},
        {"Internet Shortcuts |*.url|", "Internet Shortcuts (*.url)"},
        {"(*.LOG)|*.LOG|", "(*.LOG)"},
        {"Anything|", "Anything (*)"},
        {"", ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(QtFileFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.expected)) << c.filter;
}

class FileDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = TempFolder() + QStringLiteral("/files");
        QDir().mkpath(m_folder + QStringLiteral("/sub"));
        // The names cover a mask in both letter cases and a file without a dot. The two spellings
        // of a.gif are separate files only where the file system distinguishes case.
        for (const char *name : {"a.GIF", "a.gif", "README", "b.txt"}) {
            QFile file(m_folder + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    QString m_folder;
};

// The files the dialog's model offers in a folder, once its background
// loading has settled: the enabled entries that are not folders, sorted.
QStringList OfferedFiles(QFileSystemModel &model, const QString &folder)
{
    const QModelIndex parent = model.index(folder);
    int rows = -1, steady = 0;
    // Polls every 50 ms, with qWait running the event loop so that the model can deliver its rows.
    // Four repeats of the same count end the wait, about 250 ms at best; after 60 polls, some 3
    // seconds, it goes on with whatever has loaded.
    for (int wait = 0; wait < 60 && steady < 4; ++wait) {
        QTest::qWait(50);
        const int now = model.rowCount(parent);
        steady = now == rows ? steady + 1 : 0;
        rows = now;
    }
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // A file model can keep rows that fail the name filter and merely disable them, so being
        // present is not enough.
        if (!model.isDir(index) && (model.flags(index) & Qt::ItemIsEnabled))
            names << model.fileName(index);
    }
    // Sorting is by character code, which puts README before a.GIF.
    names.sort();
    return names;
}

TEST_F(FileDialogsTest, MasksMatchWithoutRegardToCaseAndAllFilesTakesNamesWithoutADot)
{
    QStringList files;
    QString folder = m_folder;
    QMap<QString, QStringList> offered;
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto &dialog = dynamic_cast<QFileDialog &>(*request.Dialog);
        auto *model = dialog.findChild<QFileSystemModel *>();
        // Without a model the map stays empty, and the expectations after the call fail instead of
        // the callback following a null pointer.
        if (!model)
            return mrCancel;
        // All filters are tried within one showing of the dialog, which is then cancelled, so the
        // call is expected to return false.
        for (const QString &filter : dialog.nameFilters()) {
            dialog.selectNameFilter(filter);
            offered[filter] = OfferedFiles(*model, m_folder);
        }
        return mrCancel;
    });
    EXPECT_FALSE(OpenFileDialog(files, folder, QStringLiteral("GIF Images (*.GIF)|*.GIF|All Files (*.*)|*.*|"),
                                QString(), false));
    EXPECT_EQ(offered.value(QStringLiteral("GIF Images (*.GIF)")), QStringList({"a.GIF", "a.gif"}));
    EXPECT_EQ(offered.value(QStringLiteral("All Files (*)")), QStringList({"README", "a.GIF", "a.gif", "b.txt"}));
}

TEST_F(FileDialogsTest, OpenDialogGivesTheChosenFilesAndCancelChangesNothing)
{
    struct TCase
    {
        const char *name;
        bool multiSelect;
        int answer;
        QStringList chosen;
    };
    const TCase cases[] = {
        {"One", false, mrOk, {"README"}},
        {"Several", true, mrOk, {"README", "b.txt"}},
        {"Cancelled", false, mrCancel, {"README"}},
    };
    for (const TCase &c : cases) {
        QStringList files{QStringLiteral("before")};
        // A roundabout spelling of the same folder: OK must return it in plain form, while Cancel
        // must leave even this spelling untouched.
        QString folder = m_folder + QStringLiteral("/sub/../");
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto &dialog = dynamic_cast<QFileDialog &>(*request.Dialog);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pick one")) << c.name;
            EXPECT_EQ(dialog.fileMode(), c.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
            // Both sides are made canonical, so "sub/.." and symbolic links cannot cause a false
            // mismatch.
            EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(m_folder).canonicalPath()) << c.name;
            QStringList quoted;
            for (const QString &name : c.chosen)
                quoted << QLatin1Char('"') + name + QLatin1Char('"');
            // Several names go into the dialog's name field as one text, each quoted and separated
            // by spaces, such as "README" "b.txt"; a single name is passed bare.
            dialog.selectFile(quoted.size() == 1 ? c.chosen.first() : quoted.join(QLatin1Char(' ')));
            return c.answer;
        });
        const bool confirmed = OpenFileDialog(files, folder, QString(), QStringLiteral("Pick one"), c.multiSelect);
        EXPECT_EQ(confirmed, c.answer == mrOk) << c.name;
        if (!confirmed) {
            EXPECT_EQ(files, QStringList{QStringLiteral("before")}) << c.name;
            EXPECT_EQ(folder, m_folder + QStringLiteral("/sub/../")) << c.name;
            continue;
        }
        QStringList expected;
        for (const QString &name : c.chosen)
            expected << m_folder + QLatin1Char('/') + name;
        EXPECT_EQ(files, expected) << c.name;
        EXPECT_EQ(folder, m_folder) << c.name;
    }
}

TEST_F(FileDialogsTest, FolderDialogGivesTheChosenFolderAndCancelChangesNothing)
{
    for (const int answer : {int(mrOk), int(mrCancel)}) {
        QString folder = m_folder;
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto &window = dynamic_cast<TFolderDialogWindow &>(*request.Dialog);
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Select Directory"));
            // Checked before the selection moves: the dialog has to open with the folder it was
            // given as the current one.
            EXPECT_EQ(window.Model->filePath(window.tvFolders->currentIndex()), m_folder);
            // The selection moves to "sub" in both rounds, so the Cancel round shows that a
            // changed selection is discarded.
            window.tvFolders->setCurrentIndex(window.Model->index(m_folder + QStringLiteral("/sub")));
            return answer;
        });
        EXPECT_EQ(BrowseForFolder(folder, QStringLiteral("Select Directory")), answer == mrOk);
        EXPECT_EQ(folder, answer == mrOk ? m_folder + QStringLiteral("/sub") : m_folder);
    }
}

} // namespace
