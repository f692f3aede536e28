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
#include "u_UndoJournal.h"
#include "u_VirtualVCLDragTree.h"
#include <QMainWindow>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QHeaderView>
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
    int Kind;
    const char *Caption;
    const char *BaseName;
    const char *ExpressionPrefix;
    int GroupImage;
    int ItemImage;
    const char *AddAction;
    const char *EditAction;
    const char *DeleteAction;
    const char *AddGroup;
    const char *DeleteGroup;
    const char *Unnamed;
};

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
    explicit TReportItemRow(TReportElementRef item) : Item(std::move(item)) {}
    TReportElementRef Item;
};

const TReportItemRow *ItemRow(const TStringTree *tree, PVirtualNode node)
{
    return tree->GetNodeData<TReportItemRow>(node);
}

// The kind of the group the row belongs to; -1 for none.
int RowGroupKind(const TStringTree *tree, PVirtualNode node)
{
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
    const QString name = sender->objectName();
    for (const TReportListKind &list : kReportLists)
        for (const char *action : {list.AddAction, list.EditAction, list.DeleteAction})
            if (name == QLatin1String(action))
                return list.Kind;
    return -1;
}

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
    const QString calculation = OwnAttributeValue(element, QStringLiteral("calculation"));
    const QString shown = DtdNameToDisplayName(calculation);
    const QString expression = ElementChildText(element, "variableExpression");
    if (expression.isEmpty())
        return shown;
    return calculation == QLatin1String("Nothing") ? expression : shown + QStringLiteral(": ") + expression;
}

} // namespace

void TReportPanels::RefreshReportPanels(bool clearOnly)
{
    for (const TReportListKind &list : kReportLists) {
        try {
            RefillReportList(list.Kind == rkStyle ? static_cast<TStringTree *>(Controls().vstFonts)
                                                  : Controls().vstAllFields,
                             list.Kind, clearOnly);
        } catch (const std::exception &) {
        }
    }
    try {
        Areas().Inspector->FillElementList(false, clearOnly, nullptr);
    } catch (const std::exception &) {
    }
    vstAllFieldsChange();
}

