// The main window's report file commands: opening by name (Open dialog,
// recent files, dropped files, a later start of the program, a subreport),
// saving and Save As, the question about undefined report styles, and
// reloading a window from its file.

#include "u_ReportFiles.h"

#include "FormQVReportBase.h"
#include "Handles.h"
#include "OKDialog.h"
#include "RSSettingUtils.h"
#include "u_Application.h"
#include "u_CSSReader.h"
#include "u_CommaText.h"
#include "u_CommandNames.h"
#include "u_DTDParser.h"
#include "u_DesignerCore.h"
#include "u_DocumentWindows.h"
#include "u_FileSafety.h"
#include "u_FileUtils.h"
#include "u_Localization.h"
#include "u_MainWindowControls.h"
#include "u_Modal.h"
#include "u_OpenProgress.h"
#include "u_PropertyInspector.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportBand.h"
#include "u_ReportClipboard.h"
#include "u_ReportControls.h"
#include "u_ReportItemUtils.h"
#include "u_ReportReader.h"
#include "u_ReportSave.h"
#include "u_ReportTextUtils.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_Text.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"
#include <QMainWindow>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QSet>
#include <QTreeView>

#include <optional>

namespace qv {

namespace {

const QLatin1StringView kReportExtension(".qvr");

// The template is translated before the value goes in, so the lookup sees the bare "%s" text and a
// file name is never part of the key. With "(%s)" and "a.qvr" the result holds "(a.qvr)".
QString FilledIn(const char *text, const QString &value)
{
    return TranslateText(QString::fromUtf8(text)).replace(QLatin1String("%s"), value);
}

void ShowInvalidFileFormat(const QString &fileName, const QString &reason)
{
    MessageDlg(FilledIn("The file \"%s\" is an invalid file format.", fileName) + QLatin1String("\n\n") + reason,
               mtError, {mbOK});
}

// A file that could not be read is not said to be of a wrong format.
void ShowUnreadableFile(const QString &fileName, const QString &reason)
{
    MessageDlg(FilledIn("The file \"%s\" cannot be opened.", fileName) + QLatin1String("\n\n") + reason, mtError,
               {mbOK});
}

void ShowReadOnlyFile(const QString &fileName)
{
    MessageDlg(FilledIn("The file you are trying to save (%s) is read-only and cannot be overwritten.  Please choose "
                        "a different file name.",
                        fileName),
               mtInformation, {mbOK});
}

// Asks before a save over the file loses what it was: whether to replace it
// when another program changed it since the report last read or wrote it,
// and whether to save it when the save cannot keep its owner, which
// `ownerChange` then allows. No is the answer of Enter; false after a No.
bool MaySaveOver(const QString &fileName, const TQVReport &report, TOwnerChange &ownerChange)
{
    // Reset before the first question, so that a No, or a file that needs no owner question,
    // leaves the caller with Refuse.
    ownerChange = TOwnerChange::Refuse;
    // The stamp is compared just for a save over the report's own file. Another name has already
    // been asked about in SaveReportAs, and a report without a recorded version has nothing to
    // compare.
    if (fileName == report.FileName() && report.FileVersion) {
        const std::optional<TFileStamp> now = FileStamp(fileName);
        if (now && !now->SameContents(*report.FileVersion) &&
            MessageDlg(
                FilledIn("The file \"%s\" was changed by another program since you opened it. Replace it?", fileName),
                mtWarning, {mbYes, mbNo}, QString(), mbNo) != mrYes)
            return false;
    }
    // An empty text means there is no ownership to ask about, and the save goes on with Refuse.
    const QString owner = UnkeptOwnership(fileName);
    if (owner.isEmpty())
        return true;
    if (MessageDlg(FormatText(TranslateText(QStringLiteral("The file \"%s\" belongs to %s, which a save cannot keep: "
                                                           "the saved file will be yours.\r\rDo you want to save it?")),
                              {fileName, owner}),
                   mtWarning, {mbYes, mbNo}, QString(), mbNo) != mrYes)
        return false;
    ownerChange = TOwnerChange::Allow;
    return true;
}

// A report file dialog of the window, made at its first use and kept.
QFileDialog &ReportFileDialog(QFileDialog *&dialog, QWidget *owner, bool save)
{
    // The caller's pointer is filled through the reference, and the owner window is the dialog's
    // parent. Since later calls skip this block, a given pointer must always come with the same
    // `save` value: odMainOpen with false, sdMainSave with true.
    if (!dialog) {
        dialog = new QFileDialog(owner);
        // The lookup of "treeView" below depends on this: only Qt's own widget dialog has such a
        // child, a native one would leave the columns as they are.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // Overwriting is asked by Save As itself, which also gives the name
        // its extension.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setNameFilter(TranslateText(QStringLiteral("Quavindrel Report Files (*.qvr);;All Files (*)")));
        dialog->setWindowTitle(TranslateText(save ? QStringLiteral("Save As") : QStringLiteral("Open")));
        // The detail view's columns follow what they show: names, sizes,
        // kinds and dates of any length.
        if (auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView")))
            view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    return *dialog;
}

TQVReport *ReportOfWindow(const QMdiSubWindow *window)
{
    // Null both for a missing window and for a window whose widget is no report, so callers can
    // test the result alone.
    return window ? qobject_cast<TQVReport *>(window->widget()) : nullptr;
}

// Loads the file's text into the document and activates it, cutting the
// document type declaration out when the text does not parse as it stands.
// False after the "cannot be opened" or the "invalid file format" message
// with the reason.
bool LoadReportText(TXMLDocument &document, const QString &fileName, TReportDocumentLoad &load)
{
    try {
        // The outer block sorts the failures: a file that could not be read gets the message
        // "cannot be opened", while a text that is too short or does not parse gets the one about
        // the format.
        load = LoadReportDocument(document, fileName, false);
        if (!load.Loaded)
            throw EInvalidReportFile(TranslateText(QStringLiteral("The file is too short to be a report.")));
        try {
            document.Activate();
        } catch (const std::exception &error) {
            // The second attempt is told why the first one failed. If it throws as well, the
            // exception leaves this inner handler and reaches the outer ones, so the user sees the
            // reason of the second failure.
            LoadXmlWithoutDoctype(document, ExceptionMessage(error));
        }
    } catch (const EFileReadError &error) {
        ShowUnreadableFile(fileName, error.Reason());
        return false;
    } catch (const std::exception &error) {
        ShowInvalidFileFormat(fileName, ExceptionMessage(error));
        return false;
    }
    return true;
}

// Local files dropped on the main window or any of its children open as
// reports; other drops are left to the controls under the pointer.
class TFileDropFilter : public QObject
{
public:
    // The filter is a child of the object it calls, so it cannot outlive m_files.
    TFileDropFilter(TReportFiles *files) : QObject(files), m_files(files) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returning true stops the event here, false lets it go on to the window as usual. Enter
        // and move have to be accepted as well, since Qt delivers no drop to a target that refused
        // the drag.
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The enter and move events both derive from QDropEvent, so one cast serves the two
            // cases.
            auto *drag = static_cast<QDropEvent *>(event);
            if (LocalFiles(drag->mimeData()).isEmpty())
                return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList files = LocalFiles(drop->mimeData());
            if (files.isEmpty())
                return false;
            drop->acceptProposedAction();
            m_files->OpenDroppedFiles(files);
            return true;
        }
        default:
            return false;
        }
    }

private:
    static QStringList LocalFiles(const QMimeData *data)
    {
        // Addresses that are not local files are passed over: a drop of two files and one web
        // address gives a list of two, and a drop of web addresses alone gives an empty list,
        // which the filter leaves alone.
        QStringList files;
        if (data && data->hasUrls())
            for (const QUrl &url : data->urls())
                if (url.isLocalFile())
                    files << url.toLocalFile();
        return files;
    }

