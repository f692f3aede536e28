/*
 * Shows a server's data sources, tables and columns as a tree and fetches tables and columns when
 * they are needed. LoadDatasources builds the root, the data sources and categories that each hold
 * one placeholder; expanding a node queues LoadExpanded, which swaps a placeholder for real rows
 * through LoadTableObjects and a TTreeHolder, or through LoadTableFields. The mouse handlers,
 * DoExpanded and DoCollapsed share four deferred node pointers that hold a table's toggle back
 * until the button is released. m_quiet marks expansions that the code makes for itself, and
 * m_busy keeps LoadExpanded from running inside itself.
 */
#include "DataTree.h"

#include "OKDialog.h"
#include "RecordsetBrowser.h"
#include "TextUtils.h"
#include "u_Application.h"
#include "u_CommaText.h"
#include "u_Localization.h"
#include "u_Text.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace qv {

namespace {

// Depths as GetNodeLevel reports them. The root is 0, so a table's data source is two parents up.
enum TTreeLevel { tlRoot = 0, tlDataSource = 1, tlCategory = 2, tlTable = 3, tlColumn = 4 };

struct TDataTreeNode : TNodeData
{
    QString Text;
    int Image = -1;
    // Set only for column nodes, whose shown text also carries the type and size.
    QString ColumnName;
};

// Runs in step with kPlaceholders, and the order matters: AddTable finds Tables and Views by
// position, and System Tables comes last so that LoadDatasources can leave it out by stopping
// after three.
const char *const kCategories[] = {"Tables", "Views", "Synonyms", "System Tables"};
const char *const kPlaceholders[] = {"Retrieving Tables ...", "Retrieving Views ...", "Retrieving Synonyms ...",
                                     "Retrieving System Tables ..."};
// LoadExpanded checks for this text, translated, as well as for the placeholder image before it
// fetches columns.
const char *const kFieldsPlaceholder = "Retrieving Fields ...";
// The private drag format of the tree's nodes; its data names the tree.
const char *const kDataTreeDragMimeType = "application/x-qvreportbuilder-data-tree";

bool IsOneOf(const QString &text, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *name) { return text == QLatin1String(name); });
}

// A small picture for each image index: a folder, a database, a table, a
// view or a column of one type class.
QIcon DataTreeIcon(int image)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(70, 70, 70));
    switch (image) {
    case diFolderOpen:
    case diFolderClosed:
        painter.setBrush(QColor(240, 200, 90));
        painter.drawRect(1, image == diFolderOpen ? 5 : 4, 14, image == diFolderOpen ? 9 : 10);
        break;
    case diDataSources:
    case diDataSource:
        painter.setBrush(image == diDataSources ? QColor(120, 150, 220) : QColor(90, 170, 110));
        painter.drawEllipse(3, 1, 10, 4);
        painter.drawRect(3, 3, 10, 10);
        painter.drawEllipse(3, 11, 10, 4);
        break;
    case diTable:
    case diView:
    case diQuery:
        painter.setBrush(image == diTable ? QColor(255, 255, 255) : QColor(220, 235, 255));
        painter.drawRect(1, 2, 14, 12);
        painter.drawLine(1, 6, 15, 6);
        painter.drawLine(6, 6, 6, 14);
        break;
    case diGettingData:
        painter.setBrush(QColor(250, 250, 180));
        painter.drawEllipse(2, 2, 12, 12);
        painter.drawLine(8, 8, 8, 4);
        painter.drawLine(8, 8, 11, 8);
        break;
    default: {
        static const QColor colours[] = {QColor(200, 200, 200), QColor(120, 180, 240), QColor(240, 160, 80),
                                         QColor(180, 120, 220), QColor(140, 200, 140), QColor(240, 220, 60),
                                         QColor(160, 160, 160), QColor(100, 190, 100)};
        // Column images start at diField, so diFieldDate gives 11 - 8 = 3, the fourth colour. The
        // clamp keeps an image outside the range within the eight entries.
        painter.setBrush(colours[std::clamp(image - diField, 0, 7)]);
        painter.drawRect(2, 4, 12, 8);
        break;
    }
    }
    return QIcon(pixmap);
}

} // namespace

