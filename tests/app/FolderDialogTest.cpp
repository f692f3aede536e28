/*
 * Tests the folder dialog in two parts: the rules that SetOptions applies when options exclude or
 * need each other, and the behaviour of the open window. For the second part, Execute runs the
 * dialog while a TScopedResponder plays the user: its callback receives the window, acts on it or
 * checks it, and returns the modal result. Dialogs opened from that window come back to the same
 * callback, so it tells them apart by type. The fixture gives each test a fresh folder tree to
 * browse.
 */
#include "DazurButton.h"
#include "FoldrDlg.h"
#include "QvTestMain.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// One assignment: Before is set first, then Assigned, and Expected and Root are what must remain.
// The rules depend on which options are new, so the end state alone would not describe a case.
struct TOptionsCase
{
    const char *Name;
    TFolderDialogOptions Before;
    TFolderDialogOptions Assigned;
    TFolderDialogOptions Expected;
    TShellFolder Root;
};

TEST(FolderDialogOptionsTest, AssignmentRules)
{
    constexpr TFolderDialogOptions defaults = bfFileSysDirsOnly | bfStatusText | bfShowPathInStatusArea |
                                              bfSyncCustomButton | bfAlignCustomButton | bfParentCenter;
    // An option counts as new if it is in the assigned set but not in the current one. Of the two
    // centre options the new one wins: with parent set, assigning both leaves screen only. A new
    // computer or printer option drops those it excludes, and computer also moves the root to the
    // network.
    const TOptionsCase cases[] = {
        {"NewScreenCentreWins", bfParentCenter, bfParentCenter | bfScreenCenter, bfScreenCenter, sfoDesktopExpanded},
        {"NewParentCentreWins", bfScreenCenter, bfParentCenter | bfScreenCenter, bfParentCenter, sfoDesktopExpanded},
        {"ComputerDropsFileSystemOptions", bfFileSysDirsOnly | bfFileSysAncestors | bfBrowseForPrinter,
         bfFileSysDirsOnly | bfFileSysAncestors | bfBrowseForPrinter | bfBrowseForComputer, bfBrowseForComputer,
         sfoNetwork},
        {"PrinterDropsComputerAndDomain", bfFileSysDirsOnly | bfDontGoBelowDomain | bfBrowseForComputer,
         bfFileSysDirsOnly | bfDontGoBelowDomain | bfBrowseForComputer | bfBrowseForPrinter, bfBrowseForPrinter,
         sfoDesktopExpanded},
        {"PathInStatusAreaBringsStatusText", 0, bfShowPathInStatusArea, bfShowPathInStatusArea | bfStatusText,
         sfoDesktopExpanded},
        {"NoStatusTextNoPath", bfStatusText | bfShowPathInStatusArea, bfShowPathInStatusArea, 0, sfoDesktopExpanded},
        {"OldComputerIsNotNew", bfBrowseForComputer, bfBrowseForComputer | bfFileSysDirsOnly,
         bfBrowseForComputer | bfFileSysDirsOnly, sfoDesktopExpanded},
    };
    for (const TOptionsCase &c : cases) {
        TFolderDialog dialog;
        EXPECT_EQ(dialog.Options(), defaults);
        dialog.SetOptions(c.Before);
        // The first assignment may itself have moved the root, as it can where Before holds
        // bfBrowseForComputer. Resetting it makes the final root the work of the second assignment
        // alone.
        dialog.SetRootFolder(sfoDesktopExpanded);
        dialog.SetOptions(c.Assigned);
        EXPECT_EQ(dialog.Options(), c.Expected) << c.Name;
        EXPECT_EQ(dialog.RootFolder(), c.Root) << c.Name;
    }
}

TEST(FolderDialogOptionsTest, RootsWithoutAFolderShowTheWholeFileSystem)
{
    EXPECT_EQ(ShellFolderPath(sfoMyComputer), QStringLiteral("/"));
    // The network has no path in the file system. A dialog whose root has none, such as the
    // printers below, falls back to the slash.
    EXPECT_TRUE(ShellFolderPath(sfoNetwork).isEmpty());
    TFolderDialog dialog;
    dialog.SetRootFolder(sfoPrinters);
    EXPECT_EQ(dialog.RootPath(), QStringLiteral("/"));
}

class FolderDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter is shared by the tests of this fixture and goes up with each one, so they
        // get separate folders even if TempFolder() gives them the same parent.
        m_base = QDir(TempFolder()).filePath(QStringLiteral("browse_%1").arg(++s_run));
        ASSERT_TRUE(QDir().mkpath(m_base + QStringLiteral("/a/b")));
    }

    // The path the tree shows as current.
    static QString Current(const TFolderDialogWindow &window)
    {
        // An invalid index, when nothing is selected, gives an empty path.
        return window.Model->filePath(window.tvFolders->currentIndex());
    }

    static int s_run;
    QString m_base;
};

int FolderDialogTest::s_run = 0;

