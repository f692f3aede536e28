/*
 * Keeps a tree of nodes under a hidden root and shows it in a Qt tree view, with texts, images and
 * colours supplied by callbacks on the tree. Each model index carries its node's pointer, so the
 * two convert into each other directly; an invalid parent index stands for the root. Methods that
 * add, move or remove rows wrap the change in the model's begin and end calls, which keeps the
 * view in step. Painting runs from the delegate through the tree's hooks, and Qt's focus and
 * selection events meet in NotifyChange.
 */
#include "StringTree.h"
#include "u_Application.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <algorithm>

namespace qv {

// The stored row is only a hint, checked against the parent's list on each call. If a row was
// inserted above and the node moved from 2 to 3, slot 2 holds another node, so all siblings are
// numbered anew. Insertions, moves and sorting therefore need not update the numbers. The root
// reports 0.
int TStringTreeNode::Index() const
{
    if (!Parent)
        return 0;
    const auto &siblings = Parent->Children;
    if (m_index >= 0 && size_t(m_index) < siblings.size() && siblings[size_t(m_index)].get() == this)
        return m_index;
    // Reset first, so the result is -1 if the node is not among its parent's children.
    m_index = -1;
    for (size_t i = 0; i < siblings.size(); ++i)
        siblings[i]->m_index = int(i);
    return m_index;
}

// The item model over the tree's own rows; every text comes from the tree.
class TStringTreeModel : public QAbstractItemModel
{
public:
    TStringTreeModel(TStringTree *tree) : QAbstractItemModel(tree), m_tree(tree) {}

