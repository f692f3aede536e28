// The designer driven as an author drives it, on the paths where work could
// be lost or land where the author did not mean it: a preview whose browser
// cannot start, saving a report read from plain XML, the inspector after
// another report is opened or reloaded, Paste after the clipboard changed
// elsewhere, and a preferred server deleted in the preferences.

#include "CorbentServerCombo.h"
#include "DazurButton.h"
#include "FormMain.h"
#include "FormPreferences.h"
#include "FormPreviewReport.h"
#include "ProgramRunTest.h"
#include "ReportEditingTest.h"
#include "u_CorePVX.h"
#include "u_DocumentWindows.h"
#include "u_HandOverReceiver.h"
#include "u_PVX_Types.h"
#include "u_Registry.h"
#include "u_ReportClipboard.h"
#include "u_ReportContainer.h"
#include "u_UndoJournal.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QUrl>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The settings' registry key, used in two ways below: with "RecentFiles" appended it is the key of
// the recent files list, and alone it is the key the preferred server is read back from. The
// closing backslash is what lets a subkey name be appended directly.
const QString kStoreKey = QStringLiteral("\\Software\\Varnholt\\QVReportBuilder\\8\\");

// Reads the whole file so that a test can compare it byte for byte before and after a run. A file
// that cannot be opened gives an empty array, just as an empty file does, so the result alone does
// not tell the two apart.
QByteArray StoredBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A report as another designer writes it: the report vocabulary as plain
// XML, without the container; a label "Label1" on the detail band.
QString WritePlainReport(const QString &fileName, const QString &name, const QString &attributes = QString())
{
    // The local file object closes, and so flushes, when the function returns. Callers rely on
    // this: they read the bytes back or start the designer on the file straight afterwards.
    QFile file(fileName);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and this function has to
    // return the name.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The attributes follow the name's closing quote directly, so a caller must pass them with a
    // leading space: "Orders" and ' previewURL="..."' give name="Orders" previewURL="...". Both
    // values go in as they are, without escaping, so they must already be valid inside XML.
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<jasperReport name=\"%1\"%2>\n"
                              "<detail><band height=\"100\">\n"
                              "<staticText><reportElement key=\"Label1\" x=\"10\" y=\"10\" width=\"100\" "
                              "height=\"20\"/><text><![CDATA[Label]]></text></staticText>\n"
                              "</band></detail>\n"
                              "</jasperReport>\n")
                   .arg(name, attributes)
                   .toUtf8());
    return fileName;
}

TReportComponent *ActiveElement(const char *name)
{
    // Gives null both when the report has no component of that name and when the one found is of
    // another type. A report must be active, as the pointer to it is used unchecked.
    return dynamic_cast<TReportComponent *>(ActiveReport()->FindComponent(QLatin1String(name)));
}

// The author's change to the report: Report > the page break after the title.
void ChangeReport(TfrmQVReportBuilder &w)
{
    ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miReport")),
                  w.Action(QStringLiteral("acPageBreakHeader")));
}

bool IsSaveQuestion(const TModalRequest &request)
{
    // Tells the question by its wording alone, so the preview's question and the one at closing
    // both match. If that wording changes, the answers below fall through to their other branch.
    return request.Text.contains(QLatin1String("was modified"));
}

// A report attribute of plain text, as the inspector shows it for the report.
const QString kTextRow = QStringLiteral("scriptletClass");

QString TextRowValue(const TQVReport *report)
{
    // Reads the attribute from the report's own element and not from the inspector, so it shows
    // where a typed value really landed.
    return OwnAttributeValue(report->Element(), kTextRow);
}

using AuthorWorkRoadTest = TProgramRunTest;

} // namespace

