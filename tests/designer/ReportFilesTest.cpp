// The main window's report file commands, driven through its actions with
// the modal seam answering the dialogs and questions.

#include "DesignerTest.h"
#include "FormMain.h"
#include "FormNew.h"
#include "Handles.h"
#include "QvTestMain.h"
#include "Unprivileged.h"
#include "u_DTDParser.h"
#include "u_DocumentWindows.h"
#include "u_FileUtils.h"
#include "u_HandOverReceiver.h"
#include "u_OpenProgress.h"
#include "u_PropertyInspector.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportBand.h"
#include "u_ReportComponentText.h"
#include "u_ReportContainer.h"
#include "u_ReportControls.h"
#include "u_ReportFiles.h"
#include "u_ReportReader.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_TemplateCipher.h"
#include "u_UndoJournal.h"
#include "u_WizardFiles.h"
#include "u_WizardLaunch.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWindow>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;

// Readable failures of texts.
void PrintTo(const QString &text, std::ostream *stream)
{
    *stream << '"' << text.toStdString() << '"';
}

namespace {

// The path ends with a backslash, so a test appends the name of a subkey directly, as in
// kSettingsKey + "FileList" for the recent files or kSettingsKey + "DontAsk" for the questions
// switched off.
const QString kSettingsKey = QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\");

// A file that cannot be opened gives the same empty bytes as an empty file. A comparison of before
// and after therefore says something only where the file is known to exist, which is why the tests
// create or copy it first.
QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates whatever was there, and the bytes are on disk when it returns, because the QFile
// closes as it leaves scope. It returns void since ASSERT_TRUE needs that; a failed open ends this
// helper and marks the test failed, but does not by itself stop the calling test.
void WriteAll(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The report text of a saved file, deciphered.
QString SavedText(const QString &fileName)
{
    TXMLDocument document;
    LoadReportDocument(document, fileName, false);
    return document.Text();
}

// Renames the report "Edited" as an undoable edit.
void MarkEdited(TQVReport *report)
{
    // Taken before the attribute is overwritten: the undo record needs both values, and after the
    // next line the old one could no longer be read from the element.
    const QString old = OwnAttributeValue(report->Element(), QStringLiteral("name"));
    SetElementAttribute(report->Element(), QStringLiteral("name"), QStringLiteral("Edited"));
    // The record has to fall between the begin and the end of the group, so that one Undo takes
    // back the whole rename. For elements.qvr that means "Edited" goes back to "Elements".
    report->BeginUndoGroup(QStringLiteral("Edit"));
    ASSERT_TRUE(
        WriteModifyRecord(report, QStringLiteral("name"), old, QStringLiteral("Edited"), true, true, true, report));
    report->EndUndoGroup();
    // Runs once the group is closed, so that the undo state it refreshes from already includes the
    // new group.
    RefreshUndoState(report);
}

// What the dialogs are told, in turn: file dialogs take the next name (none
// left: Cancel), every other modal the next answer (none left: OK).
struct TScript
{
    // Consumed from the front, one name for each file dialog. A single name followed by a dialog
    // that comes up again is how the tests end a Save As that keeps asking: the second dialog
    // finds the list empty and is cancelled.
    QStringList Files;
    // Consumed from the front by message boxes and by the gallery. File dialogs do not take from
    // it, so the answers can be listed without counting the dialogs between them.
    QList<int> Answers;
    // One entry per modal in the order they came: "[open]", "[save]" or "[gallery]" for the
    // dialogs, and the full message text for the rest. Comparing the whole list therefore also
    // proves that nothing else was asked.
    QStringList Shown;
    // The answer of Enter of each message box shown.
    QList<int> Defaults;
    // Called with the gallery before its answer is given, so a test can inspect its parts and make
    // a choice that the answer then confirms.
    std::function<void(QDialog *)> OnGallery;

    // The responder keeps a pointer to this script, so the script must outlive it, and it answers
    // only while the returned object is held. The tests put it in a named local or in a block of
    // its own; a discarded result would stop answering at once.
    test::TScopedResponder Answer()
    {
        return test::TScopedResponder([this](const TModalRequest &request) -> std::optional<int> {
            // File dialogs are recognised first because they draw on Files rather than on Answers,
            // and return from here before the common answer at the end is reached.
            if (auto *dialog = qobject_cast<QFileDialog *>(request.Dialog)) {
                Shown << QStringLiteral("[%1]").arg(
                    dialog->acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("save") : QStringLiteral("open"));
                if (Files.isEmpty())
                    return mrCancel;
                // Selecting the name and returning a result stands in for the author's typing and
                // pressing OK. The caller then reads the selected file from the dialog as it would
                // after a real run.
                dialog->selectFile(Files.takeFirst());
                return mrOk;
            }
            if (auto *gallery = qobject_cast<TfrmNew *>(request.Dialog)) {
                Shown << QStringLiteral("[gallery]");
                if (OnGallery)
                    OnGallery(gallery);
            } else {
                Shown << request.Text;
            }
            // Boxes without a default button add nothing, so Defaults can be shorter than Shown.
            // The value noted is the modal result stored on the button, which makes it comparable
            // with mrNo and the like.
            if (auto *box = qobject_cast<QMessageBox *>(request.Dialog); box && box->defaultButton())
                Defaults << box->defaultButton()->property(kModalResultProperty).toInt();
            // With no answers left a modal gets OK, which suits plain messages. A question that a
            // script did not foresee is thus answered as well, and shows up as an extra entry in
            // Shown.
            return Answers.isEmpty() ? mrOk : Answers.takeFirst();
        });
    }
};

// The base fixture supplies the main window; this one adds a folder for the test's files and
// helpers that run an action under a script. Tests open or copy a report, mark it edited, trigger
// a command and then compare three things: what was shown, the bytes on disk and the state of the
// report.
class ReportFilesTest : public test::TDesignerTest
{
protected:
    void SetUp() override
    {
        TDesignerTest::SetUp();
        Folder = test::TempFolder();
        // The tests run the first-up work themselves.
        OpenMainWindow();
    }

    // Joins text only and does not ask whether the file exists, so it also serves for names that
    // must be missing, such as "missing/blocked.qvr".
    QString Path(const QString &name) const { return Folder + QLatin1Char('/') + name; }

    // A copy of a fixture report in the test's folder.
    QString CopyFixture(const QString &fixture, const QString &name)
    {
        const QString target = Path(name);
        // QFile::copy refuses to replace an existing file, and some tests copy to the same name in
        // a loop, so the old target has to go first.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(test::FixturesFolder() + QStringLiteral("/reports/") + fixture, target));
        // QFile::copy carries the source's permissions over. If the fixtures are read-only the
        // copy would be too, and every save in the tests would then meet the read-only message.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    // The same in the container, as the designer saves report files.
    QString CopyReportFile(const QString &fixture, const QString &name)
    {
        const QString target = Path(name);
        test::CopyAsReportFile(test::FixturesFolder() + QStringLiteral("/reports/") + fixture, target);
        return target;
    }

    // Runs one action with the script answering for exactly as long as the action takes. The
    // script is passed by reference, so the caller can look at Shown and Defaults afterwards,
    // while names and answers that were used up are gone from it.
    void Trigger(const char *action, TScript &script)
    {
        const auto answer = script.Answer();
        Window->Action(QLatin1String(action))->trigger();
        // Objects released with deleteLater wait for the event loop, which a test does not return
        // to. Delivering those deletions here means that closed windows are really gone when the
        // test counts tabs or opens the same file again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Save asks the question first, No being the answer of Enter: No leaves
    // the report's file as it is and the report unsaved, Yes saves it.
    void ExpectSaveAsksFirst(TQVReport *report, const QString &question)
    {
        // The report must be the active one, since acSave works on that, and must have been
        // through MarkEdited, since the last check looks for name="Edited" in the file. The bytes
        // are read after the other program's change, so an unchanged file after No means that this
        // change survived.
        const QByteArray before = ReadAll(report->FileName());
        TScript refused;
        refused.Answers = {mrNo};
        Trigger("acSave", refused);
        EXPECT_EQ(refused.Shown, QStringList{question});
        EXPECT_EQ(refused.Defaults, QList<int>{mrNo});
        EXPECT_EQ(ReadAll(report->FileName()), before);
        EXPECT_TRUE(report->IsModified());
        TScript accepted;
        accepted.Answers = {mrYes};
        Trigger("acSave", accepted);
        EXPECT_EQ(accepted.Shown, QStringList{question});
        EXPECT_FALSE(report->IsModified());
        EXPECT_TRUE(SavedText(report->FileName()).contains(QStringLiteral("name=\"Edited\"")));
    }

    // Lists the names in tab order, so one comparison checks which reports are open, how many
    // there are and where each one stands. The cast result is used unchecked: each document window
    // has to hold a TQVReport.
    QStringList TabFiles() const
    {
        QStringList files;
        for (int tab = 0; tab < Window->Areas().Documents->tsMDITabs->count(); ++tab)
            files << qobject_cast<TQVReport *>(Window->Areas().Documents->DocumentWindow(tab)->widget())->FileName();
        return files;
    }

    QString Folder;
};

} // namespace

// Each kind of bad content goes through File > Open and must end in the same message, followed by
// a reason, with nothing left behind in the window.
TEST_F(ReportFilesTest, FilesThatAreNoReportsGiveTheFormatMessageWithItsReasonAndNoWindow)
{
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
    };
    // The cases differ in how far they look like a report: 20 bytes of text, 100 control bytes,
    // markup with another root element, and the right root element with a title that is not
    // closed.
    const TCase cases[] = {
        {"short.qvr", QByteArray(20, 'x')},
        {"noise.qvr", QByteArray(100, '\x01')},
        {"foreign.qvr", "<html><body><p>Not a report at all, only a page.</p></body></html>"},
        {"doctype.qvr", "<?xml version=\"1.0\"?>\n<!DOCTYPE jasperReport SYSTEM \"QVReport.dtd\">\n"
                        "<jasperReport name=\"Broken\"><title></jasperReport>"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = Path(QString::fromLatin1(c.Name));
        WriteAll(file, c.Bytes);
        TScript script;
        script.Files = {file};
        Trigger("acOpen", script);
        // Two entries mean the file dialog and one message. A second message about the same file,
        // or none, would change the count, and the assertion also guards the indexing that
        // follows.
        ASSERT_EQ(script.Shown.size(), 2) << script.Shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(script.Shown[0], QStringLiteral("[open]"));
        const QString head = QStringLiteral("The file \"%1\" is an invalid file format.\n\n").arg(file);
        EXPECT_TRUE(script.Shown[1].startsWith(head)) << script.Shown[1].toStdString();
        // The text being longer than its fixed head shows that a reason follows, without tying the
        // test to the wording of the parser.
        EXPECT_GT(script.Shown[1].size(), head.size());
        EXPECT_EQ(Window->Areas().Documents->tsMDITabs->count(), 0);
        // The tab bar and the MDI area are checked separately, since a sub-window could be left
        // over without a tab to show it.
        EXPECT_EQ(Window->Areas().Documents->mdiArea->subWindowList().size(), 0);
    }
}

// A file that cannot be read is not said to be of a wrong format: the
// message says it cannot be opened and why, in the system's words.
TEST_F(ReportFilesTest, FilesThatCannotBeReadSayWhyAndNoWindowOpens)
{
    // A folder may carry the .qvr ending as well, so the name alone does not give it away; the
    // reason has to come from the attempt to read it.
    const QString folder = Path(QStringLiteral("folder.qvr"));
    QDir().mkpath(folder);
    const QString large = Path(QStringLiteral("large.qvr"));
    // A sparse file has the length, 200 * 1024 * 1024 = 209715200 bytes, without taking up that
    // space on disk. The message gives the same length as 200 MB against the limit of 64 MB.
    test::WriteSparseFile(large, qint64(200) * 1024 * 1024);
    const struct
    {
        QString File;
        QString Reason;
    } cases[] = {
        {folder, QStringLiteral("Is a directory")},
        {large, QStringLiteral("the file is 200 MB, more than the 64 MB a file may have")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        TScript script;
        {
            // OpenReportFile is called directly, so no "[open]" entry precedes the message, and
            // the script still has to be listening when the message comes up.
            const auto answering = script.Answer();
            EXPECT_FALSE(Window->Areas().Files->OpenReportFile(c.File, false, true));
        }
        EXPECT_EQ(script.Shown,
                  QStringList{QStringLiteral("The file \"%1\" cannot be opened.\n\n%2").arg(c.File, c.Reason)});
        EXPECT_EQ(Window->Areas().Documents->tsMDITabs->count(), 0);
    }
}

// A name typed into File > Open with its completion list showing: the list
// goes with the dialog instead of standing over the opened report until the
// next click.
TEST_F(ReportFilesTest, TheOpenDialogsCompletionListClosesWithTheDialog)
{
    const QString file = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("elements.qvr"));
    // A completion list is a top-level widget of the popup type, so counting the visible ones
    // finds it without knowing to whom it belongs.
    const auto visibleLists = [] {
        int lists = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            lists += widget->isVisible() && widget->windowType() == Qt::Popup ? 1 : 0;
        return lists;
    };
    bool listShown = false;
    const test::TScopedResponder answer([&](const TModalRequest &request) -> std::optional<int> {
        auto *dialog = qobject_cast<QFileDialog *>(request.Dialog);
        if (!dialog)
            return mrOk;
        // The dialog runs for real; the name is typed once it is up.
        QTimer::singleShot(0, dialog, [&, dialog] {
            // "fileNameEdit" is the object name Qt gives the name field in its own file dialog. A
            // native dialog has no such child, and the assertion would then fail here.
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            // In the file's folder once the dialog has read it: a path typed
            // from the root races with the dialog's own folder loading.
            const QString folder = QFileInfo(file).absolutePath();
            dialog->setDirectory(folder);
            auto *model = dialog->findChild<QFileSystemModel *>();
            ASSERT_NE(model, nullptr);
            // The model reads a folder in the background. Waiting for its first rows, for up to 5
            // seconds, lets events run meanwhile and makes sure that the completer has something
            // to offer when typing starts.
            ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(model->index(folder)) > 0; }, 5000));
            // Typing stops after "elements" so that "elements.qvr" is still a completion to offer.
            // The rest of the name follows once the list has been seen, or once the wait has run
            // out.
            QTest::keyClicks(edit, QFileInfo(file).completeBaseName());
            listShown = QTest::qWaitFor([&] { return visibleLists() > 0; }, 5000);
            QTest::keyClicks(edit, QStringLiteral(".qvr"));
            QTest::keyClick(edit, Qt::Key_Return);
            // If Enter did not close the dialog, rejecting it lets the modal loop end, and the
            // check of the open tabs then fails instead of the test hanging.
            if (dialog->isVisible())
                dialog->reject();
        });
        return std::nullopt;
    });
    Window->Action(QStringLiteral("acOpen"))->trigger();
    EXPECT_TRUE(listShown);
    EXPECT_EQ(TabFiles(), QStringList(file));
    // Events run for 200 ms more, so a list that reappears or lingers after the dialog has gone is
    // still caught by the count.
    QTest::qWait(200);
    EXPECT_EQ(visibleLists(), 0);
}

