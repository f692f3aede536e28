// The clipboard commands of the main window: Cut, Copy, Paste, Paste on a
// band and Duplicate. Elements travel in the private clipboard format as
// their report XML; the text controls of the window cut, copy and paste
// their own selection through the same commands.

#include "u_ReportClipboard.h"

#include "u_Application.h"
#include "u_CommandNames.h"
#include "u_DesignerCore.h"
#include "u_MainWindowControls.h"
#include "u_SurfaceEditing.h"
#include <QMainWindow>

#include "Handles.h"
#include "OKDialog.h"
#include "u_Beep.h"
#include "u_Localization.h"
#include "u_PropertyInspector.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportComponentText.h"
#include "u_ReportControls.h"
#include "u_ReportReader.h"
#include "u_ReportWriter.h"
#include "u_Scintilla.h"
#include "u_SelectionHelpers.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QtEndian>

namespace qv {

namespace {

// These codes select the action in FocusedTextControlCommand, where line edits and code editors
// treat any value other than cut and copy as paste.
constexpr int kCutCommand = 0;
constexpr int kCopyCommand = 1;
constexpr int kPasteCommand = 2;

// Adds the text to the data in the format.
void SetClipboardFormat(QMimeData &data, QLatin1StringView format, const QString &text)
{
    // Plain text goes in through setText, which stores it as ordinary text that other programs can
    // read. Other formats carry the encoded bytes under their own name.
    if (format == PlainTextFormat)
        data.setText(text);
    else
        data.setData(QString(format), EncodeReportClipboardText(text));
}

// The report XML of the elements, in their order, followed by the data
// functions of the charts among them, numbered from 0.
QString ReportComponentsText(const std::vector<TReportComponent *> &elements)
{
    QStringList lines;
    // The chart numbering outlives a single call, so it is reset before the elements are written.
    // Otherwise charts numbered by an earlier writing could be listed below and the functions
    // would not start at 0.
    ResetChartNumbering();
    for (TReportComponent *element : elements)
        WriteElementXml(lines, element->Element(), 0, element, true);
    if (const std::vector<TReportGraph *> charts = NumberedCharts(); !charts.empty())
        WriteChartDataFunction(lines, charts);
    return JoinWriterLines(lines).trimmed();
}

} // namespace

// Writes each UTF-16 unit as two little-endian bytes, whatever the host's byte order, with a
// 16-bit NUL at the end. "Ab" becomes the six bytes 41 00 62 00 00 00, and an empty text becomes
// two zero bytes.
QByteArray EncodeReportClipboardText(const QString &text)
{
    // The extra unit is never written by the loop: the zero fill is what supplies the terminator.
    QByteArray bytes((text.size() + 1) * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

// Reverses EncodeReportClipboardText. Five bytes 41 00 62 00 63 hold two whole units and give
// "Ab"; an empty array gives an empty text.
QString DecodeReportClipboardText(const QByteArray &bytes)
{
    // Another program may leave out the NUL or give an odd size: at most the
    // whole 16-bit units are read, up to the first NUL.
    const qsizetype units = bytes.size() / 2;
    QString text;
    text.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const quint16 unit = qFromLittleEndian<quint16>(bytes.constData() + 2 * i);
        if (unit == 0)
            break;
        text += QChar(unit);
    }
    return text;
}

// Looks only at the name of the format, not at the content, so text that turns out not to be
// readable XML is first noticed in BuildReportComponents. A clipboard without data counts as not
// holding it.
bool ClipboardHoldsReportFormat()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasFormat(QString(ReportClipboardFormat));
}

// Puts the text on the clipboard and tells whether the clipboard then offers the format. An empty
// text returns false and leaves the clipboard as it was, even with emptyFirst. Without emptyFirst
// the formats already held stay beside the new one.
bool PutClipboardText(QLatin1StringView format, const QString &text, bool emptyFirst)
{
    if (text.isEmpty())
        return false;
    QClipboard *clipboard = QApplication::clipboard();
    auto data = std::make_unique<QMimeData>();
    // Setting new data replaces the whole clipboard content, so the formats to keep are copied
    // into the new object first, while the old one still exists.
    if (!emptyFirst)
        if (const QMimeData *held = clipboard->mimeData())
            for (const QString &kept : held->formats())
                data->setData(kept, held->data(kept));
    // Set after the kept formats, so the new text wins where the clipboard already held the same
    // format.
    SetClipboardFormat(*data, format, text);
    // The clipboard takes ownership of the data here, hence the release.
    clipboard->setMimeData(data.release());
    const QMimeData *now = clipboard->mimeData();
    return now && now->hasFormat(format == PlainTextFormat ? QStringLiteral("text/plain") : QString(format));
}

// Returns an empty text both when the clipboard has no data and when it lacks the format, so
// callers that must tell these from empty content ask ClipboardHoldsReportFormat first.
QString GetClipboardText(QLatin1StringView format)
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data)
        return QString();
    if (format == PlainTextFormat)
        return data->text();
    return DecodeReportClipboardText(data->data(QString(format)));
}

