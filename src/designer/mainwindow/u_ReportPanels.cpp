// The main window's "Fields and Parameters" and "Report Styles" panels: the
// active report's query fields, calculated fields, input parameters and
// styles listed, added, edited and deleted with undo, grouping on a field,
// style sheets, and the commands that bring a tool window forward.

#include "u_ReportPanels.h"

#include "FormElementPropertiesDialog.h"
#include "FormXMLElementEditor.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_CommandNames.h"
#include "u_DesignerCore.h"
#include "u_DocumentWindows.h"
#include "u_ElementInsertion.h"
#include "u_FormattingCommands.h"
#include "u_Localization.h"
#include "u_MainWindowControls.h"
#include "u_Modal.h"
#include "u_PropertyEditing.h"
#include "u_PropertyInspector.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportFiles.h"
#include "u_ReportItemUtils.h"
#include "u_ReportPropertyEditors.h"
#include "u_ReportStyles.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_Text.h"
#include "u_ToolbarParts.h"
#include "u_UndoJournal.h"
#include "u_VirtualVCLDragTree.h"
#include <QMainWindow>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace qv {

namespace {

// What each report list is called and how its commands and undo groups are
// named. The fields panel shows the first three, in this order.
struct TReportListKind
{
    // The key ReportListOf searches by; the same value goes unchanged into the report's element
    // calls, so one table row drives the tree, the commands and the undo groups of a list.
    int Kind;
    const char *Caption;
    const char *BaseName;
    // Put before the element's name when grouping on it: a calculated field named total becomes
    // calc.total.
    const char *ExpressionPrefix;
    // Both image numbers are indexes into vstAllFields->Images. A negative number marks a list
    // without icons there, and Connect skips it before it indexes the image list.
    int GroupImage;
    int ItemImage;
    const char *AddAction;
    const char *EditAction;
    const char *DeleteAction;
    const char *AddGroup;
    const char *DeleteGroup;
    const char *Unnamed;
};

// The order matters: BuildFieldsTree, the refresh timer and vstAllFieldsChange take the first
// kFieldsGroupCount entries by position. A further list for the fields panel has to stand before
// the styles entry, with the count raised, and its image numbers must fit the slots that Connect
// makes.
constexpr TReportListKind kReportLists[] = {
    {rkField, "Query Fields", "field", "query.", 3, 11, CommandName::acFieldAdd, CommandName::acFieldEdit,
     CommandName::acFieldDelete, "Add Data Field", "Delete Data Field", "this field"},
    {rkVariable, "Calculated Fields", "variable", "calc.", 5, 12, CommandName::acVariableAdd,
     CommandName::acVariableEdit, CommandName::acVariableDelete, "Add Calculated Field", "Delete Calculated Field",
     "this variable"},
    {rkParameter, "Input Parameters", "parameter", "param.", 1, 13, CommandName::acParameterAdd,
     CommandName::acParameterEdit, CommandName::acParameterDelete, "Add Input Parameter", "Delete Input Parameter",
     "this parameter"},
    {rkStyle, "Report Styles", "style", "", -1, -1, CommandName::acFontsAdd, CommandName::acFontsEdit,
     CommandName::acFontsDelete, "Add Report Style", "Delete Report Style", "this report style"},
};
constexpr int kFieldsGroupCount = 3;

// Gives null for a kind that has no entry, such as the -1 that RowGroupKind and SenderListKind
// return for "none". Callers that pass on such a result have to test for it.
const TReportListKind *ReportListOf(int kind)
{
    for (const TReportListKind &list : kReportLists)
        if (list.Kind == kind)
            return &list;
    return nullptr;
}

// A group row of the fields panel: the kind of the elements below it.
struct TFieldsGroupRow : TNodeData
{
    explicit TFieldsGroupRow(int kind) : Kind(kind) {}
    int Kind;
};

// A row of one report element.
struct TReportItemRow : TNodeData
{
    // The row keeps a reference to the element rather than a bare pointer, because an element can
    // go away while its row still stands. Get can therefore give null, and the result needs a test
    // before it is used.
    explicit TReportItemRow(TReportElementRef item) : Item(std::move(item)) {}
    TReportElementRef Item;
};

// Null for a group row, which carries the other data type. The commands use this to tell an
// element's row from a group's row.
const TReportItemRow *ItemRow(const TStringTree *tree, PVirtualNode node)
{
    return tree->GetNodeData<TReportItemRow>(node);
}

// The kind of the group the row belongs to; -1 for none.
int RowGroupKind(const TStringTree *tree, PVirtualNode node)
{
    // Climbs to the top level, so a group row and the rows below it give the same answer: a
    // calculated field's row and the "Calculated Fields" row both yield rkVariable.
    while (node && tree->GetNodeLevel(node) > 0)
        node = node->Parent;
    const auto *group = tree->GetNodeData<TFieldsGroupRow>(node);
    return group ? group->Kind : -1;
}

// The kind whose family of actions the sender is; -1 for any other sender.
int SenderListKind(const QObject *sender)
{
    if (!sender)
        return -1;
    // The comparison relies on each action's object name being its command name. The styles'
    // actions match too, which is why FieldParamAdd turns rkStyle away itself.
    const QString name = sender->objectName();
    for (const TReportListKind &list : kReportLists)
        for (const char *action : {list.AddAction, list.EditAction, list.DeleteAction})
            if (name == QLatin1String(action))
                return list.Kind;
    return -1;
}

// A missing child and a child with only blanks give the same empty result, so callers need no
// separate test for presence.
QString ElementChildText(const TXMLElement *element, const char *childName)
{
    const int index = element->IndexOfChild(QLatin1String(childName));
    const TXMLElement *child = index < 0 ? nullptr : element->Children[size_t(index)].Element.get();
    return child ? child->Text.trimmed() : QString();
}

// What a fields panel row shows after the name: the class, or for a
// calculated field its calculation and expression.
QString FieldsRowDetail(const TXMLElement *element, int kind)
{
    if (kind != rkVariable)
        return DtdNameToDisplayName(OwnAttributeValue(element, QStringLiteral("class")));
    // The stored calculation is kept beside its display name, since the test for "Nothing" below
    // must be made on the stored value. With an expression a+b, "Nothing" shows just a+b, while
    // another calculation shows its display name, a colon and a+b.
    const QString calculation = OwnAttributeValue(element, QStringLiteral("calculation"));
    const QString shown = DtdNameToDisplayName(calculation);
    const QString expression = ElementChildText(element, "variableExpression");
    if (expression.isEmpty())
        return shown;
    return calculation == QLatin1String("Nothing") ? expression : shown + QStringLiteral(": ") + expression;
}

} // namespace