// The dialog is measured while it runs for real, from a timer that fires inside its modal loop.
// The results go into outer variables, because they can only be judged once the action has
// returned.
TEST_F(ReportFilesTest, TheSaveAsDialogsColumnsAreAsWideAsWhatTheyShow)
{
    const QString file = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("elements.qvr"));
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(file, false, true));
    QList<int> cut;
    bool measured = false;
    const test::TScopedResponder answer([&](const TModalRequest &request) -> std::optional<int> {
        auto *dialog = qobject_cast<QFileDialog *>(request.Dialog);
        if (!dialog)
            return mrOk;
        // The dialog runs for real and is looked at once it has read the folder.
        QTimer::singleShot(0, dialog, [&, dialog] {
            // Rejects the dialog on each way out of the callback, a failed assertion included.
            // Without it an early return would leave the modal loop running and the test would not
            // end.
            const auto done = qScopeGuard([dialog] { dialog->reject(); });
            auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            auto *model = dialog->findChild<QFileSystemModel *>();
            ASSERT_TRUE(view && model);
            ASSERT_TRUE(view->isVisible());
            const QString folder = QFileInfo(file).absolutePath();
            ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(model->index(folder)) > 0; }, 5000));
            // Returns the columns whose header section is narrower than their contents want. The
            // view is cast to its base class because sizeHintForColumn is public in
            // QAbstractItemView but protected in QTreeView.
            const auto cutColumns = [&] {
                QList<int> columns;
                for (int column = 0; column < model->columnCount(); ++column)
                    if (!view->header()->isSectionHidden(column) &&
                        view->header()->sectionSize(column) <
                            static_cast<QAbstractItemView *>(view)->sizeHintForColumn(column))
                        columns << column;
                return columns;
            };
            // This wait only gives the layout up to a second to settle, so its result is dropped
            // on purpose; the measurement on the next line decides.
            static_cast<void>(QTest::qWaitFor([&] { return cutColumns().isEmpty(); }, 1000));
            cut = cutColumns();
            measured = true;
        });
        return std::nullopt;
    });
    Window->Action(QStringLiteral("acSaveAs"))->trigger();
    // The list of cut columns starts empty, which is also the result hoped for. This flag tells a
    // real measurement from a callback that gave up early.
    EXPECT_TRUE(measured);
    EXPECT_EQ(cut, QList<int>());
}

TEST_F(ReportFilesTest, AFileOpensOnceUnderItsCanonicalNameAndAMissingRecentEntryMayGo)
{
    const QString file = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("elements.qvr"));
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(file, false, true));
    // The name is relative and no such file lies in the test's folder. The call has to return
    // false and, as the tab list further down shows, leave no window behind.
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(QStringLiteral("blank.qvr"), false, false) == false);
    const TQVReport *first = Window->ActiveDocumentReport();
    ASSERT_NE(first, nullptr);
    // Another spelling of the same file only selects its tab.
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(Folder + QStringLiteral("/./sub/../elements.qvr"), false, true));
    // "/./sub/../elements.qvr" comes down to "/elements.qvr" in the same folder, so the list still
    // holds one name, in its plain spelling.
    EXPECT_EQ(TabFiles(), QStringList{file});
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(QString(UntitledReportName), false, true));
    EXPECT_EQ(Window->Areas().Documents->tsMDITabs->currentIndex(), 1);
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(file, false, true));
    EXPECT_EQ(Window->Areas().Documents->tsMDITabs->currentIndex(), 0);
    // The same pointer as at the start proves that coming back to the file selected the existing
    // report and did not read it again.
    EXPECT_EQ(Window->ActiveDocumentReport(), first);
    EXPECT_EQ(Window->ActiveFileName, file);

    // A recent entry whose file went: No keeps it, Yes drops it.
    const QString gone = Path(QStringLiteral("gone.qvr"));
    // No comes first, because it leaves the entry in the list; Yes then removes it. The entry is
    // added in both rounds and must stand at the top of the menu each time, where value(0) picks
    // it up.
    for (const int answer : {int(mrNo), int(mrYes)}) {
        Window->Areas().Files->mruRecentFiles.Add(gone);
        Window->Areas().Files->RefreshRecentFilesMenu();
        QAction *entry = Window->Areas().Files->groupRecentFiles->actions().value(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), gone);
        TScript script;
        script.Answers = {answer};
        {
            const auto answering = script.Answer();
            entry->trigger();
        }
        EXPECT_EQ(script.Shown, QStringList{QStringLiteral("The file you are trying to open (%1) no longer exists."
                                                           "\n\nDo you want to remove it from the recent files list?")
                                                .arg(gone)});
        EXPECT_EQ(Window->Areas().Files->mruRecentFiles.Items().contains(gone), answer == mrNo);
        // The two tabs from before are still the only ones: trying a missing file opens nothing,
        // whichever answer is given.
        EXPECT_EQ(Window->Areas().Documents->tsMDITabs->count(), 2);
    }
}