// ---------------------------------------------------------------------------
// The commands

void TReportClipboard::Connect()
{
    // To be run once: Qt does not recognise repeated lambda connections, so a second run would
    // make one duplicateRequested signal duplicate the selection twice.
    connect(Areas().Surface, &TSurfaceEditing::selectionCommandsUpdated, this, [this] { UpdatePasteActions(); });
    connect(Areas().Surface, &TSurfaceEditing::duplicateRequested, this,
            [this](bool keepOriginals) { acDuplicateExecute(keepOriginals); });
    Core().ConnectCommand(CommandName::acCut, [this] { acCutExecute(); });
    Core().ConnectCommand(CommandName::acCopy, [this] { acCopyExecute(); });
    // The point (-1, -1) and the missing band tell PasteIntoBand to find the band itself and to
    // shift the elements off those they would cover.
    Core().ConnectCommand(CommandName::acPaste, [this] {
        PasteIntoBand({-1, -1}, nullptr);
        Areas().Inspector->CommitEdit();
    });
    // The context point and band are read when the command runs, not when it is connected, so they
    // belong to the latest context menu position.
    Core().ConnectCommand(CommandName::acPasteOnBand,
                          [this] { PasteIntoBand(Areas().Surface->ContextPoint, Areas().Surface->CurrentBand); });
    Core().ConnectCommand(CommandName::acDuplicate, [this] { acDuplicateExecute(); });
    // In a menu Qt shows what follows the tab in the shortcut column. The text alone binds no key.
    Core().Action(CommandName::acPasteOnBand)->setText(QStringLiteral("&Paste\tCtrl+V"));
    // Paste follows what the clipboard holds, whoever put it there; the
    // window's activation checks it again.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, Guarded(this, [this] { UpdatePasteActions(); }));
}

// Both paste commands need an active report and elements in the private format. With plain text
// alone they are off, and RefuseTextShortcut then leaves the paste key to the text control.
void TReportClipboard::UpdatePasteActions()
{
    const bool enabled = Core().ActiveDocumentReport() && ClipboardHoldsReportFormat();
    Core().Action(CommandName::acPaste)->setEnabled(enabled);
    Core().Action(CommandName::acPasteOnBand)->setEnabled(enabled);
}

// Returns true when a key pressed in a line edit or code editor of the main window is the shortcut
// of an enabled Cut, Copy or Paste command. That command then serves the focused control through
// FocusedTextControlCommand.
bool TReportClipboard::RefuseTextShortcut(QObject *watched, QKeyEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Controls in other windows, such as dialogs, keep their keys, matching the same test in
    // FocusedTextControlCommand.
    if (!widget || widget->window() != Core().Window())
        return false;
    if (!qobject_cast<QLineEdit *>(widget) && !qobject_cast<QsciScintilla *>(widget))
        return false;
    const QKeySequence pressed(event->keyCombination());
    for (const char *name : {CommandName::acCut, CommandName::acCopy, CommandName::acPaste}) {
        // Only the action's primary shortcut is compared; an alternative key for the same command
        // is not matched here.
        const QAction *action = Core().Action(QLatin1String(name));
        // A command that is off leaves the key to the control itself.
        if (action->isEnabled() && action->shortcut() == pressed)
            return true;
    }
    return false;
}