void TReportPanels::Connect()
{
    Controls().vstAllFields->Images.clear();
    for (int index = 0; index <= 13; ++index)
        Controls().vstAllFields->Images << QIcon();
    const QIcon folder =
        QIcon::fromTheme(QStringLiteral("folder"), Core().Window()->style()->standardIcon(QStyle::SP_DirIcon));
    const QIcon file =
        QIcon::fromTheme(QStringLiteral("text-x-generic"), Core().Window()->style()->standardIcon(QStyle::SP_FileIcon));
    for (const TReportListKind &list : kReportLists) {
        if (list.GroupImage < 0)
            continue;
        Controls().vstAllFields->Images[list.GroupImage] = folder;
        Controls().vstAllFields->Images[list.ItemImage] = file;
    }
    Controls().vstAllFields->OnGetText = [this](PVirtualNode node, int, TVSTTextType, QString &text) {
        text = FieldsRowText(node);
    };
    Controls().vstAllFields->OnGetImageIndex = [this](PVirtualNode node, int column, int &imageIndex) {
        const TReportListKind *list = ReportListOf(RowGroupKind(Controls().vstAllFields, node));
        if (column == 0 && list)
            imageIndex = Controls().vstAllFields->GetNodeLevel(node) == 0 ? list->GroupImage : list->ItemImage;
    };
    Controls().vstAllFields->OnChange = [this](PVirtualNode) { vstAllFieldsChange(); };
    const auto remember = [this](PVirtualNode node, bool expanded) {
        if (!Areas().Documents->RestoringFieldsExpansion)
            SetTreeExpandedState(Controls().vstAllFields, Controls().vstAllFields->GetText(node, 0), expanded);
    };
    Controls().vstAllFields->OnExpanded = [remember](PVirtualNode node) { remember(node, true); };
    Controls().vstAllFields->OnCollapsed = [remember](PVirtualNode node) { remember(node, false); };
    Controls().vstAllFields->OnGetMimeData = [](TVirtualVCLDragTree *sender, PVirtualNode node, QMimeData &data) {
        const TReportItemRow *row = ItemRow(sender, node);
        if (TXMLElement *element = row ? row->Item.Get() : nullptr)
            SetReportItemMimeData(data, row->Item.Kind(), element);
    };
    connect(Controls().vstAllFields, &QAbstractItemView::doubleClicked, this,
            Guarded(this, [this](const QModelIndex &index) {
                vstAllFieldsDblClick(Controls().vstAllFields->NodeOf(index));
            }));

    Controls().vstFonts->SetColumns({QStringLiteral("Name"), QStringLiteral("FontName : FontSize")});
    Controls().vstFonts->header()->resizeSection(0, 150);
    Controls().vstFonts->ShowEditors = false;
    Controls().vstFonts->OnGetText = [this](PVirtualNode node, int column, TVSTTextType, QString &text) {
        text = StylesRowText(node, column);
    };
    Controls().vstFonts->OnGetDataType = [](PVirtualNode, TValueDataType &type) { type = vtNone; };
    Controls().vstFonts->OnIsNodeModified = [](TVTPropertyTree &tree, PVirtualNode node, bool &modified) {
        const TReportItemRow *row = ItemRow(&tree, node);
        const TXMLElement *style = row ? row->Item.Get() : nullptr;
        modified = style && OwnAttributeValue(style, QStringLiteral("isDefault")) == QLatin1String("true");
    };
    Controls().vstFonts->OnChange = [this](PVirtualNode) { vstAllFieldsChange(); };
    connect(Controls().vstFonts, &QAbstractItemView::doubleClicked, this,
            Guarded(this, [this] { acFontsEditExecute(); }));

    // The fields toolbar's three buttons stand where the query fields'
    // actions were; they take the focused group's actions.
    const QList<QAction *> shown = Controls().tbFieldsAndParams->actions();
    QAction *before = shown.value(3);
    for (int i = 0; i < 3; ++i)
        Controls().tbFieldsAndParams->removeAction(shown.at(i));
    const auto button = [this, before](const char *name) {
        auto *made = Named(new QToolButton(Controls().tbFieldsAndParams), name);
        made->setToolButtonStyle(Qt::ToolButtonIconOnly);
        Controls().tbFieldsAndParams->insertWidget(before, made);
        return made;
    };
    btnAdd = button("btnAdd");
    btnEdit = button("btnEdit");
    btnDelete = button("btnDelete");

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
    for (auto [tree, menu] : {std::pair<TStringTree *, QMenu *>{Controls().vstAllFields, pmFieldParams},
                              {Controls().vstFonts, pmTextStyles}}) {
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, this, Guarded(this, [tree, menu](const QPoint &point) {
                    if (const PVirtualNode node = tree->GetNodeAt(point)) {
                        tree->SetFocusedNode(node);
                        tree->SetSelected(node, true);
                    }
                    menu->popup(tree->viewport()->mapToGlobal(point));
                }));
    }

    for (const TReportListKind &list : kReportLists) {
        if (list.Kind == rkStyle)
            continue;
        QAction *add = Core().Action(QLatin1String(list.AddAction));
        QAction *edit = Core().Action(QLatin1String(list.EditAction));
        QAction *remove = Core().Action(QLatin1String(list.DeleteAction));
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
        action->setData(tag);
        Core().ConnectCommand(action, [this, action] { ExportImportStyles(action); });
    }
    const std::pair<const char *, std::function<void()>> windows[] = {
        {CommandName::acSelectPropertiesInspector,
         [this] { ShowToolWindow(Areas().Inspector->Panel(), Areas().Inspector->PropertyTree()); }},
        {CommandName::acSelectFieldsAndParams,
         [this] { ShowToolWindow(Controls().dpAllFields, Controls().vstAllFields); }},
        {CommandName::acSelectTextStyles, [this] { ShowToolWindow(Controls().dpReportFonts, Controls().vstFonts); }},
        {CommandName::acSelectElements,
         [this] { ShowToolWindow(Areas().Inspector->Panel(), Areas().Inspector->ElementList()); }},
    };
    for (const auto &[name, show] : windows)
        Core().ConnectCommand(name, show)->setEnabled(true);
    connect(timerFieldRefresh, &QTimer::timeout, this, Guarded(this, [this] { timerFieldRefreshTimer(); }));

    Calls().RefreshReportPanels = [this](bool clearOnly) { RefreshReportPanels(clearOnly); };
    BuildFieldsTree();
    vstAllFieldsChange();
}