    TReportFiles *m_files;
};

} // namespace

void TRecentFiles::Add(const QString &fileName)
{
    // Taking the name out first keeps it in the list once and moves it to the front: adding "c" to
    // a, b, c gives c, a, b. The comparison is exact, so names differing in case count as two.
    // Beyond MaxCount the oldest entries fall off the end.
    m_items.removeAll(fileName);
    m_items.prepend(fileName);
    while (m_items.size() > MaxCount)
        m_items.removeLast();
}

void TRecentFiles::Remove(const QString &fileName)
{
    m_items.removeAll(fileName);
}

void TRecentFiles::Load()
{
    // Cleared before the key is opened, so a missing key gives an empty list rather than the
    // previous one.
    m_items.clear();
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(SettingsRegistryKey() + QStringLiteral("RecentFiles")))
        return;
    QStringList names = registry.GetValueNames();
    // The numbers in the names have two digits, so sorting them as text also sorts them by number:
    // "Recent02" comes before "Recent10".
    names.sort();
    // From the last name to the first, so that "Recent00" ends up first.
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        // Values of another type are skipped, as ReadString is meant for string values.
        if (registry.GetDataType(*name) != TRegDataType::rdString)
            continue;
        const QString fileName = registry.ReadString(*name);
        // Add puts each name in front, which is why the loop runs backwards. Should more values be
        // stored than MaxCount, the ones read last, with the lowest numbers, are those that stay.
        if (!fileName.isEmpty())
            Add(fileName);
    }
}

