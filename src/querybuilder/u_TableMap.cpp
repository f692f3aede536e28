/*
 * Keeps the state of the visual query: the catalogue of known tables, the boxes placed on the work
 * area, the joins between them and the query's parameters. The map owns boxes and joins, and a
 * join points to its two boxes, so joins must go before a box does. The parameter box is made
 * first and stays at the front of the list. A table needs a filled catalogue before it can be
 * added, and a join needs both boxes. Changes are announced by signals, which the quiet flag
 * partly holds back for callers that make several changes at once.
 */
#include "u_TableMap.h"

#include "OKDialog.h"
#include "u_CommaText.h"
#include "u_DTDParser.h"
#include "u_Localization.h"
#include "u_Text.h"
#include "u_TextUtils.h"

namespace qv {

TTableBox::TTableBox() : m_isParameterBox(true) {}

TTableBox::TTableBox(const TTableSource &source)
    : m_tableName(source.TableName), m_columnEntries(source.ColumnEntries), m_keyColumns(source.KeyColumns)
{
    // Field names and column entries share their index, which GetColumnInfo relies on.
    for (const QString &entry : m_columnEntries)
        m_fieldNames << SplitCommaText(entry).value(ciColumnName);
}

TTableBox::~TTableBox() = default;

QString TTableBox::GetTableAlias() const
{
    // An alias of blanks alone counts as none, and the table name takes its place.
    const QString alias = Trim(m_aliasText);
    return alias.isEmpty() ? m_tableName : alias;
}

QStringList TTableBox::FieldItems() const
{
    if (m_isParameterBox || !m_starItem)
        return m_fieldNames;
    return QStringList{QStringLiteral("*")} + m_fieldNames;
}

bool TTableBox::IsTableField(const QString &name) const
{
    // The "*" counts as a field of a table box even if FieldItems does not show it, so
    // QualifyColumn can give it an alias.
    return (!m_isParameterBox && name == QLatin1String("*")) || m_fieldNames.contains(name);
}

QString TTableBox::GetColumnInfo(const QString &column) const
{
    // The parameter box has names but no column entries, so the lookup by value() yields an empty
    // string there, as for an unknown column.
    const qsizetype index = m_fieldNames.indexOf(column);
    return index < 0 ? QString() : m_columnEntries.value(index);
}

TOwnedElement::TOwnedElement() = default;
TOwnedElement::TOwnedElement(std::unique_ptr<TXMLElement> element) : m_element(std::move(element)) {}
// Copying clones the element, so each holder owns a tree of its own and can change or free it
// alone.
TOwnedElement::TOwnedElement(const TOwnedElement &other)
    : m_element(other.m_element ? CloneElement(other.m_element.get(), {}, false) : nullptr)
{
}
TOwnedElement::TOwnedElement(TOwnedElement &&other) noexcept = default;
TOwnedElement &TOwnedElement::operator=(const TOwnedElement &other)
{
    if (this != &other)
        m_element = other.m_element ? CloneElement(other.m_element.get(), {}, false) : nullptr;
    return *this;
}
TOwnedElement &TOwnedElement::operator=(TOwnedElement &&other) noexcept = default;
TOwnedElement::~TOwnedElement() = default;

// Hands the element to the caller and leaves this holder empty.
std::unique_ptr<TXMLElement> TOwnedElement::release()
{
    return std::move(m_element);
}

TParameterBox::TParameterBox() = default;

const TParameterEntry *TParameterBox::GetParameterEntry(int index) const
{
    // The pointer leads into the vector of entries and may become invalid once a parameter is
    // added or deleted.
    return index >= 0 && index < ParameterCount() ? &m_entries[size_t(index)] : nullptr;
}

// Looks for a clash of names in any letter case, skipping the entry at index except so that an
// entry does not clash with itself. FindParameter, in contrast, wants the exact spelling.
int TParameterBox::FindOtherParameter(const QString &name, int except) const
{
    for (int i = 0; i < ParameterCount(); ++i)
        if (i != except && m_entries[size_t(i)].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TParameterEntry *TParameterBox::FindParameter(const QString &name) const
{
    for (const TParameterEntry &entry : m_entries)
        if (entry.Name == name)
            return &entry;
    return nullptr;
}

bool InvolvesTable(const TJoinPanel &join, const TTableBox *box)
{
    return join.Box1 == box || join.Box2 == box;
}

// The two boxes may be given in either order, since a join can be stored from either side.
bool JoinsTables(const TJoinPanel &join, const TTableBox *a, const TTableBox *b)
{
    return (join.Box1 == a && join.Box2 == b) || (join.Box1 == b && join.Box2 == a);
}

TTableMap::TTableMap(QObject *parent) : QObject(parent)
{
    // The raw pointer stays valid because the box lives on the heap and RemoveTable refuses to
    // delete it.
    auto parameterBox = std::make_unique<TParameterBox>();
    m_parameterBox = parameterBox.get();
    m_boxes.push_back(std::move(parameterBox));
}

TTableMap::~TTableMap() = default;

void TTableMap::SetCatalogue(const std::vector<TTableSource> &tables)
{
    m_catalogue = tables;
    m_offeredTables.clear();
    for (const TTableSource &table : m_catalogue)
        m_offeredTables << table.TableName;
}

void TTableMap::ClearCatalogue()
{
    m_catalogue.clear();
    m_offeredTables.clear();
}

// The pointer leads into the catalogue and is void after SetCatalogue or ClearCatalogue.
const TTableSource *TTableMap::FindCatalogueTable(const QString &name) const
{
    for (const TTableSource &table : m_catalogue)
        if (table.TableName == name)
            return &table;
    return nullptr;
}

void TTableMap::SetWorkAreaQueryType(const QString &queryType, const QString &mainTable)
{
    m_queryType = queryType;
    m_mainTable = mainTable;
    if (queryType == qtSelect || queryType == qtInsert) {
        m_offeredTables.clear();
        for (const TTableSource &table : m_catalogue)
            m_offeredTables << table.TableName;
    } else if (queryType == qtUpdate || queryType == qtDelete) {
        // Update and Delete work on one table, so no other is offered, and the loop below takes
        // the other boxes away.
        m_offeredTables = mainTable.isEmpty() ? QStringList() : QStringList{mainTable};
    }
    // A copy of the list is walked because RemoveTable erases from m_boxes.
    const std::vector<TTableBox *> boxes = TableBoxes();
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        if (!m_offeredTables.contains((*it)->GetTableName()))
            RemoveTable(*it);
    // If the main table already has a box, AddTable just returns it.
    if (!mainTable.isEmpty())
        AddTable(mainTable, false);
}

std::vector<TTableBox *> TTableMap::Boxes() const
{
    std::vector<TTableBox *> boxes;
    for (const auto &box : m_boxes)
        boxes.push_back(box.get());
    return boxes;
}

std::vector<TTableBox *> TTableMap::TableBoxes() const
{
    std::vector<TTableBox *> boxes = Boxes();
    // Drops the parameter box, which the constructor put first; the list is therefore not empty
    // here.
    boxes.erase(boxes.begin());
    return boxes;
}

TTableBox *TTableMap::FindTableBox(const QString &name) const
{
    // The parameter box is searched as well, which is why QualifyColumn checks the kind of box it
    // gets.
    for (const auto &box : m_boxes)
        if (box->GetTableName() == name)
            return box.get();
    return nullptr;
}

bool TTableMap::IsFieldOfAnyTable(const QString &field) const
{
    for (const TTableBox *box : TableBoxes())
        if (box->IsTableField(field))
            return true;
    return false;
}

QPoint TTableMap::AutomaticPosition() const
{
    QPoint point(10, 10);
    // Whenever a box covers the point, it moves 30 pixels past that box's right edge, and the
    // boxes are checked again until none covers it. Each move goes to the right, so the search
    // ends. A box at (10, 10) that is 100 wide moves the point to (140, 10).
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto &box : m_boxes) {
            const QRect rect = box->Geometry();
            if (!rect.contains(point))
                continue;
            point = QPoint(rect.left() + rect.width() + 30, rect.top());
            // With fewer than 100 pixels left on the right, positions step down diagonally
            // instead. The count includes the parameter box, so with one table box the place is
            // (90, 90).
            if (m_workAreaSize.width() < point.x() + 100) {
                const int n = int(m_boxes.size());
                return QPoint(n * 40 + 10, n * 40 + 10);
            }
            moved = true;
        }
    }
    return point;
}

TTableBox *TTableMap::AddTable(const QString &name, bool quiet)
{
    return AddTableAt(name, QPoint(-1, -1), quiet);
}

TTableBox *TTableMap::AddTableAt(const QString &name, QPoint position, bool quiet)
{
    const QString tableName = StripAmpersands(name);
    // With no catalogue loaded the call fails silently; the message below is for a name that a
    // loaded catalogue lacks.
    if (m_catalogue.empty())
        return nullptr;
    const TTableSource *source = FindCatalogueTable(tableName);
    if (!source) {
        ShowOkDialog(
            TranslateText(
                QStringLiteral("Table (%s) could not be located in the database. You may need to reopen the query "
                               "builder to update table profiles if changes were made to your database structure."))
                .replace(QLatin1String("%s"), tableName));
        return nullptr;
    }
    // A table has one box at most. The existing one is returned where it is, without a signal.
    if (TTableBox *box = FindTableBox(tableName))
        return box;
    if (position == QPoint(-1, -1))
        position = AutomaticPosition();
    // The height limit keeps the new box inside the work area: 400 high and placed at 10 leaves
    // 389.
    return CreateTableBox(*source, position, m_workAreaSize.height() - position.y() - 1, quiet);
}

namespace {

// The columns and primary keys of a fetched table, asked of its server.
TTableSource FetchTableSource(const TTableSource &entry)
{
    // The copy is filled and the catalogue entry stays as it was, so adding the table again later
    // asks the server anew.
    TTableSource source = entry;
    source.ColumnEntries = entry.Table->GetColumns();
    const std::shared_ptr<TServerRecord> profile = entry.Table->Profile();
    QStringList keys;
    QString error;
    // Without a profile, or if the query fails, no keys are added and the box is still made; it
    // then offers no keys of its own for automatic joins.
    if (profile && GetPrimaryKeys(*profile, nullptr, entry.Table->DataSource, keys, entry.TableName, error)) {
        for (const QString &key : keys) {
            const QStringList fields = SplitCommaText(key);
            const QString owner = fields.value(1);
            const QString table = fields.value(2);
            // The table may be listed with or without its owner, so a key of "Orders" owned by
            // "dbo" fits both "Orders" and "dbo.Orders".
            if (table == entry.TableName || owner + QLatin1Char('.') + table == entry.TableName)
                source.KeyColumns << fields.value(3);
        }
    }
    return source;
}

} // namespace

TTableBox *TTableMap::CreateTableBox(const TTableSource &source, QPoint position, int maxHeight, bool quiet)
{
    // The server is asked only if the entry has a table object and no columns yet.
    m_boxes.push_back(std::make_unique<TTableBox>(
        source.Table && source.ColumnEntries.isEmpty() ? FetchTableSource(source) : source));
    TTableBox *box = m_boxes.back().get();
    QRect geometry(position, kTableBoxSize);
    geometry.setHeight(std::min(geometry.height(), maxHeight));
    box->SetGeometry(geometry);
    // Quiet callers get neither automatic joins nor WorkAreaChanged, but TableBoxAdded is sent
    // either way. It comes last, when the box has its geometry and joins.
    if (!quiet) {
        AddKeyJoins(box);
        Q_EMIT WorkAreaChanged();
    }
    Q_EMIT TableBoxAdded(box);
    return box;
}

void TTableMap::AddKeyJoins(TTableBox *box)
{
    // Returns the name as the searched table spells it, because AddJoin compares field names
    // exactly. An empty result means no match.
    const auto sameName = [](const QStringList &fields, const QString &name) {
        for (const QString &field : fields)
            if (field.compare(name, Qt::CaseInsensitive) == 0)
                return field;
        return QString();
    };
    for (TTableBox *other : TableBoxes()) {
        if (other == box)
            continue;
        // Keys are matched from both sides. If Orders has the key OrderId and Details has OrderId
        // and ProductId, adding Details finds the OrderId pair twice, but AddJoin recognises the
        // second as the same join. The calls are quiet because CreateTableBox sends one signal for
        // all of them.
        for (const QString &key : other->KeyColumns()) {
            const QString field = sameName(box->FieldNames(), key);
            if (!field.isEmpty())
                AddJoin(other->GetTableName(), key, box->GetTableName(), field, true);
        }
        for (const QString &key : box->KeyColumns()) {
            const QString field = sameName(other->FieldNames(), key);
            if (!field.isEmpty())
                AddJoin(other->GetTableName(), field, box->GetTableName(), key, true);
        }
    }
}

void TTableMap::RemoveTable(TTableBox *box)
{
    if (!box || box->IsParameterBox())
        return;
    // The name is copied first because the signal is sent after the box is gone. Joins are erased
    // before the box, as they point to it.
    const QString name = box->GetTableName();
    std::erase_if(m_joins, [box](const auto &join) { return InvolvesTable(*join, box); });
    std::erase_if(m_boxes, [box](const auto &owned) { return owned.get() == box; });
    Q_EMIT TableRemoved(name);
    Q_EMIT WorkAreaChanged();
}

void TTableMap::SetTableAlias(TTableBox *box, const QString &aliasText)
{
    // The text is kept as typed; GetTableAlias trims it when read.
    box->m_aliasText = aliasText;
    Q_EMIT WorkAreaChanged();
}

void TTableMap::AddParameterEntry(const TParameterEntry &entry)
{
    // Entries and field names must stay in step, since replacing and deleting use one index for
    // both.
    m_parameterBox->m_entries.push_back(entry);
    m_parameterBox->m_fieldNames << entry.Name;
    Q_EMIT ParameterAdded();
}

bool TTableMap::ReplaceParameterEntry(int index, const TParameterEntry &entry)
{
    if (!m_parameterBox->GetParameterEntry(index))
        return false;
    TParameterEntry &old = m_parameterBox->m_entries[size_t(index)];
    // Joins refer to a parameter by name and must be renamed before the entry is overwritten: old
    // is a reference, and afterwards it would hold the new name and match no join.
    for (const auto &join : m_joins) {
        if (join->Box1 == m_parameterBox && join->Field1 == old.Name)
            join->Field1 = entry.Name;
        if (join->Box2 == m_parameterBox && join->Field2 == old.Name)
            join->Field2 = entry.Name;
    }
    old = entry;
    m_parameterBox->m_fieldNames[index] = entry.Name;
    Q_EMIT WorkAreaChanged();
    return true;
}

bool TTableMap::DeleteParameterEntry(int index)
{
    if (!m_parameterBox->GetParameterEntry(index))
        return false;
    const QString name = m_parameterBox->m_entries[size_t(index)].Name;
    // Joins on this parameter go with it. The others store names and not positions, so the shift
    // in the list does not affect them.
    std::erase_if(m_joins, [this, &name](const auto &join) {
        return (join->Box1 == m_parameterBox && join->Field1 == name) ||
               (join->Box2 == m_parameterBox && join->Field2 == name);
    });
    m_parameterBox->m_entries.erase(m_parameterBox->m_entries.begin() + index);
    m_parameterBox->m_fieldNames.removeAt(index);
    Q_EMIT WorkAreaChanged();
    return true;
}

TJoinPanel *TTableMap::AddJoin(const QString &table1, const QString &field1, const QString &table2,
                               const QString &field2, bool quiet)
{
    TTableBox *box1 = FindTableBox(table1);
    TTableBox *box2 = FindTableBox(table2);
    if (!box1 || !box2)
        return nullptr;
    TJoinPanel *join = nullptr;
    // A box cannot be joined to itself, and both fields must exist in exact spelling. Otherwise
    // the result is null, though WorkAreaChanged is still sent unless quiet.
    if (box1 != box2 && box1->FieldNames().contains(field1) && box2->FieldNames().contains(field2)) {
        // A join on the same two fields is turned to the caller's direction and reused, so no
        // duplicate arises.
        join = FindJoin(box1, field1, box2, field2);
        if (join) {
            // The flags stay with their tables.
            if (join->Box1 != box1)
                std::swap(join->AllRows1, join->AllRows2);
            join->Box1 = box1;
            join->Field1 = field1;
            join->Box2 = box2;
            join->Field2 = field2;
        } else {
            // A new join takes over the flags of joins already between the two tables, exchanged
            // if those are stored the other way round.
            bool allRows1 = false;
            bool allRows2 = false;
            for (const auto &other : m_joins) {
                if (other->Box1 == box1 && other->Box2 == box2) {
                    allRows1 = other->AllRows1;
                    allRows2 = other->AllRows2;
                } else if (other->Box1 == box2 && other->Box2 == box1) {
                    allRows1 = other->AllRows2;
                    allRows2 = other->AllRows1;
                }
            }
            m_joins.push_back(std::make_unique<TJoinPanel>(TJoinPanel{box1, box2, field1, field2}));
            join = m_joins.back().get();
            // Must follow the push_back, since SetAllRows reaches the new join through m_joins.
            SetAllRows(join, box1, allRows1);
            SetAllRows(join, box2, allRows2);
        }
    }
    if (!quiet)
        Q_EMIT WorkAreaChanged();
    return join;
}

TJoinPanel *TTableMap::FindJoin(const TTableBox *box1, const QString &field1, const TTableBox *box2,
                                const QString &field2) const
{
    for (const auto &join : m_joins) {
        // Both directions count as the same join, and the operator plays no part in the
        // comparison.
        if ((join->Box1 == box1 && join->Field1 == field1 && join->Box2 == box2 && join->Field2 == field2) ||
            (join->Box1 == box2 && join->Field1 == field2 && join->Box2 == box1 && join->Field2 == field1))
            return join.get();
    }
    return nullptr;
}

void TTableMap::RemoveJoin(TJoinPanel *join)
{
    // Destroys the panel, so the caller's pointer is void afterwards.
    std::erase_if(m_joins, [join](const auto &owned) { return owned.get() == join; });
    Q_EMIT WorkAreaChanged();
}

void TTableMap::SetAllRows(TJoinPanel *join, const TTableBox *box, bool flag)
{
    // The flag belongs to the pair of tables: with two joins between them, both are set and cannot
    // disagree. A join may be stored in either direction, so the side is chosen for each by its
    // Box1. The box must be one of the two ends, and no signal is sent from here.
    for (const auto &other : m_joins) {
        if (!JoinsTables(*other, join->Box1, join->Box2))
            continue;
        (other->Box1 == box ? other->AllRows1 : other->AllRows2) = flag;
    }
}

void TTableMap::SetAllRows1(TJoinPanel *join, bool flag)
{
    SetAllRows(join, join->Box1, flag);
    Q_EMIT WorkAreaChanged();
}

void TTableMap::SetAllRows2(TJoinPanel *join, bool flag)
{
    SetAllRows(join, join->Box2, flag);
    Q_EMIT WorkAreaChanged();
}

void TTableMap::SetJoinOperator(TJoinPanel *join, int code)
{
    // Unlike the all-rows flags, the operator belongs to this join alone.
    join->Operator = code;
    Q_EMIT WorkAreaChanged();
}

} // namespace qv
