/*
 * Tests the search dialog together with the registry key that keeps its options and histories. A
 * test stores values first, then creates the form, which reads them while being built; what
 * depends on open reports or on editor mode is checked after Show. Most tests own a form from
 * MakeForm, while the finalisation test uses the shared one from frmSearch(). Message boxes and
 * the folder dialog are answered by a TScopedResponder, so no test waits for a user.
 */
#include "FoldrDlg.h"
#include "FormSearch.h"
#include "QvTestMain.h"
#include "u_BetterWideComboBox.h"
#include "u_Registry.h"
#include "u_SavedCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class FindDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { Clean(); }
    // The order matters: finalising the shared form writes its options to the registry, so the key
    // is deleted after that. The slot is process-wide and is emptied so that the next test starts
    // without reports.
    void TearDown() override
    {
        FinaliseSearchForm();
        SetHasDocumentWindowsSlot({});
        Clean();
    }

    static void Clean()
    {
        TRegistry registry;
        registry.DeleteKey(SearchFormRegistryKey());
    }

    static void StoreInteger(const QString &name, int value)
    {
        TRegistry registry;
        // The second argument creates the key, which Clean has just removed.
        ASSERT_TRUE(registry.OpenKey(SearchFormRegistryKey(), true));
        registry.WriteInteger(name, value);
    }

    static void StoreHistory(const QString &subkey, const QStringList &items)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(SearchFormRegistryKey() + QLatin1Char('\\') + subkey, true));
        WriteIndexedStrings(registry, QStringLiteral("Value"), items);
    }

    // A missing subkey gives a marker text instead of an empty list, so a test can tell that the
    // subkey itself is gone.
    static QStringList StoredHistory(const QString &subkey)
    {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(SearchFormRegistryKey() + QLatin1Char('\\') + subkey))
            return {QStringLiteral("<no key>")};
        return ReadIndexedStrings(registry, QStringLiteral("Value"));
    }

    static std::unique_ptr<TfrmSearch> MakeForm() { return CreateForm<TfrmSearch>(); }

    // Shows the dialog without a modal loop, as ShowModal would.
    static void Show(TfrmSearch &form)
    {
        form.show();
        // Handles the events that showing has queued, so that checks on focus and enabled state
        // see the settled form.
        QApplication::processEvents();
    }
};

TEST_F(FindDialogTest, WithoutReportsTheFolderScopeIsChosenWhateverWasStored)
{
    // Stored scopes are numbers: 1 chooses rbOpenFiles and 2 chooses rbDirectory.
    StoreInteger(QStringLiteral("SearchLocation"), 1);
    auto form = MakeForm();
    // The stored scope is still in place after construction. The change to the folder scope
    // happens on showing, when it is known that no report is open.
    EXPECT_TRUE(form->rbOpenFiles->isChecked());
    Show(*form);
    EXPECT_FALSE(form->rbActiveFile->isEnabled());
    EXPECT_FALSE(form->rbOpenFiles->isEnabled());
    EXPECT_TRUE(form->rbDirectory->isChecked());
    EXPECT_TRUE(form->cbDirectory->isEnabled());
    EXPECT_TRUE(form->btnBrowse->isEnabled());
    EXPECT_TRUE(form->cbSubDir->isEnabled());
}

TEST_F(FindDialogTest, WithReportsTheStoredScopeStays)
{
    // The slot answers whether reports are open. It is set before the form is shown, because
    // showing is when the answer takes effect.
    SetHasDocumentWindowsSlot([] { return true; });
    StoreInteger(QStringLiteral("SearchLocation"), 1);
    auto form = MakeForm();
    Show(*form);
    EXPECT_TRUE(form->rbActiveFile->isEnabled());
    EXPECT_TRUE(form->rbOpenFiles->isChecked());
    // The folder box goes with the folder scope and is disabled under another one.
    EXPECT_FALSE(form->cbDirectory->isEnabled());
}