void TRecentFiles::Save() const
{
    TRegistry registry(HKEY_CURRENT_USER);
    const QString key = SettingsRegistryKey() + QStringLiteral("RecentFiles");
    // The key is deleted rather than written over, because a shorter list would leave old values
    // behind: after five entries, saving three would keep "Recent03" and "Recent04", and Load
    // would bring them back.
    registry.DeleteKey(key);
    if (!registry.OpenKey(key, true))
        return;
    // The index is padded to two digits, 7 giving "Recent07", which Load's sorting relies on.
    for (int i = 0; i < m_items.size(); ++i)
        registry.WriteString(QStringLiteral("Recent%1").arg(i, 2, 10, QLatin1Char('0')), m_items[i]);
    registry.CloseKey();
}

// One XML document is made here for the lifetime of the object. Loads parse into it, and the
// clipboard and the shared registry get plain pointers to it, so it must outlast their use.
TReportFiles::TReportFiles(TDesignerCore &core) : TWindowArea(core), ReportXML(std::make_unique<TXMLDocument>()) {}

TReportFiles::~TReportFiles() = default;

// Has to run before Connect, which connects to this menu's aboutToShow signal.
QMenu *TReportFiles::CreateRecentFilesMenu(QWidget *parent)
{
    groupRecentFiles = Named(new QMenu(QStringLiteral("Recent Files"), parent), "groupRecentFiles");
    return groupRecentFiles;
}

void TReportFiles::Publish(TSharedRegistry &registry) const
{
    // The registry gets a pointer without ownership. Withdraw must take it back before this object
    // goes, or the registry would point at a deleted document.
    registry.ReportXMLDocument = ReportXML.get();
}

void TReportFiles::Withdraw(TSharedRegistry &registry) const
{
    registry.ReportXMLDocument = nullptr;
}