TEST_F(ReportFilesTest, ReloadDiscardsEditsUnaskedAndAFailedOneLeavesTheWindowAsItWas)
{
    const QString file = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("reload.qvr"));
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(file, false, true));
    // A second document gives the reload a neighbour, so the end of the test can check that tabs
    // and windows still belong together.
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(QString(UntitledReportName), false, true));
    Window->Areas().Documents->tsMDITabs->setCurrentIndex(0);
    QMdiSubWindow *window = Window->Areas().Documents->DocumentWindow(0);
    // Editing, undoing and editing again moves the history in both directions before the reload,
    // which must leave neither undo nor redo steps.
    MarkEdited(Window->ActiveDocumentReport());
    Window->ActiveDocumentReport()->Undo();
    MarkEdited(Window->ActiveDocumentReport());
    ASSERT_TRUE(Window->ActiveDocumentReport()->IsModified());

    TScript script;
    Trigger("acReloadReport", script);
    EXPECT_TRUE(script.Shown.isEmpty()) << script.Shown.join(QLatin1Char('|')).toStdString();
    // Fetched anew after the reload: the report held by the window may be another object by now,
    // so a pointer taken earlier must not be used. The sub-window is the part that stays, which
    // the comparison with its widget confirms.
    TQVReport *reloaded = Window->ActiveDocumentReport();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(window->widget(), reloaded);
    EXPECT_FALSE(reloaded->IsModified());
    EXPECT_EQ(reloaded->UndoCount(), 0);
    EXPECT_EQ(reloaded->RedoCount(), 0);
    EXPECT_EQ(OwnAttributeValue(reloaded->Element(), QStringLiteral("name")), QStringLiteral("Elements"));
    EXPECT_EQ(window->windowTitle(), file);

    // A file that went bad: the message, and the window keeps its report.
    MarkEdited(reloaded);
    // The file is spoiled only after the report was read from it, so the reload fails in the
    // reader while a good report is still in the window.
    WriteAll(file, QByteArray(100, '\x01'));
    TScript failing;
    Trigger("acReloadReport", failing);
    ASSERT_EQ(failing.Shown.size(), 1);
    EXPECT_TRUE(failing.Shown[0].startsWith(QStringLiteral("The file \"%1\" is an invalid file format.").arg(file)));
    EXPECT_EQ(window->widget(), reloaded);
    EXPECT_TRUE(reloaded->IsModified());
    EXPECT_EQ(Window->Areas().Documents->tsMDITabs->count(), 2);
    // Tab 0 is current at this point, so starting with tab 1 makes both steps real changes. The
    // failed reload must not have broken the link from a tab to its window.
    for (int tab : {1, 0}) {
        Window->Areas().Documents->tsMDITabs->setCurrentIndex(tab);
        EXPECT_EQ(Window->Areas().Documents->mdiArea->currentSubWindow(),
                  Window->Areas().Documents->DocumentWindow(tab));
    }
}

TEST_F(ReportFilesTest, TheTabMenuReloadsTheReportOfItsOwnTab)
{
    const QString first = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("first.qvr"));
    const QString second = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("second.qvr"));
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(first, false, true));
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(second, false, true));
    // Looks the report up on each use instead of keeping a pointer, because the reload in between
    // may put a new report into the window.
    auto report = [this](int tab) {
        return qobject_cast<TQVReport *>(Window->Areas().Documents->DocumentWindow(tab)->widget());
    };
    MarkEdited(report(0));
    MarkEdited(report(1));
    ASSERT_EQ(Window->Areas().Documents->mdiArea->currentSubWindow(), Window->Areas().Documents->DocumentWindow(1));

    // The menu opens over the first tab while the second is active.
    Window->Areas().Documents->tsMDITabsContextPopup(Window->Areas().Documents->tsMDITabs->tabRect(0).center());
    // The menu is closed before its command is triggered, so the command has to remember the tab
    // it was opened over after the menu has gone. Taking the active tab instead would reload the
    // second report, whose edit is checked to survive.
    Window->Areas().Documents->pmTabs->hide();
    TScript script;
    Trigger("acRevertToSaved", script);
    EXPECT_TRUE(script.Shown.isEmpty()) << script.Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(report(0)->FileName(), first);
    EXPECT_FALSE(report(0)->IsModified());
    EXPECT_EQ(report(0)->UndoCount(), 0);
    EXPECT_EQ(OwnAttributeValue(report(0)->Element(), QStringLiteral("name")), QStringLiteral("Elements"));
    EXPECT_TRUE(report(1)->IsModified());
    EXPECT_EQ(OwnAttributeValue(report(1)->Element(), QStringLiteral("name")), QStringLiteral("Edited"));
}

TEST_F(ReportFilesTest, SaveAsGivesReportNamesAndAsksBeforeOverwriting)
{
    struct TCase
    {
        const char *Typed;
        const char *Written;
    };
    // The pairs give the naming rule: no ending gets .qvr, a trailing dot is replaced by it,
    // another ending such as .xml is kept, and trailing spaces are dropped. "r5.tar." shows that
    // the last dot decides, since ".tar" alone would count as an ending.
    const TCase cases[] = {
        {"r1", "r1.qvr"}, {"r2.", "r2.qvr"}, {"r3.xml", "r3.xml"}, {"r4.qvr  ", "r4.qvr"}, {"r5.tar.", "r5.tar.qvr"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Typed);
        ASSERT_TRUE(Window->Areas().Files->OpenReportFile(QString(UntitledReportName), false, true));
        TScript script;
        script.Files = {Folder + QLatin1Char('/') + QString::fromLatin1(c.Typed)};
        // Plain Save is enough here, because an untitled report has no file yet and has to ask for
        // a name. The single "[save]" entry also shows that a new name raises no overwrite
        // question.
        Trigger("acSave", script);
        const QString written = Path(QString::fromLatin1(c.Written));
        EXPECT_EQ(script.Shown, QStringList{QStringLiteral("[save]")});
        EXPECT_TRUE(QFileInfo(written).isFile());
        EXPECT_EQ(Window->ActiveDocumentReport()->FileName(), written);
        // The new name has to arrive in three places: the report, the main window's active file
        // name and the title of the sub-window. The checks around this line cover one each.
        EXPECT_EQ(Window->ActiveFileName, written);
        EXPECT_EQ(Window->Areas().Documents->mdiArea->currentSubWindow()->windowTitle(), written);
    }

    // Overwriting: No asks for another name, Yes writes.
    const QString target = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("taken.qvr"));
    const QByteArray before = ReadAll(target);
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(QString(UntitledReportName), false, true));
    MarkEdited(Window->ActiveDocumentReport());
    TScript refused;
    refused.Files = {target};
    // One name and one No: the dialog takes the name, the question takes the No, and the dialog
    // that comes again finds no name and is cancelled. That accounts for the three entries
    // expected below.
    refused.Answers = {mrNo};
    Trigger("acSaveAs", refused);
    const QString question =
        QStringLiteral("The file you are trying to save (%1) already exists.\n\nDo you want to overwrite it?")
            .arg(target);
    EXPECT_EQ(refused.Shown, (QStringList{QStringLiteral("[save]"), question, QStringLiteral("[save]")}));
    EXPECT_EQ(ReadAll(target), before);
    EXPECT_TRUE(Window->ActiveDocumentReport()->IsModified());
    TScript accepted;
    accepted.Files = {target};
    accepted.Answers = {mrYes};
    Trigger("acSaveAs", accepted);
    EXPECT_EQ(accepted.Shown, (QStringList{QStringLiteral("[save]"), question}));
    // The file now holds the untitled report in place of the fixture, so different bytes are the
    // sign that the overwrite took place.
    EXPECT_NE(ReadAll(target), before);
    EXPECT_FALSE(Window->ActiveDocumentReport()->IsModified());
    EXPECT_TRUE(SavedText(target).contains(QStringLiteral("name=\"Edited\"")));
}

TEST_F(ReportFilesTest, AReadOnlyOrFailingFileKeepsItsBytesAndTheReportStaysModified)
{
    const QString locked = CopyReportFile(QStringLiteral("elements.qvr"), QStringLiteral("locked.qvr"));
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(locked, false, true));
    // Takes the write permission from everyone, the owner included. The file was opened before
    // this, so opening it is not part of what is tested.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    const QByteArray before = ReadAll(locked);
    MarkEdited(Window->ActiveDocumentReport());
    TScript script;
    Trigger("acSave", script);
    // The message comes first, then the file dialog for another name, which is cancelled because
    // the script has no names. Save on a read-only file thus turns into a Save As.
    EXPECT_EQ(script.Shown, (QStringList{QStringLiteral("The file you are trying to save (%1) is read-only and cannot "
                                                        "be overwritten.  Please choose a different file name.")
                                             .arg(locked),
                                         QStringLiteral("[save]")}));
    EXPECT_EQ(ReadAll(locked), before);
    EXPECT_TRUE(Window->ActiveDocumentReport()->IsModified());
    // Save As onto it gives the same message and the dialog again.
    TScript onto;
    onto.Files = {locked};
    onto.Answers = {mrYes};
    Trigger("acSaveAs", onto);
    // The four entries are the dialog, the two texts and the dialog again. The one answer serves
    // the first text, the second gets the default OK, and the one name is spent by the time the
    // dialog returns.
    EXPECT_EQ(onto.Shown.size(), 4) << onto.Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(onto.Shown.value(3), QStringLiteral("[save]"));
    EXPECT_EQ(ReadAll(locked), before);
    // Saving it at its window's close fails with the reason, as every write
    // of a file the user may not write does, and keeps the window.
    TScript closing;
    // The Yes answers the question whether to save. The failure message after it takes the default
    // OK, and the close must then be given up, because going on would lose the edit.
    closing.Answers = {mrYes};
    Trigger("acClose", closing);
    ASSERT_EQ(closing.Shown.size(), 2) << closing.Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(closing.Shown[1],
              QStringLiteral("Failed to save.\n\nCannot write \"%1\": Permission denied").arg(locked));
    EXPECT_EQ(ReadAll(locked), before);
    EXPECT_EQ(Window->Areas().Documents->tsMDITabs->count(), 1);
    EXPECT_TRUE(Window->ActiveDocumentReport()->IsModified());
    ::chmod(QFile::encodeName(locked).constData(), 0644);

    // A write that fails: the reason, nothing written, still modified and
    // still under its old name.
    const QString blocked = CopyReportFile(QStringLiteral("elements.qvr"), QStringLiteral("blocked.qvr"));
    const QByteArray blockedBytes = ReadAll(blocked);
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(blocked, false, true));
    TQVReport *report = Window->ActiveDocumentReport();
    MarkEdited(report);
    TScript failing;
    {
        // Saves into a folder that does not exist. The call reports false, and the checks below
        // make sure that the folder was not created and that the report did not take the new name.
        const auto answering = failing.Answer();
        EXPECT_FALSE(Window->Areas().Files->SaveReportToFile(Path(QStringLiteral("missing/blocked.qvr")), report));
    }
    ASSERT_EQ(failing.Shown.size(), 1);
    EXPECT_TRUE(failing.Shown[0].startsWith(QStringLiteral("Failed to save.\n\n"))) << failing.Shown[0].toStdString();
    EXPECT_GT(failing.Shown[0].size(), QStringLiteral("Failed to save.\n\n").size());
    EXPECT_EQ(ReadAll(blocked), blockedBytes);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("missing"))));
    EXPECT_TRUE(report->IsModified());
    EXPECT_EQ(report->FileName(), blocked);
}

