/*
 * Parses, filters, paints and places the rows of the completion popup. The model keeps the full
 * item set in m_items and narrows it through m_shown, a vector of indexes into that set, so a row
 * number counts filtered rows and has to go through Item(). SetItems fills both, SetFilter
 * rebuilds m_shown from the full set and selects the first row, and ShowAt sizes the window from
 * the rows left, so it belongs after the filter. The delegate parses a row's marks afresh whenever
 * it paints it.
 */
#include "u_CompletionList.h"
#include "u_Application.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace qv {

namespace {

// Caps the height in ShowAt; a page step in MoveSelection is one row less.
constexpr int kVisibleRows = 8;
constexpr int kListWidth = 320;
constexpr int kCellMargin = 2;

QFont BoldFont(QFont font)
{
    font.setBold(true);
    return font;
}

// Measured in bold so that a bold keyword fits, with a margin on each side.
int FirstColumnWidth(const QFont &font)
{
    return QFontMetrics(BoldFont(font)).horizontalAdvance(QStringLiteral("QUERY")) + 2 * kCellMargin;
}

} // namespace

// "\style{+B}IF\style{-B}\column{}x" gives a bold "IF" in column 0 and a plain "x" in column 1.
// Runs without text are dropped, and any other backslash sequence stays in the text.
QList<TPrettySegment> ParsePrettyText(const QString &display)
{
    static const QString kColumn = QStringLiteral("\\column{}");
    static const QString kBoldOn = QStringLiteral("\\style{+B}");
    static const QString kBoldOff = QStringLiteral("\\style{-B}");
    QList<TPrettySegment> segments;
    TPrettySegment current;
    // Clears only the text: column and boldness carry over into the next run.
    const auto flush = [&segments, &current] {
        if (!current.Text.isEmpty())
            segments.append(current);
        current.Text.clear();
    };
    qsizetype index = 0;
    while (index < display.size()) {
        const QStringView rest = QStringView(display).mid(index);
        if (rest.startsWith(kColumn)) {
            flush();
            ++current.Column;
            index += kColumn.size();
        } else if (rest.startsWith(kBoldOn) || rest.startsWith(kBoldOff)) {
            flush();
            current.Bold = rest.startsWith(kBoldOn);
            // Both bold marks are 10 characters long, so one length serves for either.
            index += kBoldOn.size();
        } else {
            current.Text += display[index++];
        }
    }
    flush();
    return segments;
}

void TCompletionListModel::SetItems(TCompletionItems items)
{
    beginResetModel();
    m_items = std::move(items);
    m_shown.resize(m_items.size());
    for (int row = 0; row < static_cast<int>(m_shown.size()); ++row)
        m_shown[row] = row;
    endResetModel();
}

// Searches all items rather than the rows shown, so deleting a typed character brings rows back.
// An empty string matches every item. The model reset clears the view's current row, so the caller
// has to select one again.
bool TCompletionListModel::SetFilter(const QString &typed)
{
    beginResetModel();
    m_shown.clear();
    for (int row = 0; row < static_cast<int>(m_items.size()); ++row) {
        if (m_items.at(row).Insert.startsWith(typed, Qt::CaseInsensitive))
            m_shown.push_back(row);
    }
    endResetModel();
    return !m_shown.empty();
}

int TCompletionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant TCompletionListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return Item(index.row()).Display;
}

void TCompletionItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem view = option;
    initStyleOption(&view, index);
    const QString display = view.text;
    view.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // Drawn with the text emptied, so the style paints only background and selection and the raw
    // marks don't show.
    style->drawControl(QStyle::CE_ItemViewItem, &view, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const int columnTwo = option.rect.left() + FirstColumnWidth(option.font);
    int x = option.rect.left() + kCellMargin;
    int column = 0;
    for (const TPrettySegment &segment : ParsePrettyText(display)) {
        if (segment.Column != column) {
            column = segment.Column;
            // A first column that is too long pushes the second one right instead of running into
            // it: with columnTwo at 60, an x of 40 gives 62 and an x of 75 gives 77.
            x = std::max(x, columnTwo) + kCellMargin;
        }
        const QFont font = segment.Bold ? BoldFont(option.font) : option.font;
        painter->setFont(font);
        const QRect cell(x, option.rect.top(), option.rect.right() - x, option.rect.height());
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, segment.Text);
        x += QFontMetrics(font).horizontalAdvance(segment.Text);
    }
    painter->restore();
}

QSize TCompletionItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {kListWidth, QFontMetrics(BoldFont(option.font)).height() + kCellMargin};
}

TCompletionList::TCompletionList() : QListView(nullptr)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("lbCompletion"));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new TCompletionItemDelegate(this));
    setModel(&m_model);
    connect(this, &QListView::doubleClicked, this, Guarded(this, &TCompletionList::ItemChosen));
}

void TCompletionList::SetItems(TCompletionItems items)
{
    m_model.SetItems(std::move(items));
}

bool TCompletionList::SetFilter(const QString &typed)
{
    if (!m_model.SetFilter(typed))
        return false;
    setCurrentIndex(m_model.index(0));
    return true;
}

// The pointer leads into the model's items and is good only until the next SetItems.
const TCompletionItem *TCompletionList::Selected() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? &m_model.Item(current.row()) : nullptr;
}

bool TCompletionList::MoveSelection(int key)
{
    const int rows = m_model.rowCount();
    // An empty list still uses up the movement keys, so they don't move the caret.
    if (rows == 0)
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    int target = row;
    switch (key) {
    case Qt::Key_Up:
        target = row - 1;
        break;
    case Qt::Key_Down:
        target = row + 1;
        break;
    case Qt::Key_PageUp:
        target = row - (kVisibleRows - 1);
        break;
    case Qt::Key_PageDown:
        target = row + (kVisibleRows - 1);
        break;
    default:
        return false;
    }
    // Stops at the ends: in 10 rows, Page Down from row 5 aims at 12 and lands on 9.
    setCurrentIndex(m_model.index(std::clamp(target, 0, rows - 1)));
    return true;
}

void TCompletionList::ShowAt(const QPoint &topLeft)
{
    const int rowHeight = sizeHintForRow(0) > 0 ? sizeHintForRow(0) : fontMetrics().height();
    const int rows = std::clamp(m_model.rowCount(), 1, kVisibleRows);
    resize(kListWidth, rows * rowHeight + 2 * frameWidth());
    QPoint place = topLeft;
    if (const QScreen *screen = QApplication::screenAt(topLeft)) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one on a screen smaller
        // than the list, which std::clamp doesn't allow.
        place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - width())));
        place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(place);
    show();
    scrollTo(currentIndex());
}

} // namespace qv
