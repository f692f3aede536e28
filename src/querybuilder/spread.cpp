/*
 * Keeps a grid of texts, with a record for each cell once CreateCells has run, and reads what the
 * author types as text, date or time. The model owns the texts and the counts, the grid owns the
 * records; both lists run row by row in the same order, so a change of size or order must reach
 * both before the model is told it is done. Leaving a cell goes from currentChanged through
 * LeaveCell to ClassifyCell, which keeps the typed formula apart from the text shown. Row 0 and
 * column 0 are headings that are neither edited nor moved.
 */
#include "spread.h"

#include "u_ExceptionLog.h"
#include "u_Localization.h"
#include "u_Text.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTime>

#include <algorithm>
#include <optional>
#include <utility>

namespace qv {

namespace {

// The order of day, month and year in a locale's short date format, as the
// indexes of the typed parts holding them.
struct TDateOrder
{
    // These defaults stand for month, day, year and are used when the locale's format lacks one of
    // the three letters.
    int Day = 1;
    int Month = 0;
    int Year = 2;
};

TDateOrder LocaleDateOrder(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(u'd');
    const qsizetype month = format.indexOf(u'M');
    const qsizetype year = format.indexOf(u'y');
    if (day < 0 || month < 0 || year < 0)
        return {};
    // A field's rank is the number of fields whose letter comes before its own. In "dd.MM.yyyy"
    // the letters start at 0, 3 and 6, giving day 0, month 1, year 2; "M/d/yy" gives month 0, day
    // 1, year 2.
    const auto rank = [&](qsizetype at) { return int(at > day) + int(at > month) + int(at > year); };
    return {rank(day), rank(month), rank(year)};
}

// The numbers of a text cut at the separator; none when a part is no
// number.
std::optional<QList<int>> NumberParts(const QString &text, QChar separator)
{
    QList<int> numbers;
    for (const QString &part : text.split(separator)) {
        bool ok = false;
        // Blanks around a number are allowed, but an empty part is not a number, so two separators
        // in a row make the whole text fail.
        const int number = part.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        numbers << number;
    }
    return numbers;
}

// Whether the text reads as a date in the locale: three numbers between
// its date separators, in its field order; a year below 100 counts from
// 1950.
bool IsLocaleDate(const QString &text, const QLocale &locale)
{
    const std::optional<QList<int>> parts = NumberParts(text, LocaleDateTimeSeparators(locale).Date);
    if (!parts || parts->size() != 3)
        return false;
    const TDateOrder order = LocaleDateOrder(locale);
    int year = parts->at(order.Year);
    // So 49 becomes 2049 and 50 becomes 1950; a year of 100 or more is taken as written.
    if (year >= 0 && year < 100)
        year += year < 50 ? 2000 : 1900;
    // QDate does the calendar check, so the 30th of February fails although its three numbers were
    // read.
    return QDate(year, parts->at(order.Month), parts->at(order.Day)).isValid();
}

// Hours and minutes, and seconds when given, between the time separators.
bool IsLocaleTime(const QString &text, const QLocale &locale)
{
    const std::optional<QList<int>> parts = NumberParts(text, LocaleDateTimeSeparators(locale).Time);
    if (!parts || parts->size() < 2 || parts->size() > 3)
        return false;
    // Missing seconds count as 0, and QTime refuses values past 23:59:59.
    return QTime(parts->at(0), parts->at(1), parts->size() == 3 ? parts->at(2) : 0).isValid();
}

// A formula's three arguments, split at `split`, joined by the separator;
// empty unless that reads as a date or time.
QString FormulaText(const QString &input, const QLocale &locale, QLatin1StringView function, QChar split,
                    QChar separator, bool (*valid)(const QString &, const QLocale &))
{
    const QString lower = input.toLower();
    // An input without the function's name is tested as a plain date or time and returned in lower
    // case when it is one.
    if (!input.startsWith(function))
        return valid(lower, locale) ? lower : QString();
    // Cuts off the function's name in front and one character at the end, where the closing
    // parenthesis stands: "@date(3,4,2024)" leaves "3,4,2024".
    const QString arguments = lower.mid(function.size(), lower.size() - function.size() - 1);
    const qsizetype first = arguments.indexOf(split);
    const qsizetype second = first < 0 ? -1 : arguments.indexOf(split, first + 1);
    // Both separators and something after the second are required, so "@time(13:05)" gives an
    // empty text although a plain "13:05" reads as a time. Anything surplus stays in the third
    // argument, where the final check rejects it.
    if (second < 0 || second + 1 >= arguments.size())
        return QString();
    const QString joined = arguments.left(first) + separator + arguments.mid(first + 1, second - first - 1) +
                           separator + arguments.mid(second + 1);
    return valid(joined, locale) ? joined : QString();
}

// The type an input reads as, by its first characters.
TCellType InputType(const QString &input)
{
    // Most input is text, a leading "=" or "@sum(" included. An "@" with any other unknown
    // beginning gives xctnone, which ClassifyCell compares with the cell's type like the other
    // results.
    if (input.startsWith(u'='))
        return xcttext;
    if (!input.startsWith(u'@'))
        return xcttext;
    const QString lower = input.toLower();
    if (lower.startsWith(QLatin1String("@sum(")))
        return xcttext;
    if (lower.startsWith(QLatin1String("@date(")))
        return xctdate;
    if (lower.startsWith(QLatin1String("@time(")))
        return xcttime;
    return xctnone;
}

// A cell as its own brush, font, alignment, indent and borders show it:
// the text one line high, its bottom a pixel above the cell's bottom; the
// borders inside the cell, as wide as the indent (1 or 2 pixels).
void DrawCell(QPainter &painter, const QRect &rect, const TCell &cell, const QString &text, bool gridLines,
              const QPalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect, cell.Brush);
    // Clipping keeps a long text from running into the next cell.
    painter.setClipRect(rect);
    painter.setFont(cell.Font);
    painter.setPen(ToQColor(cell.FontColor, palette));
    const QFontMetrics metrics = painter.fontMetrics();
    const int textWidth = metrics.horizontalAdvance(text);
    const int left = rect.x();
    // Right and bottom are one past the cell's last pixel, which is why the lines below start from
    // right - 1 and bottom - 1.
    const int right = rect.x() + rect.width();
    const int top = rect.y();
    const int bottom = rect.y() + rect.height();
    // In a cell from 0 to 100 with indent 2, a text 30 wide starts at 3 when left-aligned, at 68
    // when right-aligned and at 35 when centred.
    int x = left + cell.Indent + 1;
    if (cell.Alignment == caRight)
        x = right - cell.Indent - textWidth;
    else if (cell.Alignment == caCenter)
        x = left + (rect.width() - cell.Indent) / 2 - textWidth / 2 + 1;
    // drawText takes the baseline, so the line's height is taken off the bottom and the ascent
    // added back.
    painter.drawText(QPoint(x, bottom - 1 - metrics.height() + metrics.ascent()), text);