// With clearOnly the lists are emptied and not filled again. Each list has its own try block, so
// that one which cannot be filled does not keep the others, or the element list, from being
// refreshed.
void TReportPanels::RefreshReportPanels(bool clearOnly)
{
    for (const TReportListKind &list : kReportLists) {
        try {
            RefillReportList(list.Kind == rkStyle ? static_cast<TStringTree *>(vstFonts) : vstAllFields, list.Kind,
                             clearOnly);
        } catch (const std::exception &) {
        }
    }
    try {
        Areas().Inspector->FillElementList(false, clearOnly, nullptr);
    } catch (const std::exception &) {
    }
    // Comes last because the refill has replaced rows and may have changed the number of styles,
    // and both decide which commands are enabled.
    vstAllFieldsChange();
}

// Needs the widgets of CreatePanels and CreateStyleBox to exist, as it binds their handlers, menus
// and signals. The tree callbacks are set before the group rows are made at the end, so that those
// rows already have their text and icons.
void TReportPanels::Connect()
{
    vstAllFields->Images.clear();
    // Makes slots 0 to 13, enough for the highest image number in the table, 13. Slots that the
    // table does not name keep an empty icon, and the numbers can be used as direct indexes below.
    for (int index = 0; index <= 13; ++index)
        vstAllFields->Images << QIcon();
    const QIcon folder =
        QIcon::fromTheme(QStringLiteral("folder"), Core().Window()->style()->standardIcon(QStyle::SP_DirIcon));
    const QIcon file =
        QIcon::fromTheme(QStringLiteral("text-x-generic"), Core().Window()->style()->standardIcon(QStyle::SP_FileIcon));
    for (const TReportListKind &list : kReportLists) {
        if (list.GroupImage < 0)
            continue;
        vstAllFields->Images[list.GroupImage] = folder;
        vstAllFields->Images[list.ItemImage] = file;
    }
    vstAllFields->OnGetText = [this](PVirtualNode node, int, TVSTTextType, QString &text) {
        text = FieldsRowText(node);
    };
    vstAllFields->OnGetImageIndex = [this](PVirtualNode node, int column, int &imageIndex) {
        // A row outside a known group, or a column other than the first, leaves imageIndex as the
        // tree passed it in.
        const TReportListKind *list = ReportListOf(RowGroupKind(vstAllFields, node));
        if (column == 0 && list)
            imageIndex = vstAllFields->GetNodeLevel(node) == 0 ? list->GroupImage : list->ItemImage;
    };
    vstAllFields->OnChange = [this](PVirtualNode) { vstAllFieldsChange(); };
    // Stores a group's state under its displayed caption, the same text RestoreFieldsExpansion
    // looks it up by. While that method runs nothing is stored, or setting the rows would write
    // back the very states being read.
    const auto remember = [this](PVirtualNode node, bool expanded) {
        if (!RestoringFieldsExpansion)
            SetTreeExpandedState(vstAllFields, vstAllFields->GetText(node, 0), expanded);
    };
    vstAllFields->OnExpanded = [remember](PVirtualNode node) { remember(node, true); };
    vstAllFields->OnCollapsed = [remember](PVirtualNode node) { remember(node, false); };
    vstAllFields->OnGetMimeData = [](TVirtualVCLDragTree *sender, PVirtualNode node, QMimeData &data) {
        const TReportItemRow *row = ItemRow(sender, node);
        // A group row, or a row whose element has gone, adds no data, so such a drag carries no
        // report item.
        if (TXMLElement *element = row ? row->Item.Get() : nullptr)
            SetReportItemMimeData(data, row->Item.Kind(), element);
    };
    connect(vstAllFields, &QAbstractItemView::doubleClicked, this,
            Guarded(this, [this](const QModelIndex &index) { vstAllFieldsDblClick(vstAllFields->NodeOf(index)); }));

    vstFonts->SetColumns({QStringLiteral("Name"), QStringLiteral("FontName : FontSize")});
    vstFonts->header()->resizeSection(0, 150);
    vstFonts->ShowEditors = false;
    vstFonts->OnGetText = [this](PVirtualNode node, int column, TVSTTextType, QString &text) {
        text = StylesRowText(node, column);
    };
    // The property tree serves as a plain list here: no row has a value type to edit in place, and
    // changes go through the style dialog opened by a double click or by the Edit command.
    vstFonts->OnGetDataType = [](PVirtualNode, TValueDataType &type) { type = vtNone; };
    vstFonts->OnIsNodeModified = [](TVTPropertyTree &tree, PVirtualNode node, bool &modified) {
        const TReportItemRow *row = ItemRow(&tree, node);
        const TXMLElement *style = row ? row->Item.Get() : nullptr;
        // The tree's mark for modified rows is used for another purpose: it marks the styles whose
        // isDefault attribute is exactly "true".
        modified = style && OwnAttributeValue(style, QStringLiteral("isDefault")) == QLatin1String("true");
    };
    vstFonts->OnChange = [this](PVirtualNode) { vstAllFieldsChange(); };
    connect(vstFonts, &QAbstractItemView::doubleClicked, this, Guarded(this, [this] { acFontsEditExecute(); }));

    // The fields toolbar's three buttons stand where the query fields'
    // actions were; they take the focused group's actions.
    const QList<QAction *> shown = tbFieldsAndParams->actions();
    // Position 3 is the separator that CreatePanels adds after the three field actions. Taken from
    // the list copied before the removal, it stays a valid anchor, and inserting each button
    // before it keeps the order add, edit, delete.
    QAction *before = shown.value(3);
    for (int i = 0; i < 3; ++i)
        tbFieldsAndParams->removeAction(shown.at(i));
    const auto button = [this, before](const char *name) {
        auto *made = Named(new QToolButton(tbFieldsAndParams), name);
        made->setToolButtonStyle(Qt::ToolButtonIconOnly);
        tbFieldsAndParams->insertWidget(before, made);
        return made;
    };
    btnAdd = button("btnAdd");
    btnEdit = button("btnEdit");
    btnDelete = button("btnDelete");

    // Left empty here, because pmFieldParamsPopup fills it at each opening with the actions of the
    // group that has the focus. The styles menu always offers the same commands and is filled
    // once.
    pmFieldParams = Named(new QMenu(Core().Window()), "pmFieldParams");
    connect(pmFieldParams, &QMenu::aboutToShow, this, Guarded(this, [this] { pmFieldParamsPopup(); }));
    pmTextStyles = Named(new QMenu(Core().Window()), "pmTextStyles");
    for (const char *name : {CommandName::acFontsAdd, CommandName::acFontsEdit, CommandName::acFontsDelete, "",
                             CommandName::acImportStyle, CommandName::acExportStyle}) {
        if (*name)
            pmTextStyles->addAction(Core().Action(QLatin1String(name)));
        else
            pmTextStyles->addSeparator();
    }
    connect(pmTextStyles, &QMenu::aboutToShow, this, Guarded(this, [this] { pmFieldParamsPopup(); }));
    for (auto [tree, menu] :
         {std::pair<TStringTree *, QMenu *>{vstAllFields, pmFieldParams}, {vstFonts, pmTextStyles}}) {
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, this, Guarded(this, [tree, menu](const QPoint &point) {
                    // The menu commands work on the focused row, so a right click first moves
                    // focus and selection to the row under the pointer. A click on empty space
                    // keeps the present focus and still opens the menu.
                    if (const PVirtualNode node = tree->GetNodeAt(point)) {
                        tree->SetFocusedNode(node);
                        tree->SetSelected(node, true);
                    }
                    menu->popup(tree->viewport()->mapToGlobal(point));
                }));
    }

    for (const TReportListKind &list : kReportLists) {
        // The styles' commands are bound separately below, since they must also refresh the style
        // box and the property tree.
        if (list.Kind == rkStyle)
            continue;
        QAction *add = Core().Action(QLatin1String(list.AddAction));
        QAction *edit = Core().Action(QLatin1String(list.EditAction));
        QAction *remove = Core().Action(QLatin1String(list.DeleteAction));
        // The action passes itself on as the sender, from which SenderListKind finds the kind. A
        // command started from a menu or shortcut thus keeps its own kind, whichever group has the
        // focus.
        Core().ConnectCommand(add, [this, add] { FieldParamAdd(add); });
        Core().ConnectCommand(edit, [this, edit] { FieldParamEdit(edit); });
        Core().ConnectCommand(remove, [this, remove] { FieldParamDelete(remove); });
    }
    Core().ConnectCommand(CommandName::acGroupOnThisField, [this] { acGroupOnThisFieldExecute(); });
    Core().ConnectCommand(CommandName::acFontsAdd, [this] { acFontsAddExecute(); });
    Core().ConnectCommand(CommandName::acFontsEdit, [this] { acFontsEditExecute(); });
    Core().ConnectCommand(CommandName::acFontsDelete, [this] { acFontsDeleteExecute(); });
    for (const auto &[name, tag] :
         {std::pair{CommandName::acImportStyle, 0}, std::pair{CommandName::acExportStyle, 1}}) {
        QAction *action = Core().Action(QLatin1String(name));
        // Import and export share one handler, which reads this number back from the action to
        // tell which of them was called.
        action->setData(tag);
        Core().ConnectCommand(action, [this, action] { ExportImportStyles(action); });
    }
    const std::pair<const char *, std::function<void()>> windows[] = {
        {CommandName::acSelectPropertiesInspector,
         [this] { ShowToolWindow(Areas().Inspector->Panel(), Areas().Inspector->PropertyTree()); }},
        {CommandName::acSelectFieldsAndParams, [this] { ShowToolWindow(dpAllFields, vstAllFields); }},
        {CommandName::acSelectTextStyles, [this] { ShowToolWindow(dpReportFonts, vstFonts); }},
        {CommandName::acSelectElements,
         [this] { ShowToolWindow(Areas().Inspector->Panel(), Areas().Inspector->ElementList()); }},
    };
    // Enabled once and for good: bringing a window forward needs no report, and vstAllFieldsChange
    // does not touch these commands.
    for (const auto &[name, show] : windows)
        Core().ConnectCommand(name, show)->setEnabled(true);
    connect(timerFieldRefresh, &QTimer::timeout, this, Guarded(this, [this] { timerFieldRefreshTimer(); }));

    // What the areas below use of the panels, and what they ask of them.
    Areas().Insertion->SetFieldDragSource(vstAllFields);
    // The insertion area gets the tree itself as the source of field drags; the rows' content for
    // a drag comes from OnGetMimeData above.
    Areas().Inspector->StyleBox = cbReportFont;
    Areas().Formatting->BindStyleBox(cbReportFont);
    connect(Areas().Formatting, &TFormattingCommands::styleFormattingChanged, this,
            [this] { vstFonts->viewport()->update(); });
    connect(Areas().Surface, &TSurfaceEditing::panelsReplayed, this, [this] {
        // The refill comes first, so that the stored expansion is applied to groups that already
        // have their rows again.
        RefreshReportPanels(false);
        RestoreFieldsExpansion();
    });
    TDocumentWindows *documents = Areas().Documents;
    connect(documents, &TDocumentWindows::panelsRefreshRequested, this,
            [this](bool clearOnly) { RefreshReportPanels(clearOnly); });
    connect(documents, &TDocumentWindows::fieldsExpansionRestoreRequested, this, [this] { RestoreFieldsExpansion(); });
    connect(documents, &TDocumentWindows::lastDocumentRemoved, this, [this] { vstFonts->Clear(); });
    connect(Areas().Files, &TReportFiles::fieldsExpansionRestoreRequested, this, [this] { RestoreFieldsExpansion(); });
    // The group rows made here outlast the refills, which replace just the rows below them. The
    // call that follows gives the three toolbar buttons their first actions, from the group
    // focused here.
    BuildFieldsTree();
    vstAllFieldsChange();
}