    // The number of captions also sets the number of columns; change it only inside a model reset,
    // as SetColumns does.
    QStringList Captions;

    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        const PVirtualNode node = parent.isValid() ? m_tree->NodeOf(parent) : m_tree->m_root.get();
        // Rows and columns outside the tree give an invalid index, which Qt's views expect from a
        // model.
        if (!node || row < 0 || row >= int(node->Children.size()) || column < 0 || column >= columnCount({}))
            return {};
        return createIndex(row, column, node->Children[size_t(row)].get());
    }
    QModelIndex parent(const QModelIndex &child) const override
    {
        const PVirtualNode node = m_tree->NodeOf(child);
        // Top-level rows hang below the hidden root, which has no index of its own, so they report
        // no parent.
        if (!node || node->Parent == m_tree->m_root.get())
            return {};
        // The parent index is always in column 0, the only column that rowCount gives children to.
        return createIndex(node->Parent->Index(), 0, node->Parent);
    }
    int rowCount(const QModelIndex &parent) const override
    {
        if (parent.column() > 0)
            return 0;
        const PVirtualNode node = parent.isValid() ? m_tree->NodeOf(parent) : m_tree->m_root.get();
        return node ? int(node->Children.size()) : 0;
    }
    // At least one column, so a tree without captions still shows its rows.
    int columnCount(const QModelIndex &) const override { return std::max<int>(1, int(Captions.size())); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const PVirtualNode node = m_tree->NodeOf(index);
        if (!node)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_tree->GetText(node, index.column());
        case Qt::DecorationRole:
            if (m_tree->OnGetImageIndex) {
                int imageIndex = -1;
                m_tree->OnGetImageIndex(node, index.column(), imageIndex);
                // An image index that is negative or beyond the list means no image; -1 is the
                // value when the callback sets none.
                if (imageIndex >= 0 && imageIndex < m_tree->Images.size())
                    return m_tree->Images.at(imageIndex);
            }
            return {};
        case Qt::SizeHintRole:
            // The same height for every row, which the view's uniform row heights rely on.
            return QSize(-1, m_tree->m_defaultNodeHeight);
        case Qt::TextAlignmentRole:
            // Columns choose the horizontal side only; the text is centred vertically in every
            // case.
            return QVariant::fromValue(m_tree->ColumnAlignment(index.column()) | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < Captions.size())
            return Captions.at(section);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    using QAbstractItemModel::beginInsertRows;
    using QAbstractItemModel::beginMoveRows;
    using QAbstractItemModel::beginRemoveRows;
    using QAbstractItemModel::beginResetModel;
    using QAbstractItemModel::changePersistentIndexList;
    using QAbstractItemModel::endInsertRows;
    using QAbstractItemModel::endMoveRows;
    using QAbstractItemModel::endRemoveRows;
    using QAbstractItemModel::endResetModel;
    using QAbstractItemModel::persistentIndexList;

private:
    TStringTree *m_tree;
};

// Paints a cell with the font and colour the tree's hook chose, then lets
// the tree add to it.
class TStringTreeDelegate : public QStyledItemDelegate
{
public:
    TStringTreeDelegate(TStringTree *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Works on a copy, because the option handed in is const and font, colours and state
        // change per cell.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Removes the focus state, so the style draws no focus frame around a single cell.
        opt.state &= ~QStyle::State_HasFocus;
        const PVirtualNode node = m_tree->NodeOf(index);
        QColor background =
            index.column() < m_tree->m_columnColors.size() ? m_tree->m_columnColors.at(index.column()) : QColor();
        // The hook gets the column's colour and may replace it. If the colour is still invalid
        // afterwards, the background stays as the style option had it.
        if (m_tree->OnBeforeCellPaint)
            m_tree->OnBeforeCellPaint(node, index.column(), background);
        if (background.isValid())
            opt.backgroundBrush = background;
        QColor textColor = opt.palette.color(QPalette::Text);
        // Font and colour are passed by reference, so the hook's choice takes effect in the
        // drawing below.
        m_tree->DoPaintText(opt.font, textColor, node, index.column(), ttNormal);
        opt.palette.setColor(QPalette::Text, textColor);
        // The highlighted text gets the same colour, so a selected row keeps the colour the hook
        // chose.
        opt.palette.setColor(QPalette::HighlightedText, textColor);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        // The tree's own drawing runs on top of the finished cell; saving and restoring the
        // painter keeps its pen, font or clipping from reaching the next cell.
        painter->save();
        m_tree->DoAfterCellPaint(*painter, node, index.column(), opt.rect);
        painter->restore();
    }

private:
    TStringTree *m_tree;
};

// Qt measures every caption in bold, as a highlighted caption is drawn. A
// header that highlights none (and shows no sort indicator, which Qt makes
// room for) draws its captions in its own font and is measured in it:
// measured in bold, the first tree shown would load a bold face that nothing
// on screen uses.
class TStringTreeHeader : public QHeaderView
{
public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        if (highlightSections() || isSortIndicatorShown())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        // Polishing comes before the option is filled, so that the measuring uses the final font
        // and style.
        ensurePolished();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text =
            model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};

TStringTree::TStringTree(QWidget *parent)
    : QTreeView(parent), m_model(new TStringTreeModel(this)), m_root(std::make_unique<TStringTreeNode>())
{
    // The tree's own header in place of the view's, set up as the view's was.
    auto *own = new TStringTreeHeader(Qt::Horizontal, this);
    // Read from the old header before setHeader replaces it; afterwards header() returns the new
    // one.
    own->setSectionsMovable(header()->sectionsMovable());
    own->setDefaultAlignment(header()->defaultAlignment());
    setHeader(own);
    setModel(m_model);
    setItemDelegate(new TStringTreeDelegate(this));
    // Lets the view take the height of one row for all of them, so a model with rows of different
    // heights would be laid out wrongly.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(true);
    connect(this, &QTreeView::expanded, this,
            Guarded(this, [this](const QModelIndex &index) { DoExpanded(NodeOf(index)); }));
    connect(this, &QTreeView::collapsed, this,
            Guarded(this, [this](const QModelIndex &index) { DoCollapsed(NodeOf(index)); }));
    // Must follow setHeader, as the connection belongs to the header object that is current at
    // this moment.
    connect(header(), &QHeaderView::sectionResized, this,
            Guarded(this, [this](int column, int, int) { DoColumnResize(column); }));
}

TStringTree::~TStringTree()
{
    // The view lets go of the rows before they are freed, and the owner
    // hears nothing of it.
    OnChange = nullptr;
    OnGetText = nullptr;
    setModel(nullptr);
}

// Changing the column count needs a full model reset. The nodes stay in place, but the view
// forgets its expanded rows, focus and selection.
void TStringTree::SetColumns(const QStringList &captions)
{
    m_model->beginResetModel();
    m_model->Captions = captions;
    m_model->endResetModel();
}

int TStringTree::ColumnCount() const
{
    return m_model->columnCount({});
}

void TStringTree::SetColumnColor(int column, const QColor &color)
{
    if (column < 0)
        return;
    // Fills the gap up to the column with invalid colours: setting column 2 in an empty list first
    // appends three entries, and columns 0 and 1 keep no colour.
    while (m_columnColors.size() <= column)
        m_columnColors.append(QColor());
    m_columnColors[column] = color;
    viewport()->update();
}

void TStringTree::SetColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0)
        return;
    while (m_columnAlignments.size() <= column)
        m_columnAlignments.append(Qt::AlignLeft);
    // Only the horizontal part is kept, since the model adds the vertical centring itself.
    m_columnAlignments[column] = alignment & Qt::AlignHorizontal_Mask;
    viewport()->update();
}

