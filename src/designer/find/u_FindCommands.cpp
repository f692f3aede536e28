// The main window's find in reports: Edit > Find over the active report,
// the open reports or a folder's report files, and the double click on a
// result, which opens the report and the editor of what was found.

#include "u_FindCommands.h"

#include "FormSearch.h"
#include "FormTextEdit.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_CommandNames.h"
#include "u_DesignerCore.h"
#include "u_DocumentWindows.h"
#include "u_Localization.h"
#include "u_MainWindowControls.h"
#include "u_Modal.h"
#include "u_Paths.h"
#include "u_PropertyInspector.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportFiles.h"
#include "u_ReportGroup.h"
#include "u_ReportItemUtils.h"
#include "u_ReportPanels.h"
#include "u_ReportQueryCommands.h"
#include "u_Search.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_Text.h"
#include "u_ToolbarParts.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"
#include <QMainWindow>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScopeGuard>

namespace qv {

namespace {

// The row's ancestor at that level (the row itself at its own level).
PVirtualNode SearchRowAtLevel(const TStringTree &tree, PVirtualNode node, int level)
{
    // Climbs one parent at a time: from a row at level 3, asking for level 1 takes two steps. A
    // row already above the wanted level is returned as it is, and null stays null.
    while (node && tree.GetNodeLevel(node) > level)
        node = node->Parent;
    return node;
}

// The report's XML node a hit names: a child element holding a text, else
// an attribute, looked for through the whole tree.
struct TFoundNode
{
    // At most one of the two is set; both stay null when the name is found nowhere.
    TXMLElement *Element = nullptr;
    TXMLAttribute *Attribute = nullptr;
    const void *Item() const
    {
        // The bare address of whichever node was found, by which the editors are told what to open
        // at; null when there is none.
        return Element ? static_cast<const void *>(Element) : static_cast<const void *>(Attribute);
    }
};

TFoundNode FindHitNode(const QString &name, TXMLElement *xml)
{
    TFoundNode found;
    // A match on the starting element itself does not count, so a name that equals its own tag is
    // still looked up among the attributes.
    if (TXMLElement *element = FindElementByName(name, xml); element && element != xml)
        found.Element = element;
    else
        found.Attribute = FindElementAttribute(name, xml);
    return found;
}

// The schema name a hit's location stands for.
QString HitNodeName(const TSearchNode &hit)
{
    // The row shows a translated display name. The translation has to be undone first, because the
    // schema name is looked up from the untranslated one.
    return DisplayNameToDtdName(UntranslateText(hit.Text));
}

} // namespace

QDockWidget *TFindCommands::CreatePanel(QWidget *parent)
{
    // The panel starts empty; SearchTree fills it on first use, so this must have run before
    // anything asks for the tree.
    dpFind = MakePanel(parent, "dpFind", "Find Results");
    return dpFind;
}

void TFindCommands::Connect()
{
    Core().ConnectCommand(CommandName::acFind, [this] { acFindExecute(); })->setEnabled(true);
    // A panel the saved layout or the panels menu shows has its tree.
    connect(dpFind, &QDockWidget::visibilityChanged, this, Guarded(this, [this](bool visible) {
                if (visible)
                    SearchTree();
            }));
}

TVTSearchTree &TFindCommands::SearchTree()
{
    // The tree is made once, by whichever comes first: the panel becoming visible or a search. The
    // double-click connection is inside this block so that it too is made only once.
    if (!m_searchTree) {
        m_searchTree = Named(new TVTSearchTree(dpFind), "vstSearch");
        m_searchTree->setAccessibleName(dpFind->windowTitle());
        // The tree has to be in the panel before the next step, which translates whatever the
        // panel's widget holds.
        TReportPanels::SetPanelContent(dpFind, {m_searchTree});
        // The texts as the window's own were translated when it was made.
        TranslateControlTree(dpFind->widget(), true, false);
        connect(m_searchTree, &QAbstractItemView::doubleClicked, this, Guarded(this, [this] { OpenSearchResult(); }));
    }
    return *m_searchTree;
}

bool TFindCommands::PrepareFindEngine()
{
    const TfrmSearch &dialog = frmSearch();
    int options = 0;
    if (dialog.cbMatchCase->isChecked())
        options |= TextFinder::MatchCase;
    if (dialog.cbWholeWord->isChecked())
        options |= TextFinder::WholeWord;
    TextFinder finder(dialog.cbFindText->currentText(), dialog.cbRegularExpressions->isChecked(), options);
    // A pattern that cannot be used is reported here, before the tree's finder is replaced, so the
    // earlier finder and results stay.
    if (const QString error = finder.ErrorString(); !error.isEmpty()) {
        ShowErrorBox(error);
        return false;
    }
    SearchTree().Finder = finder;
    return true;
}

void TFindCommands::acFindExecute()
{
    TfrmSearch &dialog = frmSearch();
    dialog.SetEditorSearch(false);
    // Cancel skips PrepareFindEngine. After OK the closed dialog still holds its settings, which
    // PrepareFindEngine and the branches below read.
    if (ExecModal(dialog) != mrOk || !PrepareFindEngine())
        return;
    // Each branch checks that it has something to search before it clears the tree, so a refused
    // search leaves the previous results in place.
    TVTSearchTree &tree = SearchTree();
    if (dialog.rbDirectory->isChecked()) {
        const QString folder = dialog.cbDirectory->currentText();
        if (!QFileInfo(ToSlashes(folder)).isDir()) {
            MessageDlg(FormatText(TranslateText(QStringLiteral("The folder \"%s\" does not exist.")), {folder}),
                       mtError, {mbOK});
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard lives as long as this branch, so the normal cursor is back before the results
        // are selected and shown, and also if reading a file throws.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        tree.Clear();
        FindInReportFiles(tree, *Areas().Files->ReportXML, folder, dialog.cbSubDir->isChecked());
    } else if (dialog.rbOpenFiles->isChecked()) {
        if (!Core().HasDocumentWindows()) {
            MessageDlg(TranslateText(QStringLiteral("There are no files open.  You must have an file open before you "
                                                    "can search inside of them.")),
                       mtError, {mbOK});
            return;
        }
        tree.Clear();
        // Goes through the documents in tab order, which is also the order of their results; a tab
        // without a window is passed over.
        for (int tab = 0; tab < Areas().Documents->DocumentCount(); ++tab)
            if (QMdiSubWindow *window = Areas().Documents->DocumentWindow(tab))
                tree.SearchReport(qobject_cast<TQVReport *>(window->widget()));
    } else {
        TQVReport *report = Core().ActiveDocumentReport();
        if (!report) {
            MessageDlg(TranslateText(QStringLiteral("You must have a file open before you can search inside of it.")),
                       mtError, {mbOK});
            return;
        }
        tree.Clear();
        tree.SearchReport(report);
    }

    tree.ClearSelection();
    // With no results there is nothing to focus, but the panel is still shown, empty.
    if (const PVirtualNode first = tree.GetFirst()) {
        tree.SetFocusedNode(first);
        tree.SetSelected(first, true);
        tree.scrollTo(tree.IndexOf(first));
    }
    Areas().Panels->ShowToolWindow(dpFind, &tree);
    // The locations are read whole.
    tree.resizeColumnToContents(0);
}

void TFindCommands::OpenSearchResult()
{
    TVTSearchTree &tree = SearchTree();
    const PVirtualNode node = tree.FocusedNode();
    // Whatever row was double-clicked, its ancestor at level 0 stands for the report and carries
    // both the report and its file name.
    const TSearchNode *file = tree.Node(SearchRowAtLevel(tree, node, 0));
    // An open report is found by itself (an untitled one has no file to
    // open); a report read from a folder, or closed since, by its file.
    if (!file ||
        !(Areas().Files->SelectReportTab(file->Report) || Areas().Files->OpenReportFile(file->Text, false, true)))
        return;
    // The active report is asked for only now, after the tab was selected or the file opened, so
    // it is the one the result belongs to. A double click on a row that is not a hit ends here
    // with the report open.
    const TSearchNode *hit = tree.Node(node);
    TQVReport *report = Core().ActiveDocumentReport();
    if (!hit || !hit->IsHit || !report)
        return;
    switch (hit->Kind) {
    case shkElement:
        OpenElementHit(report, node);
        break;
    case shkCalculatedField:
    case shkInputParameter:
        OpenReportItemHit(report, node);
        break;
    case shkReportProperty:
        Areas().Inspector->EditReportProperties(FindHitNode(HitNodeName(*hit), report->Element()).Item());
        break;
    // Functions are edited as text, so this hit is passed as a line, a column and a length instead
    // of a node.
    case shkReportFunction:
        Areas().Query->EditReportFunctionsAt(hit->Text, hit->Match.Column, hit->Match.Line, hit->Match.Length);
        break;
    case shkGroup:
        OpenGroupHit(report, node);
        break;
    default: // report styles are not in the fields panel: the report only opens
        break;
    }
}

// Works down from the result rows to the live report: the band from level 1, the element from
// level 2, the XML node from the hit itself. If a step finds nothing, for instance because the
// report was edited after the search, the method returns without changing anything.
void TFindCommands::OpenElementHit(TQVReport *report, PVirtualNode hit)
{
    TVTSearchTree &tree = SearchTree();
    const TSearchNode *item = tree.Node(SearchRowAtLevel(tree, hit, 2));
    const TSearchNode *category = tree.Node(SearchRowAtLevel(tree, hit, 1));
    if (!item || !category)
        return;
    TReportBand *band = nullptr;
    // The level 1 row holds the band's caption; the first band with the same caption ends the
    // loop.
    for (int b = 0; b < report->BandCount() && !band; ++b)
        if (report->GetBand(b)->BandCaption() == category->Text)
            band = report->GetBand(b);
    if (!band)
        return;
    const std::vector<TReportComponent *> elements = band->Elements();
    const auto findElement = [&elements](const std::function<bool(const TReportComponent *)> &matches) {
        const auto found = std::find_if(elements.begin(), elements.end(), matches);
        return found == elements.end() ? nullptr : *found;
    };
    // Three attempts in a fixed order, each made only if the one before failed: name, position,
    // then text. Among several matches the first in the band is taken.
    TReportComponent *element =
        findElement([item](const TReportComponent *e) { return e->Name() == item->ElementName; });
    if (!element)
        element = findElement([item](const TReportComponent *e) {
            // Positions are compared without the zoom: a Left of 300 at zoom 2 counts as 150. The
            // lower limit of 1 prevents a division by zero.
            const int zoom = std::max(1, e->Zoom());
            return QPoint(e->Left() / zoom, e->Top() / zoom) == item->Position;
        });
    // An empty text is not searched for, since it would match the first element that has none.
    if (!element && !item->ElementText.isEmpty())
        element = findElement([item](const TReportComponent *e) { return SearchElementText(e) == item->ElementText; });
    if (!element)
        return;

    const QString name = HitNodeName(*tree.Node(hit));
    const TFoundNode found = FindHitNode(name, element->Element());
    if (!found.Element && !found.Attribute)
        return;
    const QString old = found.Element ? found.Element->Text : found.Attribute->Value;
    QString value = old;
    bool confirmed = false;
    // Only a child element called "text" is plain text and gets the multi-line editor; everything
    // else is edited as an expression.
    if (found.Element && name == QLatin1String("text")) {
        confirmed = EditTextDialog(value);
    } else {
        // The class attribute goes along only for the image expression of an image element; in
        // other cases the editor gets null.
        TXMLAttribute *imageClass = name == QLatin1String("imageExpression") && qobject_cast<TReportImage *>(element)
                                        ? FindElementAttribute(QStringLiteral("class"), found.Element)
                                        : nullptr;
        confirmed = EditExpressionChecked(value, name, imageClass, false, report);
    }
    // Leaving before the undo group is opened keeps an unchanged value from adding a step to the
    // undo history.
    if (!confirmed || value == old)
        return;

    report->BeginUndoGroup(TranslateText(QStringLiteral("Update Property")));
    {
        // The inner block closes the group before RefreshUndoState runs at the end, so the undo
        // state is read with the group complete.
        const auto endGroup = qScopeGuard([report] { report->EndUndoGroup(); });
        Areas().Inspector->RecordedXmlChange(report, {element}, [&] {
            const int index = PropertyIndexOf(name);
            // An index of 0 skips the property code and goes straight to the node. For any other
            // index ApplyPropertyByIndex decides, and when it refuses, the node is not written
            // here.
            if (index != 0 && !Areas().Inspector->ApplyPropertyByIndex(index, value, element, name))
                return;
            if (found.Element)
                found.Element->Text = value;
            else
                found.Attribute->Value = value;
        });
    }
    element->update();
    // The inspector is reloaded only if it is showing this element; another element's properties
    // are left on view.
    if (Areas().Inspector->PrimaryElement() == element)
        Areas().Inspector->ShowInInspector(element, Areas().Surface->shReport, false, report, nullptr);
    RefreshUndoState(report);
}

void TFindCommands::OpenReportItemHit(TQVReport *report, PVirtualNode hit)
{
    TVTSearchTree &tree = SearchTree();
    const TSearchNode *data = tree.Node(hit);
    const TSearchNode *item = tree.Node(SearchRowAtLevel(tree, hit, 2));
    const int kind = data->Kind == shkCalculatedField ? rkVariable : rkParameter;
    TXMLElement *element = nullptr;
    // The rows keep names, not pointers, so the element is looked up again by its name attribute
    // within its own kind, and the first match ends the loop.
    for (int i = 0; i < report->ReportElementCount(kind) && !element; ++i)
        if (OwnAttributeValue(report->GetReportElement(kind, i), QStringLiteral("name")) == item->Text)
            element = report->GetReportElement(kind, i);
    // Two things are passed on: the row of the fields panel, found through the element, and the
    // node inside the element that the hit names.
    Areas().Panels->EditFieldsRow(Areas().Panels->FieldsRowOf(element), kind,
                                  FindHitNode(HitNodeName(*data), element).Item());
}

void TFindCommands::OpenGroupHit(TQVReport *report, PVirtualNode hit)
{
    TVTSearchTree &tree = SearchTree();
    const TSearchNode *item = tree.Node(SearchRowAtLevel(tree, hit, 2));
    // The item reads "<number> : <name>".
    const qsizetype separator = item->Text.indexOf(QLatin1String(" : "));
    bool isNumber = false;
    // "3 : City" gives index 2 here and the name "City" below, the separator being three
    // characters long. A missing separator, a text that is no number, or a number below 1 is
    // refused by the next check.
    int index = item->Text.left(separator).toInt(&isNumber) - 1;
    if (separator < 0 || !isNumber || index < 0)
        return;
    const QString groupName = item->Text.mid(separator + 3);
    // The number is tried first and the name confirms it. If groups were moved after the search,
    // the first group with that name replaces the index; if none has it, the number stands, so a
    // renamed group is still reached.
    if (index >= report->GroupCount() || report->GetGroup(index)->GetName() != groupName)
        for (int g = 0; g < report->GroupCount(); ++g)
            if (report->GetGroup(g)->GetName() == groupName) {
                index = g;
                break;
            }
    // Reached with an index out of range only when groups were removed and none left has the name.
    if (index >= report->GroupCount())
        return;
    const TFoundNode found = FindHitNode(HitNodeName(*tree.Node(hit)), report->GetGroup(index)->Element());
    // Group management is told the node by its name and the group by its index, not by the node's
    // address as the other editors are.
    Areas().Query->ShowGroupManagementAt(index, found.Element     ? found.Element->Name
                                                : found.Attribute ? found.Attribute->Name()
                                                                  : QString());
}

} // namespace qv