// A container whose header strings another writer made with bytes this one
// never writes (255, or a zero that cuts the string short): it opens, and
// Save writes it again without a question, with header strings both the
// reader and the writer take, and the same report inside.
TEST_F(ReportFilesTest, AReportWhoseHeaderStringsThisWriterWouldRefuseOpensAndSaves)
{
    struct TCase
    {
        const char *Name;
        QByteArray First;
        QByteArray Second;
    };
    // The first value is put together from parts because "\xFFBC" would be read as one long hex
    // escape, B and C being hex digits. The values with zeros or with four 255s pass their length,
    // so that all four bytes count whatever they hold.
    const TCase cases[] = {
        {"255 in the first", QByteArray("A") + char(0xFF) + "BC", QByteArrayLiteral("WXYZ")},
        {"255 in the second", QByteArrayLiteral("ABCD"), QByteArray("\xFF\xFF\xFF\xFF", 4)},
        {"a zero in the first", QByteArray("AB\0\0", 4), QByteArrayLiteral("WXYZ")},
    };
    // The fixture's text starts with its byte-order mark, as a payload does.
    const QByteArray text = ReadAll(test::FixturesFolder() + QStringLiteral("/reports/elements.qvr"));
    ASSERT_TRUE(text.startsWith("\xEF\xBB\xBF"));
    // The key takes each string up to its first zero, as the reader does.
    const auto upToZero = [](const QByteArray &bytes) {
        // "AB" followed by two zeros gives "AB", and a string without a zero is returned whole.
        const qsizetype zero = bytes.indexOf('\0');
        return zero < 0 ? bytes : bytes.left(zero);
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The container as that writer made it.
        QByteArray payload = text;
        // Fills the text up to a multiple of 8 bytes: 13 bytes get 3 spaces, 16 bytes get none,
        // since the outer remainder turns 8 into 0. Spaces after the root element do not change
        // what the XML says.
        payload.append((8 - payload.size() % 8) % 8, ' ');
        const QByteArray enciphered =
            EncipherTemplateText(payload, upToZero(c.Second) + TemplateCipherKeyPart() + upToZero(c.First));
        // The file is put together in the order it is read: the fixed header, the byte 0x1A, the
        // length of the enciphered part as four little-endian bytes, the two header strings of
        // four bytes each, and then the enciphered text.
        QByteArray file(ReportContainerHeader, ReportContainerHeaderSize);
        file += '\x1A';
        char length[4];
        qToLittleEndian<qint32>(qint32(enciphered.size()), length);
        file.append(length, 4);
        file += c.First + c.Second + enciphered;
        const QString name = Path(QStringLiteral("foreign.qvr"));
        WriteAll(name, file);

        ASSERT_TRUE(Window->Areas().Files->OpenReportFile(name, false, true));
        TQVReport *report = Window->ActiveDocumentReport();
        ASSERT_NE(report, nullptr);
        const QStringList opened = WriteReportComponent(report);
        TScript script;
        Trigger("acSave", script);
        EXPECT_EQ(script.Shown, QStringList());
        EXPECT_FALSE(report->IsModified());

        const QByteArray saved = ReadAll(name);
        // Guards the slice below, which would otherwise be shorter on a truncated file and let the
        // byte check pass without looking at anything.
        ASSERT_GE(saved.size(), ReportContainerPrefixSize);
        // The 5 skips the 0x1A byte and the four length bytes after the header, so the slice
        // covers exactly the two header strings.
        for (const char byte : saved.mid(ReportContainerHeaderSize + 5, 2 * ReportHeaderStringSize))
            EXPECT_TRUE(quint8(byte) >= 1 && quint8(byte) <= 254) << int(quint8(byte));
        const TDecodedReportContainer decoded = DecodeReportContainer(saved);
        // Both sides are trimmed, because padding may follow the text inside the container and is
        // not part of the report.
        EXPECT_EQ(decoded.Payload.trimmed(), ComponentTextBytes(opened).trimmed());

        // Opened again, the saved file gives the same report, and saves as
        // it stands.
        TScript close;
        Trigger("acClose", close);
        ASSERT_TRUE(Window->Areas().Files->OpenReportFile(name, false, true));
        // The component lines were taken before the save, so equality here means that nothing of
        // the report was lost on the way through the new container.
        EXPECT_EQ(WriteReportComponent(Window->ActiveDocumentReport()), opened);
        TScript again;
        Trigger("acSave", again);
        EXPECT_EQ(again.Shown, QStringList());
        // A save of an unchanged report must reproduce the file byte for byte, header strings
        // included.
        EXPECT_EQ(ReadAll(name), saved);
        // The next case writes the same file name. If this window stayed open, opening the name
        // again would only select its tab and the new bytes would not be read.
        Trigger("acClose", close);
    }
}

// A save over a file that another program changed since the report read or
// wrote it (its bytes, its time, or another file renamed over it) asks
// first, No being the answer of Enter: No keeps the other program's file and
// the report unsaved, Yes saves. A file no one else changed is saved without
// a word, also after a save.
TEST_F(ReportFilesTest, ASaveOverAFileAnotherProgramChangedAsksFirst)
{
    const QString file = CopyReportFile(QStringLiteral("elements.qvr"), QStringLiteral("shared.qvr"));
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(file, false, true));
    TQVReport *report = Window->ActiveDocumentReport();
    const QString question =
        QStringLiteral("The file \"%1\" was changed by another program since you opened it. Replace it?").arg(file);
    // The plain case comes first: an edit and a save with nobody else at work must not ask. It
    // also makes the report's own save the last one, so the cases below start from that state of
    // the file.
    MarkEdited(report);
    TScript unchanged;
    Trigger("acSave", unchanged);
    EXPECT_EQ(unchanged.Shown, QStringList());
    EXPECT_FALSE(report->IsModified());

    struct TCase
    {
        const char *Name;
        std::function<void()> Change;
    };
    // The cases change one sign at a time. A space is appended, or the time is moved an hour ahead
    // with the contents left alone, or a file with equal bytes takes over the name. The file is
    // opened for reading and writing in the second, as plain writing would truncate it.
    const TCase cases[] = {
        {"its bytes", [&file] { WriteAll(file, ReadAll(file) + ' '); }},
        {"its time",
         [&file] {
             QFile changed(file);
             ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
             ASSERT_TRUE(
                 changed.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
         }},
        {"another file renamed over it",
         [&file] {
             WriteAll(file + QStringLiteral(".new"), ReadAll(file));
             ASSERT_EQ(::rename(QFile::encodeName(file + QStringLiteral(".new")).constData(),
                                QFile::encodeName(file).constData()),
                       0);
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        MarkEdited(report);
        c.Change();
        // Read after the change, so that it holds the other program's version; after the accepted
        // save the file must differ from it.
        const QByteArray theirs = ReadAll(file);
        ExpectSaveAsksFirst(report, question);
        EXPECT_NE(ReadAll(file), theirs);
        // After the accepted save the report has to take the file's new state as its own.
        // Otherwise this second save would ask again about a change that was already settled.
        MarkEdited(report);
        TScript again;
        Trigger("acSave", again);
        EXPECT_EQ(again.Shown, QStringList());
    }
}

// The superuser's save of another user's report that has a second name
// keeps its owner, group and mode, and both names show what was saved.
TEST_F(ReportFilesTest, TheSuperusersSaveOfAnotherUsersReportKeepsItsOwnerAndItsOtherName)
{
    if (!test::CanActAsAnotherUser())
        GTEST_SKIP() << "only the superuser can make a file of another user";
    const QString file = CopyReportFile(QStringLiteral("elements.qvr"), QStringLiteral("theirs.qvr"));
    const QString second = Path(QStringLiteral("second name.qvr"));
    const QByteArray path = QFile::encodeName(file);
    ASSERT_EQ(::chown(path.constData(), test::UnprivilegedUid(), test::UnprivilegedGid()), 0);
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    // A hard link gives the file a second name. A save that put a new file in place of the old one
    // would leave this name with the old contents, so the link count and the equal bytes below
    // show that both names still lead to one file.
    ASSERT_EQ(::link(path.constData(), QFile::encodeName(second).constData()), 0);
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(file, false, true));
    MarkEdited(Window->ActiveDocumentReport());
    TScript script;
    Trigger("acSave", script);
    EXPECT_EQ(script.Shown, QStringList());
    EXPECT_FALSE(Window->ActiveDocumentReport()->IsModified());
    struct stat info;
    ASSERT_EQ(::stat(path.constData(), &info), 0);
    EXPECT_EQ(info.st_uid, test::UnprivilegedUid());
    EXPECT_EQ(info.st_gid, test::UnprivilegedGid());
    // The mask drops the file type bits from st_mode and leaves the permissions with the set-id
    // and sticky bits, so 0640 can be compared as it was set.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_nlink, 2u);
    EXPECT_EQ(ReadAll(second), ReadAll(file));
    EXPECT_TRUE(SavedText(second).contains(QStringLiteral("name=\"Edited\"")));
}

// A save that would give the report to its author, who may not give a new
// file the owner of the old one, asks first, No being the answer of Enter.
TEST_F(ReportFilesTest, ASaveThatCannotKeepTheOwnerAsksFirst)
{
    if (!test::CanActAsAnotherUser())
        GTEST_SKIP() << "only the superuser can make a file of another user";
    const QString file = test::UnprivilegedFolder() + QStringLiteral("/root's.qvr");
    test::CopyAsReportFile(test::FixturesFolder() + QStringLiteral("/reports/elements.qvr"), file);
    // Everyone may write the file, so the save does not stop at the read-only message and gets as
    // far as the question about the owner.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(file, false, true));
    // The name of group 0 differs between systems, so it is looked up; the name of the user is
    // written out.
    const QString owner = QStringLiteral("root:") + QString::fromLocal8Bit(::getgrgid(0)->gr_name);
    // The report was opened with the superuser's rights; from here on the edit and the save run as
    // the other user, who cannot hand a file to root.
    test::RunUnprivileged([&] {
        TQVReport *report = Window->ActiveDocumentReport();
        MarkEdited(report);
        ExpectSaveAsksFirst(report, QStringLiteral("The file \"%1\" belongs to %2, which a save cannot keep: the "
                                                   "saved file will be yours.\n\nDo you want to save it?")
                                        .arg(file, owner));
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
        // After the Yes the file belongs to the user who saved it, which is what the question
        // announced.
        EXPECT_EQ(info.st_uid, ::geteuid());
    });
}

TEST_F(ReportFilesTest, SaveAsOntoAFileOpenElsewhereClosesThatWindowFirst)
{
    const QString other = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("other.qvr"));
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(other, false, true));
    // The other report is edited so that closing its window has something to ask about; an
    // unchanged one would close without a question.
    MarkEdited(Window->ActiveDocumentReport());
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(QString(UntitledReportName), false, true));
    TQVReport *saving = Window->ActiveDocumentReport();
    const QString open = QStringLiteral("The file \"%1\" is already open, are you sure you want to overwrite this "
                                        "file?")
                             .arg(other);
    const QString modified = QStringLiteral("\"%1\" was modified.\n\nDo you want to save it?").arg(other);

    // No to the question asks for another name; Cancel at the other window's
    // own question saves nothing.
    TScript refused;
    refused.Files = {other};
    // The first Yes accepts that the file exists, the No refuses to replace an open one. The
    // checks skip the first two entries, the dialog and the overwrite question, because an earlier
    // test covers them.
    refused.Answers = {mrYes, mrNo};
    Trigger("acSaveAs", refused);
    EXPECT_EQ(refused.Shown.mid(2), (QStringList{open, QStringLiteral("[save]")}));
    TScript cancelled;
    cancelled.Files = {other};
    // With Yes to both questions the other window is asked to close, and Cancel at its own
    // question has to stop the whole save. Both tabs are then still there, and the saving report
    // is still untitled.
    cancelled.Answers = {mrYes, mrYes, mrCancel};
    Trigger("acSaveAs", cancelled);
    EXPECT_EQ(cancelled.Shown.mid(2), (QStringList{open, modified}));
    EXPECT_EQ(TabFiles(), (QStringList{other, QString(UntitledReportName)}));

    TScript accepted;
    accepted.Files = {other};
    // The last No lets the other window close without saving its edit, and only then is the name
    // free for the saving report.
    accepted.Answers = {mrYes, mrYes, mrNo};
    Trigger("acSaveAs", accepted);
    EXPECT_EQ(accepted.Shown.mid(2), (QStringList{open, modified}));
    EXPECT_EQ(TabFiles(), QStringList{other});
    EXPECT_EQ(Window->ActiveDocumentReport(), saving);
    EXPECT_EQ(saving->FileName(), other);
    // The file holds the untitled report now. Finding "Edited" in it would mean that the other
    // window's edit was written after it had been refused.
    EXPECT_FALSE(SavedText(other).contains(QStringLiteral("name=\"Edited\"")));
}