TEST_F(FindDialogTest, EditorOnlyModeDisablesScopeAndFolderControls)
{
    SetHasDocumentWindowsSlot([] { return true; });
    StoreInteger(QStringLiteral("SearchLocation"), 2);
    auto form = MakeForm();
    // Enabled before the mode is set, because scope 2 is stored; the loop below therefore sees a
    // real change.
    EXPECT_TRUE(form->cbDirectory->isEnabled());
    form->SetEditorSearch(true);
    Show(*form);
    // The list type is spelled out because the controls are of different classes, from which no
    // common element type could be deduced.
    for (QWidget *control :
         std::initializer_list<QWidget *>{form->gbWhere, form->gbSearch, form->rbActiveFile, form->rbOpenFiles,
                                          form->rbDirectory, form->cbDirectory, form->btnBrowse, form->cbSubDir})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // The mode is switched back while the form is hidden, and the next Show brings the controls
    // back according to the stored folder scope.
    form->hide();
    form->SetEditorSearch(false);
    Show(*form);
    EXPECT_TRUE(form->gbWhere->isEnabled());
    EXPECT_TRUE(form->cbDirectory->isEnabled());
}

TEST_F(FindDialogTest, HistoryKeepsNineNewestFirstInTheNewSpelling)
{
    auto form = MakeForm();
    for (const char *text : {"one", "two", "Three", "four"}) {
        form->cbFindText->setCurrentText(QLatin1String(text));
        TfrmSearch::AddToHistory(*form->cbFindText);
    }
    // The list now reads four, Three, two, one. The new text equals Three apart from case, so that
    // entry goes and THREE comes on top: still four entries.
    form->cbFindText->setCurrentText(QStringLiteral("THREE")); // stands third
    TfrmSearch::AddToHistory(*form->cbFindText);
    EXPECT_EQ(ComboItems(*form->cbFindText), (QStringList{"THREE", "four", "two", "one"}));
    EXPECT_EQ(form->cbFindText->currentText(), QStringLiteral("THREE"));

    // Six more texts would make ten entries. The oldest one is dropped, which leaves text 10 to
    // text 5, THREE, four and two.
    for (int i = 5; i <= 10; ++i) {
        form->cbFindText->setCurrentText(QStringLiteral("text %1").arg(i));
        TfrmSearch::AddToHistory(*form->cbFindText);
    }
    EXPECT_EQ(form->cbFindText->count(), SearchHistorySize);
    EXPECT_EQ(form->cbFindText->itemText(0), QStringLiteral("text 10"));
    EXPECT_EQ(form->cbFindText->itemText(8), QStringLiteral("two")); // "one" dropped
}