Qt::Alignment TStringTree::ColumnAlignment(int column) const
{
    return column >= 0 && column < m_columnAlignments.size() ? m_columnAlignments.at(column) : Qt::AlignLeft;
}

void TStringTree::SetDefaultNodeHeight(int height)
{
    m_defaultNodeHeight = height;
    // The height reaches the view through the model's size hint, so a new layout is needed before
    // it shows.
    scheduleDelayedItemsLayout();
}

// Builds the index from the root downwards by asking for the parent's index first. Null and the
// root both give an invalid index, which the model reads as the top level.
QModelIndex TStringTree::IndexOf(PVirtualNode node, int column) const
{
    if (!node || node == m_root.get())
        return {};
    return m_model->index(node->Index(), column, IndexOf(node->Parent, 0));
}

// The counterpart of IndexOf. An invalid index gives null and not the root, so callers that mean
// the top level have to choose the root themselves.
PVirtualNode TStringTree::NodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<PVirtualNode>(index.internalPointer()) : nullptr;
}

PVirtualNode TStringTree::AddChild(PVirtualNode parent, std::unique_ptr<TNodeData> data)
{
    if (!parent)
        parent = m_root.get();
    return InsertNode(parent, amAddChildLast, std::move(data));
}

// Turns a target and a mode into a parent and a row, with null meaning the root. For a target in
// row 2, inserting before gives row 2 and inserting after gives row 3. The root has no siblings,
// so both modes fall back to its first child.
std::pair<PVirtualNode, int> TStringTree::AttachPosition(PVirtualNode target, TAttachMode mode) const
{
    if (!target)
        target = m_root.get();
    switch (mode) {
    case amInsertBefore:
    case amInsertAfter:
        if (!target->Parent)
            return {target, 0};
        return {target->Parent, target->Index() + (mode == amInsertAfter ? 1 : 0)};
    case amAddChildFirst:
        break;
    case amAddChildLast:
        return {target, int(target->Children.size())};
    }
    return {target, 0};
}

// The tree takes ownership of the data and returns a plain pointer, which is valid until the node
// is removed. The pointer is fetched before the node is moved into the list.
PVirtualNode TStringTree::InsertNode(PVirtualNode target, TAttachMode mode, std::unique_ptr<TNodeData> data)
{
    const auto [parent, row] = AttachPosition(target, mode);
    auto node = std::make_unique<TStringTreeNode>();
    node->Parent = parent;
    node->Data = std::move(data);
    const PVirtualNode result = node.get();
    // The view has to be told before the list changes, and the end call has to follow the change.
    m_model->beginInsertRows(IndexOf(parent), row, row);
    parent->Children.insert(parent->Children.begin() + row, std::move(node));
    m_model->endInsertRows();
    return result;
}