void TReportFiles::Connect()
{
    // Paste reads its elements through the same document the loads use.
    Areas().Clipboard->ReportDocument = ReportXML.get();
    // The slot answers through the reference `saved`, so it has to run directly, while the sender
    // is still waiting in its emit. A queued connection would write the answer too late.
    connect(Areas().Documents, &TDocumentWindows::saveRequested, this,
            [this](TQVReport *report, bool &saved) { saved = SaveReport(report); });
    // A file enters the recent list here, as its window closes; OpenReportFile does not add it.
    connect(Areas().Documents, &TDocumentWindows::reportFileClosed, this,
            [this](const QString &fileName) { mruRecentFiles.Add(fileName); });
    connect(Areas().Surface, &TSurfaceEditing::subreportOpenRequested, this,
            [this](TReportSubReport *subreport) { OpenSubreport(subreport); });
    // Looks up the command's action, connects its trigger to the guarded handler and returns the
    // action, so that a command available from the start can be enabled in the same statement.
    auto handle = [this](const char *name, auto handler) {
        QAction *action = Core().Action(QLatin1String(name));
        connect(action, &QAction::triggered, this, Guarded(this, handler));
        return action;
    };
    handle(CommandName::acOpen, [this] {
        QFileDialog &dialog = ReportFileDialog(odMainOpen, Core().Window(), false);
        if (ExecModal(dialog, dialog.windowTitle()) == mrOk && !dialog.selectedFiles().isEmpty())
            OpenReportFile(dialog.selectedFiles().constFirst(), false, true);
    })->setEnabled(true);
    handle(CommandName::acSave, [this] { SaveActiveReport(); });
    handle(CommandName::acSaveAs, [this] { SaveReportAs(Core().ActiveDocumentReport()); });
    // Reload and revert run the same code and differ in the window: reload takes the current one,
    // revert the tab at TabContextIndex, which need not be the current one.
    handle(CommandName::acReloadReport, [this] { ReloadReportWindow(Areas().Documents->CurrentDocumentWindow()); });
    handle(CommandName::acRevertToSaved,
           [this] { ReloadReportWindow(Areas().Documents->DocumentWindow(Areas().Documents->TabContextIndex)); });
    handle(CommandName::acClearRecent, [this] {
        mruRecentFiles.Clear();
        RefreshRecentFilesMenu();
    });
    // Shown on a subreport's menu only; it acts on the primary selection.
    handle(CommandName::acPopupSubReport, [this] {
        // If the first selected element is no subreport, the cast gives null and OpenSubreport
        // returns without doing anything.
        if (Areas().Surface->shReport && Areas().Surface->shReport->HasChildren())
            OpenSubreport(dynamic_cast<TReportSubReport *>(Areas().Surface->shReport->GetChild(0)));
    })->setEnabled(true);

    // The menu is rebuilt each time it is about to open, so code that changes the list need not
    // update the menu itself.
    connect(groupRecentFiles, &QMenu::aboutToShow, this, Guarded(this, &TReportFiles::RefreshRecentFilesMenu));
    Core().Window()->setAcceptDrops(true);
    Core().Window()->installEventFilter(new TFileDropFilter(this));
}

void TReportFiles::RefreshRecentFilesMenu()
{
    groupRecentFiles->clear();
    int index = 0;
    for (const QString &fileName : mruRecentFiles.Items()) {
        // A single ampersand in a menu text marks the shortcut letter and is not shown, so
        // "R&D.qvr" has to be passed as "R&&D.qvr".
        QAction *item = groupRecentFiles->addAction(DoubleAmpersands(fileName));
        item->setObjectName(QStringLiteral("MRU%1").arg(index++));
        // The name is captured by value, because the loop's reference points into a list that can
        // change before the item is chosen.
        connect(item, &QAction::triggered, this,
                Guarded(this, [this, fileName] { OpenReportFile(fileName, false, true); }));
    }
    groupRecentFiles->addSeparator();
    QAction *clear = Core().Action(CommandName::acClearRecent);
    clear->setEnabled(!mruRecentFiles.Items().isEmpty());
    groupRecentFiles->addAction(clear);
}

bool TReportFiles::OpenReportFile(const QString &fileName, bool defer, bool ask)
{
    // The untitled name is no path: it is not canonicalized, needs no file on disk, and skips both
    // the search for an open tab and the test for an absolute path.
    const bool untitled = fileName == UntitledReportName;
    const QString path = untitled ? fileName : CanonicalizeFilePath(fileName);
    const bool exists = untitled || QFileInfo::exists(path);
    // With `ask` a missing file ends here, even if a tab still shows it. Without `ask` the tabs
    // are searched first, and a missing file that is not open then gives a silent false.
    if (!exists && ask) {
        if (MessageDlg(FilledIn("The file you are trying to open (%s) no longer exists.\r\rDo you want to remove it "
                                "from the recent files list?",
                                path),
                       mtError, {mbYes, mbNo}) == mrYes) {
            mruRecentFiles.Remove(path);
            RefreshRecentFilesMenu();
        }
        return false;
    }
    // A file that is already open is brought to the front instead of being loaded twice. This
    // works because reports carry the canonical path they were opened with, the same form as
    // `path` here.
    if (!untitled)
        for (int tab = 0; tab < Areas().Documents->DocumentCount(); ++tab)
            if (const TQVReport *report = ReportOfWindow(Areas().Documents->DocumentWindow(tab));
                report && report->FileName() == path)
                return SelectReportTab(report);
    if (!exists || (!untitled && !QFileInfo(path).isAbsolute()))
        return false;

    // True means loaded and shown. A deferred load also returns false, although the report is
    // built, and the caller then has to see to showing it.
    const bool loaded = LoadReportFromFile(path);
    if (loaded && !defer)
        ShowOpenedReport();
    else
        Areas().Documents->HideTabsWithoutReport();
    return loaded && !defer;
}