// ---------------------------------------------------------------------------
// The lists

void TReportPanels::BuildFieldsTree()
{
    Controls().vstAllFields->Clear();
    for (int i = 0; i < kFieldsGroupCount; ++i)
        Controls().vstAllFields->AddChild(nullptr, std::make_unique<TFieldsGroupRow>(kReportLists[i].Kind));
    const PVirtualNode first = Controls().vstAllFields->GetFirstChild(nullptr);
    Controls().vstAllFields->SetFocusedNode(first);
    Controls().vstAllFields->SetSelected(first, true);
}

PVirtualNode TReportPanels::FieldsGroupRow(int kind) const
{
    for (PVirtualNode row = Controls().vstAllFields->GetFirstChild(nullptr); row;
         row = Controls().vstAllFields->GetNextSibling(row))
        if (RowGroupKind(Controls().vstAllFields, row) == kind)
            return row;
    return nullptr;
}

int TReportPanels::FocusedFieldsKind() const
{
    const int kind = RowGroupKind(Controls().vstAllFields, Controls().vstAllFields->FocusedNode());
    return kind >= 0 ? kind : btnAdd->property("tag").toInt();
}

void TReportPanels::RefillReportList(TStringTree *tree, int kind, bool clearOnly)
{
    tree->BeginUpdate();
    const auto updated = qScopeGuard([tree] { tree->EndUpdate(); });
    PVirtualNode group = nullptr;
    bool expanded = false;
    if (tree == Controls().vstAllFields) {
        group = FieldsGroupRow(kind);
        if (!group)
            return;
        expanded = tree->Expanded(group);
        tree->DeleteChildren(group);
    } else {
        tree->Clear();
    }
    const bool styles = kind == rkStyle;
    std::optional<QSignalBlocker> comboQuiet;
    QString shownStyle;
    if (styles) {
        shownStyle = Controls().cbReportFont->currentText();
        comboQuiet.emplace(Controls().cbReportFont);
        Controls().cbReportFont->clear();
        Controls().cbReportFont->setEditText(QString());
    }
    TQVReport *report = Core().ActiveDocumentReport();
    if (!clearOnly && report) {
        for (int i = 0; i < report->ReportElementCount(kind); ++i) {
            TXMLElement *element = report->GetReportElement(kind, i);
            const TReportElementRef item(report, kind, element);
            tree->AddChild(group, std::make_unique<TReportItemRow>(item));
            if (const TXMLAttribute *name = styles ? OwnAttribute(element, QStringLiteral("name")) : nullptr)
                Controls().cbReportFont->addItem(name->Value, QVariant::fromValue(item));
        }
    }
    if (group)
        tree->SetExpanded(group, expanded);
    if (styles) {
        if (Controls().cbReportFont->count() == 0 || !Controls().cbReportFont->itemText(0).isEmpty())
            Controls().cbReportFont->insertItem(0, QString());
        Controls().cbReportFont->setEditText(shownStyle);
    }
}