// Removes the rows from first to last, both included, with everything below them. An empty range
// such as 0 to -1, which an empty parent gives, returns at once.
void TStringTree::RemoveChildren(PVirtualNode parent, int first, int last)
{
    if (first > last)
        return;
    // Climbs from a node to the root and tells whether it or one of its ancestors lies in the
    // range. With rows 1 to 2 being removed, a grandchild of row 2 counts as removed too.
    const auto removed = [&](PVirtualNode node) {
        for (; node && node != m_root.get(); node = node->Parent)
            if (node->Parent == parent && node->Index() >= first && node->Index() <= last)
                return true;
        return false;
    };
    // Called while the nodes are still in the tree, and only for the rows in the range, not for
    // their descendants.
    for (int row = first; row <= last; ++row)
        DoBeforeRemove(parent->Children[size_t(row)].get());
    // A removed focused row leaves no focused row behind: the view would
    // otherwise move the focus to a neighbour on its own.
    if (removed(FocusedNode())) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    }
    // A later node could be created at the same address; without this reset NotifyChange might
    // take it for the node already reported.
    if (removed(m_changedNode)) {
        m_changedNode = nullptr;
        m_changedSelected = false;
    }
    m_model->beginRemoveRows(IndexOf(parent), first, last);
    auto &children = parent->Children;
    // The rows are freed after the view has let go of them.
    std::vector<std::unique_ptr<TStringTreeNode>> freed(std::make_move_iterator(children.begin() + first),
                                                        std::make_move_iterator(children.begin() + last + 1));
    // Erases the emptied slots; the nodes themselves live on in the local list until the function
    // ends.
    children.erase(children.begin() + first, children.begin() + last + 1);
    m_model->endRemoveRows();
}

void TStringTree::DeleteNode(PVirtualNode node)
{
    if (!node || node == m_root.get())
        return;
    RemoveChildren(node->Parent, node->Index(), node->Index());
}

// Null clears the whole tree. The node itself stays.
void TStringTree::DeleteChildren(PVirtualNode node)
{
    if (!node)
        node = m_root.get();
    RemoveChildren(node, 0, int(node->Children.size()) - 1);
}

void TStringTree::MoveTo(PVirtualNode node, PVirtualNode target, TAttachMode mode)
{
    if (!node || node == m_root.get())
        return;
    // Climbs from the target to the root; meeting the node means that the target is the node
    // itself or lies below it.
    for (PVirtualNode p = target; p; p = p->Parent)
        if (p == node)
            return; // never into its own subtree
    auto [parent, row] = AttachPosition(target, mode);
    PVirtualNode oldParent = node->Parent;
    const int oldRow = node->Index();
    // Qt counts the destination row before the node is taken out. It refuses the move when the
    // node would land where it is, and then nothing may be changed.
    if (!m_model->beginMoveRows(IndexOf(oldParent), oldRow, oldRow, IndexOf(parent), row))
        return; // already there
    std::unique_ptr<TStringTreeNode> owned = std::move(oldParent->Children[size_t(oldRow)]);
    oldParent->Children.erase(oldParent->Children.begin() + oldRow);
    // Taking the node out shifts later siblings up by one. Moving row 1 in front of row 4 of the
    // same parent means inserting at row 3 after the removal.
    if (oldParent == parent && row > oldRow)
        --row;
    owned->Parent = parent;
    parent->Children.insert(parent->Children.begin() + row, std::move(owned));
    m_model->endMoveRows();
}

void TStringTree::Clear()
{
    DeleteChildren(m_root.get());
}