// Drives F12 on a modified report with a browser check that always fails. The order matters: the
// save question comes first, then the reason, and after both the report must still be the active
// one, still modified and in its tab.
TEST_F(AuthorWorkRoadTest, APreviewWhoseBrowserCannotStartSaysWhyAndTheReportStaysOpenAndModified)
{
    const QString file = WritePlainReport(Folder + QStringLiteral("/preview.xml"), QStringLiteral("Preview"),
                                          QStringLiteral(" previewURL=\"http://127.0.0.1:1/preview.qvr\""));
    // The window is made once per program: one left from an earlier preview
    // would never ask for a browser.
    FreePreviewWindow();
    // Replaces the program's check by one that returns a reason. That text must reappear in the
    // message after a blank line. The call hands back the former check, which is kept for
    // restoring.
    const TBrowserStartCheck kept = SetBrowserStartCheck([] { return QStringLiteral("No browser can start here."); });
    // Restores the former check on every way out, including the early return of the ASSERT on the
    // number of dialogs. Otherwise later tests in the same process would find no browser either.
    const auto restore = qScopeGuard([&kept] { SetBrowserStartCheck(kept); });

    TRun run;
    // The save questions are answered No.
    run.Answer = [](const TModalRequest &request) { return IsSaveQuestion(request) ? int(mrNo) : int(mrOk); };
    // These start at values the expectations reject, so a run whose steps never got this far fails
    // instead of passing by default.
    bool modified = false;
    int tabs = 0;
    QPointer<TQVReport> previewed;
    run.Steps = {ChangeReport,
                 [&previewed](TfrmQVReportBuilder &w) {
                     // Remembered before the key is pressed, so the next step can tell that the
                     // very same report object is still active. Being a QPointer it turns null if
                     // the report is destroyed, where a plain pointer would dangle.
                     previewed = ActiveReport();
                     Keys(w, Qt::Key_F12, Qt::NoModifier);
                 },
                 [&](TfrmQVReportBuilder &w) {
                     modified = ActiveReport() == previewed && previewed->IsModified();
                     tabs = w.Areas().Documents->tsMDITabs->count();
                 },
                 Exit};
    EXPECT_EQ(Start({file}, run), 0);

    // The preview's save question, the reason, and the close's question.
    ASSERT_EQ(run.Shown.size(), 3) << run.Shown.join(u'|').toStdString();
    // IsSaveQuestion reads only the text, so a request with its other members left empty is enough
    // to test a recorded message.
    EXPECT_TRUE(IsSaveQuestion({nullptr, {}, run.Shown[0], {}}));
    EXPECT_EQ(run.Shown[1],
              QStringLiteral("The preview's browser could not be started.\n\nNo browser can start here."));
    EXPECT_TRUE(IsSaveQuestion({nullptr, {}, run.Shown[2], {}}));
    EXPECT_TRUE(modified);
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(PreviewWindow(), nullptr);
}

// Runs the designer once for each way that leads to a save. Ctrl+S saves directly, while closing
// and previewing reach the save through their question, answered Yes. In each case the file dialog
// must offer orders.qvr, and cancelling it must leave the report open, modified and unwritten.
TEST_F(AuthorWorkRoadTest, EverySaveOfAPlainXmlReportOffersAReportFileBesideItAndKeepsTheXml)
{
    const struct
    {
        const char *Way;
        std::function<void(TfrmQVReportBuilder &w)> Save;
    } ways[] = {
        {"Ctrl+S", [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_S, Qt::ControlModifier); }},
        {"the close question", [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_W, Qt::ControlModifier); }},
        {"the preview's question", [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_F12, Qt::NoModifier); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.Way);
        // Written again in each pass, so that every way starts from the same file whatever the
        // pass before did.
        const QString xml = WritePlainReport(Folder + QStringLiteral("/orders.xml"), QStringLiteral("Orders"),
                                             QStringLiteral(" previewURL=\"http://127.0.0.1:1/orders.qvr\""));
        const QByteArray bytes = StoredBytes(xml);
        TRun run;
        // The question to save is answered Yes and the file dialog
        // cancelled; when the program ends, No.
        bool leaving = false;
        // The flag separates two questions with the same wording. The one raised by the tested way
        // gets Yes and leads to the file dialog; the one raised by Exit must get No, or it would
        // open a second dialog and the count of offers would be 2 instead of 1.
        run.Answer = [&leaving](const TModalRequest &request) {
            return IsSaveQuestion(request) && !leaving ? int(mrYes) : int(mrNo);
        };
        bool open = false;
        run.Steps = {ChangeReport, way.Save, [&](TfrmQVReportBuilder &w) {
                         // Checked before leaving: one tab and a modified report mean that the
                         // cancelled dialog also cancelled the close or the preview that had
                         // asked.
                         open = w.Areas().Documents->tsMDITabs->count() == 1 && ActiveReport()->IsModified();
                         leaving = true;
                         Exit(w);
                     }};
        // No file names are queued for this run, which is what makes its file dialog count as
        // cancelled.
        EXPECT_EQ(Start({xml}, run), 0);
        // The dialog offered a report file of the name beside the XML.
        EXPECT_EQ(run.Offered.value(0), Folder + QStringLiteral("/orders.qvr"));
        EXPECT_EQ(run.Offered.size(), 1);
        EXPECT_EQ(StoredBytes(xml), bytes);
        EXPECT_FALSE(QFile::exists(Folder + QStringLiteral("/orders.qvr")));
        EXPECT_TRUE(open);
    }
}