    painter.setPen(QPen(ToQColor(cell.BorderColor, palette), 1, cell.BorderStyle));
    // An indent of 0 still gives a line one pixel wide, and one of 5 gives two.
    const int width = std::clamp(cell.Indent, 1, 2);
    const int lineEnd = right - (gridLines ? 2 : 1);
    // A wide line grows inwards from the edge it stands on.
    const auto vertical = [&](int at, int inwards) {
        for (int i = 0; i < width; ++i)
            painter.drawLine(at + i * inwards, top + 1, at + i * inwards, bottom - 2);
    };
    const auto horizontal = [&](int at, int inwards) {
        for (int i = 0; i < width; ++i)
            painter.drawLine(left + 1, at + i * inwards, lineEnd, at + i * inwards);
    };
    const bool all = cell.BorderFlags & cbAll;
    if (all || (cell.BorderFlags & cbLeft))
        vertical(left, 1);
    if (all || (cell.BorderFlags & cbTop))
        horizontal(top, 1);
    if (all || (cell.BorderFlags & cbRight))
        vertical(right - 1, -1);
    if (all || (cell.BorderFlags & cbBottom))
        horizontal(bottom - 1, -1);
    painter.restore();
}

// Draws the cells; its editors tell the grid about Enter.
class TSpreadDelegate : public QStyledItemDelegate
{
public:
    explicit TSpreadDelegate(TSpread *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // An open editor has the keyboard focus and gets the keys in place of the grid, so the
        // grid watches it and handles Enter in eventFilter.
        editor->installEventFilter(m_grid);
        return editor;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const TCell *cell = m_grid->Cell(index.column(), index.row());
        // Before CreateCells there are no records and Qt's standard drawing is used. A cell with a
        // record is drawn from it alone, with no mark for selection or focus.
        if (!cell) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        DrawCell(*painter, option.rect, *cell, index.data().toString(), m_grid->showGrid(), m_grid->palette());
    }

private:
    TSpread *m_grid;
};

// Moves line `from` of a row-major list to line `to`, the lines between
// closing up. A row is one run of `step` (the column count) items; a column
// is one item (`step` 1) in each of `blocks` rows of `stride` items.
template <typename T>
void MoveLine(std::vector<T> &items, size_t from, size_t to, size_t step, size_t stride, size_t blocks)
{
    for (size_t block = 0; block < blocks; ++block) {
        const auto at = [&](size_t index) { return items.begin() + qsizetype(block * stride + index * step); };
        // rotate moves the one line past the others and keeps their order. With rows A B C D,
        // moving 1 to 3 gives A C D B, and moving 3 to 1 gives A D B C. For columns this repeats
        // in each row: a b c / d e f with 1 to 2 becomes a c b / d f e.
        if (from < to)
            std::rotate(at(from), at(from + 1), at(to + 1));
        else
            std::rotate(at(to), at(from), at(from + 1));
    }
}

} // namespace