void TReportFiles::ShowOpenedReport()
{
    // Works on the active document, so the opened report must be the active one by now. The
    // element list, the properties and the group actions are then set anew to match it.
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    State().ActiveFileName = report->FileName();
    Areas().Inspector->FillElementList(true, false, report);
    Areas().Inspector->ClearProperties();
    Areas().Surface->ReportMouseUp();
    Q_EMIT fieldsExpansionRestoreRequested();
    Areas().Surface->UpdateGroupActions();
    // The handle grid depends on the zoom, which may differ from that of the report shown before.
    if (Areas().Surface->shReport)
        SetHandleGrid(*Areas().Surface->shReport, report->Zoom());
}

bool TReportFiles::SelectReportTab(const TQVReport *report)
{
    // The test for null stands in the loop condition, so a null report gives false and is never
    // matched with a window that holds no report.
    for (int tab = 0; report && tab < Areas().Documents->DocumentCount(); ++tab)
        if (ReportOfWindow(Areas().Documents->DocumentWindow(tab)) == report) {
            Areas().Documents->SelectDocumentWindow(tab);
            return true;
        }
    return false;
}

TQVReport *TReportFiles::BuildReportFromFile(const QString &fileName, QMdiSubWindow *window)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TOpenProgress progress(Core().Window());
    // Runs on every way out, failures included. It empties the shared document, so that no text of
    // this file is left for the next user of ReportXML, and takes back exactly the one wait cursor
    // set above. The finished report must therefore not count on ReportXML still holding its
    // source.
    const auto done = qScopeGuard([this] {
        ReportXML->Deactivate();
        ReportXML->SetText(QString());
        QApplication::restoreOverrideCursor();
    });
    // The version read, or an older one when another program writes the file
    // meanwhile: a save then asks rather than replace what it never read.
    const std::optional<TFileStamp> version = fileName == UntitledReportName ? std::nullopt : FileStamp(fileName);
    TReportDocumentLoad load;
    if (!LoadReportText(*ReportXML, fileName, load))
        return nullptr;
    // A null window asks for a new one, as in opening; a reload passes the window whose report is
    // to be replaced.
    TQVReport *report = Areas().Documents->CreateReportWindow(ReportXML.get(), fileName, window);
    if (!report)
        return nullptr;
    // Latin-1 maps each byte to one character, so the header bytes come through unchanged whatever
    // they are.
    if (load.Container)
        report->SetHeaderStrings(QString::fromLatin1(load.FirstHeader), QString::fromLatin1(load.SecondHeader));
    // This flag sends a later save through Save As, where replacing the readable source is asked
    // about. An untitled report is never marked, as it has no source file to keep.
    report->PlainTextFile = !load.Container && fileName != UntitledReportName;
    report->SetFileName(fileName);
    // MaySaveOver compares this stamp with the file's state at the time of saving. Name and stamp
    // are both set before the report is attached to the designer.
    report->FileVersion = version;
    Areas().Documents->AttachReportToDesigner(report);
    return report;
}

bool TReportFiles::LoadReportFromFile(const QString &fileName)
{
    // Nothing opens under a dialog that is up.
    if (QWidget *dialog = QApplication::activeModalWidget()) {
        // The dialog is brought forward, so the user sees what keeps the file from opening.
        dialog->raise();
        dialog->activateWindow();
        return false;
    }
    TQVReport *report = BuildReportFromFile(fileName, nullptr);
    if (!report)
        return false;
    // Shown after BuildReportFromFile has returned and its wait cursor is gone. The message is a
    // warning only: the report stays open and counts as loaded.
    if (const QString message = ReportOpenMessage(*report); !message.isEmpty())
        ShowWarningBox(message);
    return true;
}