// To be called after CreatePanels and CreateStyleBox, which set the pointers handed over here.
void TReportPanels::Publish(TSharedRegistry &registry) const
{
    registry.FontPropertyTree = vstFonts;
    registry.ReportFontLabel = lblReportFont;
    registry.ReportFontCombo = cbReportFont;
}

// ---------------------------------------------------------------------------
// The lists

void TReportPanels::BuildFieldsTree()
{
    vstAllFields->Clear();
    for (int i = 0; i < kFieldsGroupCount; ++i)
        vstAllFields->AddChild(nullptr, std::make_unique<TFieldsGroupRow>(kReportLists[i].Kind));
    // Focusing the first group gives the panel a current kind from the start, so that the Add,
    // Edit and Delete buttons have actions to take over.
    const PVirtualNode first = vstAllFields->GetFirstChild(nullptr);
    vstAllFields->SetFocusedNode(first);
    vstAllFields->SetSelected(first, true);
}

// Applies the stored open or closed state to the top rows, found by caption. When nothing is
// stored the groups stay as they are.
void TReportPanels::RestoreFieldsExpansion()
{
    const TExpandedArray states = GetTreeExpandedStates(vstAllFields);
    if (states.isEmpty())
        return;
    RestoringFieldsExpansion = true;
    // The flag silences the handlers that remember a group's state. The guard resets it even when
    // a call below throws; a flag left set would stop later clicks from being remembered.
    const auto done = qScopeGuard([this] { RestoringFieldsExpansion = false; });
    for (PVirtualNode row = vstAllFields->GetFirstChild(nullptr); row; row = vstAllFields->GetNextSibling(row))
        vstAllFields->SetExpanded(row, IsPathExpanded(states, vstAllFields->GetText(row, 0)));
}

