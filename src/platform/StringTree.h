#pragma once
// TStringTree: a tree of rows whose texts its owner supplies through events.
// Rows are stable handles (PVirtualNode) that live until they are deleted;
// each may carry an owner payload. Focus, selection and expansion are kept
// per row; the view paints the texts the owner hands out, and derived trees
// add to the painting through the virtual hooks below.

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

namespace qv {

class TStringTree;
class TStringTreeModel;

// The owner's data of a row; derive from it.
struct TNodeData
{
    virtual ~TNodeData() = default;
};

struct TStringTreeNode
{
    TStringTreeNode *Parent = nullptr;
    std::vector<std::unique_ptr<TStringTreeNode>> Children;
    std::unique_ptr<TNodeData> Data;
    // The position among the parent's children (0 for the root, -1 when the
    // parent does not hold it).
    int Index() const;

private:
    // The position when last known: a change of the siblings makes it stale,
    // and the first look at a stale one numbers all siblings again, so that
    // a walk over the tree stays linear.
    mutable int m_index = -1;
};

using PVirtualNode = TStringTreeNode *;

// Normal texts are painted; static texts are extra texts the owner may hand
// out for a cell (the inspector keeps a length in points there).
enum TVSTTextType { ttNormal, ttStatic };

enum THitPosition { hiNowhere, hiOnItem, hiOnItemButton, hiOnItemCheckbox };

struct THitInfo
{
    PVirtualNode Node = nullptr;
    int Column = -1;
    THitPosition Position = hiNowhere;
};

enum TAttachMode { amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast };

class TStringTree : public QTreeView
{
    Q_OBJECT

public:
    static constexpr int TextMargin = 4;

    explicit TStringTree(QWidget *parent = nullptr);
    ~TStringTree() override;

    std::function<void(PVirtualNode node, int column, TVSTTextType textType, QString &text)> OnGetText;
    std::function<void(PVirtualNode node)> OnChange;
    std::function<void(PVirtualNode node)> OnExpanded;
    std::function<void(PVirtualNode node)> OnCollapsed;
    std::function<void(QFont &font, QColor &textColor, PVirtualNode node, int column, TVSTTextType textType)>
        OnPaintText;
    std::function<void(PVirtualNode node1, PVirtualNode node2, int column, int &result)> OnCompareNodes;
    std::function<void(PVirtualNode node, int column, int &imageIndex)> OnGetImageIndex;
    // The background a cell is filled with before it is painted, preset
    // with its column's colour (invalid: the view's own).
    std::function<void(PVirtualNode node, int column, QColor &background)> OnBeforeCellPaint;

    // Columns: header captions; the last column takes the remaining width.
    void SetColumns(const QStringList &captions);
    int ColumnCount() const;
    // The text a cell shows when OnGetText leaves it alone.
    QString DefaultText() const { return m_defaultText; }
    void SetDefaultText(const QString &text) { m_defaultText = text; }
    int DefaultNodeHeight() const { return m_defaultNodeHeight; }
    void SetDefaultNodeHeight(int height);
    QList<QIcon> Images;
    // The background of a column's cells; none gives the view's own.
    void SetColumnColor(int column, const QColor &color);
    // The horizontal alignment of a column's texts; left until set.
    void SetColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment ColumnAlignment(int column) const;

    // Rows. A null parent stands for the top level.
    PVirtualNode AddChild(PVirtualNode parent, std::unique_ptr<TNodeData> data = {});
    PVirtualNode InsertNode(PVirtualNode target, TAttachMode mode, std::unique_ptr<TNodeData> data = {});
    void DeleteNode(PVirtualNode node);
    void DeleteChildren(PVirtualNode node);
    void MoveTo(PVirtualNode node, PVirtualNode target, TAttachMode mode);
    virtual void Clear();
    // The row's payload as the owner's type, null when it has none or another.
    template <class T> T *GetNodeData(PVirtualNode node) const
    {
        return node ? dynamic_cast<T *>(node->Data.get()) : nullptr;
    }
    void SetNodeData(PVirtualNode node, std::unique_ptr<TNodeData> data);

