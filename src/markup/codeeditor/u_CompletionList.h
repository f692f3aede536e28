#pragma once
// The completion list of the code editors: a two-column list that floats
// below the caret without ever taking the focus (the editor passes it the
// keys that move and accept), narrowed to the items whose inserted text
// starts with what is typed.

#include "u_CodeCatalogue.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <vector>

namespace qv {

// One run of an item's display text: its column and whether it is bold.
struct TPrettySegment
{
    int Column = 0;
    bool Bold = false;
    QString Text;
};
// Splits a display text at its "\column{}", "\style{+B}" and "\style{-B}" marks.
QList<TPrettySegment> ParsePrettyText(const QString &display);

class TCompletionListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Shows every item.
    void SetItems(TCompletionItems items);
    // Shows the items whose inserted text starts with the typed part,
    // ignoring case; false when none does.
    bool SetFilter(const QString &typed);
    const TCompletionItem &Item(int row) const { return m_items.at(m_shown.at(row)); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    TCompletionItems m_items;
    std::vector<int> m_shown;
};

// Paints an item's display text in its columns; the first column is as wide
// as the word "QUERY".
class TCompletionItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TCompletionList : public QListView
{
    Q_OBJECT

public:
    TCompletionList();

    void SetItems(TCompletionItems items);
    // Narrows the list and selects its first row; false when nothing is left.
    bool SetFilter(const QString &typed);
    // The selected item; none when the list is empty.
    const TCompletionItem *Selected() const;
    // Moves the selection for Up, Down, Page Up and Page Down; false for any
    // other key.
    bool MoveSelection(int key);
    // Shows the list with its top left corner at the global point.
    void ShowAt(const QPoint &topLeft);

Q_SIGNALS:
    // An item was double-clicked.
    void ItemChosen();

private:
    TCompletionListModel m_model;
};

} // namespace qv