// Compares the group kinds of the top rows. Null when the groups are not built yet, or for a kind
// without a group here such as rkStyle.
PVirtualNode TReportPanels::FieldsGroupRow(int kind) const
{
    for (PVirtualNode row = vstAllFields->GetFirstChild(nullptr); row; row = vstAllFields->GetNextSibling(row))
        if (RowGroupKind(vstAllFields, row) == kind)
            return row;
    return nullptr;
}

int TReportPanels::FocusedFieldsKind() const
{
    const int kind = RowGroupKind(vstAllFields, vstAllFields->FocusedNode());
    // Without a focused group the kind that vstAllFieldsChange last noted on the Add button is
    // used, so a command still goes to the group whose actions the buttons show. A tag never set
    // reads as 0.
    return kind >= 0 ? kind : btnAdd->property("tag").toInt();
}

// Rebuilds the rows of one list from the active report. In the fields tree just the children of
// the kind's group are replaced; the styles tree is cleared whole, and the style box is filled
// along with it. Row pointers held from before are no longer valid afterwards.
void TReportPanels::RefillReportList(TStringTree *tree, int kind, bool clearOnly)
{
    tree->BeginUpdate();
    // Ends the update on every way out, including the early return when the group is not there.
    const auto updated = qScopeGuard([tree] { tree->EndUpdate(); });
    PVirtualNode group = nullptr;
    bool expanded = false;
    if (tree == vstAllFields) {
        group = FieldsGroupRow(kind);
        if (!group)
            return;
        // Read before the children are deleted and set again after the refill, as a group without
        // rows cannot be relied on to stay open.
        expanded = tree->Expanded(group);
        tree->DeleteChildren(group);
    } else {
        tree->Clear();
    }
    const bool styles = kind == rkStyle;
    std::optional<QSignalBlocker> comboQuiet;
    QString shownStyle;
    if (styles) {
        shownStyle = cbReportFont->currentText();
        // Held in an optional so that it is made for the styles only, yet lasts to the end of the
        // method. Without it, clearing and refilling the box would send change signals as if the
        // user had picked a style.
        comboQuiet.emplace(cbReportFont);
        cbReportFont->clear();
        cbReportFont->setEditText(QString());
    }
    TQVReport *report = Core().ActiveDocumentReport();
    // Without an active report, or with clearOnly, the list stays empty; the steps after the loop
    // still run, so the group's state and the style box are left consistent.
    if (!clearOnly && report) {
        for (int i = 0; i < report->ReportElementCount(kind); ++i) {
            TXMLElement *element = report->GetReportElement(kind, i);
            const TReportElementRef item(report, kind, element);
            tree->AddChild(group, std::make_unique<TReportItemRow>(item));
            // The box entry carries the same element reference as the row. A style without a name
            // attribute gets a row but no entry, since there is no name to choose it by.
            if (const TXMLAttribute *name = styles ? OwnAttribute(element, QStringLiteral("name")) : nullptr)
                cbReportFont->addItem(name->Value, QVariant::fromValue(item));
        }
    }
    if (group)
        tree->SetExpanded(group, expanded);
    if (styles) {
        // The box begins with a blank entry, unless the first one is blank already: styles Title
        // and Body give blank, Title, Body.
        if (cbReportFont->count() == 0 || !cbReportFont->itemText(0).isEmpty())
            cbReportFont->insertItem(0, QString());
        // Puts back the text shown before the refill, whether or not a style of that name is still
        // listed.
        cbReportFont->setEditText(shownStyle);
    }
}