TEST_F(FolderDialogTest, AcceptGivesTheChosenFolderAndCancelGivesNothing)
{
    TFolderDialog dialog;
    QStringList events;
    dialog.OnShow = [&](TFolderDialog &) { events << QStringLiteral("show"); };
    dialog.OnChange = [&](TFolderDialog &) { events << QStringLiteral("change"); };
    dialog.OnClose = [&](TFolderDialog &) { events << QStringLiteral("close"); };
    dialog.SetDirectory(m_base + QStringLiteral("/a/"));
    {
        // Lives only in this block, so the cancelling responder further down is on its own for the
        // second Execute.
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            // The cast is to a reference, so a dialog of another class throws instead of going on
            // with a null pointer.
            auto &window = dynamic_cast<TFolderDialogWindow &>(*request.Dialog);
            EXPECT_EQ(request.Title, QStringLiteral("Browse for Folder"));
            EXPECT_EQ(Current(window), m_base + QStringLiteral("/a"));
            // The slash at the end of the assigned path is gone.
            EXPECT_EQ(dialog.Directory(), m_base + QStringLiteral("/a"));
            // Setting the directory while the window is open moves the selection, and accepting
            // then returns this folder and not the one the dialog started with.
            dialog.SetDirectory(m_base + QStringLiteral("/a/b"));
            EXPECT_TRUE(window.btnOK->isEnabled());
            return mrOk;
        });
        EXPECT_TRUE(dialog.Execute());
    }
    EXPECT_EQ(dialog.Directory(), m_base + QStringLiteral("/a/b"));
    // The number of change events is left open. Only their place is fixed: the first comes before
    // show, and close ends the list.
    ASSERT_GE(events.size(), 3);
    EXPECT_EQ(events.first(), QStringLiteral("change"));
    EXPECT_TRUE(events.contains(QStringLiteral("show")));
    EXPECT_EQ(events.last(), QStringLiteral("close"));

    TScopedResponder cancel([](const TModalRequest &) -> std::optional<int> { return mrCancel; });
    EXPECT_FALSE(dialog.Execute());
    // Cancelling clears the directory, so the folder accepted in the first run is not left behind.
    EXPECT_TRUE(dialog.Directory().isEmpty());
}

TEST_F(FolderDialogTest, AMissingDirectoryOpensAtTheRoot)
{
    TFolderDialog dialog;
    dialog.SetDirectory(m_base + QStringLiteral("/missing"));
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto &window = dynamic_cast<TFolderDialogWindow &>(*request.Dialog);
        // Nothing is selected in the tree, yet the directory already reads as the root, and
        // accepting returns just that.
        EXPECT_FALSE(window.tvFolders->currentIndex().isValid());
        EXPECT_EQ(dialog.Directory(), QStringLiteral("/"));
        return mrOk;
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Directory(), QStringLiteral("/"));
}

TEST_F(FolderDialogTest, ALongPathIsElidedInTheMiddle)
{
    QString deep = m_base;
    // Six nested names of 34 characters each make a path too long for the status label.
    for (int i = 0; i < 6; ++i)
        deep += QStringLiteral("/a_rather_long_folder_name_number_%1").arg(i);
    ASSERT_TRUE(QDir().mkpath(deep));
    TFolderDialog dialog;
    dialog.SetDirectory(deep);
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        const QString shown = dynamic_cast<TFolderDialogWindow &>(*request.Dialog).lblStatus->text();
        EXPECT_NE(shown, deep);
        // U+2026 is the ellipsis. The start of the path and the end of the last folder name must
        // both remain, so the cut lies between them.
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(deep.left(4))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("number_5"))) << shown.toStdString();
        return mrCancel;
    });
    dialog.Execute();
}

TEST_F(FolderDialogTest, CreateFolderMakesAndSelectsIt)
{
    TFolderDialog dialog;
    dialog.SetDirectory(m_base + QStringLiteral("/a"));
    // Called twice, one call inside the other: the click below opens the name prompt, which comes
    // back here and is answered before click() returns.
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        if (auto *input = dynamic_cast<QInputDialog *>(request.Dialog)) {
            EXPECT_EQ(request.Title, QStringLiteral("Create Folder"));
            // A name with a slash makes both levels, and the innermost becomes the selection.
            input->setTextValue(QStringLiteral("new/deeper"));
            return mrOk;
        }
        auto &window = dynamic_cast<TFolderDialogWindow &>(*request.Dialog);
        window.btnCreateFolder->click();
        EXPECT_EQ(Current(window), m_base + QStringLiteral("/a/new/deeper"));
        return mrOk;
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Directory(), m_base + QStringLiteral("/a/new/deeper"));
    EXPECT_TRUE(QFileInfo(dialog.Directory()).isDir());
}

TEST_F(FolderDialogTest, ANameTakenByAFileShowsTheMessageAndTheDialogStays)
{
    // An existing file blocks a folder of the same name. It only has to exist, so it is closed at
    // once and stays empty.
    QFile taken(m_base + QStringLiteral("/a/taken"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    TFolderDialog dialog;
    dialog.SetDirectory(m_base + QStringLiteral("/a"));
    QStringList messages;
    // Three dialogs pass through here: the folder window first, then from its button the name
    // prompt, then the message about the failure.
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        if (auto *input = dynamic_cast<QInputDialog *>(request.Dialog)) {
            input->setTextValue(QStringLiteral("taken"));
            return mrOk;
        }
        if (dynamic_cast<QMessageBox *>(request.Dialog)) {
            messages << request.Text;
            return mrOk;
        }
        auto &window = dynamic_cast<TFolderDialogWindow &>(*request.Dialog);
        bool finished = false;
        // Connected before the click, so a close caused by the failed creation would be noticed.
        QObject::connect(&window, &QDialog::finished, [&finished] { finished = true; });
        window.btnCreateFolder->click();
        EXPECT_FALSE(finished);
        // The selection stays on the folder in which the creation was tried.
        EXPECT_EQ(Current(window), m_base + QStringLiteral("/a"));
        return mrCancel;
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(messages, QStringList{QStringLiteral("The directory or file cannot be created.")});
}

} // namespace