// Saves four times with Ctrl+S in one run: cancelled, aimed at the XML itself but refused, written
// to the report file, and written there again without a dialog. The queued file names are changed
// between the steps, so the order of the steps is part of the test.
TEST_F(AuthorWorkRoadTest, ThePlainXmlFileIsReplacedOnlyWhenTheAuthorSaysSoAndTheReportFileSavesAsUsual)
{
    const QString xml = WritePlainReport(Folder + QStringLiteral("/orders.xml"), QStringLiteral("Orders"));
    const QString qvr = Folder + QStringLiteral("/orders.qvr");
    const QByteArray bytes = StoredBytes(xml);
    TRun run;
    QByteArray afterCancel, afterNo;
    QString defaultAnswer;
    QString savedName;
    bool savedModified = true;
    // Notes the default button of the Replace question as it passes and then answers No to
    // everything. The default matters because it is what a hasty Enter would choose.
    run.Answer = [&defaultAnswer](const TModalRequest &request) {
        if (auto *box = qobject_cast<QMessageBox *>(request.Dialog); box && request.Text.startsWith("Replace"))
            defaultAnswer = box->defaultButton() ? box->defaultButton()->text() : QString();
        return int(mrNo);
    };
    const auto save = [](TfrmQVReportBuilder &w) { Keys(w, Qt::Key_S, Qt::ControlModifier); };
    run.Steps = {ChangeReport,
                 // Ctrl+S and Cancel.
                 save,
                 [&](TfrmQVReportBuilder &) {
                     // The next save takes both queued entries: the XML's name brings up the
                     // Replace question, and after its No the dialog opens again and receives the
                     // empty name, which cancels it.
                     afterCancel = StoredBytes(xml);
                     // The XML's own name, refused at the question; then Cancel.
                     run.Files = {xml, QString()};
                 },
                 save,
                 [&](TfrmQVReportBuilder &) {
                     afterNo = StoredBytes(xml);
                     run.Files = {qvr};
                 },
                 // The report file of the name.
                 save,
                 [&](TfrmQVReportBuilder &w) {
                     // Read before the report is changed again, since that change sets the
                     // modified mark once more.
                     savedName = ActiveReport()->FileName();
                     savedModified = ActiveReport()->IsModified();
                     // From now on Ctrl+S writes the report file itself.
                     ChangeReport(w);
                 },
                 save, Exit};
    EXPECT_EQ(Start({xml}, run), 0);

    EXPECT_EQ(afterCancel, bytes);
    EXPECT_EQ(afterNo, bytes);
    EXPECT_EQ(StoredBytes(xml), bytes);
    EXPECT_EQ(defaultAnswer, QStringLiteral("&No"));
    // The first save shows one file dialog, the second a dialog, the question and another dialog,
    // the third one dialog, and the fourth nothing. The list is exact, so it also shows that Exit
    // asked nothing, which means the fourth save cleared the modified mark.
    EXPECT_EQ(run.Shown, (QStringList{QStringLiteral("[file]"), QStringLiteral("[file]"),
                                      QStringLiteral("Replace the plain XML file \"%1\" with a Quavindrel report "
                                                     "file?")
                                          .arg(xml),
                                      QStringLiteral("[file]"), QStringLiteral("[file]")}));
    // One offer for each of the four dialogs. The report file's name is offered each time, even
    // right after the XML's own name was chosen and refused.
    EXPECT_EQ(run.Offered, (QStringList{qvr, qvr, qvr, qvr}));
    EXPECT_EQ(savedName, qvr);
    EXPECT_FALSE(savedModified);
    EXPECT_TRUE(StoredBytes(qvr).startsWith(ReportContainerHeader));
}