QString TReportPanels::FieldsRowText(PVirtualNode node)
{
    // Group rows are answered first. Their kinds come from the table itself, which is why the
    // entry can be used without a test for null.
    if (const auto *group = vstAllFields->GetNodeData<TFieldsGroupRow>(node))
        return TranslateText(QLatin1String(ReportListOf(group->Kind)->Caption));
    const TReportItemRow *row = ItemRow(vstAllFields, node);
    if (!row)
        return QString();
    // An element that is gone and one whose reading throws end alike: the placeholder text is
    // shown and the refresh timer started. A running timer is not started again, so the painting
    // of many such rows does not keep putting the refill off.
    try {
        if (const TXMLElement *element = row->Item.Get()) {
            // A field named price whose class is displayed as Double reads price(Double); without
            // a detail the brackets are left out.
            QString text = OwnAttributeValue(element, QStringLiteral("name"));
            const QString detail = FieldsRowDetail(element, row->Item.Kind());
            if (!detail.isEmpty())
                text += QLatin1Char('(') + detail + QLatin1Char(')');
            return text;
        }
    } catch (const std::exception &) {
    }
    // The lists are being replaced: they are refilled in a moment.
    if (!timerFieldRefresh->isActive())
        timerFieldRefresh->start();
    return TranslateText(QStringLiteral("refresh in progress..."));
}

QString TReportPanels::StylesRowText(PVirtualNode node, int column) const
{
    const TReportItemRow *row = ItemRow(vstFonts, node);
    const TXMLElement *style = row ? row->Item.Get() : nullptr;
    if (!style)
        return QString();
    if (column == 0)
        return OwnAttributeValue(style, QStringLiteral("name"));
    // With a font displayed as Helvetica and a size of 10 the second column reads "Helvetica: 10";
    // without a size the font stands alone.
    QString text = DtdNameToDisplayName(OwnAttributeValue(style, QStringLiteral("pdfFontName")));
    const QString size = OwnAttributeValue(style, QStringLiteral("fontSize"));
    if (!size.isEmpty())
        text += QStringLiteral(": ") + size;
    return text;
}

void TReportPanels::timerFieldRefreshTimer()
{
    // Stopped first, so that each start leads to one refill, and so that FieldsRowText can start
    // it anew if a row still cannot be read. The styles are not refilled here, as their rows never
    // start the timer.
    timerFieldRefresh->stop();
    for (int i = 0; i < kFieldsGroupCount; ++i)
        RefillReportList(vstAllFields, kReportLists[i].Kind, false);
}

// ---------------------------------------------------------------------------
// Adding, editing and deleting

void TReportPanels::AddReportListItem(TStringTree *tree, PVirtualNode groupRow, int kind, const QString &baseName)
{
    TQVReport *report = Core().ActiveDocumentReport();
    const TReportListKind *list = ReportListOf(kind);
    if (!report || !list)
        return;
    // The element joins the report before it is edited, because the editors find it by its kind
    // and index there. Until the user confirms, the guard below is set to take it out again.
    TXMLElement *element = report->GetReportElement(kind, report->AddReportElement(kind));
    if (TXMLAttribute *name = OwnAttribute(element, QStringLiteral("name")))
        name->Value = QStringLiteral("New") + report->NextName(baseName, TQVReport::TNameKind::ReportItem);
    // A cancelled or failed edit leaves no element behind.
    auto dropNew = qScopeGuard(
        [report, kind, element] { report->DeleteReportElement(kind, report->IndexOfReportElement(kind, element)); });
    // Looked up by the element's pointer, which stays its identity; the guard and the undo record
    // do the same again later, so they do not depend on a position taken before the dialog ran.
    const int index = report->IndexOfReportElement(kind, element);
    // Styles have a dialog of their own; its second argument is 0 for a new style here and 1 for
    // an existing one in EditReportListItem.
    const bool confirmed = kind == rkStyle ? EditReportStyle(index, 0)
                                           : ShowXMLElementEditor(kind, index, element, nullptr, QString(), nullptr,
                                                                  nullptr, false, report, emAdd);
    if (!confirmed)
        return;
    // The edit is confirmed, so the guard is released before the new row and the undo record come
    // to refer to the element.
    dropNew.dismiss();
    const PVirtualNode row =
        tree->AddChild(groupRow, std::make_unique<TReportItemRow>(TReportElementRef(report, kind, element)));
    tree->SetFocusedNode(row);
    tree->SetSelected(row, true);
    // Recorded after the confirmation, so a cancelled addition puts no "Add" group into the undo
    // journal.
    report->BeginUndoGroup(QLatin1String(list->AddGroup));
    WriteAddAuxiliaryRecord(report, kind, report->IndexOfReportElement(kind, element));
    report->EndUndoGroup();
    RefreshUndoState(report);
}