QString DateFormulaText(const QString &input, const QLocale &locale)
{
    // The commas are fixed while the separator of the result is the locale's, so "@date(3,4,2024)"
    // reads "3.4.2024" where dates are written with dots. The order of day and month is still the
    // locale's.
    return FormulaText(input, locale, QLatin1StringView("@date("), u',', LocaleDateTimeSeparators(locale).Date,
                       &IsLocaleDate);
}

QString TimeFormulaText(const QString &input, const QLocale &locale)
{
    return FormulaText(input, locale, QLatin1StringView("@time("), u':', LocaleDateTimeSeparators(locale).Time,
                       &IsLocaleTime);
}

// The list's length must equal columns times rows, because data and setData index it without a
// range check.
TSpreadModel::TSpreadModel(TSpread &grid) : QAbstractTableModel(&grid), m_grid(grid), m_texts(4) {}

int TSpreadModel::rowCount(const QModelIndex &parent) const
{
    // A table's items have no children, so a valid parent has to report none.
    return parent.isValid() ? 0 : m_rows;
}

int TSpreadModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant TSpreadModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const bool isFixed = index.row() == 0 || index.column() == 0;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Texts lie row by row: with 5 columns, column 2 of row 3 is item 17.
        return m_texts[size_t(index.column() + index.row() * m_columns)];
    case Qt::BackgroundRole:
        return isFixed ? QVariant(QApplication::palette().button()) : QVariant();
    case Qt::ToolTipRole: {
        // The tip is the reason ClassifyCell left for a date or time it could not read.
        const TCell *cell = m_grid.Cell(index.column(), index.row());
        return cell && !cell->Message.isEmpty() ? QVariant(cell->Message) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        const TCell *cell = m_grid.Cell(index.column(), index.row());
        const TCellAlignment alignment = cell ? cell->Alignment : m_grid.DefaultCellAlignment;
        const Qt::Alignment horizontal = alignment == caRight    ? Qt::AlignRight
                                         : alignment == caCenter ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

bool TSpreadModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    QString &text = m_texts[size_t(index.column() + index.row() * m_columns)];
    // Equal text leaves Modified alone, so opening and closing an editor without typing does not
    // count as a change and LeaveCell does not classify the cell again.
    if (text == value.toString())
        return true;
    text = value.toString();
    if (TCell *cell = m_grid.Cell(index.column(), index.row()))
        cell->Modified = true;
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags TSpreadModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Headings and read-only cells stay enabled, so they look normal, but cannot be selected or
    // edited.
    if (index.row() == 0 || index.column() == 0)
        return Qt::ItemIsEnabled;
    const TCell *cell = m_grid.Cell(index.column(), index.row());
    if (cell && cell->ReadOnly)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

TSpread::TSpread(QWidget *parent) : QTableView(parent), m_model(new TSpreadModel(*this))
{
    setModel(m_model);
    setItemDelegate(new TSpreadDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(16);
    horizontalHeader()->setDefaultSectionSize(100);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Among others this opens the editor as soon as a cell becomes the current one, which is why
    // currentChanged puts the formula in place before it calls the base class.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Copies what fits both sizes, drops what lies outside the new one and fills the rest with empty
// texts and new cells. An item's index changes with the column count: going from 3 to 4 columns,
// column 2 of row 1 moves from 5 to 6.
void TSpread::ResizeCells(int columns, int rows)
{
    m_model->beginResetModel();
    std::vector<QString> texts(size_t(columns * rows));
    for (int row = 0; row < std::min(rows, RowCount()); ++row)
        for (int column = 0; column < std::min(columns, ColCount()); ++column)
            texts[size_t(column + row * columns)] = m_model->m_texts[size_t(CellIndex(column, row))];
    if (m_cellsMade) {
        std::vector<TCell> cells(size_t(columns * rows));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                cells[size_t(column + row * columns)] = row < RowCount() && column < ColCount()
                                                            ? m_cells[size_t(CellIndex(column, row))]
                                                            : NewCell(column, row);
        m_cells = std::move(cells);
    }
    // The counts change only now, since RowCount, ColCount and CellIndex had to describe the old
    // layout while it was copied.
    m_model->m_texts = std::move(texts);
    m_model->m_columns = columns;
    m_model->m_rows = rows;
    m_model->endResetModel();
}

void TSpread::SetColCount(int count)
{
    // One column is the least, whatever is asked for; SetRowCount holds rows to the same limit.
    ResizeCells(std::max(1, count), RowCount());
}

void TSpread::SetRowCount(int count)
{
    ResizeCells(ColCount(), std::max(1, count));
}

void TSpread::AddRow()
{
    SetRowCount(RowCount() + 1);
}

void TSpread::DeleteRow(int row)
{
    if (row < 0 || row >= RowCount() || RowCount() == 1)
        return;
    m_model->beginResetModel();
    // A row is one unbroken run: with 3 columns, row 2 covers items 6 to 8.
    const auto from = size_t(row * ColCount());
    m_model->m_texts.erase(m_model->m_texts.begin() + qsizetype(from),
                           m_model->m_texts.begin() + qsizetype(from + size_t(ColCount())));
    if (m_cellsMade)
        m_cells.erase(m_cells.begin() + qsizetype(from), m_cells.begin() + qsizetype(from + size_t(ColCount())));
    --m_model->m_rows;
    RenumberCells();
    m_model->endResetModel();
}

void TSpread::DeleteColumn(int column)
{
    if (column < 0 || column >= ColCount() || ColCount() == 1)
        return;
    m_model->beginResetModel();
    // Going from the last row up keeps the indexes still to come valid. With 3 columns and 2 rows,
    // column 1 is items 4 and 1; erasing 1 first would shift the other to 3. The column count must
    // stay as it was until the loop ends.
    for (int row = RowCount() - 1; row >= 0; --row) {
        const auto at = qsizetype(CellIndex(column, row));
        m_model->m_texts.erase(m_model->m_texts.begin() + at);
        if (m_cellsMade)
            m_cells.erase(m_cells.begin() + at);
    }
    --m_model->m_columns;
    // Needs the lowered column count, as it divides by it.
    RenumberCells();
    m_model->endResetModel();
}

void TSpread::MoveRow(int from, int to)
{
    MoveLineOfCells(Qt::Vertical, from, to);
}

void TSpread::MoveColumn(int from, int to)
{
    MoveLineOfCells(Qt::Horizontal, from, to);
}

void TSpread::MoveLineOfCells(Qt::Orientation orientation, int from, int to)
{
    const bool rows = orientation == Qt::Vertical;
    if (from == to || std::min(from, to) < 1 || std::max(from, to) >= (rows ? RowCount() : ColCount()))
        return;
    // Qt wants the line before which the moved one lands, counted before the move: from 2 to 4
    // that is 5, from 4 to 2 it is 2.
    const int destination = to > from ? to + 1 : to;
    if (rows)
        m_model->beginMoveRows({}, from, from, {}, destination);
    else
        m_model->beginMoveColumns({}, from, from, {}, destination);
    const auto columns = size_t(ColCount());
    // A row moves as one block of whole lines, a column as one item in each row. Texts and records
    // get the same move, or each text would end up beside another cell's formula.
    const size_t step = rows ? columns : 1;
    const size_t stride = rows ? 0 : columns;
    const size_t blocks = rows ? 1 : size_t(RowCount());
    MoveLine(m_model->m_texts, size_t(from), size_t(to), step, stride, blocks);
    if (m_cellsMade)
        MoveLine(m_cells, size_t(from), size_t(to), step, stride, blocks);
    RenumberCells();
    if (rows)
        m_model->endMoveRows();
    else
        m_model->endMoveColumns();
}

void TSpread::RenumberCells()
{
    for (size_t i = 0; i < m_cells.size(); ++i) {
        // Derives the place from the index, so 7 with 3 columns is column 1, row 2. It has to run
        // after each change that shifts records.
        m_cells[i].Column = int(i) % ColCount();
        m_cells[i].Row = int(i) / ColCount();
    }
}

TCell TSpread::NewCell(int column, int row) const
{
    TCell cell;
    cell.Type = DefaultCellType;
    cell.Alignment = DefaultCellAlignment;
    cell.Column = column;
    cell.Row = row;
    // Font and brush are copied when the cell is made, so a later change of the grid's font or
    // palette does not reach existing cells.
    cell.Font = font();
    cell.Brush = palette().brush(column == 0 || row == 0 ? QPalette::Button : QPalette::Base);
    return cell;
}

void TSpread::CreateCells()
{
    // Records are made once; from then on resizing, deleting and moving keep them in step with the
    // texts.
    if (m_cellsMade)
        return;
    m_cellsMade = true;
    m_cells.clear();
    m_cells.reserve(size_t(ColCount() * RowCount()));
    for (int row = 0; row < RowCount(); ++row)
        for (int column = 0; column < ColCount(); ++column)
            m_cells.push_back(NewCell(column, row));
}

void TSpread::SetCanPaint(bool canPaint)
{
    m_canPaint = canPaint;
    viewport()->update();
}

TCell *TSpread::Cell(int column, int row)
{
    // Null stands both for a place outside the grid and for a grid without records, so callers
    // must test it. The pointer leads into m_cells: a change of size can make it invalid, and a
    // move can leave it at another cell.
    if (!m_cellsMade || column < 0 || row < 0 || column >= ColCount() || row >= RowCount())
        return nullptr;
    return &m_cells[size_t(CellIndex(column, row))];
}

QString TSpread::Cells(int column, int row) const
{
    if (column < 0 || row < 0 || column >= ColCount() || row >= RowCount())
        return QString();
    return m_model->m_texts[size_t(CellIndex(column, row))];
}

// Writes without a range check, which the callers have done, and without setting Modified: unlike
// setData, this is not the author's typing.
void TSpread::SetGridText(int column, int row, const QString &text)
{
    m_model->m_texts[size_t(CellIndex(column, row))] = text;
    const QModelIndex index = m_model->index(row, column);
    Q_EMIT m_model->dataChanged(index, index);
}

void TSpread::SetCellText(int column, int row, const QString &text)
{
    if (column < 0 || row < 0 || column >= ColCount() || row >= RowCount())
        return;
    SetGridText(column, row, text);
    if (TCell *cell = Cell(column, row)) {
        cell->Formula = text;
        cell->Modified = true;
        ClassifyCell(column, row);
    }
}

// Decides what a cell's input is and sets Formula to what was typed and Display to what is shown.
// The result is false in one case only, when OnCellTypeViol refuses the input; without a record or
// a handler the cell can be left.
bool TSpread::ClassifyCell(int column, int row)
{
    TCell *cell = Cell(column, row);
    if (!cell)
        return true;
    const QString text = Cells(column, row);
    if (text.isEmpty()) {
        cell->Formula.clear();
        cell->Display.clear();
        // The work is skipped when the text still equals Display and this is the current cell, so
        // there is nothing new to read.
        cell->Message.clear();
    } else if (cell->Display != text || CurrentCell() != m_model->index(row, column)) {
        cell->Message.clear();
        const QLocale locale;
        // A full recalculation reads what was typed, not what shows.
        const QString input = m_recalculating ? cell->Formula : text;
        TCellType detected = xctnone;
        // A text cell takes whatever comes. A date cell with "hello" is detected as text and goes
        // to the handler, while "@date(99,99,2024)" still begins like a date, so the types agree
        // and the failure shows up below as a message.
        if (cell->Type == xcttext) {
            detected = xcttext;
            cell->Display = text;
            cell->Formula = text;
        } else if (cell->Type == xctdate && !DateFormulaText(input, locale).isEmpty()) {
            detected = xctdate;
        } else if (cell->Type == xcttime && !TimeFormulaText(input, locale).isEmpty()) {
            detected = xcttime;
        } else {
            detected = InputType(input);
        }
        if (detected != cell->Type && OnCellTypeViol) {
            bool accept = false;
            QString replacement;
            OnCellTypeViol(column, row, accept, replacement, input, detected, cell->Type);
            // A refusal puts the handler's replacement in all three places. As Modified is cleared
            // too, the next attempt to leave succeeds unless the author types again.
            if (!accept) {
                SetGridText(column, row, replacement);
                cell->Formula = replacement;
                cell->Display = replacement;
                cell->Modified = false;
                return false;
            }
            cell->Type = detected;
        }
        if (cell->Type == xctdate || cell->Type == xcttime) {
            const bool date = cell->Type == xctdate;
            // The formula stays as typed while the grid shows the result: Formula
            // "@date(3,4,2024)", Display "3.4.2024" in a locale with dots. An empty result means
            // that the input could not be read.
            cell->Display = date ? DateFormulaText(input, locale) : TimeFormulaText(input, locale);
            cell->Formula = input;
            if (cell->Display.isEmpty()) {
                // Kept as typed for the author to mend, with the reason.
                cell->Display = input;
                cell->Message = FormatText(
                    TranslateText(date ? QStringLiteral("\"%s\" is no date: write @date( with the day, month and "
                                                        "year in this computer's order of dates, separated by "
                                                        "commas, and a closing parenthesis.")
                                       : QStringLiteral("\"%s\" is no time: write @time( with the hours, minutes "
                                                        "and seconds separated by colons, and a closing "
                                                        "parenthesis, as @time(13:05:00).")),
                    {input});
            }
            SetGridText(column, row, cell->Display);
        } else if (cell->Type == xcttext) {
            cell->Display = text;
            cell->Formula = text;
        }
    }
    cell->Modified = false;
    return true;
}

bool TSpread::LeaveCell(const QModelIndex &index)
{
    if (!index.isValid())
        return true;
    // The editor's text must reach the model first, since setData sets the Modified flag that is
    // tested below.
    if (QWidget *editor = indexWidget(index)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    TCell *cell = Cell(index.column(), index.row());
    if (!cell)
        return true;
    m_leaving = index;
    // A cell that was not changed is not classified again and can be left at once.
    const bool left = !cell->Modified || ClassifyCell(index.column(), index.row());
    if (left) {
        if (CalcOnChange)
            Recalculate();
        // Puts the shown text back where currentChanged had placed the formula for editing, so
        // this is needed for unchanged cells too.
        SetGridText(index.column(), index.row(), cell->Display);
    }
    m_leaving = QModelIndex();
    return left;
}

bool TSpread::CommitCurrentCell()
{
    // Does what moving away would do but keeps the current cell; false means the handler refused
    // the input.
    return LeaveCell(currentIndex());
}

void TSpread::Recalculate()
{
    if (!m_cellsMade)
        return;
    // Makes ClassifyCell read each cell's Formula; the grid holds results, and reading those would
    // replace the formulas with them.
    m_recalculating = true;
    const QModelIndex current = CurrentCell();
    if (current.isValid())
        ClassifyCell(current.column(), current.row());
    // The outer loop runs over rows for coRows and over columns otherwise. Both start at 1 and so
    // pass over the headings.
    const int outer = CalcOrder == coRows ? RowCount() : ColCount();
    const int inner = CalcOrder == coRows ? ColCount() : RowCount();
    for (int i = 1; i < outer; ++i)
        for (int j = 1; j < inner; ++j) {
            const int column = CalcOrder == coRows ? j : i;
            const int row = CalcOrder == coRows ? i : j;
            ClassifyCell(column, row);
        }
    m_recalculating = false;
}

void TSpread::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Going back in `stay` calls this method again; the flag lets that call through without
    // checking the cell a second time.
    if (m_moving) {
        QTableView::currentChanged(current, previous);
        return;
    }
    const auto stay = [&] {
        m_moving = true;
        setCurrentIndex(previous);
        m_moving = false;
    };
    // The old cell is finished before the new one is looked at, and a refusal there keeps the
    // author in it.
    if (!LeaveCell(previous))
        return stay();
    if (current.isValid()) {
        const TCell *target = Cell(current.column(), current.row());
        // A heading is refused only when there is a cell to go back to; the first current cell may
        // be one.
        const bool isFixed = current.row() == 0 || current.column() == 0;
        if ((target && target->ReadOnly) || (isFixed && previous.isValid()))
            return stay();
        // A date or time cell shows its formula while it is current. This must precede the base
        // call, which opens the editor with the grid's text.
        if (target && (target->Type == xctdate || target->Type == xcttime) && !target->Formula.isEmpty())
            SetGridText(current.column(), current.row(), target->Formula);
    }
    QTableView::currentChanged(current, previous);
}

void TSpread::keyPressEvent(QKeyEvent *event)
{
    // Plain Enter becomes a signal, and with Shift, Ctrl or Alt it stays with the table.
    // eventFilter makes the same test for an open editor, so the two have to change together.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        Q_EMIT EnterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TSpread::paintEvent(QPaintEvent *event)
{
    // While painting is off, nothing is drawn at all; SetCanPaint asks for a repaint when it
    // changes.
    if (m_canPaint)
        QTableView::paintEvent(event);
}

void TSpread::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex pressed = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && pressed.isValid()) {
        // Rows are gripped in column 0 and columns in row 0. The corner where the two meet starts
        // neither move.
        if (RowMoving && pressed.column() == 0 && pressed.row() > 0)
            m_drag = Qt::Vertical;
        else if (ColMoving && pressed.row() == 0 && pressed.column() > 0)
            m_drag = Qt::Horizontal;
    }
    if (!m_drag) {
        QTableView::mousePressEvent(event);
        return;
    }
    m_dragFrom = *m_drag == Qt::Vertical ? pressed.row() : pressed.column();
    // The edit so far stays in the cell's text while the cells move.
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    viewport()->setCursor(*m_drag == Qt::Vertical ? Qt::SplitVCursor : Qt::SplitHCursor);
    // The table does not see this press, so the current cell stays where it is.
    event->accept();
}

void TSpread::mouseMoveEvent(QMouseEvent *event)
{
    // The table must not see these moves, or it would select cells along the way.
    if (m_drag)
        event->accept();
    else
        QTableView::mouseMoveEvent(event);
}

void TSpread::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    // Taking the value out ends the drag before anything moves.
    const Qt::Orientation orientation = *std::exchange(m_drag, std::nullopt);
    viewport()->unsetCursor();
    const QPoint at = event->position().toPoint();
    // Past either end the row (column) goes to the first or last place.
    const bool rows = orientation == Qt::Vertical;
    const int coordinate = rows ? at.y() : at.x();
    // Gives -1 where no line lies. In a grid of 5 rows, a release below the last one then gives 4
    // and one above the grid gives 1.
    int to = rows ? rowAt(coordinate) : columnAt(coordinate);
    if (to < 0)
        to = coordinate < 0 ? 1 : (rows ? RowCount() : ColCount()) - 1;
    MoveLineOfCells(orientation, m_dragFrom, std::max(to, 1));
    event->accept();
}

bool TSpread::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            Q_EMIT EnterPressed();
            // The key is used up here and does not reach the editor itself.
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace qv