// Runs the command on the focused text control of the main window. The result says whether such a
// control took the command, not whether anything changed; PasteIntoBand goes on to paste elements
// only when it is false.
bool TReportClipboard::FocusedTextControlCommand(int command)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != Core().Window())
        return false;
    if (auto *edit = qobject_cast<QLineEdit *>(focus)) {
        if (command == kCutCommand)
            edit->cut();
        else if (command == kCopyCommand)
            edit->copy();
        else
            edit->paste();
        return true;
    }
    if (auto *editor = qobject_cast<QsciScintilla *>(focus)) {
        if (command == kCutCommand)
            editor->cut();
        else if (command == kCopyCommand)
            editor->copy();
        else
            editor->paste();
        return true;
    }
    // An editable combo box holds the focus itself, as the focus proxy of its line edit, so it
    // arrives here and not in the line edit case above.
    if (auto *combo = qobject_cast<QComboBox *>(focus)) {
        // The element list takes no text: it names the band a paste goes to.
        if (Areas().Inspector->IsElementList(combo) && command == kPasteCommand)
            return false;
        if (command == kPasteCommand) {
            // Pasting into a box selects the entry whose whole text equals the clipboard's, case
            // included. With an entry "Solid", the text "Solid" selects it while "solid" changes
            // nothing.
            const int index = combo->findText(GetClipboardText(PlainTextFormat), Qt::MatchExactly);
            if (index >= 0)
                combo->setCurrentIndex(index);
        } else if (command == kCutCommand) {
            // Cut takes the selection out of the box's text; a box without
            // its own text has nothing to cut.
            if (QLineEdit *edit = combo->lineEdit())
                edit->cut();
        } else if (combo->currentIndex() >= 0) {
            // Copies the entire shown text rather than a selected part, and replaces whatever the
            // clipboard held.
            PutClipboardText(PlainTextFormat, combo->currentText(), true);
        }
        // Also reached when no entry matched, so that a paste into a box does not turn into a
        // paste of elements.
        return true;
    }
    return false;
}

// Serves the focused text control and the selected elements in one command: the control's text and
// the elements' XML can lie on the clipboard side by side in their two formats.
void TReportClipboard::acCopyExecute()
{
    const QMimeData *before = QApplication::clipboard()->mimeData();
    // The text is kept as a copy because the control may replace the clipboard's data object;
    // afterwards only the old object's address is compared.
    const QString textBefore = before ? before->text() : QString();
    bool textPut = false;
    if (FocusedTextControlCommand(kCopyCommand)) {
        const QMimeData *after = QApplication::clipboard()->mimeData();
        // A control can take the command and still copy nothing, for instance a line edit without
        // a selection. Only a new data object or a changed text counts as text put by this copy.
        textPut = after && after->hasText() && (after != before || after->text() != textBefore);
    }
    // If the control has just put text, the elements are added beside it. Otherwise they replace
    // the old content, so no stale text stays next to them.
    if (Areas().Surface->shReport->HasChildren())
        PutClipboardText(ReportClipboardFormat, ReportComponentsText(SelectedElements(*Areas().Surface->shReport)),
                         !textPut);
    UpdatePasteActions();
}

// The focus decides what is cut: with the keyboard on the selection handle the elements go,
// otherwise only the focused text control's own selection.
void TReportClipboard::acCutExecute()
{
    if (Areas().Surface->shReport->hasFocus()) {
        acCopyExecute();
        // The report is taken from the first selected element before the deletion, because the
        // undo group must be closed on it after the elements have left the surface.
        TQVReport *report = FindOwnerReport(Areas().Surface->shReport->GetChild(0));
        if (report) {
            report->BeginUndoGroup(TranslateText(QStringLiteral("Cut")));
            // The guard closes the group on every way out of the block, and the undo state is
            // refreshed only once the group is complete.
            const auto endGroup = qScopeGuard([report] {
                report->EndUndoGroup();
                RefreshUndoState(report);
            });
            Areas().Surface->acDeleteObjectExecute();
        }
    } else {
        FocusedTextControlCommand(kCutCommand);
    }
    UpdatePasteActions();
    Areas().Inspector->CommitEdit();
}