bool TReportPanels::EditReportListItem(PVirtualNode row, int kind, const void *focusItem)
{
    TQVReport *report = Core().ActiveDocumentReport();
    // The row may belong to either panel, so both trees are asked. A group row or a null result
    // ends the edit here.
    const TReportItemRow *item = ItemRow(vstAllFields, row);
    if (!item)
        item = ItemRow(vstFonts, row);
    TXMLElement *element = item ? item->Item.Get() : nullptr;
    const int index = report && element ? report->IndexOfReportElement(kind, element) : -1;
    // A row whose element has gone (or is of another kind) edits nothing.
    if (index < 0)
        return false;
    const bool confirmed = kind == rkStyle ? EditReportStyle(index, 1)
                                           : EditReportElement(kind, index, element, focusItem, report, emEdit);
    // Runs for a cancelled edit too; the result tells the caller whether there is anything to
    // redraw.
    RefreshUndoState(report);
    return confirmed;
}

PVirtualNode TReportPanels::FieldsRowOf(const TXMLElement *item) const
{
    // Goes through the rows of all groups and compares the element pointers; group rows have no
    // element and are passed over. A null item ends the loop at once and gives null.
    for (PVirtualNode node = vstAllFields->GetFirst(); item && node; node = vstAllFields->GetNext(node))
        if (const TReportItemRow *row = ItemRow(vstAllFields, node); row && row->Item.Get() == item)
            return node;
    return nullptr;
}

bool TReportPanels::EditFieldsRow(PVirtualNode row, int kind, const void *focusItem)
{
    if (!ItemRow(vstAllFields, row) || !EditReportListItem(row, kind, focusItem))
        return false;
    // A repaint is enough, because FieldsRowText reads the name and detail from the element each
    // time the row is drawn.
    vstAllFields->InvalidateNode(row);
    return true;
}

void TReportPanels::DeleteReportListItem(TStringTree *tree, int kind)
{
    TQVReport *report = Core().ActiveDocumentReport();
    const PVirtualNode node = tree->FocusedNode();
    const TReportItemRow *row = ItemRow(tree, node);
    const TReportListKind *list = ReportListOf(kind);
    // A focused group row stops here, so the groups themselves cannot be deleted.
    if (!report || !row || !list)
        return;
    TXMLElement *element = row->Item.Get();
    const QString name = element ? OwnAttributeValue(element, QStringLiteral("name")) : QString();
    // An element without a name is described by its kind, which makes the question read "Are you
    // sure you want to delete this field?".
    const QString described = name.isEmpty() ? TranslateText(QLatin1String(list->Unnamed)) : name;
    if (MessageDlg(FormatText(TranslateText(QStringLiteral("Are you sure you want to delete %s?")), {described}),
                   mtInformation, {mbYes, mbNo}) != mrYes)
        return;
    // If the element has gone already, the index is -1 and the report and its journal are left
    // alone; just the stale row is removed further down.
    const int index = element ? report->IndexOfReportElement(kind, element) : -1;
    if (index >= 0) {
        report->BeginUndoGroup(QLatin1String(list->DeleteGroup));
        {
            // The inner block closes the undo group before the element is deleted and the undo
            // state refreshed, and the guard closes it also when a step inside throws.
            const auto grouped = qScopeGuard([report] { report->EndUndoGroup(); });
            // The style's users keep their look as their own formatting (a
            // default style they fall back to does not replace it); they are
            // recorded in the same group, before the style's delete record,
            // so that undo brings the style back before them.
            if (kind == rkStyle && !name.isEmpty())
                for (int b = 0; b < report->BandCount(); ++b)
                    for (TReportComponent *user : report->GetBand(b)->Elements()) {
                        // Elements are tied to a style by its name, compared exactly, so every
                        // band is searched for that name.
                        if (user->GetStyleName() != name)
                            continue;
                        const std::vector<TOwnStyleValue> look = OwnStyleValues(
                            user, element, [](const QString &, const QString &, const QString &) { return true; });
                        // The order counts: the look is collected while the element still names
                        // the style, then the name is cleared, then the values are set on the
                        // element itself. The properties are stored last, after both changes.
                        user->SetStyleName(QString());
                        RestoreOwnStyleValues(user, look, true);
                        StoreElementProperties(user, true, false);
                    }
            // Written while the element is still in the report at this index; after the deletion
            // below the index would mean another element or none.
            WriteDeleteAuxiliaryRecord(report, kind, index);
        }
        report->DeleteReportElement(kind, index);
        RefreshUndoState(report);
    }
    // The neighbour is found before the row is deleted, as the deleted node can no longer be
    // asked. Of rows A, B and C, deleting B focuses C, and deleting C focuses B.
    PVirtualNode next = tree->GetNextSibling(node);
    if (!next)
        next = tree->GetPreviousSibling(node);
    // An editor still open would belong to a row that is about to disappear, so a property tree
    // closes its editors first.
    if (auto *propertyTree = qobject_cast<TVTPropertyTree *>(tree))
        propertyTree->CloseEditors();
    tree->DeleteNode(node);
    if (next) {
        tree->SetFocusedNode(next);
        tree->SetSelected(next, true);
    }
}

// ---------------------------------------------------------------------------
// The fields panel's commands

void TReportPanels::FieldParamAdd(QObject *sender)
{
    // The sending action decides the kind. A null sender, as from a double click, falls back to
    // the focused group.
    int kind = SenderListKind(sender);
    if (kind < 0)
        kind = FocusedFieldsKind();
    const TReportListKind *list = ReportListOf(kind);
    // Styles have no group in this tree to take the new row, so their kind is refused here.
    if (!list || kind == rkStyle)
        return;
    AddReportListItem(vstAllFields, FieldsGroupRow(kind), kind, QLatin1String(list->BaseName));
}

void TReportPanels::FieldParamEdit(QObject *sender)
{
    int kind = SenderListKind(sender);
    if (kind < 0)
        kind = FocusedFieldsKind();
    // When the command's kind is not that of the focused row, the element is not found under that
    // kind and no editor opens.
    EditFieldsRow(vstAllFields->FocusedNode(), kind, nullptr);
}