TEST_F(ReportFilesTest, APreviewAddressThatEndsWithTheOldNameIsClearedBySaveAs)
{
    struct TCase
    {
        const char *Url;
        bool Kept;
    };
    // The first address ends with old.qvr apart from case, so it is cleared. The second goes on
    // after the name and the third ends with a different name, so both stay.
    const TCase cases[] = {{"http://host/reports/OLD.QVR", false},
                           {"http://host/reports/old.qvr?x=1", true},
                           {"http://host/reports/other.qvr", true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Url);
        const QString old = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("old.qvr"));
        ASSERT_TRUE(Window->Areas().Files->OpenReportFile(old, false, true));
        TQVReport *report = Window->ActiveDocumentReport();
        SetElementAttribute(report->Element(), QStringLiteral("previewURL"), QString::fromLatin1(c.Url));
        TScript script;
        script.Files = {Path(QStringLiteral("new.qvr"))};
        // From the second round on new.qvr exists, left by the round before, and the Yes lets it
        // be overwritten. In the first round the answer goes unused.
        script.Answers = {mrYes};
        Trigger("acSaveAs", script);
        EXPECT_EQ(OwnAttributeValue(report->Element(), QStringLiteral("previewURL")),
                  c.Kept ? QString::fromLatin1(c.Url) : QString());
        TScript no;
        // The window is closed without saving in case it asks, so the next round can copy old.qvr
        // afresh and read it again.
        no.Answers = {mrNo};
        Trigger("acClose", no);
    }
}

TEST_F(ReportFilesTest, AnUndefinedStyleIsClearedOnYesAndCancelWritesNothing)
{
    const QString text = Path(QStringLiteral("ghost.xml"));
    // Two labels refer to a style the report does not define, so one name has to be listed once in
    // the question but cleared in two places. The label with an empty font element shows that the
    // reference is found beside other formatting.
    WriteAll(text, "<?xml version=\"1.0\"?>\n<jasperReport name=\"Phantoms\">\n<detail><band height=\"20\">\n"
                   "<staticText><reportElement key=\"A\" x=\"0\" y=\"0\" width=\"50\" height=\"20\" style=\"Ghost\"/>"
                   "<textElement><font/></textElement><text><![CDATA[a]]></text></staticText>\n"
                   "<staticText><reportElement key=\"B\" x=\"60\" y=\"0\" width=\"50\" height=\"20\" "
                   "style=\"Ghost\"/><text><![CDATA[b]]></text></staticText>\n"
                   "</band></detail>\n</jasperReport>\n");
    const QString file = Path(QStringLiteral("ghost.qvr"));
    test::CopyAsReportFile(text, file);
    const QByteArray original = ReadAll(file);
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(file, false, true));
    MarkEdited(Window->ActiveDocumentReport());
    const QString question = QStringLiteral("The following Report Font names were used in the report but were not "
                                            "defined:\n\nGhost\n\nDo you want to remove all references to them "
                                            "before saving?");

    // Cancel saves nothing and the window's close still asks.
    TScript cancelled;
    cancelled.Answers = {mrCancel};
    Trigger("acSave", cancelled);
    EXPECT_EQ(cancelled.Shown, QStringList{question});
    EXPECT_EQ(ReadAll(file), original);
    TScript closing;
    // Yes to saving leads to the question about the style, and Cancel there has to call off the
    // close as well, or the edit would be lost with the window.
    closing.Answers = {mrYes, mrCancel};
    Trigger("acClose", closing);
    EXPECT_EQ(closing.Shown.size(), 2);
    EXPECT_EQ(closing.Shown.value(1), question);
    ASSERT_EQ(Window->Areas().Documents->tsMDITabs->count(), 1);
    EXPECT_TRUE(Window->ActiveDocumentReport()->IsModified());

    // No keeps the references, Yes drops them all.
    TScript kept;
    // After No the file is written with both references, so the next save finds them again and
    // repeats the question.
    kept.Answers = {mrNo};
    Trigger("acSave", kept);
    EXPECT_EQ(SavedText(file).count(QStringLiteral("Ghost")), 2) << SavedText(file).toStdString();
    TScript cleared;
    cleared.Answers = {mrYes};
    Trigger("acSave", cleared);
    EXPECT_EQ(cleared.Shown, QStringList{question});
    EXPECT_EQ(SavedText(file).count(QStringLiteral("Ghost")), 0) << SavedText(file).toStdString();
    TScript again;
    // With the references gone a further save has nothing left to ask about.
    Trigger("acSave", again);
    EXPECT_TRUE(again.Shown.isEmpty());

    // Dropping them is a step of its own: undo brings them back, redo drops
    // them again.
    TQVReport *report = Window->ActiveDocumentReport();
    // Gives one entry per label: the style's value, or "-" where the attribute is absent. The
    // empty strings expected below therefore mean an attribute that is there without a value.
    const auto references = [report] {
        QStringList styles;
        for (const QString &key : {QStringLiteral("A"), QStringLiteral("B")}) {
            const auto *element = static_cast<TReportComponent *>(report->FindComponent(key));
            const TXMLAttribute *style = FindElementAttribute(
                QStringLiteral("style"), FindElementByName(QStringLiteral("reportElement"), element->Element()));
            styles << (style ? style->Value : QStringLiteral("-"));
        }
        return styles;
    };
    EXPECT_EQ(references(), (QStringList{QString(), QString()}));
    report->Undo();
    EXPECT_EQ(references(), (QStringList{QStringLiteral("Ghost"), QStringLiteral("Ghost")}));
    report->Redo();
    EXPECT_EQ(references(), (QStringList{QString(), QString()}));
    // The redo leads back to the state that was last saved, so the report counts as unmodified
    // again although the history was moved twice.
    EXPECT_FALSE(report->IsModified());
}

TEST_F(ReportFilesTest, ClosingAnUntitledReportSavesThatReportNotTheActiveOne)
{
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(QString(UntitledReportName), false, true));
    // The edited report is the one opened first, and a second untitled one is active in front of
    // it. A close that saved the active report would write a file without the edit, which the
    // check of the saved text would show.
    TQVReport *b = Window->ActiveDocumentReport();
    MarkEdited(b);
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(QString(UntitledReportName), false, true));
    TQVReport *a = Window->ActiveDocumentReport();
    ASSERT_NE(a, b);
    const QString named = Path(QStringLiteral("b.qvr"));
    TScript script;
    script.Files = {named};
    script.Answers = {mrYes};
    Trigger("acCloseAll", script);
    // The unchanged report closes without a word. The edited one accounts for both entries, the
    // question whether to save and the file dialog for its first name.
    EXPECT_EQ(script.Shown.size(), 2) << script.Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Window->Areas().Documents->tsMDITabs->count(), 0);
    EXPECT_TRUE(SavedText(named).contains(QStringLiteral("name=\"Edited\"")));

    // Escape at Save As keeps the window.
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(QString(UntitledReportName), false, true));
    MarkEdited(Window->ActiveDocumentReport());
    TScript escaped;
    // The Yes is given but no file name, so the dialog is cancelled; with nothing written, the
    // window has to stay.
    escaped.Answers = {mrYes};
    Trigger("acClose", escaped);
    EXPECT_EQ(escaped.Shown.value(1), QStringLiteral("[save]"));
    EXPECT_EQ(Window->Areas().Documents->tsMDITabs->count(), 1);
}