bool TReportFiles::ReloadReportWindow(QMdiSubWindow *window)
{
    const TQVReport *old = ReportOfWindow(window);
    if (!old)
        return false;
    // A copy, because the old report may no longer exist once the new one has been built into its
    // window.
    const QString fileName = old->FileName();
    // The selection handles and the inspector let go of the elements before the report they belong
    // to can be replaced, or they would refer to elements that are gone. They stay empty if the
    // reload fails.
    if (Areas().Surface->shReport)
        Areas().Surface->shReport->DetachAll();
    Areas().Inspector->ClearProperties();
    // The window keeps its old report unless the new one could be built.
    TQVReport *report = BuildReportFromFile(fileName, window);
    if (!report)
        return false;
    // Steps recorded before this point must not be applied to the newly built report, so it starts
    // with empty undo and redo lists.
    report->ClearUndoList(TUndoJournal::ulUndo);
    report->ClearUndoList(TUndoJournal::ulRedo);
    RefreshUndoState(report);
    ShowOpenedReport();
    return true;
}

bool TReportFiles::CheckUndefinedReportFonts(TQVReport *report)
{
    // The defined names are collected first, then compared with the style of each element on each
    // band. `users` keeps every element concerned, `names` each missing style once: three elements
    // using "Head" and one using "Foot" give four users and the two names in the message.
    QSet<QString> defined;
    for (const auto &style : *report->GetElementList(rkStyle))
        if (const TXMLAttribute *name = OwnAttribute(style.get(), QStringLiteral("name")))
            defined.insert(name->Value);
    std::vector<TReportComponent *> users;
    QStringList names;
    QSet<QString> named;
    for (int band = 0; band < report->BandCount(); ++band)
        for (TReportComponent *element : report->GetBand(band)->Elements()) {
            const QString style = element->GetStyleName();
            // An element without a style refers to nothing and cannot be undefined.
            if (style.isEmpty() || defined.contains(style))
                continue;
            users.push_back(element);
            if (!named.contains(style)) {
                named.insert(style);
                names << style;
            }
        }
    if (users.empty())
        return true;
    const int answer = MessageDlg(FilledIn("The following Report Font names were used in the report but were not "
                                           "defined:\r\r%s\r\rDo you want to remove all references to them before "
                                           "saving?",
                                           JoinCommaText(names)),
                                  mtInformation, {mbYes, mbNo, mbCancel});
    if (answer == mrYes) {
        // The reference is the element's first "style" attribute, the one
        // the element's properties are read from; dropping them is an undo
        // step of its own.
        report->BeginUndoGroup(TranslateText(QStringLiteral("Change Report Style")));
        {
            // Closes the undo group even if the change throws, since an open group would take in
            // later steps as well, and then brings the undo state up to date.
            const auto endGroup = qScopeGuard([report] {
                report->EndUndoGroup();
                RefreshUndoState(report);
            });
            Areas().Inspector->RecordedXmlChange(report, users, [&users] {
                for (TReportComponent *element : users) {
                    if (TXMLAttribute *style = FindElementAttribute(QStringLiteral("style"), element->Element()))
                        style->Value.clear();
                    // The element's properties were read from the old attribute, so they are read
                    // again once it is empty.
                    ReadElementProperties(element, true, true, true, false);
                }
            });
        }
        Areas().Inspector->RefreshValues();
        return true;
    }
    // Only Yes and No let the save go on.
    return answer == mrNo;
}

bool TReportFiles::SaveReportToFile(const QString &fileName, TQVReport *report)
{
    // Comes first, so that a value still being typed in the inspector is part of the style check
    // and of the saved file.
    Areas().Inspector->CommitEdit();
    if (!report)
        report = Core().ActiveDocumentReport();
    TOwnerChange ownerChange = TOwnerChange::Refuse;
    // The tests run from left to right and the first refusal ends the save. Style references
    // removed in the first one stay removed if the user then says No to replacing the file; undo
    // brings them back.
    if (!report || !CheckUndefinedReportFonts(report) || !MaySaveOver(fileName, *report, ownerChange))
        return false;
    try {
        SaveReportFile(report, fileName, ownerChange);
    } catch (const std::exception &error) {
        MessageDlg(TranslateText(QStringLiteral("Failed to save.")) + QLatin1String("\n\n") + ExceptionMessage(error),
                   mtCustom, {mbOK});
        return false;
    }
    RefreshUndoState(report);
    return true;
}