    // Structure and navigation.
    int TotalCount() const;
    int ChildCount(PVirtualNode node) const;
    int GetNodeLevel(PVirtualNode node) const;
    PVirtualNode GetFirst() const;
    PVirtualNode GetNext(PVirtualNode node) const;
    PVirtualNode GetFirstChild(PVirtualNode node) const;
    PVirtualNode GetLastChild(PVirtualNode node) const;
    PVirtualNode GetNextSibling(PVirtualNode node) const;
    PVirtualNode GetPreviousSibling(PVirtualNode node) const;
    // Visible rows are those whose parents are all expanded.
    bool IsVisible(PVirtualNode node) const;
    PVirtualNode GetFirstVisible() const;
    PVirtualNode GetNextVisible(PVirtualNode node) const;
    PVirtualNode GetPreviousVisible(PVirtualNode node) const;
    PVirtualNode GetLastVisible() const;

    bool Expanded(PVirtualNode node) const;
    void SetExpanded(PVirtualNode node, bool value);
    void FullExpand();
    PVirtualNode FocusedNode() const;
    void SetFocusedNode(PVirtualNode node);
    bool Selected(PVirtualNode node) const;
    void SetSelected(PVirtualNode node, bool value);
    void ClearSelection();

    // Geometry, in viewport coordinates.
    PVirtualNode GetNodeAt(const QPoint &position) const;
    QRect GetDisplayRect(PVirtualNode node, int column) const;
    virtual THitInfo GetHitTestInfoAt(const QPoint &position) const;
    void InvalidateNode(PVirtualNode node);

    // Nested; while any is open the view does not repaint.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }
    // Sorts every level by OnCompareNodes (the cell texts when unassigned).
    void SortTree(int column, Qt::SortOrder order);

    // The cell text as OnGetText gives it, preset with the default text.
    QString GetText(PVirtualNode node, int column, TVSTTextType textType = ttNormal) const;

    QModelIndex IndexOf(PVirtualNode node, int column = 0) const;
    PVirtualNode NodeOf(const QModelIndex &index) const;

protected:
    // Hooks of the painting: the font and colour of a cell's text, and the
    // cell after it was painted.
    virtual void DoPaintText(QFont &font, QColor &textColor, PVirtualNode node, int column, TVSTTextType textType);
    virtual void DoAfterCellPaint(QPainter &painter, PVirtualNode node, int column, const QRect &cellRect);
    // Notifications; the base versions fire the events.
    virtual void DoChange(PVirtualNode node);
    virtual void DoExpanded(PVirtualNode node);
    virtual void DoCollapsed(PVirtualNode node);
    virtual void DoColumnResize(int column);
    // Before a row and its subtree are deleted; the rows still exist.
    virtual void DoBeforeRemove(PVirtualNode node);

    void mousePressEvent(QMouseEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class TStringTreeModel;
    friend class TStringTreeDelegate;
    void NotifyChange();
    std::pair<PVirtualNode, int> AttachPosition(PVirtualNode target, TAttachMode mode) const;
    void RemoveChildren(PVirtualNode parent, int first, int last);
    void SortChildren(PVirtualNode parent, int column, Qt::SortOrder order);

    TStringTreeModel *m_model;
    std::unique_ptr<TStringTreeNode> m_root;
    QString m_defaultText;
    QList<QColor> m_columnColors;
    QList<Qt::Alignment> m_columnAlignments;
    int m_defaultNodeHeight = 18;
    int m_updateCount = 0;
    // The last row and selected state OnChange was fired for, so that one
    // move of focus and selection fires once.
    PVirtualNode m_changedNode = nullptr;
    bool m_changedSelected = false;
};

} // namespace qv