TEST_F(ReportFilesTest, TheFirstUpWorkGuardsEachFileAndOpensEachOnce)
{
    const QString good = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("good.qvr"));
    const QString corrupt = Path(QStringLiteral("corrupt.qvr"));
    WriteAll(corrupt, QByteArray(100, '\x01'));
    const QString relative = CopyReportFile(QStringLiteral("groups.qvr"), QStringLiteral("relative.qvr"));
    {
        TRegistry registry(HKEY_CURRENT_USER);
        ASSERT_TRUE(registry.OpenKey(kSettingsKey + QStringLiteral("FileList"), true));
        // The stored list holds a good file, a deleted one, a corrupt one and the good one again
        // in another spelling. Just one message is expected, for the corrupt file: the deleted
        // entry is passed over quietly and the second spelling opens no window of its own.
        registry.WriteString(QStringLiteral("File3"), good);
        registry.WriteString(QStringLiteral("File2"), Path(QStringLiteral("deleted.qvr")));
        registry.WriteString(QStringLiteral("File1"), corrupt);
        registry.WriteString(QStringLiteral("File0"), Folder + QStringLiteral("/./good.qvr"));
        registry.CloseKey();
    }
    SetSetting(siRestoreFiles, true);
    const QString current = QDir::currentPath();
    // The program's current folder is changed so that "relative.qvr" can be found, and is put back
    // right after the work. It belongs to the whole process, and the later save shows that the
    // report keeps its full path once the folder is another.
    QDir::setCurrent(Folder);
    SetProgramArguments(QStringList{QStringLiteral("relative.qvr"), good});
    TScript script;
    {
        const auto answering = script.Answer();
        Window->FirstUpTimerTimer();
    }
    QDir::setCurrent(current);
    ASSERT_EQ(script.Shown.size(), 1) << script.Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(script.Shown[0].startsWith(QStringLiteral("The file \"%1\" is an invalid file format.").arg(corrupt)));
    // The restored file comes before the one from the command line, and the good file, named twice
    // in the list and once as an argument, has one tab.
    EXPECT_EQ(TabFiles(), (QStringList{good, relative}));

    // The file named twice kept its first window and became the active one;
    // the relative argument saves under its full name without a dialog.
    EXPECT_EQ(Window->ActiveFileName, good);
    Window->Areas().Documents->tsMDITabs->setCurrentIndex(1);
    MarkEdited(Window->ActiveDocumentReport());
    TScript save;
    Trigger("acSave", save);
    EXPECT_TRUE(save.Shown.isEmpty()) << save.Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(SavedText(relative).contains(QStringLiteral("name=\"Edited\"")));
}

// A name on the command line that is no file is reported, not skipped;
// switches are no names.
TEST_F(ReportFilesTest, AWindowClosedBeforeItsFirstUpWorkOpensNothing)
{
    const QString named = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("named.qvr"));
    // Runs with a file to open and without one, since the first-up work has something different to
    // do in each case and must do neither after a close.
    for (const QStringList &arguments : {QStringList{named}, QStringList()}) {
        SetProgramArguments(arguments);
        // The window made by SetUp goes first, so that the new one starts out with the program
        // arguments set above.
        Window.reset();
        OpenMainWindow();
        Window->FirstUpTimer->start();
        TScript script;
        const auto answering = script.Answer();
        ASSERT_TRUE(Window->close());
        // Calls the handler directly after the close, as if the timer had fired while the window
        // was closing. The empty script log shows that neither a message nor a gallery came up.
        Window->FirstUpTimerTimer();
        EXPECT_EQ(script.Shown, QStringList()) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(Window->Areas().Documents->tsMDITabs->count(), 0);
    }
}

TEST_F(ReportFilesTest, TheFirstUpWorkSaysWhichCommandLineNamesItCannotOpen)
{
    const QString missing = Path(QStringLiteral("missing.qvr"));
    const QString folder = Path(QStringLiteral("folder.qvr"));
    QDir().mkpath(folder);
    const QString good = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("good.qvr"));
    // Names and switches are mixed, with the good file last: the two bad names must not stop the
    // work before it gets there. "/DoFooTranslation" starts with a slash as an absolute path does,
    // and still must not be reported as a missing file.
    SetProgramArguments(
        QStringList{missing, QStringLiteral("-ThrowException"), folder, QStringLiteral("/DoFooTranslation"), good});
    TScript script;
    {
        const auto answering = script.Answer();
        Window->FirstUpTimerTimer();
    }
    EXPECT_EQ(
        script.Shown,
        (QStringList{QStringLiteral("The file \"%1\" named on the command line does not exist.").arg(missing),
                     QStringLiteral("\"%1\" named on the command line is a folder, not a report file.").arg(folder)}));
    EXPECT_EQ(TabFiles(), QStringList{good});
}

