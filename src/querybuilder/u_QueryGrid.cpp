/*
 * Holds the rows of the query grid and presents them to a Qt view as a table whose columns depend
 * on the query type. Edits from the view enter through setData and reach SetCellText, which
 * adjusts dependent cells and then reports the change through RowsEdited. Whole rows enter through
 * AddGridRowAt and LoadRows. EnsureEmptyLastRow and EnsureSingleKey restore the blank row at the
 * bottom and the single key row after a change, and ShiftOrders moves the order numbers of other
 * rows when one is set or cleared.
 */
#include "u_QueryGrid.h"

#include "u_Localization.h"
#include "u_TableMap.h"

namespace qv {

namespace {

// SetCellText compares conditions with this text in exact letter case, and FillCellChoices offers
// the same constant, so the two cannot drift apart.
const QString kGroupBy = QStringLiteral("Group By");

const TGridColumnDef kTable = {TGridColumn::Table, "Table", 90, TCellEditor::List};
const TGridColumnDef kColumn = {TGridColumn::Column, "Column", 90, TCellEditor::List};
const TGridColumnDef kAlias = {TGridColumn::Alias, "Alias", 70, TCellEditor::LineEdit};
const TGridColumnDef kOutput = {TGridColumn::Output, "Output", 50, TCellEditor::CheckBox};
const TGridColumnDef kSortType = {TGridColumn::SortType, "Sort Type", 70, TCellEditor::List};
const TGridColumnDef kSortOrder = {TGridColumn::SortOrder, "Sort Order", 70, TCellEditor::List};
const TGridColumnDef kCondition = {TGridColumn::Condition, "Condition", 80, TCellEditor::List};
const TGridColumnDef kGroupByOrder = {TGridColumn::GroupByOrder, "Group By Order", 95, TCellEditor::List};
const TGridColumnDef kCriteria = {TGridColumn::Criteria, "Criteria", 90, TCellEditor::List};
// The three alternatives share one caption, so code has to tell them apart by TGridColumn and not
// by the header text.
const TGridColumnDef kOr1 = {TGridColumn::Or1, "Or...", 90, TCellEditor::List};
const TGridColumnDef kOr2 = {TGridColumn::Or2, "Or...", 90, TCellEditor::List};
const TGridColumnDef kOr3 = {TGridColumn::Or3, "Or...", 90, TCellEditor::List};
const TGridColumnDef kAppendTo = {TGridColumn::AppendTo, "Append To", 80, TCellEditor::List};
// The editor None makes flags() leave out the editable flag, so the view does not edit this cell
// in place.
const TGridColumnDef kNewValue = {TGridColumn::NewValue, "New Value", 100, TCellEditor::None};

QString FlagText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// An order of 0 means that the row has no position. It shows as an empty cell, and SetOrder turns
// empty text back into 0.
QString OrderText(int order)
{
    return order > 0 ? QString::number(order) : QString();
}

// The text cell of a row, or none for the flag and order cells.
template <typename Row> auto TextCell(Row &row, TGridColumn column) -> decltype(&row.Table)
{
    switch (column) {
    case TGridColumn::Table:
        return &row.Table;
    case TGridColumn::Column:
        return &row.Column;
    case TGridColumn::Alias:
        return &row.Alias;
    case TGridColumn::SortType:
        return &row.SortType;
    case TGridColumn::Condition:
        return &row.Condition;
    case TGridColumn::Criteria:
        return &row.Criteria;
    case TGridColumn::Or1:
        return &row.Or[0];
    case TGridColumn::Or2:
        return &row.Or[1];
    case TGridColumn::Or3:
        return &row.Or[2];
    case TGridColumn::AppendTo:
        return &row.AppendTo;
    case TGridColumn::NewValue:
        return &row.NewValue;
    // Output, SortOrder and GroupByOrder end here. CellText and SetCellText dereference the result
    // without a test, so they must handle those three in cases of their own.
    default:
        return nullptr;
    }
}

// The Sort Order or Group By Order cell of a row.
template <typename Row> auto OrderCell(Row &row, TGridColumn orderColumn) -> decltype(&row.SortOrder)
{
    // Any column other than SortOrder gives GroupByOrder, so callers must pass one of the two.
    return orderColumn == TGridColumn::SortOrder ? &row.SortOrder : &row.GroupByOrder;
}

} // namespace

// The order of each list is the order on screen and also the one in which WriteGridLineTag writes
// its attributes. A type text that is not insert, update or delete gets the select columns.
std::vector<TGridColumnDef> GridColumnsForType(const QString &queryType)
{
    if (queryType == qtInsert)
        return {kTable, kColumn, kAlias, kAppendTo, kCondition, kCriteria, kOr1, kOr2, kOr3};
    if (queryType == qtUpdate)
        return {kTable, kColumn, kAlias, kNewValue, kCriteria, kOr1, kOr2, kOr3};
    if (queryType == qtDelete)
        return {kTable, kColumn, kAlias, kCriteria, kOr1, kOr2, kOr3};
    return {kTable,     kColumn,       kAlias,    kOutput, kSortType, kSortOrder,
            kCondition, kGroupByOrder, kCriteria, kOr1,    kOr2,      kOr3};
}

TQueryGridModel::TQueryGridModel(const TTableMap &map, QObject *parent) : QAbstractTableModel(parent), m_map(map)
{
    // AddGridRowAt calls m_rows.back() without testing for an empty list, so there must be a row
    // from the start.
    InsertRow(0);
}

void TQueryGridModel::SetGridQueryType(const QString &queryType)
{
    if (queryType == m_queryType)
        return;
    // A full reset is needed because the number and the meaning of the columns change. The rows
    // stay as they are, including cells the new type does not show.
    beginResetModel();
    m_queryType = queryType;
    m_columns = GridColumnsForType(queryType);
    endResetModel();
}

// The index may run from 0 to RowCount(), the latter appending at the end. GridChanged is not
// emitted here; reporting the finished edit is left to the caller.
int TQueryGridModel::InsertRow(int index)
{
    beginInsertRows(QModelIndex(), index, index);
    TQueryGridRow row;
    row.Output = true;
    m_rows.insert(m_rows.begin() + index, row);
    endInsertRows();
    // The new row receives the key only if no row holds it yet.
    EnsureSingleKey(index);
    return index;
}

void TQueryGridModel::EnsureEmptyLastRow()
{
    if (m_rows.empty() || !m_rows.back().IsEmpty())
        InsertRow(RowCount());
}

void TQueryGridModel::LoadRows(std::vector<TQueryGridRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    TQueryGridRow empty;
    empty.Output = true;
    m_rows.push_back(empty);
    // If several rows carry the key flag, the last one wins, and if none does, row 0 gets it. With
    // flags on rows 1 and 3, row 3 keeps the key. Row 0 exists even for an empty list, because the
    // blank row has already been appended.
    int keyRow = 0;
    for (int i = 0; i < RowCount(); ++i)
        if (m_rows[i].Key)
            keyRow = i;
    m_rows[keyRow].Key = true;
    EnsureSingleKey(keyRow);
    endResetModel();
    Q_EMIT GridChanged();
}

void TQueryGridModel::RowsEdited()
{
    // The whole grid is reported because one edit can change other rows, as when order numbers
    // shift. Without rows or columns there is no valid corner index to report.
    if (!m_rows.empty() && !m_columns.empty())
        Q_EMIT dataChanged(index(0, 0), index(RowCount() - 1, columnCount() - 1));
    Q_EMIT GridChanged();
}

int TQueryGridModel::AddGridRowAt(int index, const QString &column, const QString &table)
{
    int row;
    // An index outside the grid means the end: the blank last row is filled, or a new one
    // appended. Inside the grid, a blank row is filled in place, while a used one is pushed down
    // by an insertion before it.
    if (index < 0 || index >= RowCount())
        row = m_rows.back().IsEmpty() ? RowCount() - 1 : InsertRow(RowCount());
    else if (m_rows[index].IsEmpty())
        row = index;
    else
        row = InsertRow(index);
    // This reference must not be used after EnsureEmptyLastRow, whose insertion can reallocate the
    // vector. The row number stays valid, since that insertion happens at the end.
    TQueryGridRow &added = m_rows[row];
    added.Table = table;
    added.Column = column;
    added.Output = true;
    added.Display = false;
    // The adding argument has an effect only when the filled row already holds the key. Any other
    // row that then loses its key is switched to Output and Display.
    EnsureSingleKey(row, true);
    EnsureEmptyLastRow();
    RowsEdited();
    return row;
}

void TQueryGridModel::DeleteGridRow(int index)
{
    if (index < 0 || index >= RowCount())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_rows.erase(m_rows.begin() + index);
    endRemoveRows();
    EnsureEmptyLastRow();
    RowsEdited();
}

void TQueryGridModel::RemoveTableRows(const QString &tableName)
{
    // Runs from the bottom up, so that an erased row does not shift the rows still to be visited.
    for (int i = RowCount() - 1; i >= 0; --i) {
        if (m_rows[i].Table != tableName)
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        m_rows.erase(m_rows.begin() + i);
        endRemoveRows();
    }
    // If every row was removed, this call returns at once, and the blank row inserted by the next
    // one takes the key.
    EnsureSingleKey(0);
    EnsureEmptyLastRow();
    RowsEdited();
}

// If the given row holds the key, it keeps it and the others lose it. Otherwise the first key row
// found stays, and the given row gets the key only when there is none. With keys on rows 1 and 3,
// index 3 leaves row 3, while index 0 leaves row 1. An index outside the grid does nothing.
void TQueryGridModel::EnsureSingleKey(int index, bool adding)
{
    if (index < 0 || index >= RowCount())
        return;
    if (m_rows[index].Key) {
        for (int i = 0; i < RowCount(); ++i) {
            if (i == index || !m_rows[i].Key)
                continue;
            m_rows[i].Key = false;
            if (adding) {
                m_rows[i].Output = true;
                m_rows[i].Display = true;
            }
        }
        return;
    }
    int keyRow = -1;
    for (int i = 0; i < RowCount(); ++i) {
        if (!m_rows[i].Key)
            continue;
        if (keyRow < 0)
            keyRow = i;
        else
            m_rows[i].Key = false;
    }
    if (keyRow < 0)
        m_rows[index].Key = true;
}

QStringList TQueryGridModel::GridColumnsOfTable(const QString &tableName) const
{
    QStringList columns;
    const TTableBox *box = m_map.FindTableBox(tableName);
    for (const TQueryGridRow &row : m_rows) {
        if (row.Table != tableName || row.IsEmpty())
            continue;
        // A star stands for all fields of the table's box, or for nothing when the map has no such
        // box. Names are added once, in the order they first appear.
        const QStringList names =
            row.Column == QLatin1String("*") ? (box ? box->FieldNames() : QStringList()) : QStringList{row.Column};
        for (const QString &name : names)
            if (!columns.contains(name))
                columns << name;
    }
    return columns;
}

int TQueryGridModel::HighestOrder(TGridColumn orderColumn) const
{
    int highest = 0;
    for (const TQueryGridRow &row : m_rows)
        highest = std::max(highest, *OrderCell(row, orderColumn));
    return highest;
}

// Moves a run of consecutive order numbers by step, beginning at start and leaving the edited row
// alone. With rows A, B and C at 1, 2 and 3, giving a new row 2 moves B to 3 and C to 4. The upper
// limit is taken before anything moves, so it does not grow with the shift.
void TQueryGridModel::ShiftOrders(TGridColumn orderColumn, int step, int start, int editedRow)
{
    const int highest = HighestOrder(orderColumn);
    int handledLast = -1;
    for (int value = start; value <= highest; ++value) {
        int firstMoved = -1;
        for (int i = 0; i < RowCount(); ++i) {
            int &order = *OrderCell(m_rows[i], orderColumn);
            // With a step of 1, the row just moved from 2 to 3 would match again when value
            // reaches 3. Skipping handledLast prevents that second move.
            if (i == editedRow || i == handledLast || order != value)
                continue;
            order = value + step;
            if (firstMoved < 0)
                firstMoved = i;
        }
        // The run ends at the first unused number, since the gap absorbs the shift. With 1, 2 and
        // 4 in use, inserting at 2 moves 2 to 3 and leaves 4 alone.
        if (firstMoved < 0)
            break;
        handledLast = firstMoved;
    }
}

// Text that is not a number, and a negative number, count as 0, which clears the order. The row
// keeps its old number during the shift, so moving a row from 3 to 1 shifts 1 and 2 up and stops
// there.
void TQueryGridModel::SetOrder(int index, TGridColumn orderColumn, const QString &text)
{
    bool ok = false;
    const int value = std::max(text.toInt(&ok), 0);
    int &order = *OrderCell(m_rows[index], orderColumn);
    // Setting a number makes room from that number on. Clearing one closes the gap: with 1 to 4 in
    // use, clearing 2 turns 3 into 2 and 4 into 3.
    if (value > 0)
        ShiftOrders(orderColumn, 1, value, index);
    else if (order > 0)
        ShiftOrders(orderColumn, -1, order + 1, index);
    order = value;
}

QString TQueryGridModel::CellText(int row, TGridColumn column) const
{
    if (row < 0 || row >= RowCount())
        return QString();
    const TQueryGridRow &r = m_rows[row];
    switch (column) {
    case TGridColumn::Output:
        return FlagText(r.Output);
    case TGridColumn::SortOrder:
        return OrderText(r.SortOrder);
    case TGridColumn::GroupByOrder:
        return OrderText(r.GroupByOrder);
    default:
        return *TextCell(r, column);
    }
}

void TQueryGridModel::SetCellText(int row, TGridColumn column, const QString &text)
{
    if (row < 0 || row >= RowCount())
        return;
    TQueryGridRow &r = m_rows[row];
    switch (column) {
    case TGridColumn::Column: {
        // Splits a qualified name at its last dot, so db.Orders.Amount gives the table db.Orders
        // and the column Amount. A row that already has a table keeps the whole text as its
        // column.
        const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0 && r.Table.isEmpty()) {
            r.Table = text.left(dot);
            r.Column = text.mid(dot + 1);
        } else {
            r.Column = text;
        }
        break;
    }
    case TGridColumn::Table:
        // Column and alias belong to the old table and are cleared with it. A change in letter
        // case alone counts as the same table.
        if (text.compare(r.Table, Qt::CaseInsensitive) != 0) {
            r.Column.clear();
            r.Alias.clear();
        }
        r.Table = text;
        break;
    case TGridColumn::SortType:
        r.SortType = text;
        // Choosing a sort type on a row without an order puts it after those already sorted. A row
        // that has an order keeps it.
        if (r.SortOrder < 1 && !text.isEmpty())
            r.SortOrder = HighestOrder(TGridColumn::SortOrder) + 1;
        break;
    case TGridColumn::SortOrder:
        SetOrder(row, column, text);
        // The reverse link: a row that gets an order must have a direction too.
        if (r.SortOrder > 0 && r.SortType.isEmpty())
            r.SortType = QStringLiteral("Ascending");
        break;
    case TGridColumn::Condition:
        r.Condition = text;
        // Condition and GroupByOrder are linked in the same way: choosing Group By takes the next
        // free number at the end, and setting a number below selects Group By.
        if (r.GroupByOrder <= 0 && text == kGroupBy)
            r.GroupByOrder = HighestOrder(TGridColumn::GroupByOrder) + 1;
        break;
    case TGridColumn::GroupByOrder:
        SetOrder(row, column, text);
        if (r.GroupByOrder >= 1 && r.Condition != kGroupBy)
            r.Condition = kGroupBy;
        break;
    case TGridColumn::Output:
        // Accepts True in any letter case, as FlagText displays it; other text, such as 1 or YES,
        // turns the flag off.
        r.Output = text.toLower() == QLatin1String("true");
        break;
    default:
        *TextCell(r, column) = text;
        break;
    }
    // The row reference r may be invalid after this call, because a blank row may be appended to
    // the vector.
    EnsureEmptyLastRow();
    RowsEdited();
}