// Pastes in three stages: the elements are built and selected, then moved to their place, both
// unrecorded, and finally recorded as one undo group. A focused text control takes the paste
// before any of this.
void TReportClipboard::PasteIntoBand(QPoint point, TReportBand *band)
{
    if (FocusedTextControlCommand(kPasteCommand))
        return;
    if (!ClipboardHoldsReportFormat()) {
        MessageBeep();
        return;
    }
    TStretchHandle *handle = Areas().Surface->shReport;
    // The band is the one given, else that of the first selected element, else the one shown in
    // the element list. This must be settled before DetachSelection empties the selection it
    // relies on.
    TReportBand *target = band ? band : SurfaceBandOf(handle->GetChild(0));
    if (!target)
        target = dynamic_cast<TReportBand *>(Areas().Inspector->ListedEntry());
    Areas().Surface->DetachSelection();
    TQVReport *report = target ? target->Report() : nullptr;
    if (!report) {
        MessageDlg(TranslateText(QStringLiteral(
                       "An object is on the clipboard that requires a Report Band be selected in order to paste it.")),
                   mtInformation, {mbOK});
        return;
    }
    const QString text = GetClipboardText(ReportClipboardFormat);
    // Building, placing and recording the elements ask for the inspector
    // many times: it is filled once, for the pasted selection, as the paste
    // ends.
    const TInspectorFillHold fillOnce;
    {
        // The elements are built and placed without records; the "Paste"
        // group then holds one add record per element at its final place.
        report->IncUndoDepth();
        // The guard also covers the early return below, so a failed paste does not leave the
        // report with its recording held back.
        const auto depth = qScopeGuard([report] { report->DecUndoDepth(); });
        if (!PasteReportComponents(text, target))
            return;
        if (point == QPoint(-1, -1)) {
            OffsetPastedSelection(target);
        } else if (handle->HasChildren()) {
            // The pasted elements' top-left corner goes to the point, both in
            // the band's coordinates.
            int left = INT_MAX;
            int top = INT_MAX;
            for (const TControl *child : handle->Children()) {
                left = std::min(left, child->Left());
                top = std::min(top, child->Top());
            }
            // Only the difference between the point and the elements' corner is added to the
            // handle. With elements at left 30 and 80, top 10, and the point (50, 20), the handle
            // moves by 20 and 10, and the elements land at left 50 and 100, top 20, keeping their
            // distances.
            handle->SetBounds(handle->Left() + point.x() - left, handle->Top() + point.y() - top, handle->Width(),
                              handle->Height());
            // The move changed the controls; their stored properties must follow before the add
            // records are written below.
            for (TControl *child : handle->Children())
                StoreElementProperties(child, true, true);
            handle->update();
        }
    }
    // Opened only after the block above has lowered the undo depth again, since nothing is
    // recorded while it is raised.
    report->BeginUndoGroup(TranslateText(QStringLiteral("Paste")));
    {
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        for (TReportComponent *element : SelectedElements(*handle))
            WriteAddRecord(element);
        // Done inside the group, so that a change of the band's height belongs to the same undo
        // step as the elements that caused it.
        target->GrowToFitElements(false);
    }
    Areas().Surface->RefreshAfterAttach(true);
    // The hold fills the inspector for the pasted elements.
    Areas().Inspector->ShowInInspector(handle->GetChild(0), handle, handle->HasChildren(), report,
                                       Areas().Surface->CurrentBand);
}

// Builds the elements and makes them the whole selection, which OffsetPastedSelection and the
// callers' SelectedElements rely on. On failure it returns before touching the selection.
bool TReportClipboard::PasteReportComponents(const QString &text, TReportBand *band)
{
    const std::optional<std::vector<TReportComponent *>> built = BuildReportComponents(text, band);
    if (!built)
        return false;
    TStretchHandle *handle = Areas().Surface->shReport;
    {
        const TUpdatingElements updating;
        handle->DetachAll();
        for (TReportComponent *element : *built)
            handle->Attach(element, true);
    }
    handle->update();
    Areas().Inspector->RefillElementList();
    return true;
}