TEST_F(ReportFilesTest, DroppedFilesAndNamesFromAnotherStartOpen)
{
    const QString dropped = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("dropped.qvr"));
    const QString handed = CopyFixture(QStringLiteral("groups.qvr"), QStringLiteral("handed.qvr"));
    QMimeData data;
    // A local file and a web address arrive in one drop. The drag is accepted for the sake of the
    // local file, and the address is passed over without a message.
    data.setUrls({QUrl::fromLocalFile(dropped), QUrl(QStringLiteral("http://host/remote.qvr"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window.get(), &drop);
    EXPECT_EQ(TabFiles(), QStringList{dropped});

    auto *receiver = Window->findChild<THandOverReceiver *>();
    ASSERT_NE(receiver, nullptr);
    receiver->Receive(handed);
    receiver->Receive(dropped);
    // The received names are opened from the event loop, not inside Receive, so events have to run
    // before the tabs are looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(TabFiles(), (QStringList{dropped, handed}));
    // The dropped file was open already, so receiving it again adds no tab, but as the last name
    // received it becomes the active one.
    EXPECT_EQ(Window->ActiveFileName, dropped);
}

TEST_F(ReportFilesTest, TheGalleryListsVisibleWizardsAndCarriesOutTheChoice)
{
    const QString wizards = test::HomeFolder() + QStringLiteral("/Wizards");
    QDir(wizards).removeRecursively();
    QDir().mkpath(wizards);
    // Alpha and Delta are to be listed. Beta is switched off by Visible=0 and Gamma has a
    // different section name, while Delta shows that the ending may be in capitals and that a file
    // without a Visible line is shown.
    WriteAll(wizards + QStringLiteral("/A.crw"), "[Quavindrel ReportBuilder Wizard]\nName=Alpha\nDescription=First\n");
    WriteAll(wizards + QStringLiteral("/b.CRW"), "[Quavindrel ReportBuilder Wizard]\nName=Beta\nVisible=0\n");
    WriteAll(wizards + QStringLiteral("/C.crw"), "[Other]\nName=Gamma\n");
    WriteAll(wizards + QStringLiteral("/D.CRW"), "[Quavindrel ReportBuilder Wizard]\nName=Delta\n");
    QStringList ran;
    // Notes the wizard's file name instead of running it. Returning true reports success without
    // creating a report, which is why the wizard case leaves the number of tabs at 1.
    Window->Areas().Wizards->WizardRunner = [&ran](const QString &file) {
        ran << QFileInfo(file).fileName();
        return true;
    };
    Window->Areas().Files->mruRecentFiles.Add(Path(QStringLiteral("recent.qvr")));

    struct TCase
    {
        const char *Name;
        bool WithRecent;
        const char *Option;
        int RecentRow;
        QStringList Expected;
        int Tabs;
    };
    // The cases build on one another: the first opens the untitled report, and the other two must
    // not add a tab. In the last, row 0 of the recent files leads to the file dialog, where the
    // script cancels.
    const TCase cases[] = {
        {"blank", true, "rbBlankReport", -1, {QStringLiteral("[gallery]")}, 1},
        {"wizard", false, "rbWizard", -1, {QStringLiteral("[gallery]")}, 1},
        {"more", true, "rbExisting", 0, {QStringLiteral("[gallery]"), QStringLiteral("[open]")}, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TScript script;
        QStringList listed;
        bool existingShown = false;
        script.OnGallery = [&](QDialog *dialog) {
            auto *gallery = static_cast<TfrmNew *>(dialog);
            for (int row = 0; row < gallery->lbWizards->count(); ++row)
                listed << gallery->lbWizards->item(row)->text();
            // isHidden tells what the gallery itself hid. isVisible would also depend on whether
            // the dialog is on screen at this moment.
            existingShown = !gallery->rbExisting->isHidden() && !gallery->lbRecentFiles->isHidden();
            for (const QLabel *image : {gallery->imgNew, gallery->imgWizard, gallery->imgExisting})
                EXPECT_FALSE(image->pixmap().isNull()) << image->objectName().toStdString();
            // The frame has its designed size (without recent files, only the
            // height the rest needs), or more where this desktop's fonts need
            // it, and every part shown lies inside it.
            gallery->layout()->activate();
            // A height of 0 leaves the decision to the layout, because expandedTo takes the larger
            // value in each direction. With a minimum of 380 by 300, for instance, 397 by 0
            // becomes 397 by 300.
            const QSize designed(397, c.WithRecent ? 410 : 0);
            EXPECT_EQ(gallery->size(), designed.expandedTo(gallery->layout()->totalMinimumSize()));
            for (QWidget *part : gallery->findChildren<QWidget *>()) {
                if (!part->isHidden() && !part->isWindow()) {
                    // The position is mapped to the gallery because a part may sit inside another
                    // container, and its own coordinates would then say nothing about the frame.
                    EXPECT_TRUE(gallery->rect().contains(QRect(part->mapTo(gallery, QPoint()), part->size())))
                        << part->objectName().toStdString();
                }
            }
            gallery->findChild<QRadioButton *>(QLatin1String(c.Option))->setChecked(true);
            if (c.RecentRow >= 0)
                gallery->lbRecentFiles->setCurrentRow(c.RecentRow);
        };
        {
            const auto answering = script.Answer();
            Window->Areas().Wizards->NewReportFromGallery(c.WithRecent);
        }
        EXPECT_EQ(listed, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Delta")}));
        EXPECT_EQ(existingShown, c.WithRecent);
        EXPECT_EQ(script.Shown, c.Expected);
        EXPECT_EQ(Window->Areas().Documents->tsMDITabs->count(), c.Tabs);
    }
    // One run in three cases, and of Alpha: the wizard chosen when no row was selected by the
    // test.
    EXPECT_EQ(ran, QStringList{QStringLiteral("A.crw")});
    EXPECT_EQ(TabFiles(), QStringList{QString(UntitledReportName)});

    // Ctrl+N asks without the recent files.
    TScript ctrlN;
    // Starts as true, the opposite of what is expected, so a gallery that did not come up would
    // fail the check as well.
    bool existingShown = true;
    ctrlN.OnGallery = [&](QDialog *dialog) { existingShown = !static_cast<TfrmNew *>(dialog)->rbExisting->isHidden(); };
    ctrlN.Answers = {mrCancel};
    Trigger("acNew", ctrlN);
    EXPECT_EQ(ctrlN.Shown, QStringList{QStringLiteral("[gallery]")});
    EXPECT_FALSE(existingShown);
}

TEST_F(ReportFilesTest, ChartAndSubreportWizardsLeaveOneUndoGroupOnlyForAChange)
{
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(QString(UntitledReportName), false, true));
    TQVReport *report = Window->ActiveDocumentReport();
    TReportBand *band = report->GetBand(0);
    auto *chart = CreateReportElement<TReportGraph>(report, band);
    auto *subreport = CreateReportElement<TReportSubReport>(report, band);

    struct TCase
    {
        const char *Name;
        bool Chart;
        bool Result;
        bool Change;
        bool Recorded;
    };
    // An undo group is expected only where the wizard reports success and has changed something.
    // The cancelled cases change the element all the same, to show that the result decides there.
    const TCase cases[] = {
        {"changed chart", true, true, true, true},          {"unchanged chart", true, true, false, false},
        {"cancelled chart", true, false, true, false},      {"changed subreport", false, true, true, true},
        {"cancelled subreport", false, false, true, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Read afresh for each case, because a cancelled case leaves its change in the element and
        // later cases start from there.
        const QString before = c.Chart ? GetChartInfoText(chart) : GetSubReportInfoText(subreport);
        const int undo = report->UndoCount();
        Window->Areas().Wizards->WizardRunner = [&](const QString &file) {
            EXPECT_EQ(QFileInfo(file).fileName(),
                      c.Chart ? QStringLiteral("Charting.crw") : QStringLiteral("SubReports.crw"));
            // Checks that the element is still set in the shared registry while the wizard runs.
            // The casts to QObject give both branches of the conditional one type, which it needs.
            EXPECT_EQ(c.Chart ? static_cast<QObject *>(SharedRegistry().WizardChart)
                              : static_cast<QObject *>(SharedRegistry().WizardSubreport),
                      c.Chart ? static_cast<QObject *>(chart) : static_cast<QObject *>(subreport));
            if (c.Change && c.Chart) {
                chart->ChartType = QStringLiteral("Bar");
                chart->ChartAttributes += QStringLiteral("title=Changed;");
            } else if (c.Change) {
                auto parameter = CreateElementInstance(QStringLiteral("subreportParameter"));
                SetElementAttribute(parameter.get(), QStringLiteral("name"), QStringLiteral("p"));
                subreport->Parameters.push_back(std::move(parameter));
            }
            return c.Result;
        };
        if (c.Chart) {
            SharedRegistry().WizardChart = chart;
            Window->Areas().Wizards->RunChartWizard();
        } else {
            SharedRegistry().WizardSubreport = subreport;
            Window->Areas().Wizards->RunSubreportWizard();
        }
        // Both fields have to be empty after each run, cancelled ones included, so that a later
        // wizard does not work on an element left from this one.
        EXPECT_EQ(SharedRegistry().WizardChart, nullptr);
        EXPECT_EQ(SharedRegistry().WizardSubreport, nullptr);
        EXPECT_EQ(report->UndoCount(), undo + (c.Recorded ? 1 : 0));
        if (c.Recorded) {
            EXPECT_EQ(UndoGroupMessage(report->UndoList().constFirst()),
                      c.Chart ? QStringLiteral("Chart Wizard") : QStringLiteral("Subreport Wizard"));
            // One Undo must restore the whole description, although the chart case changes two
            // fields: both changes belong to the one group.
            report->Undo();
            EXPECT_EQ(c.Chart ? GetChartInfoText(chart) : GetSubReportInfoText(subreport), before);
        }
    }

    // The real runner without the wizard file: its message, no group.
    QFile::remove(test::HomeFolder() + QStringLiteral("/Wizards/Charting.crw"));
    // From here the real runner is used, with the wizard's file removed just before, so the
    // message about the missing wizard comes from RunWizard.
    Window->Areas().Wizards->WizardRunner = [](const QString &file) { return RunWizard(file); };
    const int undo = report->UndoCount();
    SharedRegistry().WizardChart = chart;
    TScript missing;
    {
        const auto answering = missing.Answer();
        Window->Areas().Wizards->RunChartWizard();
    }
    ASSERT_EQ(missing.Shown.size(), 1);
    EXPECT_TRUE(missing.Shown[0].startsWith(QStringLiteral("The wizard you tried to access (")));
    EXPECT_EQ(report->UndoCount(), undo);
    EXPECT_EQ(SharedRegistry().WizardChart, nullptr);
}

TEST_F(ReportFilesTest, TheReportWizardRerunAsksUnlessSwitchedOff)
{
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(QString(UntitledReportName), false, true));
    TQVReport *report = Window->ActiveDocumentReport();
    QList<TQVReport *> rerun;
    Window->Areas().Wizards->WizardRunner = [&rerun](const QString &file) {
        EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("BasicReport.crw"));
        rerun << SharedRegistry().WizardRerunReport.data();
        return true;
    };
    // Cancel comes first and must not reach the runner, OK must. The list of reruns therefore
    // holds the report once after both rounds.
    for (const int answer : {int(mrCancel), int(mrOk)}) {
        TScript script;
        script.Answers = {answer};
        Trigger("acRerunReportWizard", script);
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_TRUE(script.Shown[0].startsWith(QStringLiteral("Are you sure you want to run the report wizard again")));
    }
    EXPECT_EQ(rerun, QList<TQVReport *>{report});
    EXPECT_EQ(SharedRegistry().WizardRerunReport, nullptr);

    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(kSettingsKey + QStringLiteral("DontAsk"), true));
    // Stores the choice not to be asked again. The next trigger then runs the wizard without a
    // message, which brings the count of reruns to 2.
    registry.WriteBool(QStringLiteral("RerunReportWizard"), true);
    registry.CloseKey();
    TScript unasked;
    Trigger("acRerunReportWizard", unasked);
    EXPECT_TRUE(unasked.Shown.isEmpty());
    EXPECT_EQ(rerun.size(), 2);
}

TEST_F(ReportFilesTest, ASubreportOpensBesideItsMasterWhichMustHaveANameFirst)
{
    const QString sub = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("sub.qvr"));
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(QString(UntitledReportName), false, true));
    TQVReport *master = Window->ActiveDocumentReport();
    auto *subreport = CreateReportElement<TReportSubReport>(master, master->GetBand(0));
    TXMLElement *expression = FindElementByName(QStringLiteral("subreportExpression"), subreport->Element());
    ASSERT_NE(expression, nullptr);
    // The expression holds a quoted text, not a bare file name, so the quotes have to be taken off
    // to find the file. Further down the same is done with single quotes.
    expression->Text = QStringLiteral("\"sub.qvr\"");
    const QString question = QStringLiteral("The master report must be saved before opening the sub report.  Do you "
                                            "want to save the master report now?");

    // Cancel at the question, or at Save As, opens nothing.
    for (const QList<int> &answers : {QList<int>{mrCancel}, QList<int>{mrOk}}) {
        TScript script;
        script.Answers = answers;
        {
            const auto answering = script.Answer();
            Window->Areas().Files->OpenSubreport(subreport);
        }
        EXPECT_EQ(script.Shown.value(0), question);
        EXPECT_EQ(TabFiles(), QStringList{QString(UntitledReportName)});
    }

    // A file of the same name in the folder the program was started from
    // does not stand in for the one beside the master.
    QDir().mkpath(Path(QStringLiteral("started")));
    // A report of the same name in the current folder acts as a decoy. If the name were resolved
    // against that folder, the second tab would show the path under "started".
    CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("started/sub.qvr"));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(Path(QStringLiteral("started")));
    TScript named;
    named.Files = {Path(QStringLiteral("master.qvr"))};
    {
        const auto answering = named.Answer();
        Window->Areas().Files->OpenSubreport(subreport);
    }
    QDir::setCurrent(previous);
    EXPECT_EQ(named.Shown, (QStringList{question, QStringLiteral("[save]")}));
    EXPECT_EQ(TabFiles(), (QStringList{Path(QStringLiteral("master.qvr")), sub}));

    // A second time only selects its tab; a file that is nowhere says so.
    Window->Areas().Documents->tsMDITabs->setCurrentIndex(0);
    Window->Areas().Files->OpenSubreport(subreport);
    // The master was made the active tab just before, so the subreport's name here proves that its
    // tab was selected.
    EXPECT_EQ(Window->ActiveFileName, sub);
    expression->Text = QStringLiteral("'nowhere.qvr'");
    TScript missing;
    {
        const auto answering = missing.Answer();
        Window->Areas().Files->OpenSubreport(subreport);
    }
    EXPECT_EQ(missing.Shown, QStringList{QStringLiteral("Subreport definition not found.")});
    EXPECT_EQ(Window->Areas().Documents->tsMDITabs->count(), 2);
}