// Selects a label in the first report, brings up another report or reads the same one again, and
// then types into a report row of the inspector. The value must land in the report now shown, as
// exactly one undo entry, and leave the first report untouched.
TEST_F(AuthorWorkRoadTest, TheInspectorEditsOnlyTheReportItShowsAfterAnotherIsOpenedOrReloaded)
{
    const QString first = Folder + QStringLiteral("/first.xml");
    const QString second = Folder + QStringLiteral("/second.xml");
    const struct
    {
        const char *Way;
        // The second report is the first one read again.
        bool Reload;
        std::function<void(TfrmQVReportBuilder &w, TRun &run)> Open;
    } ways[] = {
        {"File > Open", false,
         [&second](TfrmQVReportBuilder &w, TRun &run) {
             // The name has to be queued before the key opens the file dialog, which is why each
             // way is also given the run.
             run.Files = {second};
             Keys(w, Qt::Key_O, Qt::ControlModifier);
         }},
        {"Recent Files", false,
         [](TfrmQVReportBuilder &w, TRun &) {
             // The first item is expected to be the second report, which was stored as Recent00
             // before the program started. An empty menu gives a null action here instead of an
             // index out of range.
             w.Areas().Files->groupRecentFiles->popup(QPoint(0, 0));
             ClickMenuItem(w.Areas().Files->groupRecentFiles, w.Areas().Files->groupRecentFiles->actions().value(0));
         }},
        {"a dropped file", false,
         [&second](TfrmQVReportBuilder &w, TRun &) {
             // A drop is imitated by its two events in their natural order, enter and then drop.
             // sendEvent returns only once the event is handled, so the data may live on the
             // stack.
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(second)});
             QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&w, &enter);
             QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&w, &drop);
         }},
        {"a later start's hand-over", false,
         [&second](TfrmQVReportBuilder &w, TRun &) { w.findChild<THandOverReceiver *>()->Receive(second); }},
        {"File > Reload", true,
         [](TfrmQVReportBuilder &w, TRun &) {
             ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miFile")),
                           w.Action(QStringLiteral("acReloadReport")));
         }},
        {"the tab menu's Reload", true,
         [](TfrmQVReportBuilder &w, TRun &) {
             // Emits the tab bar's signal with the middle of the current tab as the position, as a
             // right click there would, so that the menu is opened for that tab before its item is
             // clicked.
             Q_EMIT w.Areas().Documents->tsMDITabs->customContextMenuRequested(
                 w.Areas().Documents->tsMDITabs->tabRect(w.Areas().Documents->tsMDITabs->currentIndex()).center());
             ClickMenuItem(w.Areas().Documents->pmTabs, w.Action(QStringLiteral("acRevertToSaved")));
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.Way);
        WritePlainReport(first, QStringLiteral("First"));
        WritePlainReport(second, QStringLiteral("Second"));
        const QByteArray firstBytes = StoredBytes(first);
        {
            // Stored before Start, so that the program finds the entry when it reads its recent
            // files. Only one of the ways uses it, but it is written for all of them alike.
            TRegistry registry(HKEY_CURRENT_USER);
            ASSERT_TRUE(registry.OpenKey(kStoreKey + QStringLiteral("RecentFiles"), true));
            registry.WriteString(QStringLiteral("Recent00"), second);
            registry.CloseKey();
        }

        TRun run;
        run.Answer = [](const TModalRequest &request) { return IsSaveQuestion(request) ? int(mrNo) : int(mrOk); };
        // A reload may replace the report object, so both are held in QPointers, which turn null
        // when their report goes.
        QPointer<TQVReport> firstReport, shown;
        bool labelShown = false, reportRowShown = false;
        QString shownName;
        // Minus one cannot be a real count, so it tells a step that never ran from a report
        // without undo entries.
        int shownUndo = -1;
        run.Steps = {[&](TfrmQVReportBuilder &w) {
                         firstReport = ActiveReport();
                         // An ASSERT inside a step leaves only that step, and the later steps
                         // still run. The flags checked after Start catch what was skipped.
                         ASSERT_NE(ActiveElement("Label1"), nullptr);
                         QTest::mouseClick(ActiveElement("Label1"), Qt::LeftButton);
                         // A row for x shows that the inspector really is on the label. Without
                         // this the test could pass with no earlier selection to let go of.
                         labelShown = PropertyRow(w, QStringLiteral("x")) != nullptr;
                     },
                     [&](TfrmQVReportBuilder &w) { way.Open(w, run); },
                     [&](TfrmQVReportBuilder &w) {
                         shown = ActiveReport();
                         const PVirtualNode row = PropertyRow(w, kTextRow);
                         const auto *data =
                             row ? w.Areas().Inspector->PropertyTree()->GetNodeData<TPropertyRowData>(row) : nullptr;
                         // Compares the row's attribute with the one on the shown report's own
                         // element. A row of the right name left over from the first report would
                         // fail here, which the name alone would not reveal. It is done before
                         // typing.
                         reportRowShown = data && data->Attribute == FindElementAttribute(kTextRow, shown->Element());
                         if (row)
                             TypeInPropertyRow(w, kTextRow, QStringLiteral("Typed"));
                     },
                     [&](TfrmQVReportBuilder &) {
                         if (!shown)
                             return;
                         shownName = TextRowValue(shown);
                         // One typed value must make one undo entry, so 1 is expected below; 0
                         // would mean that the edit went elsewhere.
                         shownUndo = int(shown->UndoList().size());
                         // The first report, when it is another, is as it was.
                         if (!way.Reload) {
                             ASSERT_NE(firstReport, nullptr);
                             EXPECT_NE(shown, firstReport);
                             EXPECT_EQ(TextRowValue(firstReport), QString());
                             EXPECT_TRUE(firstReport->UndoList().isEmpty());
                             EXPECT_TRUE(firstReport->RedoList().isEmpty());
                             EXPECT_FALSE(firstReport->IsModified());
                         }
                     },
                     Exit};
        EXPECT_EQ(Start({first}, run), 0);
        EXPECT_TRUE(labelShown);
        EXPECT_TRUE(reportRowShown);
        EXPECT_EQ(shownName, QStringLiteral("Typed"));
        EXPECT_EQ(shownUndo, 1);
        // The save questions were answered No, so the first file must still hold its original
        // bytes after any of the ways, reloading included.
        EXPECT_EQ(StoredBytes(first), firstBytes);
    }
}