// The first matching test wins, so the order matters: "int identity" becomes a key before it could
// count as a number, and TEXT reaches the memo test only when the text test has turned it down. A
// TEXT column of size "255" gets diFieldText and one of size "65535" gets diFieldMemo. A type that
// no test knows gets the plain diField.
TDataTreeImage ColumnImage(const QString &typeName, const QString &sizeText)
{
    const QString type = typeName.toUpper();
    if (type == QLatin1String("COUNTER") || type.contains(QLatin1String("IDENTITY")))
        return diFieldKey;
    // A TEXT size of five characters or more is a memo.
    if ((type == QLatin1String("TEXT") && sizeText.size() < 5) || IsOneOf(type, {"VARCHAR", "CHAR", "ALPHANUMERIC"}))
        return diFieldText;
    if (IsOneOf(type, {"NUMBER", "INTEGER", "LONG", "BIT", "DOUBLE", "LOGICAL", "NUMERIC", "GENERAL", "SHORT",
                       "DECIMAL", "FLOAT", "INT", "REAL", "TINYINT", "SMALLINT"}))
        return diFieldNumeric;
    if (IsOneOf(type, {"DATE", "DATETIME", "SMALLDATETIME", "TIMESTAMP"}))
        return diFieldDate;
    if (IsOneOf(type, {"MEMO", "LONGTEXT", "TEXT"}))
        return diFieldMemo;
    if (IsOneOf(type, {"LONGBINARY", "VARBINARY", "BINARY", "IMAGE"}))
        return diFieldBinary;
    if (IsOneOf(type, {"CURRENCY", "MONEY", "SMALLMONEY"}))
        return diFieldCurrency;
    return diField;
}

// The entry is read by position: 3 is the name, 5 the type, 6 the size and 10 the nullable flag. A
// missing field reads as empty, so a short entry shows blanks instead of failing. ID, INTEGER,
// size 0 and flag 0 give "ID (INTEGER) required"; Name, VARCHAR, size 50 and flag 1 give "Name
// (VARCHAR 50)".
QString ColumnNodeText(const QStringList &fields)
{
    const QString size = fields.value(6);
    QString text = fields.value(3) + QStringLiteral(" (") + fields.value(5);
    text += size == QLatin1String("0") ? QStringLiteral(")") : QLatin1Char(' ') + size + QLatin1Char(')');
    if (fields.value(10) == QLatin1String("0"))
        text += QLatin1Char(' ') + TranslateText(QStringLiteral("required"));
    return text;
}

// Opens the first category of the data source, whichever category started the load, and does so
// quietly so that no second load is queued.
void TTreeHolder::Progress()
{
    if (PVirtualNode tables = Tree.GetFirstChild(Category->Parent))
        Tree.SetExpandedQuietly(tables, true);
    Tree.viewport()->update();
}