void TReportFiles::SaveActiveReport()
{
    TQVReport *report = Core().ActiveDocumentReport();
    State().ActiveFileName = report ? report->FileName() : QString();
    if (!report)
        return;
    const QFileInfo file(State().ActiveFileName);
    // Without an existing file under an absolute path there is nothing to save over, so a new name
    // is asked for. This covers a file deleted since it was opened.
    if (State().ActiveFileName == UntitledReportName || !file.isAbsolute() || !file.isFile()) {
        SaveReportAs(report);
        return;
    }
    // Tested before the save, so the user gets to choose another name instead of seeing the save
    // fail.
    if (IsReadOnlyFile(State().ActiveFileName)) {
        ShowReadOnlyFile(State().ActiveFileName);
        SaveReportAs(report);
        return;
    }
    SaveReport(report);
}

bool TReportFiles::SaveReport(TQVReport *report)
{
    // Serves the Save command as well as the save requests of the document windows, so both send
    // untitled and plain text reports through Save As.
    if (report->FileName() == UntitledReportName || report->PlainTextFile)
        return SaveReportAs(report);
    return SaveReportToFile(report->FileName(), report);
}

bool TReportFiles::SaveReportAs(TQVReport *report)
{
    // Dialogs and processEvents run below, during which the report can be destroyed. The guarded
    // pointer then turns null, and it is tested again after those points.
    QPointer<TQVReport> target(report ? report : Core().ActiveDocumentReport());
    // Each `continue` brings the dialog up again, so a refused or unusable name lets the user
    // choose another. The loop ends with a cancel, a save attempt or the loss of the report.
    while (target) {
        const QString current = target->FileName();
        const bool untitled = current == UntitledReportName;
        QFileDialog &dialog = ReportFileDialog(sdMainSave, Core().Window(), true);
        // An untitled report has no folder of its own, so the dialog stays in the one it last
        // showed.
        if (!untitled)
            dialog.setDirectory(QFileInfo(current).absolutePath());
        // A file of plain text is offered a report file of its name beside it.
        dialog.selectFile(untitled                ? current
                          : target->PlainTextFile ? QFileInfo(current).completeBaseName() + kReportExtension
                                                  : QFileInfo(current).fileName());
        if (ExecModal(dialog, dialog.windowTitle()) != mrOk || !target)
            return false;
        QString name = dialog.selectedFiles().value(0).trimmed();
        // A name ending in a slash has no file part and is asked for again like an empty one.
        if (name.isEmpty() || QFileInfo(name).fileName().isEmpty())
            continue;
        // A name without extension, or ending in a dot, becomes a report file.
        if (name.endsWith(QLatin1Char('.'))) {
            // The dot is dropped first because the extension brings its own: "sales." and "sales"
            // both become "sales.qvr", while "sales.xml" stays as it is.
            name.chop(1);
            name += kReportExtension;
        } else if (QFileInfo(name).suffix().isEmpty()) {
            name += kReportExtension;
        }
        // Done after the extension is complete, so the checks below look at the final name and can
        // compare it with the canonical names of open reports.
        name = CanonicalizeFilePath(name);
        if (QFileInfo::exists(name)) {
            // The report's own file of plain text keeps its readable source
            // unless the author agrees, No being the answer of Enter.
            const bool plainSource = target->PlainTextFile && name == current;
            const int answer =
                plainSource
                    ? MessageDlg(FilledIn("Replace the plain XML file \"%s\" with a Quavindrel report file?", name),
                                 mtConfirmation, {mbYes, mbNo}, QString(), mbNo)
                    : MessageDlg(FilledIn("The file you are trying to save (%s) already exists.\r\rDo you want to "
                                          "overwrite it?",
                                          name),
                                 mtInformation, {mbYes, mbNo});
            if (answer != mrYes)
                continue;
            if (IsReadOnlyFile(name)) {
                ShowReadOnlyFile(name);
                continue;
            }
        }
        // Another window of that file goes first, after its own question.
        bool again = false;
        // Runs from the last tab to the first, because closing a window moves the ones behind it
        // down by one and a forward loop would skip a tab.
        for (int tab = Areas().Documents->DocumentCount() - 1; tab >= 0 && !again; --tab) {
            QMdiSubWindow *window = Areas().Documents->DocumentWindow(tab);
            const TQVReport *other = ReportOfWindow(window);
            if (!other || other == target || other->FileName() != name)
                continue;
            if (MessageDlg(
                    FilledIn("The file \"%s\" is already open, are you sure you want to overwrite this file?", name),
                    mtInformation, {mbYes, mbNo}) != mrYes) {
                again = true;
                break;
            }
            // Closing can be refused by the window's own question. If the count has not dropped
            // after the pending events have run, the window is still open and the whole Save As is
            // given up.
            const int before = Areas().Documents->DocumentCount();
            Areas().Documents->CloseDocumentWindow(window);
            QApplication::processEvents();
            if (Areas().Documents->DocumentCount() >= before)
                return false;
        }
        if (again)
            continue;
        // Closing the other window ran events, in which this report may have gone too.
        if (!target)
            return false;
        // A preview address that named the old file would show it still.
        if (TXMLAttribute *preview = OwnAttribute(target->Element(), QStringLiteral("previewURL"))) {
            // The value is cleared only if it ends with the old name, in any case. For
            // "Sales.qvr", the value "reports/SALES.qvr" matches at 8, and 8 + 9 is its length of
            // 17, so it is cleared; "sales.qvr?x=1" matches at 0, and 9 is not 13, so it stays.
            const QString oldName = QFileInfo(current).fileName().toLower();
            const qsizetype at = preview->Value.toLower().indexOf(oldName);
            if (!oldName.isEmpty() && at >= 0 && at + oldName.size() == preview->Value.size())
                preview->Value.clear();
        }
        const bool saved = SaveReportToFile(name, target);
        // Taken from the active report, not from the saved one, since the two can differ when a
        // background window is saved. It is refreshed after a failed save as well.
        if (const TQVReport *active = Core().ActiveDocumentReport())
            State().ActiveFileName = active->FileName();
        return saved;
    }
    // Reached when there was no report to save, or when it was gone by the time the dialog was to
    // come up again.
    return false;
}