// Records whether the two paste actions are enabled at five moments and compares the whole
// sequence at the end. Three come from changes the window can notice itself, one from a change
// hidden from it, and one from after its activation.
TEST_F(AuthorWorkRoadTest, PasteFollowsTheClipboardWhoeverChangesItAndTheWindowsActivation)
{
    const QString file = WritePlainReport(Folder + QStringLiteral("/paste.xml"), QStringLiteral("Paste"));
    // The clipboard outlives a single test, so it is emptied first; otherwise the first recorded
    // state would depend on what ran before.
    QApplication::clipboard()->clear();
    // Elements copied in another designer: the private format beside text.
    const auto copiedElsewhere = [] {
        PutClipboardText(ReportClipboardFormat,
                         QStringLiteral("<staticText><reportElement key=\"Copied\" x=\"0\" y=\"0\" width=\"50\" "
                                        "height=\"20\"/><text><![CDATA[Copied]]></text></staticText>"),
                         true);
    };
    QList<bool> pasteStates, pasteOnBandStates;
    const auto record = [&](TfrmQVReportBuilder &w) {
        pasteStates << w.Action(QStringLiteral("acPaste"))->isEnabled();
        pasteOnBandStates << w.Action(QStringLiteral("acPasteOnBand"))->isEnabled();
    };
    // Declared outside the steps because the other window must stay open from the end of one step
    // to the start of the next.
    std::unique_ptr<QWidget> other;
    TRun run;
    run.Answer = [](const TModalRequest &request) { return IsSaveQuestion(request) ? int(mrNo) : int(mrOk); };
    run.Steps = {record,
                 [&](TfrmQVReportBuilder &w) {
                     copiedElsewhere();
                     record(w);
                     QApplication::clipboard()->clear();
                     record(w);
                     // While another window is active, the change reaches
                     // this one only at its activation.
                     other = std::make_unique<QWidget>();
                     other->show();
                     other->activateWindow();
                     QApplication::setActiveWindow(other.get());
                     {
                         // Holds back the clipboard's change signal while the elements are put
                         // there, so that nothing tells the main window. The block ends with the
                         // inner scope, before the state is recorded.
                         const QSignalBlocker unseen(QApplication::clipboard());
                         copiedElsewhere();
                     }
                     record(w);
                 },
                 // The run activates the main window before each step.
                 [&](TfrmQVReportBuilder &w) {
                     // Recorded first thing in the step: the clipboard has not changed since the
                     // last record, so only the activation can have turned the action on.
                     record(w);
                     other.reset();
                     // The pasted element lands on the band.
                     QTest::mouseClick(ActiveReport()->GetStandardBand(sbDetail), Qt::LeftButton, Qt::NoModifier,
                                       QPoint(200, 50));
                     // The click before this, at (200, 50), lies clear of Label1, which spans 10
                     // to 110 across and 10 to 30 down, so the band itself is the target of the
                     // paste.
                     Keys(w, Qt::Key_V, Qt::ControlModifier);
                 },
                 [&](TfrmQVReportBuilder &w) {
                     EXPECT_NE(ActiveElement("Copied"), nullptr);
                     Exit(w);
                 }};
    EXPECT_EQ(Start({file}, run), 0);
    // In order: emptied clipboard, elements copied, emptied again, elements copied unseen, window
    // activated. The fourth is false although the clipboard already holds elements.
    EXPECT_EQ(pasteStates, (QList<bool>{false, true, false, false, true}));
    EXPECT_EQ(pasteOnBandStates, pasteStates);
}