// The former data is destroyed here. The view is not told, so a caller that changes what is shown
// has to ask for the repaint.
void TStringTree::SetNodeData(PVirtualNode node, std::unique_ptr<TNodeData> data)
{
    if (node)
        node->Data = std::move(data);
}

int TStringTree::TotalCount() const
{
    int count = 0;
    for (PVirtualNode node = GetFirst(); node; node = GetNext(node))
        ++count;
    return count;
}

int TStringTree::ChildCount(PVirtualNode node) const
{
    return int((node ? node : m_root.get())->Children.size());
}

// Counts the steps to the root: 0 for a top-level node, 1 for its children and -1 for null or the
// root.
int TStringTree::GetNodeLevel(PVirtualNode node) const
{
    int level = -1;
    for (; node && node != m_root.get(); node = node->Parent)
        ++level;
    return level;
}

PVirtualNode TStringTree::GetFirstChild(PVirtualNode node) const
{
    const PVirtualNode parent = node ? node : m_root.get();
    return parent->Children.empty() ? nullptr : parent->Children.front().get();
}

PVirtualNode TStringTree::GetLastChild(PVirtualNode node) const
{
    const PVirtualNode parent = node ? node : m_root.get();
    return parent->Children.empty() ? nullptr : parent->Children.back().get();
}

// The root has no parent and therefore no siblings; the last child gives null as well.
PVirtualNode TStringTree::GetNextSibling(PVirtualNode node) const
{
    if (!node || !node->Parent)
        return nullptr;
    const size_t next = size_t(node->Index()) + 1;
    return next < node->Parent->Children.size() ? node->Parent->Children[next].get() : nullptr;
}

PVirtualNode TStringTree::GetPreviousSibling(PVirtualNode node) const
{
    if (!node || !node->Parent)
        return nullptr;
    const int previous = node->Index() - 1;
    return previous >= 0 ? node->Parent->Children[size_t(previous)].get() : nullptr;
}

PVirtualNode TStringTree::GetFirst() const
{
    return GetFirstChild(nullptr);
}

// Walks the whole tree from parent to children, whether expanded or not: first child, else next
// sibling, else the next sibling of the nearest ancestor that has one. After the last node it
// gives null.
PVirtualNode TStringTree::GetNext(PVirtualNode node) const
{
    if (!node)
        return nullptr;
    if (!node->Children.empty())
        return node->Children.front().get();
    for (; node && node != m_root.get(); node = node->Parent)
        if (const PVirtualNode sibling = GetNextSibling(node))
            return sibling;
    return nullptr;
}

// Visible means that all ancestors are expanded; a row scrolled out of the viewport still counts.
bool TStringTree::IsVisible(PVirtualNode node) const
{
    if (!node)
        return false;
    for (PVirtualNode parent = node->Parent; parent && parent != m_root.get(); parent = parent->Parent)
        if (!Expanded(parent))
            return false;
    return true;
}

PVirtualNode TStringTree::GetFirstVisible() const
{
    return GetFirst();
}

// The order of GetNext, except that the children of a collapsed node are passed over.
PVirtualNode TStringTree::GetNextVisible(PVirtualNode node) const
{
    if (!node)
        return nullptr;
    if (!node->Children.empty() && Expanded(node))
        return node->Children.front().get();
    for (; node && node != m_root.get(); node = node->Parent)
        if (const PVirtualNode sibling = GetNextSibling(node))
            return sibling;
    return nullptr;
}

// The row above is the last open descendant of the previous sibling, or the parent if there is no
// such sibling. Above a sibling A with open children A1 and A2, that is A2 and not A.
PVirtualNode TStringTree::GetPreviousVisible(PVirtualNode node) const
{
    if (!node)
        return nullptr;
    PVirtualNode previous = GetPreviousSibling(node);
    if (!previous)
        return node->Parent == m_root.get() ? nullptr : node->Parent;
    while (!previous->Children.empty() && Expanded(previous))
        previous = previous->Children.back().get();
    return previous;
}