// The flag keeps a repeated call from stacking a second override cursor, which the single restore
// in EndLoad would not take off.
void TTreeHolder::BeginLoad()
{
    if (!m_cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursor = true;
}

// Does nothing unless BeginLoad set the cursor, so an override cursor set elsewhere stays in
// place.
void TTreeHolder::EndLoad()
{
    if (m_cursor)
        QApplication::restoreOverrideCursor();
    m_cursor = false;
}

// Starts from the first category rather than from Category, because one table list fills all the
// categories of the data source. The category nodes stay; their children go, placeholders
// included.
void TTreeHolder::ClearTables()
{
    for (PVirtualNode category = Tree.GetFirstChild(Category->Parent); category;
         category = Tree.GetNextSibling(category))
        Tree.DeleteChildren(category);
}

// Looks for the translated text and adds the category when it is absent, so System Tables can
// appear under a data source that was listed while ShowSystemTables was off.
PVirtualNode TTreeHolder::CategoryNamed(const QString &text)
{
    PVirtualNode dataSource = Category->Parent;
    for (PVirtualNode category = Tree.GetFirstChild(dataSource); category; category = Tree.GetNextSibling(category))
        if (Tree.NodeText(category) == text)
            return category;
    return Tree.AddNode(dataSource, text, diFolderClosed);
}

// Tables and Views are the first and second child of the data source, while Synonyms and System
// Tables are looked up by name. Only a tkTable node gets a placeholder child; the other kinds have
// none, so LoadExpanded finds no columns to fetch for them.
void TTreeHolder::AddTable(const QString &displayName, TTableKind kind, const TDBTableDef &definition)
{
    TTableHolder::AddTable(displayName, kind, definition);
    PVirtualNode dataSource = Category->Parent;
    switch (kind) {
    case tkTable:
        if (PVirtualNode tables = Tree.GetFirstChild(dataSource))
            Tree.AddNode(Tree.AddNode(tables, displayName, diTable), TranslateText(QLatin1String(kFieldsPlaceholder)),
                         diGettingData);
        break;
    case tkView:
        if (PVirtualNode views = Tree.GetNextSibling(Tree.GetFirstChild(dataSource)))
            Tree.AddNode(views, displayName, diView);
        break;
    case tkSynonym:
        Tree.AddNode(CategoryNamed(TranslateText(QLatin1String(kCategories[2]))), displayName, diView);
        break;
    case tkSystemTable:
        if (ShowSystemTables)
            Tree.AddNode(CategoryNamed(TranslateText(QLatin1String(kCategories[3]))), displayName, diView);
        break;
    }
}

TDataTree::TDataTree(QWidget *parent) : TStringTree(parent)
{
    setObjectName(QStringLiteral("vstDataSources"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click asks for the table to be added, so it must not toggle the node as well.
    setExpandsOnDoubleClick(false);
    // Without tracking, move events arrive only while a button is down, and MouseMoved would be
    // silent during a plain hover.
    setMouseTracking(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // Appended in the order of TDataTreeImage, so that an image's value is also its index in
    // Images.
    for (int image = diFolderOpen; image <= diFieldCurrency; ++image)
        Images << DataTreeIcon(image);
    OnGetText = [this](PVirtualNode node, int, TVSTTextType, QString &text) { text = NodeText(node); };
    OnGetImageIndex = [this](PVirtualNode node, int, int &imageIndex) { imageIndex = NodeImage(node); };
}

TDataTree::~TDataTree() = default;

// Only a weak reference is kept, so the caller must keep the profile alive; each later load locks
// it again and gives up when it has gone. True means that a load was tried, not that it succeeded,
// since LoadDatasources reports errors to the user itself.
bool TDataTree::SetServer(const std::shared_ptr<TServerRecord> &profile)
{
    m_profile = profile;
    if (!profile || profile->Host.isEmpty())
        return false;
    LoadDatasources();
    return true;
}

QString TDataTree::GetServerName() const
{
    const std::shared_ptr<TServerRecord> profile = m_profile.lock();
    return profile ? profile->Name : QString();
}

// A null parent adds a root node. The tree takes over the node's data.
PVirtualNode TDataTree::AddNode(PVirtualNode parent, const QString &text, int image, const QString &columnName)
{
    auto data = std::make_unique<TDataTreeNode>();
    data->Text = text;
    data->Image = image;
    data->ColumnName = columnName;
    return AddChild(parent, std::move(data));
}

void TDataTree::SetNodeImage(PVirtualNode node, int image)
{
    if (auto *data = GetNodeData<TDataTreeNode>(node); data && data->Image != image) {
        data->Image = image;
        InvalidateNode(node);
    }
}

QString TDataTree::NodeText(PVirtualNode node) const
{
    const auto *data = GetNodeData<TDataTreeNode>(node);
    return data ? data->Text : QString();
}

// A node without data gives -1, which equals no TDataTreeImage value, so a comparison with an
// image simply fails.
int TDataTree::NodeImage(PVirtualNode node) const
{
    const auto *data = GetNodeData<TDataTreeNode>(node);
    return data ? data->Image : -1;
}

QString TDataTree::ColumnName(PVirtualNode node) const
{
    const auto *data = GetNodeData<TDataTreeNode>(node);
    return data ? data->ColumnName : QString();
}

bool TDataTree::IsTableNode(PVirtualNode node) const
{
    return node && GetNodeLevel(node) == tlTable;
}

// Judged by image and not by text, so the answer does not depend on the language.
bool TDataTree::IsPlaceholder(PVirtualNode node) const
{
    return NodeImage(node) == diGettingData;
}

// The placeholder gives the category something to expand and marks it as not yet loaded.
PVirtualNode TDataTree::AddCategory(PVirtualNode dataSource, const QString &name, const QString &placeholder)
{
    PVirtualNode category = AddNode(dataSource, TranslateText(name), diFolderClosed);
    AddNode(category, TranslateText(placeholder), diGettingData);
    return category;
}

// The deferred pointers go first, since none of them may outlive its node.
void TDataTree::ClearTree()
{
    ClearDeferredNodes();
    Clear();
}

void TDataTree::LoadDatasources()
{
    const std::shared_ptr<TServerRecord> profile = m_profile.lock();
    QStringList names;
    QString errorText;
    {
        // The wait cursor lasts for this block only. The guard restores it on a return or an
        // exception, and before a message box opens.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // Cleared before the fetch, so that after an error the tree is empty rather than showing
        // another server's data sources.
        ClearTree();
        if (!profile)
            return;
        GetDataSourceNames(*profile, nullptr, names, errorText);
    }
    if (!errorText.isEmpty()) {
        // The text "0:" reports a server without data sources, so it is shown as information and
        // not as an error.
        if (errorText == QLatin1String("0:"))
            MessageDlg(TranslateText(QStringLiteral("There were no datasources defined for this PVX server.")),
                       mtInformation, {mbOK});
        else
            MessageDlg(FormatText(TranslateText(QStringLiteral("An error occurred accessing PVX server : %s")),
                                  {ErrorPageToPlainText(errorText)}),
                       mtError, {mbOK});
        return;
    }
    setIndentation(12);
    names.sort(Qt::CaseInsensitive);
    BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { EndUpdate(); });
    PVirtualNode root =
        AddNode(nullptr, TranslateText(QStringLiteral("System Data Sources on")) + QLatin1Char(' ') + profile->Name,
                diDataSources);
    for (const QString &name : std::as_const(names)) {
        PVirtualNode dataSource = AddNode(root, name, diDataSource);
        for (int category = 0; category < (ShowSystemTables ? 4 : 3); ++category)
            AddCategory(dataSource, QLatin1String(kCategories[category]), QLatin1String(kPlaceholders[category]));
    }
    SetExpandedQuietly(root, true);
}

// Fetches the table list of the whole data source, not just of the category given; the holder
// spreads the rows over all its categories. True means that the list arrived. On a failure with an
// error text the user is told and the given category is emptied, while a failure without one
// leaves the tree alone.
bool TDataTree::LoadTableObjects(PVirtualNode category, bool refresh)
{
    const std::shared_ptr<TServerRecord> profile = m_profile.lock();
    if (!profile || !category || !category->Parent)
        return false;
    const QString dataSource = NodeText(category->Parent);
    m_authInfo[dataSource];
    TTreeHolder holder(category, *this);
    QString errorText;
    bool loaded = false;
    {
        BeginUpdate();
        // Ends the update even when the load throws, and before the error dialog opens.
        const auto endUpdate = qScopeGuard([this] { EndUpdate(); });
        loaded = PopulateTableHolder(holder, *profile, dataSource, refresh, errorText);
    }
    if (loaded)
        return true;
    if (errorText.isEmpty()) // another delivery was running
        return false;
    ShowOkDialog(FormatText(TranslateText(QStringLiteral("The database objects could not be retrieved due to an "
                                                         "error: %s")),
                            {ErrorPageToPlainText(errorText)}));
    // With its placeholder gone, expanding this category starts no load any more; RefreshNode
    // still does.
    DeleteChildren(category);
    return false;
}

// Replaces the children of a table with one node for each column entry. The call does nothing for
// a node at another level, because the data source is read two parents up.
void TDataTree::LoadTableFields(PVirtualNode table)
{
    const std::shared_ptr<TServerRecord> profile = m_profile.lock();
    if (!profile || GetNodeLevel(table) != tlTable)
        return;
    QStringList entries;
    QString errorText;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        GetColumnList(*profile, nullptr, NodeText(table->Parent->Parent), entries, NodeText(table), errorText);
    }
    // Runs before the error check, so a table whose fetch failed has no placeholder left and
    // LoadExpanded does not fetch it again.
    DeleteChildren(table);
    if (!errorText.isEmpty()) {
        MessageDlg(FormatText(TranslateText(QStringLiteral("The table fields could not be retrieved due to an "
                                                           "error: %s")),
                              {ErrorPageToPlainText(errorText)}),
                   mtError, {mbOK});
        return;
    }
    BeginUpdate();
    for (const QString &entry : std::as_const(entries)) {
        const QStringList fields = SplitCommaText(entry);
        AddNode(table, ColumnNodeText(fields), ColumnImage(fields.value(5), fields.value(6)), fields.value(3));
    }
    EndUpdate();
}

// One load fills all the categories of a data source, so for a data source the first category
// stands in for the rest. A table has no reload of its own and passes the call up to its category.
// Reloading from the root or a table can delete the node passed in, so a caller must not use it
// afterwards.
void TDataTree::RefreshNode(PVirtualNode node)
{
    switch (GetNodeLevel(node)) {
    case tlRoot:
        LoadDatasources();
        // The root is looked up again, because LoadDatasources has replaced the node that was
        // passed in.
        if (PVirtualNode root = GetFirstChild(nullptr); root && ChildCount(root) > 0)
            SetExpandedQuietly(root, true);
        break;
    case tlDataSource:
        if (PVirtualNode first = GetFirstChild(node); first && LoadTableObjects(first, true)) {
            SetExpandedQuietly(node, true);
            for (PVirtualNode category = GetFirstChild(node); category; category = GetNextSibling(category))
                SetExpandedQuietly(category, true);
        }
        break;
    case tlCategory:
        if (LoadTableObjects(node, true))
            SetExpandedQuietly(node, true);
        break;
    case tlTable:
        RefreshNode(node->Parent);
        break;
    default:
        break;
    }
}

// The name is compared with case. One that matches no data source changes nothing.
void TDataTree::SelectDataSource(const QString &name)
{
    PVirtualNode root = GetFirstChild(nullptr);
    for (PVirtualNode dataSource = GetFirstChild(root); dataSource; dataSource = GetNextSibling(dataSource)) {
        if (!name.isEmpty() && NodeText(dataSource) != name)
            continue;
        SetExpanded(dataSource, true);
        if (PVirtualNode first = GetFirstChild(dataSource)) {
            SetExpanded(first, true);
            // Called directly instead of waiting for the timer that the expansion has queued,
            // because the search below needs the tables now. Once they are loaded, the queued run
            // finds no placeholder and fetches nothing.
            LoadExpanded(first);
        }
        // Empty categories and placeholders are passed over: with no tables but one view, the view
        // is selected. With no rows at all, the data source itself is.
        for (PVirtualNode category = GetFirstChild(dataSource); category; category = GetNextSibling(category)) {
            if (PVirtualNode table = GetFirstChild(category); table && !IsPlaceholder(table)) {
                SetFocusedNode(table);
                SetSelected(table, true);
                scrollTo(IndexOf(table));
                return;
            }
        }
        SetFocusedNode(dataSource);
        SetSelected(dataSource, true);
        return;
    }
}

QString TDataTree::GetDataSourceUser(const QString &dataSource) const
{
    return m_authInfo.value(dataSource).UserName;
}

QString TDataTree::GetDataSourcePassword(const QString &dataSource) const
{
    return m_authInfo.value(dataSource).Password;
}

PVirtualNode TDataTree::NodeAtMouse() const
{
    return GetNodeAt(m_mouseDown);
}

void TDataTree::ExpandNode(PVirtualNode node)
{
    if (!node)
        return;
    // Set before the expansion, so that DoExpanded lets a table through instead of closing it
    // again.
    ExpandDue = node;
    SetExpanded(node, true);
}

void TDataTree::ClearDeferredNodes()
{
    ExpandRemembered = ExpandDue = CollapseRemembered = CollapseDue = nullptr;
}

// Puts the earlier value back rather than clearing the flag, so a quiet call inside another quiet
// call does not end the outer one early.
void TDataTree::SetExpandedQuietly(PVirtualNode node, bool expanded)
{
    const bool wasQuiet = std::exchange(m_quiet, true);
    SetExpanded(node, expanded);
    m_quiet = wasQuiet;
}

// A table opened by a mouse press comes through here twice. The first time it is not ExpandDue, so
// it is remembered and closed again; mousePressEvent then makes it due, and the release expands it
// for good. Other nodes, and quiet expansions, skip that step. An expansion that is not quiet ends
// by queuing a load.
void TDataTree::DoExpanded(PVirtualNode node)
{
    if (IsTableNode(node) && !m_quiet) {
        if (node != ExpandDue) {
            // Only a released button or code expands a table.
            ExpandDue = nullptr;
            ExpandRemembered = node;
            SetExpandedQuietly(node, false);
            return;
        }
        ExpandDue = nullptr;
    }
    TStringTree::DoExpanded(node);
    if (NodeImage(node) == diFolderClosed && ChildCount(node) > 0)
        SetNodeImage(node, diFolderOpen);
    if (m_quiet)
        return;
    // The node may be deleted before the timer fires. DoBeforeRemove takes such nodes off this
    // list, so the callback loads a node only if it is still listed and never touches a stale
    // pointer.
    m_pendingLoads.push_back(node);
    QTimer::singleShot(0, this, Guarded(this, [this, node] {
                           const auto pending = std::find(m_pendingLoads.begin(), m_pendingLoads.end(), node);
                           if (pending == m_pendingLoads.end())
                               return;
                           m_pendingLoads.erase(pending);
                           LoadExpanded(node);
                       }));
}

// Loads only when the single child is a placeholder with the expected text, so a node that is
// already filled is left as it is. A call that arrives during a load returns at once, and the
// guard clears m_busy even when the load throws.
void TDataTree::LoadExpanded(PVirtualNode node)
{
    if (m_busy)
        return;
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    // Unlike update, repaint draws at once, so the open placeholder is visible before the load
    // starts.
    viewport()->repaint();
    PVirtualNode only = ChildCount(node) == 1 ? GetFirstChild(node) : nullptr;
    const QString onlyText = NodeText(only);
    const int level = GetNodeLevel(node);
    const bool tablePlaceholder =
        std::any_of(std::begin(kPlaceholders), std::end(kPlaceholders),
                    [&](const char *text) { return onlyText == TranslateText(QLatin1String(text)); });
    if (level == tlCategory && only && IsPlaceholder(only) && tablePlaceholder) {
        if (!LoadTableObjects(node, false))
            return;
        // The load replaced the children, so the node is opened again, quietly so that no further
        // load is queued.
        SetExpandedQuietly(node, true);
    } else if (level == tlTable && only && IsPlaceholder(only) &&
               onlyText == TranslateText(QLatin1String(kFieldsPlaceholder))) {
        LoadTableFields(node);
        SetExpandedQuietly(node, true);
    }
    if (NodeImage(node) == diFolderClosed && ChildCount(node) > 0)
        SetNodeImage(node, diFolderOpen);
}

// Mirrors DoExpanded: a table closed by a mouse press is opened again and remembered, and the
// release closes it for good. Quiet collapses and nodes that are not tables go straight through.
void TDataTree::DoCollapsed(PVirtualNode node)
{
    if (IsTableNode(node) && !m_quiet) {
        if (node != CollapseDue) {
            CollapseDue = nullptr;
            CollapseRemembered = node;
            SetExpandedQuietly(node, true);
            return;
        }
        CollapseDue = nullptr;
    }
    TStringTree::DoCollapsed(node);
    if (NodeImage(node) == diFolderOpen)
        SetNodeImage(node, diFolderClosed);
}

// Drops each stored pointer whose node is the one being removed or lies below it; removing a data
// source thus also forgets a table two levels down. This happens ahead of the base call, while the
// parent links can still be walked.
void TDataTree::DoBeforeRemove(PVirtualNode node)
{
    const auto inside = [node](PVirtualNode candidate) {
        for (PVirtualNode walk = candidate; walk; walk = walk->Parent)
            if (walk == node)
                return true;
        return false;
    };
    std::erase_if(m_pendingLoads, inside);
    for (PVirtualNode *deferred : {&ExpandRemembered, &ExpandDue, &CollapseRemembered, &CollapseDue})
        if (inside(*deferred))
            *deferred = nullptr;
    TStringTree::DoBeforeRemove(node);
}

void TDataTree::mousePressEvent(QMouseEvent *event)
{
    m_mouseDown = event->position().toPoint();
    // The actions of the pop-up menu work on the focused node, so a right press first moves the
    // focus to the node under the mouse.
    if (event->button() == Qt::RightButton) {
        if (PVirtualNode node = GetNodeAt(m_mouseDown)) {
            SetFocusedNode(node);
            SetSelected(node, true);
        }
    }
    TStringTree::mousePressEvent(event);
    // Comes after the base call, which may toggle a node and so make DoExpanded or DoCollapsed
    // fill the remembered pointers. They become due here, for mouseReleaseEvent to act on.
    ExpandDue = std::exchange(ExpandRemembered, nullptr);
    CollapseDue = std::exchange(CollapseRemembered, nullptr);
}

// The due pointer is still set while SetExpanded runs, which is how DoExpanded and DoCollapsed
// tell a release from a press. Whatever is left is cleared afterwards.
void TDataTree::mouseReleaseEvent(QMouseEvent *event)
{
    if (PVirtualNode node = ExpandDue)
        SetExpanded(node, true);
    if (PVirtualNode node = CollapseDue)
        SetExpanded(node, false);
    ClearDeferredNodes();
    TStringTree::mouseReleaseEvent(event);
}

void TDataTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    TStringTree::mouseDoubleClickEvent(event);
    // Dropped before the signal, so that the release ending the double click does not toggle the
    // table that is being added.
    ClearDeferredNodes();
    Q_EMIT AddTableRequested();
}

void TDataTree::mouseMoveEvent(QMouseEvent *event)
{
    TStringTree::mouseMoveEvent(event);
    Q_EMIT MouseMoved(event->position().toPoint());
}

void TDataTree::leaveEvent(QEvent *event)
{
    TStringTree::leaveEvent(event);
    Q_EMIT MouseLeft();
}

// Right and Left without a modifier mark the node as due first, so a table opens or closes at once
// with no mouse release. Left on a node that is not expanded goes on to the base class.
void TDataTree::keyPressEvent(QKeyEvent *event)
{
    PVirtualNode node = FocusedNode();
    if (node && event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Right) {
        ExpandNode(node);
        return;
    }
    if (node && event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Left && Expanded(node)) {
        CollapseDue = node;
        SetExpanded(node, false);
        return;
    }
    TStringTree::keyPressEvent(event);
}

std::unique_ptr<QMimeData> TDataTree::DragMimeData() const
{
    auto data = std::make_unique<QMimeData>();
    // The data is this object's address as a number, so two trees alive in the same process never
    // carry the same value.
    data->setData(QLatin1String(kDataTreeDragMimeType), QByteArray::number(quintptr(this)));
    return data;
}

bool TDataTree::IsOwnDrag(const QMimeData *data) const
{
    // The number is compared, never followed.
    return data && data->data(QLatin1String(kDataTreeDragMimeType)) == QByteArray::number(quintptr(this));
}

void TDataTree::startDrag(Qt::DropActions)
{
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data, hence the release. Qt deletes the drag object itself
    // when it has finished.
    drag->setMimeData(DragMimeData().release());
    drag->exec(Qt::CopyAction);
}

// The node under the last press decides what the menu offers, but the actions look up the focused
// node when they are triggered. A column or an empty spot gives an empty menu, and a table gets
// two entries more than the levels above it. The tree owns the menu, and the next call deletes it,
// so a caller must not keep the pointer.
QMenu *TDataTree::PopupMenu()
{
    delete m_menu;
    m_menu = new QMenu(this);
    PVirtualNode node = NodeAtMouse();
    const int level = node ? GetNodeLevel(node) : -1;
    if (level < tlRoot || level > tlTable)
        return m_menu;
    m_menu->addAction(TranslateText(QStringLiteral("&Refresh")), this, [this] {
        RefreshNode(FocusedNode());
        Q_EMIT ListRefreshed();
    });
    if (level != tlTable)
        return m_menu;
    m_menu->addSeparator();
    m_menu->addAction(TranslateText(QStringLiteral("&View Data...")), this, [this] {
        PVirtualNode table = FocusedNode();
        const std::shared_ptr<TServerRecord> profile = m_profile.lock();
        // Checked again, because the focus or the profile may have changed while the menu was
        // open.
        if (profile && IsTableNode(table))
            ShowTableRecords(*profile, NodeText(table->Parent->Parent), NodeText(table));
    });
    m_menu->addAction(TranslateText(QStringLiteral("&Add to Work Area")), this, [this] {
        ClearDeferredNodes();
        Q_EMIT AddTableRequested();
    });
    return m_menu;
}

void TDataTree::contextMenuEvent(QContextMenuEvent *event)
{
    // Set here as well, because a menu opened from the keyboard has no mouse press before it.
    m_mouseDown = event->pos();
    QMenu *menu = PopupMenu();
    // popup returns at once, so the menu has to outlive this call; m_menu holds it until the next
    // one is made.
    if (!menu->isEmpty())
        menu->popup(event->globalPos());
}

} // namespace qv