// Reads the XML into the band and returns the elements that are new there, in the band's order. No
// value means the user has already been told why; an empty list is still a success.
std::optional<std::vector<TReportComponent *>> TReportClipboard::BuildReportComponents(const QString &text,
                                                                                       TReportBand *band)
{
    TQVReport *report = band->Report();
    TXMLDocument &document = *ReportDocument;
    document.Deactivate();
    // The document object is shared, so it is left inactive on every way out. The nodes collected
    // below belong to it and are used only before this guard runs.
    const auto inactive = qScopeGuard([&document] { document.Deactivate(); });
    // The copied text can hold several elements side by side, while XML allows a single root, so a
    // wrapping element is put around them.
    document.SetText(QStringLiteral("<reportComponents>") + text.trimmed() + QStringLiteral("</reportComponents>"));
    try {
        document.Activate();
    } catch (const Exception &error) {
        MessageDlg(TranslateText(QStringLiteral("Clipboard paste operation failed.")) + QLatin1String("\n\n") +
                       error.Message(),
                   mtError, {mbOK});
        return std::nullopt;
    }
    const pugi::xml_node root = document.DocumentElement();
    // A page break the band refuses stops the whole paste before anything is built.
    if (!band->AllowsPageBreaks())
        for (const pugi::xml_node &node : root.children())
            if (QString::fromUtf8(node.name()) == ElementTagBreak) {
                MessageDlg(TranslateText(QStringLiteral(
                               "Page breaks are not allowed on the Page Header or Column Header bands.")),
                           mtError, {mbOK});
                return std::nullopt;
            }

    // New elements are recognised by comparison: whatever the band holds after reading that is not
    // in this set was built by this call.
    const std::vector<TReportComponent *> before = band->Elements();
    const QSet<TReportComponent *> existing(before.begin(), before.end());
    std::vector<pugi::xml_node> functions;
    for (const pugi::xml_node &node : root.children()) {
        if (node.type() != pugi::node_element)
            continue;
        const QString name = QString::fromUtf8(node.name()).toLower();
        if (name != QLatin1String("qvfunction")) {
            ReadElements(report, node, band, nullptr, false, TForeignParts::Kept);
            continue;
        }
        // Of the functions only chart data functions are kept, recognised by the start of their
        // name in any case, such as "getChartData_0". They are set aside because the charts they
        // belong to must exist first.
        for (const pugi::xml_attribute &attribute : node.attributes())
            if (QString::fromUtf8(attribute.name()).toLower() == QLatin1String("name") &&
                QString::fromUtf8(attribute.value()).toLower().startsWith(QLatin1String("getchartdata_")))
                functions.push_back(node);
    }
    std::vector<TReportComponent *> built;
    std::vector<TReportGraph *> charts;
    for (TReportComponent *element : band->Elements()) {
        if (existing.contains(element))
            continue;
        built.push_back(element);
        if (auto *chart = qobject_cast<TReportGraph *>(element))
            charts.push_back(chart);
    }
    // Runs after all elements are read and while the document is still active, as it needs both
    // the finished charts and the function nodes.
    if (!charts.empty())
        ReadChartFunction(functions, charts, false);
    for (TReportComponent *element : built)
        element->SetVisible(true);
    return built;
}

// Shifts the selection diagonally until its first element no longer lies exactly on an element of
// the band with the same size and class. Only the first element is tested; the others move along
// and keep their arrangement.
void TReportClipboard::OffsetPastedSelection(TReportBand *band)
{
    TStretchHandle *handle = Areas().Surface->shReport;
    auto *first = dynamic_cast<TReportComponent *>(handle->GetChild(0));
    if (!first)
        return;
    // The shift grows with the zoom: 10 at zoom 1 and 20 at zoom 2. A zoom below 1 counts as 1, so
    // the step is never zero.
    const int step = 10 * std::max(1, first->Zoom());
    // The band's elements by place, looked up once per step.
    QHash<QString, int> places;
    // Place, size and class form one key, so an element of another size or class at the same spot
    // does not count as covered.
    auto place = [](const TReportComponent *element) {
        return QStringLiteral("%1,%2,%3,%4,%5")
            .arg(element->Left())
            .arg(element->Top())
            .arg(element->Width())
            .arg(element->Height())
            .arg(element->ClassName());
    };
    for (const TReportComponent *element : band->Elements())
        if (handle->IndexOfChild(element) < 0)
            places[place(element)] += 1;
    // With step 10, elements at (30, 10) and (40, 20) and a like copy at (30, 10), the copy moves
    // to (40, 20), finds that taken too, and stops at (50, 30).
    while (places.contains(place(first))) {
        const QPoint was = first->pos();
        handle->SetBounds(handle->Left() + step, handle->Top() + step, handle->Width(), handle->Height());
        // A selection the band's edge holds back stays where it got to.
        if (first->pos() == was)
            break;
    }
    for (TControl *child : handle->Children())
        StoreElementProperties(child, true, true);
    handle->update();
}