QString TReportPanels::FieldsRowText(PVirtualNode node)
{
    if (const auto *group = Controls().vstAllFields->GetNodeData<TFieldsGroupRow>(node))
        return TranslateText(QLatin1String(ReportListOf(group->Kind)->Caption));
    const TReportItemRow *row = ItemRow(Controls().vstAllFields, node);
    if (!row)
        return QString();
    try {
        if (const TXMLElement *element = row->Item.Get()) {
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
    const TReportItemRow *row = ItemRow(Controls().vstFonts, node);
    const TXMLElement *style = row ? row->Item.Get() : nullptr;
    if (!style)
        return QString();
    if (column == 0)
        return OwnAttributeValue(style, QStringLiteral("name"));
    QString text = DtdNameToDisplayName(OwnAttributeValue(style, QStringLiteral("pdfFontName")));
    const QString size = OwnAttributeValue(style, QStringLiteral("fontSize"));
    if (!size.isEmpty())
        text += QStringLiteral(": ") + size;
    return text;
}

void TReportPanels::timerFieldRefreshTimer()
{
    timerFieldRefresh->stop();
    for (int i = 0; i < kFieldsGroupCount; ++i)
        RefillReportList(Controls().vstAllFields, kReportLists[i].Kind, false);
}

// ---------------------------------------------------------------------------
// Adding, editing and deleting

void TReportPanels::AddReportListItem(TStringTree *tree, PVirtualNode groupRow, int kind, const QString &baseName)
{
    TQVReport *report = Core().ActiveDocumentReport();
    const TReportListKind *list = ReportListOf(kind);
    if (!report || !list)
        return;
    TXMLElement *element = report->GetReportElement(kind, report->AddReportElement(kind));
    if (TXMLAttribute *name = OwnAttribute(element, QStringLiteral("name")))
        name->Value = QStringLiteral("New") + report->NextName(baseName, TQVReport::TNameKind::ReportItem);
    // A cancelled or failed edit leaves no element behind.
    auto dropNew = qScopeGuard(
        [report, kind, element] { report->DeleteReportElement(kind, report->IndexOfReportElement(kind, element)); });
    const int index = report->IndexOfReportElement(kind, element);
    const bool confirmed = kind == rkStyle ? EditReportStyle(index, 0)
                                           : ShowXMLElementEditor(kind, index, element, nullptr, QString(), nullptr,
                                                                  nullptr, false, report, emAdd);
    if (!confirmed)
        return;
    dropNew.dismiss();
    const PVirtualNode row =
        tree->AddChild(groupRow, std::make_unique<TReportItemRow>(TReportElementRef(report, kind, element)));
    tree->SetFocusedNode(row);
    tree->SetSelected(row, true);
    report->BeginUndoGroup(QLatin1String(list->AddGroup));
    WriteAddAuxiliaryRecord(report, kind, report->IndexOfReportElement(kind, element));
    report->EndUndoGroup();
    RefreshUndoState(report);
}

bool TReportPanels::EditReportListItem(PVirtualNode row, int kind, const void *focusItem)
{
    TQVReport *report = Core().ActiveDocumentReport();
    const TReportItemRow *item = ItemRow(Controls().vstAllFields, row);
    if (!item)
        item = ItemRow(Controls().vstFonts, row);
    TXMLElement *element = item ? item->Item.Get() : nullptr;
    const int index = report && element ? report->IndexOfReportElement(kind, element) : -1;
    // A row whose element has gone (or is of another kind) edits nothing.
    if (index < 0)
        return false;
    const bool confirmed = kind == rkStyle ? EditReportStyle(index, 1)
                                           : EditReportElement(kind, index, element, focusItem, report, emEdit);
    RefreshUndoState(report);
    return confirmed;
}

PVirtualNode TReportPanels::FieldsRowOf(const TXMLElement *item) const
{
    for (PVirtualNode node = Controls().vstAllFields->GetFirst(); item && node;
         node = Controls().vstAllFields->GetNext(node))
        if (const TReportItemRow *row = ItemRow(Controls().vstAllFields, node); row && row->Item.Get() == item)
            return node;
    return nullptr;
}

void TReportPanels::DeleteReportListItem(TStringTree *tree, int kind)
{
    TQVReport *report = Core().ActiveDocumentReport();
    const PVirtualNode node = tree->FocusedNode();
    const TReportItemRow *row = ItemRow(tree, node);
    const TReportListKind *list = ReportListOf(kind);
    if (!report || !row || !list)
        return;
    TXMLElement *element = row->Item.Get();
    const QString name = element ? OwnAttributeValue(element, QStringLiteral("name")) : QString();
    const QString described = name.isEmpty() ? TranslateText(QLatin1String(list->Unnamed)) : name;
    if (MessageDlg(FormatText(TranslateText(QStringLiteral("Are you sure you want to delete %s?")), {described}),
                   mtInformation, {mbYes, mbNo}) != mrYes)
        return;
    const int index = element ? report->IndexOfReportElement(kind, element) : -1;
    if (index >= 0) {
        report->BeginUndoGroup(QLatin1String(list->DeleteGroup));
        {
            const auto grouped = qScopeGuard([report] { report->EndUndoGroup(); });
            // The style's users keep their look as their own formatting (a
            // default style they fall back to does not replace it); they are
            // recorded in the same group, before the style's delete record,
            // so that undo brings the style back before them.
            if (kind == rkStyle && !name.isEmpty())
                for (int b = 0; b < report->BandCount(); ++b)
                    for (TReportComponent *user : report->GetBand(b)->Elements()) {
                        if (user->GetStyleName() != name)
                            continue;
                        const std::vector<TOwnStyleValue> look = OwnStyleValues(
                            user, element, [](const QString &, const QString &, const QString &) { return true; });
                        user->SetStyleName(QString());
                        RestoreOwnStyleValues(user, look, true);
                        StoreElementProperties(user, true, false);
                    }
            WriteDeleteAuxiliaryRecord(report, kind, index);
        }
        report->DeleteReportElement(kind, index);
        RefreshUndoState(report);
    }
    PVirtualNode next = tree->GetNextSibling(node);
    if (!next)
        next = tree->GetPreviousSibling(node);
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
    int kind = SenderListKind(sender);
    if (kind < 0)
        kind = FocusedFieldsKind();
    const TReportListKind *list = ReportListOf(kind);
    if (!list || kind == rkStyle)
        return;
    AddReportListItem(Controls().vstAllFields, FieldsGroupRow(kind), kind, QLatin1String(list->BaseName));
}

void TReportPanels::FieldParamEdit(QObject *sender)
{
    int kind = SenderListKind(sender);
    if (kind < 0)
        kind = FocusedFieldsKind();
    const PVirtualNode node = Controls().vstAllFields->FocusedNode();
    if (ItemRow(Controls().vstAllFields, node) && EditReportListItem(node, kind, nullptr))
        Controls().vstAllFields->InvalidateNode(node);
}

void TReportPanels::FieldParamDelete(QObject *sender)
{
    int kind = SenderListKind(sender);
    if (kind < 0)
        kind = FocusedFieldsKind();
    DeleteReportListItem(Controls().vstAllFields, kind);
}

void TReportPanels::vstAllFieldsDblClick(PVirtualNode node)
{
    Areas().Insertion->FieldsTreeDoubleClicked = true;
    if (!node || !Core().ActiveDocumentReport())
        return;
    if (Controls().vstAllFields->GetNodeLevel(node) > 0) {
        FieldParamEdit(nullptr);
        return;
    }
    if (Controls().vstAllFields->ChildCount(node) > 0)
        return;
    FieldParamAdd(nullptr);
    Controls().vstAllFields->SetExpanded(node, true);
}

void TReportPanels::vstAllFieldsChange()
{
    TQVReport *report = Core().ActiveDocumentReport();
    const PVirtualNode node = Controls().vstAllFields->FocusedNode();
    const int kind = RowGroupKind(Controls().vstAllFields, node);
    const bool onRow = report && kind >= 0;
    const bool onItem = onRow && Controls().vstAllFields->GetNodeLevel(node) > 0;
    for (int i = 0; i < kFieldsGroupCount; ++i) {
        Core().Action(QLatin1String(kReportLists[i].AddAction))->setEnabled(onRow);
        Core().Action(QLatin1String(kReportLists[i].EditAction))->setEnabled(onItem);
        Core().Action(QLatin1String(kReportLists[i].DeleteAction))->setEnabled(onItem);
    }
    if (const TReportListKind *list = kind >= 0 ? ReportListOf(kind) : nullptr) {
        btnAdd->setDefaultAction(Core().Action(QLatin1String(list->AddAction)));
        btnEdit->setDefaultAction(Core().Action(QLatin1String(list->EditAction)));
        btnDelete->setDefaultAction(Core().Action(QLatin1String(list->DeleteAction)));
        btnAdd->setProperty("tag", kind);
    }
    const bool styles = report && report->ReportElementCount(rkStyle) > 0;
    for (const auto &[name, enabled] :
         {std::pair{CommandName::acFontsAdd, report != nullptr},
          std::pair{CommandName::acImportStyle, report != nullptr}, std::pair{CommandName::acFontsEdit, styles},
          std::pair{CommandName::acFontsDelete, styles}, std::pair{CommandName::acExportStyle, styles}})
        Core().Action(QLatin1String(name))->setEnabled(enabled);
}

void TReportPanels::pmFieldParamsPopup()
{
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
    group->setEnabled(ItemRow(Controls().vstAllFields, Controls().vstAllFields->FocusedNode()) != nullptr);
}

void TReportPanels::acGroupOnThisFieldExecute()
{
    TQVReport *report = Core().ActiveDocumentReport();
    const PVirtualNode node = Controls().vstAllFields->FocusedNode();
    const TReportItemRow *row = ItemRow(Controls().vstAllFields, node);
    const TXMLElement *element = row ? row->Item.Get() : nullptr;
    const TReportListKind *list = ReportListOf(RowGroupKind(Controls().vstAllFields, node));
    if (!report || !element || !list)
        return;
    const QString expression =
        QLatin1String(list->ExpressionPrefix) + OwnAttributeValue(element, QStringLiteral("name"));
    PropertyEditing().ShowGroupManagement(report, expression, true, QString(), -1);
    Areas().Inspector->FillElementList(true, false, nullptr);
    Areas().Inspector->ShowInInspector(report, Areas().Surface->shReport, false, report, nullptr);
    RefreshUndoState(report);
}

// ---------------------------------------------------------------------------
// The styles panel's commands

void TReportPanels::acFontsAddExecute()
{
    AddReportListItem(Controls().vstFonts, nullptr, rkStyle, QStringLiteral("style"));
    RefillReportList(Controls().vstFonts, rkStyle, false);
    vstAllFieldsChange();
    if (Areas().Surface->shReport->HasChildren())
        PropertyEditing().FillPropertyTree(Areas().Surface->shReport, nullptr, Core().ActiveDocumentReport());
}

void TReportPanels::acFontsEditExecute()
{
    if (!EditReportListItem(Controls().vstFonts->FocusedNode(), rkStyle, nullptr))
        return;
    Controls().vstFonts->RefreshEditorText();
    Controls().vstFonts->viewport()->update();
    if (Areas().Surface->shReport->HasChildren())
        PropertyEditing().FillPropertyTree(Areas().Surface->shReport, nullptr, Core().ActiveDocumentReport());
}

void TReportPanels::acFontsDeleteExecute()
{
    DeleteReportListItem(Controls().vstFonts, rkStyle);
    RefillReportList(Controls().vstFonts, rkStyle, false);
    vstAllFieldsChange();
    if (Areas().Surface->shReport->HasChildren())
        PropertyEditing().FillPropertyTree(Areas().Surface->shReport, nullptr, Core().ActiveDocumentReport());
}

void TReportPanels::ExportImportStyles(QAction *action)
{
    const QString folder =
        Areas().Files->sdMainSave ? Areas().Files->sdMainSave->directory().absolutePath() : QString();
    if (action->data().toInt() == sfImport) {
        if (ImportReportStylesDialog(folder)) {
            RefillReportList(Controls().vstFonts, rkStyle, false);
            vstAllFieldsChange();
        }
    } else {
        ExportReportStylesDialog(folder);
    }
}

// ---------------------------------------------------------------------------
// Tool windows

void TReportPanels::SetPanelContent(QDockWidget *panel, std::initializer_list<QWidget *> widgets)
{
    auto *frame = new QWidget(panel);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *widget : widgets) {
        widget->setParent(frame);
        layout->addWidget(widget, widget->inherits("QAbstractScrollArea") ? 1 : 0);
    }
    panel->setWidget(frame);
}

void TReportPanels::ShowToolWindow(QDockWidget *panel, QWidget *control)
{
    if (!panel)
        return;
    if (!panel->isVisible())
        panel->show();
    // Raising a tabbed panel makes it its tab group's current tab.
    panel->raise();
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace qv