PVirtualNode TStringTree::GetLastVisible() const
{
    PVirtualNode last = GetLastChild(nullptr);
    // Follows the last child down as long as the nodes are expanded, which ends at the bottom row
    // of the view.
    while (last && !last->Children.empty() && Expanded(last))
        last = last->Children.back().get();
    return last;
}

bool TStringTree::Expanded(PVirtualNode node) const
{
    return node && isExpanded(IndexOf(node));
}

void TStringTree::SetExpanded(PVirtualNode node, bool value)
{
    if (node)
        setExpanded(IndexOf(node), value);
}

void TStringTree::FullExpand()
{
    expandAll();
}

PVirtualNode TStringTree::FocusedNode() const
{
    return NodeOf(selectionModel()->currentIndex());
}

void TStringTree::SetFocusedNode(PVirtualNode node)
{
    // Moves the focus without touching the selection; SetSelected has to be called for that.
    if (node)
        selectionModel()->setCurrentIndex(IndexOf(node), QItemSelectionModel::NoUpdate);
    else
        selectionModel()->clearCurrentIndex();
}

bool TStringTree::Selected(PVirtualNode node) const
{
    return node && selectionModel()->isRowSelected(node->Index(), IndexOf(node->Parent));
}

void TStringTree::SetSelected(PVirtualNode node, bool value)
{
    if (!node)
        return;
    QItemSelectionModel::SelectionFlags flags = value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    // The selection model does not enforce the view's single-selection mode, so the earlier
    // selection has to be cleared along with the new one.
    if (value && selectionMode() == QAbstractItemView::SingleSelection)
        flags |= QItemSelectionModel::Clear;
    selectionModel()->select(IndexOf(node), flags | QItemSelectionModel::Rows);
}

void TStringTree::ClearSelection()
{
    selectionModel()->clearSelection();
}

PVirtualNode TStringTree::GetNodeAt(const QPoint &position) const
{
    return NodeOf(indexAt(position));
}

QRect TStringTree::GetDisplayRect(PVirtualNode node, int column) const
{
    return node ? visualRect(IndexOf(node, column)) : QRect();
}

// Tells which node and column lie under a point and whether it hits the expand button. Without a
// node only the column is filled in.
THitInfo TStringTree::GetHitTestInfoAt(const QPoint &position) const
{
    THitInfo info;
    info.Node = GetNodeAt(position);
    info.Column = columnAt(position.x());
    if (!info.Node)
        return info;
    info.Position = hiOnItem;
    if (info.Column == 0 && !info.Node->Children.empty()) {
        const QRect cell = GetDisplayRect(info.Node, 0);
        // The button takes up one indentation to the left of the cell. With the cell starting at
        // 40 and an indentation of 20, the points 20 to 39 hit the button.
        if (position.x() < cell.left() && position.x() >= cell.left() - indentation())
            info.Position = hiOnItemButton;
    }
    return info;
}

void TStringTree::InvalidateNode(PVirtualNode node)
{
    if (!node)
        return;
    const QRect first = GetDisplayRect(node, 0);
    // Covers the full width of the viewport, so all columns of the row are repainted and not only
    // the first.
    viewport()->update(QRect(0, first.top(), viewport()->width(), first.height()));
}

// Calls may be nested; only the outermost pair switches the repainting off and on again.
void TStringTree::BeginUpdate()
{
    if (m_updateCount++ == 0)
        setUpdatesEnabled(false);
}

void TStringTree::EndUpdate()
{
    // A surplus call is ignored, so the counter never falls below zero.
    if (m_updateCount > 0 && --m_updateCount == 0)
        setUpdatesEnabled(true);
}