// A label with the style "Title" (a colour and bold) and its own mode, fill,
// alignment, size and font: however the window opens the report, and after
// a reload, the inspector shows the label's own values and a save writes
// them, the same text each time.
TEST_F(ReportFilesTest, AStyledElementKeepsItsOwnFormattingHoweverTheReportOpens)
{
    // Each way in is a name and a function that opens the given file as that route does. The loop
    // below puts all of them through the same checks, so a route that reads the report differently
    // stands out.
    struct TWay
    {
        const char *Name;
        std::function<void(const QString &file)> Open;
    };
    const std::vector<TWay> ways = {
        {"Open",
         [this](const QString &file) {
             TScript script;
             script.Files = {file};
             Trigger("acOpen", script);
         }},
        {"Recent Files",
         [this](const QString &file) {
             Window->Areas().Files->mruRecentFiles.Add(file);
             Window->Areas().Files->RefreshRecentFilesMenu();
             QAction *entry = Window->Areas().Files->groupRecentFiles->actions().value(0);
             ASSERT_NE(entry, nullptr);
             entry->trigger();
         }},
        {"drop",
         [this](const QString &file) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(file)});
             QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(Window.get(), &enter);
             QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(Window.get(), &drop);
         }},
        {"command line",
         [this](const QString &file) {
             // The arguments are set just before the first-up work is called by hand, so the file
             // arrives as if it had been named at the start of the program.
             SetProgramArguments(QStringList{file});
             TScript script;
             const auto answering = script.Answer();
             Window->FirstUpTimerTimer();
         }},
        {"another start",
         [this](const QString &file) {
             Window->findChild<THandOverReceiver *>()->Receive(file);
             QCoreApplication::processEvents();
         }},
    };
    // The rows of the label once it is clicked, as the inspector shows them.
    const QStringList rows{QStringLiteral("mode"),          QStringLiteral("backcolor"), QStringLiteral("forecolor"),
                           QStringLiteral("textAlignment"), QStringLiteral("size"),      QStringLiteral("fontName"),
                           QStringLiteral("isBold")};
    // Selects the label with a real click and joins the inspector's rows into one text, so a
    // single comparison covers them and a failure shows all values. A missing row gives "-", and a
    // missing label gives "no label" instead of a null pointer.
    const auto shown = [this, &rows] {
        TQVReport *report = Window->ActiveDocumentReport();
        auto *label =
            report ? dynamic_cast<TReportComponent *>(report->FindComponent(QStringLiteral("Heading"))) : nullptr;
        if (!label)
            return QStringLiteral("no label");
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        QStringList values;
        for (const QString &name : rows) {
            const PVirtualNode row = test::PropertyRow(*Window, name);
            values << name + QLatin1Char('=') +
                          (row ? Window->Areas().Inspector->PropertyTree()->GetText(row, 1) : QStringLiteral("-"));
        }
        return values.join(QStringLiteral(", "));
    };
    const QString own = QStringLiteral("mode=Opaque, backcolor=#FFFF00, forecolor=#000080, textAlignment=Center, "
                                       "size=20, fontName=Serif, isBold=True");
    const auto save = [this] {
        TScript script;
        Trigger("acSave", script);
        EXPECT_TRUE(script.Shown.isEmpty()) << script.Shown.join(QLatin1Char('|')).toStdString();
        return SavedText(Window->ActiveDocumentReport()->FileName());
    };

    QString first;
    for (const TWay &way : ways) {
        SCOPED_TRACE(way.Name);
        const QString file = CopyReportFile(QStringLiteral("styled-title.xml"),
                                            QStringLiteral("%1.qvr").arg(QString::fromLatin1(way.Name)));
        // The functions may fail an assertion of their own, which would end only them; this
        // wrapper makes such a failure end the test.
        ASSERT_NO_FATAL_FAILURE(way.Open(file));
        ASSERT_NE(Window->ActiveDocumentReport(), nullptr);
        ASSERT_EQ(Window->ActiveDocumentReport()->FileName(), file);
        EXPECT_EQ(shown(), own);
        const QString opened = save();
        for (const char *value : {"mode=\"Opaque\"", "backcolor=\"#FFFF00\"", "textAlignment=\"Center\"",
                                  "fontName=\"Serif\"", "size=\"20\""})
            EXPECT_TRUE(opened.contains(QLatin1String(value))) << value;
        // The text saved by the first way becomes the measure for the others, so the ways are
        // compared with one another as well as with the expected values.
        if (first.isEmpty())
            first = opened;
        EXPECT_EQ(opened, first);

        // Reloaded from the saved file: the same values, the same text.
        TScript reload;
        Trigger("acReloadReport", reload);
        EXPECT_EQ(shown(), own);
        EXPECT_EQ(save(), opened);
        TScript close;
        // Leaves no report open, so that the next way has to open its own file and the active
        // report cannot be one from this round.
        Trigger("acCloseAll", close);
    }
}

namespace {

// A plain report file of that many static texts on its detail band.
QByteArray ManyElementsReport(int count)
{
    // Places the labels in a grid of 10 columns and 60 rows that starts over after 600. For i =
    // 723, x is 10 + 3 * 50 = 160 and y is 10 + 12 * 12 = 154. The lowest row starts at 718, so
    // with a height of 12 each label stays inside the band's 800.
    QByteArray text = "<jasperReport name=\"Many\"><detail><band height=\"800\">";
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("<staticText><reportElement x=\"%1\" y=\"%2\" width=\"40\" height=\"12\"/>"
                               "<text>Label %3</text></staticText>")
                    .arg(10 + i % 10 * 50)
                    .arg(10 + i / 10 % 60 * 12)
                    .arg(i)
                    .toUtf8();
    return text + "</band></detail></jasperReport>";
}

// What an open shows while it runs, seen from a timer that ticks whenever
// the open lets events through: the progress box's texts, and how much of
// the key and mouse input sent to the main window meanwhile reached it.
class TOpenWatch : public QObject
{
public:
    // The filter sits on the application, so it sees events for every widget. An interval of 0
    // makes the timer fire whenever the open lets events run, which is the only chance to look at
    // the box during a call that blocks the test.
    explicit TOpenWatch(TfrmQVReportBuilder *window) : m_window(window)
    {
        QApplication::instance()->installEventFilter(this);
        connect(&m_tick, &QTimer::timeout, this, [this] { Tick(); });
        m_tick.start(0);
    }

    // The input goes to the window's native handle, not to a widget, so it passes through Qt's
    // check for a modal window in front. Sent straight to a widget it would skip that check and
    // arrive in any case.
    void SendInput()
    {
        QWindow *handle = m_window->windowHandle();
        QTest::keyClick(handle, Qt::Key_Delete);
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, QPoint(handle->width() / 2, handle->height() / 2));
    }

    QStringList Texts;
    // Starts as true and is combined with each look at the box, so a single moment without
    // modality leaves it false for good.
    bool ModalWhileShown = true;
    // Counts rounds of input, one key and one click each, while InputReached counts deliveries to
    // widgets. The two are not meant to be equal; the test compares them only with zero.
    int InputSent = 0;
    int InputReached = 0;

protected:
    // Watches without interfering: returning false lets each event go on to its target. Presses
    // alone are counted, and only those for widgets of the main window, so the progress box may
    // receive its own input.
    bool eventFilter(QObject *target, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress)
            if (auto *widget = qobject_cast<QWidget *>(target); widget && widget->window() == m_window.get())
                ++InputReached;
        return false;
    }

private:
    void Tick()
    {
        auto *box = m_window->findChild<QProgressDialog *>(QStringLiteral("OpenProgress"));
        if (!box || !box->isVisible())
            return;
        // A text is added only when it differs from the last one, because the timer fires far more
        // often than the count changes.
        if (Texts.isEmpty() || Texts.last() != box->labelText())
            Texts << box->labelText();
        ModalWhileShown = ModalWhileShown && QApplication::activeModalWidget() == box;
        SendInput();
        ++InputSent;
    }

    QPointer<TfrmQVReportBuilder> m_window;
    QTimer m_tick;
};

// The counts of elements read that the box's texts give, in turn.
QList<int> CountsRead(const QStringList &texts)
{
    // A text that does not match gives -1 instead of being left out. As the first entry it fails
    // the check for a positive count, and later on it breaks the ascending order, so a foreign
    // text in the box does not go unnoticed.
    QList<int> counts;
    static const QRegularExpression count(QStringLiteral("^Reading report...\\n(\\d+) elements read$"));
    for (const QString &text : texts) {
        const QRegularExpressionMatch match = count.match(text);
        counts << (match.hasMatch() ? match.captured(1).toInt() : -1);
    }
    return counts;
}

} // namespace

TEST_F(ReportFilesTest, ALongOpenShowsTheCountReadModallyAndAQuickOneShowsNothing)
{
    const QString small = CopyFixture(QStringLiteral("elements.qvr"), QStringLiteral("small.qvr"));
    const QString large = Path(QStringLiteral("large.qvr"));
    constexpr int kElements = 4000;
    WriteAll(large, ManyElementsReport(kElements));

    {
        // The watch lives in a block of its own, so its filter and timer are gone before the
        // second open is observed. The delay is still the program's own here, and the small report
        // must be done before it runs out.
        TOpenWatch quick(Window.get());
        ASSERT_TRUE(Window->Areas().Files->OpenReportFile(small, false, true));
        EXPECT_EQ(quick.Texts, QStringList());
    }

    // Every open past the delay shows its progress: here from the start.
    const auto delay = std::exchange(TOpenProgress::ShowAfter(), std::chrono::milliseconds(0));
    // ShowAfter gives access to a value shared by the whole program, so it is put back on each way
    // out of the test, a failed assertion included.
    const auto restore = qScopeGuard([delay] { TOpenProgress::ShowAfter() = delay; });
    TOpenWatch slow(Window.get());
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(large, false, true));
    const QList<int> counts = CountsRead(slow.Texts);
    // Two different texts are the least that can show progress, and the assertion also guards the
    // calls of first and last below.
    ASSERT_GE(counts.size(), 2) << slow.Texts.join(QLatin1Char('|')).toStdString();
    EXPECT_GT(counts.first(), 0);
    // The sort check alone would accept equal counts, so the last one must also be greater than
    // the first.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()) && counts.first() < counts.last())
        << slow.Texts.join(QLatin1Char('|')).toStdString();
    // The count shown may stop short of the total, because the box need not be refreshed for the
    // last elements, but it must not go beyond the 4000 in the file.
    EXPECT_LE(counts.last(), kElements);
    EXPECT_TRUE(slow.ModalWhileShown);
    EXPECT_GT(slow.InputSent, 0);
    EXPECT_EQ(slow.InputReached, 0);
    // The box goes with the open, which took all of the file; the same
    // input reaches the window again.
    EXPECT_EQ(Window->findChild<QProgressDialog *>(QStringLiteral("OpenProgress")), nullptr);
    ASSERT_NE(Window->ActiveDocumentReport(), nullptr);
    EXPECT_EQ(Window->ActiveDocumentReport()->FileName(), large);
    EXPECT_EQ(int(Window->ActiveDocumentReport()->GetStandardBand(sbDetail)->Elements().size()), kElements);
    // The counterpart to the zero above: the same input sent without the box does arrive. This
    // shows that the box held it back and that the watch is able to notice it.
    slow.SendInput();
    EXPECT_GT(slow.InputReached, 0);
}