// Copies the selected elements through the same XML as the clipboard commands but leaves the
// clipboard untouched. Without keepOriginals the copies become the selection; with it they stay
// unselected at the originals' place.
void TReportClipboard::acDuplicateExecute(bool keepOriginals)
{
    TStretchHandle *handle = Areas().Surface->shReport;
    if (!handle->HasChildren())
        return;
    // A value still being edited in the inspector is committed first, so that the copies carry it
    // too.
    Areas().Inspector->CommitEdit();
    // Taken now because PasteReportComponents replaces the selection with the copies of each band
    // in turn.
    const std::vector<TReportComponent *> originals = SelectedElements(*handle);
    std::vector<TReportBand *> bands;
    for (int i = 0; i < handle->GetParentCount(); ++i)
        if (auto *band = dynamic_cast<TReportBand *>(handle->GetParentControl(i)))
            bands.push_back(band);
    TQVReport *report = bands.empty() ? nullptr : bands.front()->Report();
    if (!report)
        return;

    // Reading, placing and recording the copies ask for the inspector many
    // times: it is filled once, for the copies (the originals on an
    // Alt-drag), as the command ends.
    const TInspectorFillHold fillOnce;
    std::vector<TReportComponent *> copies;
    {
        report->IncUndoDepth();
        const auto depth = qScopeGuard([report] { report->DecUndoDepth(); });
        // Each band is handled by itself, so every copy lands on the band of its original.
        for (TReportBand *band : bands) {
            std::vector<TReportComponent *> onBand;
            for (TReportComponent *element : originals)
                if (element->parentWidget() == band)
                    onBand.push_back(element);
            const QString text = ReportComponentsText(onBand);
            // An Alt-drag goes on with the originals: the copies stay behind,
            // where the originals were, and the selection is left alone.
            if (keepOriginals) {
                if (const auto built = BuildReportComponents(text, band))
                    copies.insert(copies.end(), built->begin(), built->end());
                continue;
            }
            if (!PasteReportComponents(text, band))
                continue;
            OffsetPastedSelection(band);
            for (TReportComponent *copy : SelectedElements(*handle))
                copies.push_back(copy);
        }
    }
    // After the loop only the last band's copies are selected. With two copies on one band and one
    // on the next, this selects all three again.
    if (!keepOriginals) {
        const TUpdatingElements updating;
        handle->DetachAll(true);
        for (TReportComponent *copy : copies)
            handle->Attach(copy, true);
    }
    report->BeginUndoGroup(TranslateText(QStringLiteral("Duplicate")));
    {
        const auto endGroup = qScopeGuard([report] {
            report->EndUndoGroup();
            RefreshUndoState(report);
        });
        // Written once the copies are at their final place, so that each record holds that place
        // and no separate moves.
        for (TReportComponent *copy : copies)
            WriteAddRecord(copy);
        if (TReportBand *band = SurfaceBandOf(handle->GetChild(0)))
            band->GrowToFitElements(false);
    }
    // With the originals kept, the selection has not changed and only the element list needs the
    // new entries; otherwise the surface has a new selection to follow.
    if (keepOriginals)
        Areas().Inspector->RefillElementList();
    else
        Areas().Surface->RefreshAfterAttach(true);
    Areas().Inspector->ShowInInspector(handle->GetChild(0), handle, handle->HasChildren(), report, bands.front());
}

} // namespace qv