void TReportPanels::FieldParamDelete(QObject *sender)
{
    int kind = SenderListKind(sender);
    if (kind < 0)
        kind = FocusedFieldsKind();
    DeleteReportListItem(vstAllFields, kind);
}

void TReportPanels::vstAllFieldsDblClick(PVirtualNode node)
{
    // Set ahead of the checks, so the insertion area learns of the double click even if no row was
    // hit or no report is active.
    Areas().Insertion->FieldsTreeDoubleClicked = true;
    if (!node || !Core().ActiveDocumentReport())
        return;
    if (vstAllFields->GetNodeLevel(node) > 0) {
        // A double click on an element edits it. On a group it adds a first element if the group
        // is empty; a group that has rows is left to the tree's own handling.
        FieldParamEdit(nullptr);
        return;
    }
    if (vstAllFields->ChildCount(node) > 0)
        return;
    FieldParamAdd(nullptr);
    // Opens the group so that the row just added below it can be seen.
    vstAllFields->SetExpanded(node, true);
}

// Brings the commands and the toolbar buttons in line with the focused row and the active report.
// It has to run after a change of focus, a refill or a change in the number of styles; it reads
// the state afresh and can be called at any time once the widgets exist.
void TReportPanels::vstAllFieldsChange()
{
    TQVReport *report = Core().ActiveDocumentReport();
    const PVirtualNode node = vstAllFields->FocusedNode();
    const int kind = RowGroupKind(vstAllFields, node);
    // A group row allows adding, an element's row also editing and deleting. With "Query Fields"
    // itself focused, Add is enabled while Edit and Delete are not; without a report all three are
    // disabled.
    const bool onRow = report && kind >= 0;
    const bool onItem = onRow && vstAllFields->GetNodeLevel(node) > 0;
    for (int i = 0; i < kFieldsGroupCount; ++i) {
        Core().Action(QLatin1String(kReportLists[i].AddAction))->setEnabled(onRow);
        Core().Action(QLatin1String(kReportLists[i].EditAction))->setEnabled(onItem);
        Core().Action(QLatin1String(kReportLists[i].DeleteAction))->setEnabled(onItem);
    }
    // Without a focused group the buttons keep their last actions. The tag noted with them is what
    // FocusedFieldsKind falls back on.
    if (const TReportListKind *list = kind >= 0 ? ReportListOf(kind) : nullptr) {
        btnAdd->setDefaultAction(Core().Action(QLatin1String(list->AddAction)));
        btnEdit->setDefaultAction(Core().Action(QLatin1String(list->EditAction)));
        btnDelete->setDefaultAction(Core().Action(QLatin1String(list->DeleteAction)));
        btnAdd->setProperty("tag", kind);
    }
    // Editing, deleting and exporting need at least one style, whereas adding and importing need
    // just a report.
    const bool styles = report && report->ReportElementCount(rkStyle) > 0;
    for (const auto &[name, enabled] :
         {std::pair{CommandName::acFontsAdd, report != nullptr},
          std::pair{CommandName::acImportStyle, report != nullptr}, std::pair{CommandName::acFontsEdit, styles},
          std::pair{CommandName::acFontsDelete, styles}, std::pair{CommandName::acExportStyle, styles}})
        Core().Action(QLatin1String(name))->setEnabled(enabled);
}

void TReportPanels::pmFieldParamsPopup()
{
    // Rebuilt at each opening, since the buttons' actions change with the focused group. The
    // actions belong to others and survive the clearing.
    pmFieldParams->clear();
    for (const QToolButton *button : {btnAdd, btnEdit, btnDelete})
        if (button->defaultAction())
            pmFieldParams->addAction(button->defaultAction());
    pmFieldParams->addSeparator();
    for (const char *name : {CommandName::acDragLabel, CommandName::acDragField, CommandName::acDragBoth})
        pmFieldParams->addAction(Core().Action(QLatin1String(name)));
    pmFieldParams->addSeparator();
    QAction *group = Core().Action(CommandName::acGroupOnThisField);
    pmFieldParams->addAction(group);
    // Grouping needs an element's name, so it is offered for an element's row and not for a group
    // row.
    group->setEnabled(ItemRow(vstAllFields, vstAllFields->FocusedNode()) != nullptr);
}

void TReportPanels::acGroupOnThisFieldExecute()
{
    TQVReport *report = Core().ActiveDocumentReport();
    const PVirtualNode node = vstAllFields->FocusedNode();
    const TReportItemRow *row = ItemRow(vstAllFields, node);
    const TXMLElement *element = row ? row->Item.Get() : nullptr;
    const TReportListKind *list = ReportListOf(RowGroupKind(vstAllFields, node));
    if (!report || !element || !list)
        return;
    // A query field named city gives query.city and an input parameter named city gives
    // param.city; the prefix keeps equal names of different kinds apart.
    const QString expression =
        QLatin1String(list->ExpressionPrefix) + OwnAttributeValue(element, QStringLiteral("name"));
    PropertyEditing().ShowGroupManagement(report, expression, true, QString(), -1);
    // The element list is filled anew after the group dialog, before the inspector turns to the
    // report. The dialog's outcome is not asked for, so this also runs when it changed nothing.
    Areas().Inspector->FillElementList(true, false, nullptr);
    Areas().Inspector->ShowInInspector(report, Areas().Surface->shReport, false, report, nullptr);
    RefreshUndoState(report);
}

// ---------------------------------------------------------------------------
// The styles panel's commands