// Stores a server and makes it the preferred one, deletes it in the preferences dialog, and then
// looks for leftovers in the settings in memory, in the list of servers and in the registry.
TEST_F(AuthorWorkRoadTest, APreferredServerDeletedInThePreferencesStopsBeingThePreference)
{
    const QString file = WritePlainReport(Folder + QStringLiteral("/servers.xml"), QStringLiteral("Servers"));
    {
        // The profile is stored under the same name that the setting below holds, as the
        // preference refers to its server by name.
        TRegistry registry(HKEY_CURRENT_USER);
        TServerRecord profile;
        profile.Name = QStringLiteral("Office");
        profile.Host = QStringLiteral("127.0.0.1");
        profile.Port = 1;
        SaveServerProfile(profile, registry);
    }
    SetSetting(siDefaultPVXServer, QStringLiteral("Office"));
    LoadSaveSettings(1);
    // The server records are shared by the whole process, so they are cleared on every way out,
    // including the early return of the ASSERT near the end.
    const auto clearProfiles = qScopeGuard([] { ServerRecordManager()->ClearAll(); });

    TRun run;
    QString offered;
    // Works the dialog from inside the answer to its own request. Clicking Delete raises the
    // confirmation while that answer is still running, so this function is entered a second time
    // and takes the last line, which says Yes.
    run.Answer = [&offered](const TModalRequest &request) {
        if (auto *form = dynamic_cast<TfrmPreferences *>(request.Dialog)) {
            form->show();
            // Read before the deletion, to prove that the preference was really in place and there
            // was something to lose.
            offered = form->cbPreferredPVXServer->CurrentServer();
            form->btnDeletePVX->click();
            form->btnOK->click();
            return form->result();
        }
        // The deletion is confirmed; the close's question answered No.
        return IsSaveQuestion(request) ? int(mrNo) : int(mrYes);
    };
    QString preference;
    run.Steps = {[](TfrmQVReportBuilder &w) {
                     ClickMenuItem(w.menuBar()->findChild<QMenu *>(QStringLiteral("miEdit")),
                                   w.Action(QStringLiteral("acPreferences")));
                 },
                 [&preference](TfrmQVReportBuilder &w) {
                     // Read in a step of its own after the dialog has closed, and before Exit ends
                     // the program.
                     preference = GetSetting(siDefaultPVXServer).toString();
                     Exit(w);
                 }};
    EXPECT_EQ(Start({file}, run), 0);
    EXPECT_EQ(offered, QStringLiteral("Office"));
    EXPECT_EQ(preference, QString());
    std::shared_ptr<TServerRecord> gone;
    EXPECT_FALSE(FindServerByName(QStringLiteral("Office"), gone));
    // The next start reads no preferred server either.
    TRegistry registry(HKEY_CURRENT_USER);
    // Opens the registry afresh, so the check sees what was stored and not the setting held in
    // memory.
    ASSERT_TRUE(registry.OpenKeyReadOnly(kStoreKey));
    EXPECT_EQ(registry.ReadString(GetSettingName(siDefaultPVXServer)), QString());
}