TEST_F(FindDialogTest, AnEmptyTextIsRefusedBlanksAreAcceptedButNotKept)
{
    auto form = MakeForm();
    Show(*form);
    // Keeps -1 until the dialog finishes, so it tells a refusal from a close with any result.
    int finished = -1;
    QObject::connect(form.get(), &QDialog::finished, [&finished](int result) { finished = result; });
    QStringList messages;
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        EXPECT_NE(dynamic_cast<QMessageBox *>(request.Dialog), nullptr);
        messages << request.Text;
        return mrOk;
    });

    // Focus starts elsewhere, so finding it on the search text later proves that the refusal moved
    // it there.
    form->cbMatchCase->setFocus();
    form->cbFindText->setCurrentText(QString());
    form->btnOKClick();
    EXPECT_EQ(messages, QStringList{QStringLiteral("You must type in something to find first.")});
    EXPECT_EQ(finished, -1);
    EXPECT_TRUE(form->isVisible());
    // An editable combo box may pass its focus on to its line edit, so both count.
    QWidget *focused = form->focusWidget();
    EXPECT_TRUE(focused == form->cbFindText || focused == form->cbFindText->lineEdit());

    form->cbFindText->setCurrentText(QStringLiteral("   "));
    form->btnOKClick();
    // Blanks are a valid search text and close the dialog, but they leave no history entry. The
    // message count stays at one.
    EXPECT_EQ(finished, int(mrOk));
    EXPECT_EQ(form->cbFindText->count(), 0);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(FindDialogTest, FinalisationWritesTheOptionsAndHistories)
{
    // Cyrillic letters, to show that a history entry outside Latin-1 survives the way through the
    // registry.
    const QString beetle = QString::fromUtf8("\xD0\x96\xD1\x83\xD0\xBA");
    StoreHistory(QStringLiteral("SearchFileMasks"), {QStringLiteral("*.qvr")});
    {
        TfrmSearch &form = frmSearch();
        EXPECT_EQ(ComboItems(*form.cbMasks), QStringList{QStringLiteral("*.qvr")});
        form.cbMatchCase->setChecked(true);
        form.cbRegularExpressions->setChecked(true);
        form.rbDirectory->setChecked(true);
        form.cbSubDir->setChecked(true);
        form.cbFindText->setCurrentText(QStringLiteral("first"));
        TfrmSearch::AddToHistory(*form.cbFindText);
        form.cbFindText->setCurrentText(beetle);
        TfrmSearch::AddToHistory(*form.cbFindText);
        form.cbDirectory->setCurrentText(QStringLiteral("/tmp"));
        TfrmSearch::AddToHistory(*form.cbDirectory);
        form.cbMasks->clear(); // saved empty: the subkey goes
    }
    FinaliseSearchForm();

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(SearchFormRegistryKey()));
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("CaseSensitive")));
    EXPECT_FALSE(registry.ReadBool(QStringLiteral("WholeWords")));
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("RegEx")));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("SearchLocation")), 2);
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("SearchSubDirs")));
    // Newest first: beetle was added after first.
    EXPECT_EQ(StoredHistory(QStringLiteral("SearchedItems")), (QStringList{beetle, QStringLiteral("first")}));
    EXPECT_EQ(StoredHistory(QStringLiteral("SearchedDirectories")), QStringList{QStringLiteral("/tmp")});
    EXPECT_EQ(StoredHistory(QStringLiteral("SearchFileMasks")), QStringList{QStringLiteral("<no key>")});

    // The next run reads it all back; the masks are as designed again.
    TfrmSearch &again = frmSearch();
    EXPECT_TRUE(again.cbMatchCase->isChecked());
    EXPECT_TRUE(again.rbDirectory->isChecked());
    EXPECT_EQ(again.cbFindText->currentText(), beetle);
    EXPECT_EQ(ComboItems(*again.cbMasks), QStringList{QStringLiteral("*.qvr; *.qvm; *.qvc; *.inc")});
}

TEST_F(FindDialogTest, AValueOfAnotherKindLeavesTheDesignState)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(SearchFormRegistryKey(), true));
    // Both values are strings where a flag and a number are expected. If the text 2 were
    // converted, the folder scope would be chosen; instead the designed scope, rbActiveFile,
    // stays.
    registry.WriteString(QStringLiteral("CaseSensitive"), QStringLiteral("yes"));
    registry.WriteString(QStringLiteral("SearchLocation"), QStringLiteral("2"));
    // Closed before the form opens the same key to read it.
    registry.CloseKey();
    auto form = MakeForm();
    EXPECT_FALSE(form->cbMatchCase->isChecked());
    EXPECT_TRUE(form->rbActiveFile->isChecked());
}

TEST_F(FindDialogTest, BrowsePutsTheChosenFolderOnTop)
{
    const QString folder = QDir(TempFolder()).filePath(QStringLiteral("Reports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto form = MakeForm();
    // The upper-case copy of the folder counts as the same entry. After browsing it has given way
    // to the chosen spelling, so two entries remain and not three.
    form->cbDirectory->addItems({QStringLiteral("/elsewhere"), folder.toUpper()});
    form->cbDirectory->setCurrentText(folder);
    QString started;
    TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        EXPECT_NE(dynamic_cast<TFolderDialogWindow *>(request.Dialog), nullptr);
        // Noted while the dialog is open: browsing begins at the folder typed in the box. The
        // responder accepts it unchanged.
        started = form->fdSearch->Directory();
        return mrOk;
    });
    form->btnBrowseClick();
    EXPECT_EQ(started, folder);
    EXPECT_EQ(ComboItems(*form->cbDirectory), (QStringList{folder, QStringLiteral("/elsewhere")}));
    EXPECT_EQ(form->cbDirectory->currentText(), folder);
}

} // namespace
