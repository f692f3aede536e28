#pragma once
// The tree of what a server offers, left of the query builder's work area:
// its data sources, under each the categories Tables, Views, Synonyms (and
// System Tables when shown), the tables, and each table's columns. It loads
// lazily: a data source's tables when one of its categories is first
// expanded, a table's columns when the table is. Loads run after the view's
// own event handling, and a table expands only when its button is released
// or in code.

#include "PopulateTables.h"
#include "StringTree.h"

#include <QMap>
#include <QPointer>

#include <memory>

class QMenu;
class QMimeData;

namespace qv {

// The images of the tree's nodes, by index.
enum TDataTreeImage {
    diFolderOpen = 0,
    diFolderClosed = 1,
    diDataSources = 2,
    diDataSource = 3,
    diTable = 4,
    diView = 5,
    diQuery = 6,
    diGettingData = 7,
    diField = 8,
    diFieldText = 9,
    diFieldNumeric = 10,
    diFieldDate = 11,
    diFieldMemo = 12,
    diFieldKey = 13,
    diFieldBinary = 14,
    diFieldCurrency = 15,
};

// The image of a column by its type name and size text.
TDataTreeImage ColumnImage(const QString &typeName, const QString &sizeText);
// The text of a column node from its "COLUMNINFO" entry: name, type, the
// size unless it is "0", and "required" for a column that is not nullable.
QString ColumnNodeText(const QStringList &fields);

// The credentials a data source is reached with.
struct TDBAuthInfo
{
    QString UserName;
    QString Password;
};

class TDataTree;

// Receives the table list of a data source into the categories of the tree.
class TTreeHolder : public TTableHolder
{
public:
    TTreeHolder(PVirtualNode category, TDataTree &tree) : Category(category), Tree(tree) {}

    void Progress() override;
    void BeginLoad() override;
    void EndLoad() override;
    // Empties every category of the data source.
    void ClearTables() override;
    void AddTable(const QString &displayName, TTableKind kind, const TDBTableDef &definition) override;

    PVirtualNode Category;
    TDataTree &Tree;

private:
    PVirtualNode CategoryNamed(const QString &text);
    bool m_cursor = false;
};

class TDataTree : public TStringTree
{
    Q_OBJECT

public:
    explicit TDataTree(QWidget *parent = nullptr);
    ~TDataTree() override;

    // Keeps the profile; false when it has no host, else lists its data
    // sources. A cancelled password prompt passes on.
    bool SetServer(const std::shared_ptr<TServerRecord> &profile);
    std::shared_ptr<TServerRecord> Server() const { return m_profile.lock(); }
    QString GetServerName() const;
    // Rebuilds the whole tree from the server's data sources.
    void LoadDatasources();
    // Reloads by level: the data sources, a data source's or a category's
    // tables (a table reloads its category's).
    void RefreshNode(PVirtualNode node);
    // Expands the data source of that name (the first when empty) and its
    // first category, and selects the first table found.
    void SelectDataSource(const QString &name);
    QString GetDataSourceUser(const QString &dataSource) const;
    QString GetDataSourcePassword(const QString &dataSource) const;
    void ClearTree();

    // What a node shows and holds.
    QString NodeText(PVirtualNode node) const;
    int NodeImage(PVirtualNode node) const;
    // The bare name of a column node; empty for other nodes.
    QString ColumnName(PVirtualNode node) const;
    // A table node: a child of one of the categories.
    bool IsTableNode(PVirtualNode node) const;
    // The node under the last mouse press.
    PVirtualNode NodeAtMouse() const;

    // Marks the node due for expansion and expands it.
    void ExpandNode(PVirtualNode node);
    // Table expansions and collapses waiting for the mouse release; the
    // owner clears them before it handles a double click itself.
    PVirtualNode ExpandRemembered = nullptr;
    PVirtualNode ExpandDue = nullptr;
    PVirtualNode CollapseRemembered = nullptr;
    PVirtualNode CollapseDue = nullptr;
    void ClearDeferredNodes();

    // The pop-up menu for the node under the last press, made afresh.
    QMenu *PopupMenu();

    // What a drag of the selected node carries: which tree it left. The
    // owner takes the node from the tree itself.
    std::unique_ptr<QMimeData> DragMimeData() const;
    // Whether the data is a drag out of this tree.
    bool IsOwnDrag(const QMimeData *data) const;

Q_SIGNALS:
    // A double click, or "Add to Work Area" of the menu.
    void AddTableRequested();
    // The menu's Refresh reloaded a node.
    void ListRefreshed();
    void MouseMoved(QPoint position);
    void MouseLeft();

protected:
    void DoExpanded(PVirtualNode node) override;
    void DoCollapsed(PVirtualNode node) override;
    void DoBeforeRemove(PVirtualNode node) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    friend class TTreeHolder;
    PVirtualNode AddNode(PVirtualNode parent, const QString &text, int image, const QString &columnName = QString());
    void SetNodeImage(PVirtualNode node, int image);
    // Adds a category with its placeholder under a data source.
    PVirtualNode AddCategory(PVirtualNode dataSource, const QString &name, const QString &placeholder);
    bool LoadTableObjects(PVirtualNode category, bool refresh);
    void LoadTableFields(PVirtualNode table);
    // The load a node's expansion starts, after the view's own handling.
    void LoadExpanded(PVirtualNode node);
    bool IsPlaceholder(PVirtualNode node) const;
    void SetExpandedQuietly(PVirtualNode node, bool expanded);

    std::weak_ptr<TServerRecord> m_profile;
    QMap<QString, TDBAuthInfo> m_authInfo;
    QPoint m_mouseDown;
    bool m_busy = false;
    bool m_quiet = false;
    std::vector<PVirtualNode> m_pendingLoads;
    QPointer<QMenu> m_menu;
};

} // namespace qv