namespace {

// Two reports handed to the designer as the wizards hand theirs over, the
// second while the inspector still shows an element of the first.
class InspectorTargetTest : public TReportEditingTest
{
};

} // namespace

// Puts the inspector into the state where its row belongs to one report while another is the
// current one, and types into that row. Neither report may change, neither in its text nor in its
// undo list.
TEST_F(InspectorTargetTest, ARowLeftFromAnotherReportChangesNothingWhenTypedInto)
{
    // Both reports are opened from the same source, so they have the same components and the row's
    // name fits either of them. Only the report it belongs to differs.
    Open(kDefaultStyleReport, "/t/first.qvr");
    // Open points the fixture's Report at the newly opened one, so the first must be remembered
    // here to be examined at the end.
    TQVReport *first = Report;
    Select({QStringLiteral("D")});
    ASSERT_NE(Row(QStringLiteral("pdfEncoding")), nullptr);
    const QString firstText = ComponentText();
    // The second report's window opens without the inspector being told.
    Open(kDefaultStyleReport, "/t/second.qvr");
    TQVReport *second = Report;
    ASSERT_NE(second, first);
    const QString secondText = ComponentText();
    // A precondition and not a result: if the inspector had refreshed itself, the leftover row
    // would be gone and the typing below would prove nothing.
    ASSERT_NE(Row(QStringLiteral("pdfEncoding")), nullptr) << "the inspector was refreshed; the row to test is gone";

    TypeInRow(QStringLiteral("pdfEncoding"), QStringLiteral("Cp1250"));
    EXPECT_EQ(ComponentText(), secondText);
    EXPECT_TRUE(second->UndoList().isEmpty());
    // ComponentText reads the fixture's current report, so that is switched back by hand before
    // the first report's text is compared.
    Report = first;
    EXPECT_EQ(ComponentText(), firstText);
    EXPECT_TRUE(first->UndoList().isEmpty());
    EXPECT_FALSE(first->IsModified());
}