// Sorts the children of one node and then each child's own children. Nodes are moved as owned
// pointers, so their addresses, which the model indexes carry, stay the same.
void TStringTree::SortChildren(PVirtualNode parent, int column, Qt::SortOrder order)
{
    auto &children = parent->Children;
    std::stable_sort(children.begin(), children.end(), [&](const auto &a, const auto &b) {
        int result = 0;
        if (OnCompareNodes)
            OnCompareNodes(a.get(), b.get(), column, result);
        else
            result = GetText(a.get(), column).compare(GetText(b.get(), column));
        // Descending order asks for a greater result instead of negating the ascending test. Equal
        // nodes are thus never ordered before each other and keep their sequence in both
        // directions.
        return order == Qt::AscendingOrder ? result < 0 : result > 0;
    });
    for (const auto &child : children)
        SortChildren(child.get(), column, order);
}

void TStringTree::SortTree(int column, Qt::SortOrder order)
{
    Q_EMIT m_model->layoutAboutToBeChanged();
    const QModelIndexList before = m_model->persistentIndexList();
    // An index names a row, which the sort changes, so each one is remembered by its node and
    // column.
    std::vector<std::pair<PVirtualNode, int>> cells;
    cells.reserve(size_t(before.size()));
    for (const QModelIndex &index : before)
        cells.emplace_back(NodeOf(index), index.column());
    SortChildren(m_root.get(), column, order);
    QModelIndexList after;
    after.reserve(before.size());
    // Fetched after the sort, when Index finds the new rows. Handing these to the model keeps
    // focus, selection and expanded rows with their nodes.
    for (const auto &[node, cellColumn] : cells)
        after.append(IndexOf(node, cellColumn));
    m_model->changePersistentIndexList(before, after);
    Q_EMIT m_model->layoutChanged();
}

QString TStringTree::GetText(PVirtualNode node, int column, TVSTTextType textType) const
{
    // The callback receives the default text and may leave it as it is; without a callback every
    // cell shows it.
    QString text = m_defaultText;
    if (OnGetText && node)
        OnGetText(node, column, textType, text);
    return text;
}

void TStringTree::DoPaintText(QFont &font, QColor &textColor, PVirtualNode node, int column, TVSTTextType textType)
{
    if (OnPaintText)
        OnPaintText(font, textColor, node, column, textType);
}

void TStringTree::DoAfterCellPaint(QPainter &, PVirtualNode, int, const QRect &) {}

void TStringTree::DoChange(PVirtualNode node)
{
    if (OnChange)
        OnChange(node);
}

void TStringTree::DoExpanded(PVirtualNode node)
{
    if (OnExpanded)
        OnExpanded(node);
}

void TStringTree::DoCollapsed(PVirtualNode node)
{
    if (OnCollapsed)
        OnCollapsed(node);
}

void TStringTree::DoColumnResize(int) {}

void TStringTree::DoBeforeRemove(PVirtualNode) {}

void TStringTree::mousePressEvent(QMouseEvent *event)
{
    const THitInfo hit = GetHitTestInfoAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit.Position == hiOnItemButton) {
        // A click on the button only toggles the node. It is not passed on to the view, so focus
        // and selection stay as they are and the node isn't toggled twice.
        SetExpanded(hit.Node, !Expanded(hit.Node));
        event->accept();
        return;
    }
    if (hit.Position == hiOnItemCheckbox) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

// Qt reports focus and selection through separate events, and both end up here. The owner is told
// only when the focused node or its selected state differs from the last report. The node handed
// on is null once the focus is gone.
void TStringTree::NotifyChange()
{
    const PVirtualNode node = FocusedNode();
    const bool selected = Selected(node);
    if (node == m_changedNode && selected == m_changedSelected)
        return;
    // Stored before the callback runs, so an event it triggers without a further change is not
    // reported again.
    m_changedNode = node;
    m_changedSelected = selected;
    DoChange(node);
}

void TStringTree::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // The view updates itself first, so the owner's callback finds it in its new state.
    QTreeView::selectionChanged(selected, deselected);
    NotifyChange();
}

void TStringTree::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    NotifyChange();
}

} // namespace qv