void TReportPanels::acFontsAddExecute()
{
    AddReportListItem(vstFonts, nullptr, rkStyle, QStringLiteral("style"));
    // AddReportListItem puts a row into the tree alone; the refill brings the new style into the
    // style box as well.
    RefillReportList(vstFonts, rkStyle, false);
    vstAllFieldsChange();
    if (Areas().Surface->shReport->HasChildren())
        PropertyEditing().FillPropertyTree(Areas().Surface->shReport, nullptr, Core().ActiveDocumentReport());
}

void TReportPanels::acFontsEditExecute()
{
    // A cancelled edit leaves the display as it is. After a confirmed one the rows read their
    // texts from the changed element, so a repaint replaces a refill and the focused row is kept.
    if (!EditReportListItem(vstFonts->FocusedNode(), rkStyle, nullptr))
        return;
    vstFonts->RefreshEditorText();
    vstFonts->viewport()->update();
    if (Areas().Surface->shReport->HasChildren())
        PropertyEditing().FillPropertyTree(Areas().Surface->shReport, nullptr, Core().ActiveDocumentReport());
}

void TReportPanels::acFontsDeleteExecute()
{
    DeleteReportListItem(vstFonts, rkStyle);
    // Takes the deleted style out of the style box too. The command states follow, as Edit, Delete
    // and Export must be disabled once the last style is gone.
    RefillReportList(vstFonts, rkStyle, false);
    vstAllFieldsChange();
    if (Areas().Surface->shReport->HasChildren())
        PropertyEditing().FillPropertyTree(Areas().Surface->shReport, nullptr, Core().ActiveDocumentReport());
}

void TReportPanels::ExportImportStyles(QAction *action)
{
    // The Save As dialog is made at its first use, so until then there is no folder to suggest and
    // an empty name is passed.
    const QString folder =
        Areas().Files->sdMainSave ? Areas().Files->sdMainSave->directory().absolutePath() : QString();
    if (action->data().toInt() == sfImport) {
        // A successful import can bring new styles, so the list and the commands are brought up to
        // date; an export changes nothing in the report.
        if (ImportReportStylesDialog(folder)) {
            RefillReportList(vstFonts, rkStyle, false);
            vstAllFieldsChange();
        }
    } else {
        ExportReportStylesDialog(folder);
    }
}

// ---------------------------------------------------------------------------
// Tool windows

void TReportPanels::CreatePanels(QMainWindow *window)
{
    dpAllFields = MakePanel(window, "dpAllFields", "Fields and Parameters");
    tbFieldsAndParams = MakePanelToolbar(dpAllFields, "tbFieldsAndParams", "Fields and Parameters");
    // Connect relies on this layout: it replaces the first three actions by buttons and inserts
    // them before the separator that follows. Anything added ahead of that separator would shift
    // the positions it uses.
    for (const char *name : {CommandName::acFieldAdd, CommandName::acFieldEdit, CommandName::acFieldDelete})
        tbFieldsAndParams->addAction(Core().Action(QLatin1String(name)));
    tbFieldsAndParams->addSeparator();
    tbFieldsAndParams->addWidget(
        Named(new QLabel(QStringLiteral("Drag and Drop:"), tbFieldsAndParams), "lblDragAndDrop"));
    for (const char *name : {CommandName::acDragLabel, CommandName::acDragField, CommandName::acDragBoth})
        tbFieldsAndParams->addAction(Core().Action(QLatin1String(name)));
    vstAllFields = Named(new TVirtualVCLDragTree(dpAllFields), "vstAllFields");
    TPropertyInspector::SetupPropertyTree(vstAllFields);
    SetPanelContent(dpAllFields, {tbFieldsAndParams, vstAllFields});

    dpReportFonts = MakePanel(window, "dpReportFonts", "Report Styles");
    tbFonts = MakePanelToolbar(dpReportFonts, "tbFonts", "Report Fonts");
    for (const char *name : {CommandName::acFontsAdd, CommandName::acFontsEdit, CommandName::acFontsDelete, "",
                             CommandName::acImportStyle, CommandName::acExportStyle}) {
        if (!*name)
            tbFonts->addSeparator();
        else
            tbFonts->addAction(Core().Action(QLatin1String(name)));
    }
    vstFonts = Named(new TVTPropertyTree(dpReportFonts), "vstFonts");
    TPropertyInspector::SetupPropertyTree(vstFonts);
    SetPanelContent(dpReportFonts, {tbFonts, vstFonts});
}

void TReportPanels::CreateStyleBox(QToolBar *toolbar)
{
    // The label and the box sit on a toolbar rather than in a panel, but must be made before
    // Connect, which binds the box to the inspector and the formatting commands.
    lblReportFont = AddToolbarLabel(toolbar, "lblReportFont", "Style:");
    cbReportFont = AddToolbarCombo(toolbar, "cbReportFont", "Report Font", 110);
}

// Stacks the widgets from top to bottom in a frame that becomes the panel's content; the order of
// the list is the order on screen.
void TReportPanels::SetPanelContent(QDockWidget *panel, std::initializer_list<QWidget *> widgets)
{
    auto *frame = new QWidget(panel);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *widget : widgets) {
        widget->setParent(frame);
        // A scroll area, such as the trees, gets a stretch of 1 and takes the spare height, while
        // a toolbar with 0 keeps its own.
        layout->addWidget(widget, widget->inherits("QAbstractScrollArea") ? 1 : 0);
    }
    // Handed over last, when the frame has its layout and widgets; a dock widget expects the
    // layout to be in place by then.
    panel->setWidget(frame);
}

void TReportPanels::ShowToolWindow(QDockWidget *panel, QWidget *control)
{
    if (!panel)
        return;
    // A closed panel is shown first, as raising alone would not bring it back. The focus moves
    // last, to a control that is then in view.
    if (!panel->isVisible())
        panel->show();
    // Raising a tabbed panel makes it its tab group's current tab.
    panel->raise();
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace qv