void TReportFiles::OpenSubreport(TReportSubReport *subreport)
{
    if (!subreport)
        return;
    // The expression may be the very value being edited, so it is stored before it is read below.
    Areas().Inspector->CommitEdit();
    const TXMLElement *expression = FindElementByName(QStringLiteral("subreportExpression"), subreport->Element());
    if (!expression)
        return;
    // The expression holds the name as a quoted string: "detail.qvr" in quotes becomes the plain
    // file name. An empty one means no subreport has been chosen yet, and the wizard is asked for
    // instead.
    const QString name = RemoveQuoteChars(expression->Text);
    if (name.isEmpty()) {
        Q_EMIT subreportWizardRequested();
        return;
    }
    TQVReport *master = FindOwnerReport(subreport);
    if (!master)
        return;
    // The subreport's file is looked up by way of the master report, so the master needs a real
    // file name first.
    if (master->FileName() == UntitledReportName) {
        if (MessageDlg(TranslateText(QStringLiteral("The master report must be saved before opening the sub report.  "
                                                    "Do you want to save the master report now?")),
                       mtInformation, {mbOK, mbCancel}) != mrOk)
            return;
        // The master can be closed while the save dialog is up. If it is gone or still untitled
        // afterwards, the save did not give it a name and the opening ends without a further
        // message.
        const QPointer<TQVReport> kept(master);
        SaveReportAs(master);
        if (!kept || kept->FileName() == UntitledReportName)
            return;
    }
    // Opened without the question about the recent files list, as the name comes from the report.
    // A file that is found but does not open also ends in the message below.
    if (const QString path = FindFileNamedByReport(master, name); !path.isEmpty() && OpenReportFile(path, false, false))
        return;
    MessageDlg(TranslateText(QStringLiteral("Subreport definition not found.")), mtError, {mbOK});
}

void TReportFiles::OpenDroppedFiles(const QStringList &fileNames)
{
    // The files open in the order of the drop, and one that fails does not keep the rest from
    // opening.
    for (const QString &fileName : fileNames)
        OpenReportFile(fileName, false, true);
}

} // namespace qv