QStringList TQueryGridModel::FillCellChoices(int row, TGridColumn column)
{
    if (row < 0 || row >= RowCount())
        return {};
    TQueryGridRow &r = m_rows[row];
    switch (column) {
    case TGridColumn::Table: {
        QStringList names;
        for (const TTableBox *box : m_map.Boxes())
            names << box->GetTableName();
        return names;
    }
    case TGridColumn::Column: {
        const bool fixedTable = m_queryType == qtUpdate || m_queryType == qtDelete;
        // Update and delete queries work on the main table alone, so asking for the column choices
        // also corrects the row's table. The view is told about this row directly, and GridChanged
        // is not emitted.
        if (fixedTable && r.Table != m_map.MainTable()) {
            r.Table = m_map.MainTable();
            const QModelIndex cell = index(row, 0);
            Q_EMIT dataChanged(cell, cell.siblingAtColumn(columnCount() - 1));
        }
        QStringList names;
        if (!r.Table.isEmpty()) {
            if (!fixedTable)
                names << QStringLiteral("*");
            if (const TTableBox *box = m_map.FindTableBox(r.Table))
                names << box->FieldNames();
            return names;
        }
        // Without a table in the row, the fields of all table boxes are offered in the form
        // Table.Field, which SetCellText splits again when one is chosen.
        for (const TTableBox *box : m_map.TableBoxes()) {
            const QString prefix = box->GetTableName() + QLatin1Char('.');
            names << prefix + QLatin1Char('*');
            for (const QString &field : box->FieldNames())
                names << prefix + field;
        }
        return names;
    }
    case TGridColumn::AppendTo: {
        const TTableBox *box = m_map.FindTableBox(m_map.MainTable());
        // No choices are offered when the main table has no box or when the box found is the
        // parameter box.
        return box && !box->IsParameterBox() ? box->FieldNames() : QStringList();
    }
    case TGridColumn::SortType:
        return {QString(), QStringLiteral("Ascending"), QStringLiteral("Descending")};
    case TGridColumn::SortOrder:
    case TGridColumn::GroupByOrder: {
        QStringList orders = {QString()};
        // Offers one number past the highest in use, so that a row can be placed last. With a
        // highest order of 2, the list is blank, 1, 2 and 3.
        for (int i = 1; i <= HighestOrder(column) + 1; ++i)
            orders << QString::number(i);
        return orders;
    }
    case TGridColumn::Condition:
        return {QString(),
                QStringLiteral("Where"),
                kGroupBy,
                QStringLiteral("Sum"),
                QStringLiteral("Avg"),
                QStringLiteral("Min"),
                QStringLiteral("Max"),
                QStringLiteral("Count"),
                QStringLiteral("Expression")};
    case TGridColumn::Criteria:
    case TGridColumn::Or1:
    case TGridColumn::Or2:
    case TGridColumn::Or3:
        return {QString(),
                QStringLiteral("= value"),
                QStringLiteral("= 'value'"),
                QStringLiteral("= #QVvariable#"),
                QStringLiteral("= '#QVvariable#'"),
                QStringLiteral("< value"),
                QStringLiteral("> value"),
                QStringLiteral("<> value"),
                QStringLiteral("< #QVvariable#"),
                QStringLiteral("> #QVvariable#"),
                QStringLiteral("<> #QVvariable#"),
                QStringLiteral("LIKE 'value'"),
                QStringLiteral("LIKE '#QVvariable#'"),
                QStringLiteral("IN ()")};
    default:
        return {};
    }
}

int TQueryGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children. Qt expects 0 for them.
    return parent.isValid() ? 0 : RowCount();
}

int TQueryGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TQueryGridModel::data(const QModelIndex &index, int role) const
{
    // Display and editing use the same text, so an editor starts with what the cell shows.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return CellText(index.row(), m_columns[index.column()].Column);
}

bool TQueryGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // SetCellText emits dataChanged through RowsEdited, so it is not emitted again here.
    SetCellText(index.row(), m_columns[index.column()].Column, value.toString());
    return true;
}

QVariant TQueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QVariant();
    return TranslateText(QLatin1String(m_columns[section].Caption));
}

Qt::ItemFlags TQueryGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_columns[index.column()].Editor != TCellEditor::None)
        result |= Qt::ItemIsEditable;
    return result;
}

} // namespace qv
