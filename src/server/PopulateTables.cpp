/*
 * Loads the table list of a data source, sorts it by kind and passes it to a holder, keeping a
 * copy so that later calls need no request. PopulateTableHolder looks up the cache by server URL
 * and data source, then either replays the entry or fetches the rows and distributes them. Both
 * ways bracket the delivery with BeginLoad and EndLoad and clear the holder before the first
 * AddTable. TInsertTableHolder turns what it receives into shared table objects, which fetch their
 * own columns when asked.
 */
#include "PopulateTables.h"

#include "OKDialog.h"
#include "TextUtils.h"
#include "u_CommaText.h"
#include "u_Localization.h"
#include "u_Text.h"

#include <QApplication>

namespace qv {

bool ShowSystemTables = false;

namespace {

// The table-list types in slot order of the kind arrays.
struct TKindType
{
    const char *Type;
    TTableKind Kind;
};
// The order here fixes the slot numbers used by both kind arrays. Slots are not enum values:
// tkSynonym is 3 but sits in slot 2, and tkSystemTable is 4 but sits in slot 3, so a kind must go
// through KindSlot before it indexes an array.
constexpr std::array<TKindType, 4> kKindTypes = {{
    {"TABLE", tkTable},
    {"VIEW", tkView},
    {"SYNONYM", tkSynonym},
    {"SYSTEM TABLE", tkSystemTable},
}};

// The slot of a type (exact), or -1.
int KindSlotOfType(const QString &type)
{
    for (int slot = 0; slot < int(kKindTypes.size()); ++slot)
        if (type == QLatin1String(kKindTypes[size_t(slot)].Type))
            return slot;
    return -1;
}

int KindSlot(TTableKind kind)
{
    for (int slot = 0; slot < int(kKindTypes.size()); ++slot)
        if (kKindTypes[size_t(slot)].Kind == kind)
            return slot;
    return -1;
}

std::vector<std::unique_ptr<TDSTableInfo>> &TableCache()
{
    static std::vector<std::unique_ptr<TDSTableInfo>> cache;
    return cache;
}

bool PopulateBusy = false;

// Holds the busy flag for one delivery.
class TPopulateBusyGuard
{
public:
    // The destructor clears the flag instead of restoring an earlier value, so a guard may be made
    // only while the flag is false. PopulateTableHolder tests that first.
    TPopulateBusyGuard() { PopulateBusy = true; }
    ~TPopulateBusyGuard() { PopulateBusy = false; }
    TPopulateBusyGuard(const TPopulateBusyGuard &) = delete;
    TPopulateBusyGuard &operator=(const TPopulateBusyGuard &) = delete;
};

// BeginLoad now, EndLoad on every way out.
class THolderLoadGuard
{
public:
    explicit THolderLoadGuard(TTableHolder &holder) : m_holder(holder) { m_holder.BeginLoad(); }
    ~THolderLoadGuard() { m_holder.EndLoad(); }
    THolderLoadGuard(const THolderLoadGuard &) = delete;
    THolderLoadGuard &operator=(const THolderLoadGuard &) = delete;

private:
    TTableHolder &m_holder;
};

void DeliverCached(TTableHolder &holder, const TDSTableInfo &entry)
{
    const THolderLoadGuard load(holder);
    holder.ClearTables();
    holder.ExpectedTables = int(entry.Kinds[0].size() + entry.Kinds[1].size() + entry.Kinds[2].size());
    for (size_t slot = 0; slot < kKindTypes.size(); ++slot) {
        // An entry can hold system tables from a time when they were shown, so the setting is
        // applied again at each delivery.
        if (kKindTypes[slot].Kind == tkSystemTable && !ShowSystemTables)
            continue;
        for (const TDBTableDef &table : entry.Kinds[slot])
            holder.AddTable(QualifiedTableName(table.Owner, table.TableName), kKindTypes[slot].Kind, table);
    }
    holder.DeliveredTables = holder.ExpectedTables;
}

// Fills the entry's kinds and the holder in one pass. Kinds are appended to, so the entry must be
// new, or its tables would be stored twice.
void DistributeTableRows(TTableHolder &holder, TDSTableInfo &entry)
{
    const THolderLoadGuard load(holder);
    holder.ClearTables();
    holder.ExpectedTables = int(entry.Entries.size());
    for (const QString &row : entry.Entries) {
        TDBTableDef table(SplitCommaText(row));
        // Rows without a table name or with an unlisted type are left out of both the cache's
        // kinds and the holder.
        if (table.TableName.isEmpty())
            continue;
        const int slot = KindSlotOfType(table.TableType);
        if (slot < 0)
            continue;
        entry.Kinds[size_t(slot)].push_back(table);
        holder.AddTable(QualifiedTableName(table.Owner, table.TableName), kKindTypes[size_t(slot)].Kind, table);
    }
    // Skipped rows never reached AddTable, so the count is set to the row total: with 10 rows and
    // 2 skipped it ends at 10, equal to ExpectedTables.
    holder.DeliveredTables = int(entry.Entries.size());
}

} // namespace

TODBCTableInfo::TODBCTableInfo(const QString &tableName, std::weak_ptr<TServerRecord> profile,
                               const QString &dataSource, const QString &extra1, const QString &extra2,
                               const QString &owner, const QString &tableType)
    : TableName(tableName), Owner(owner), DataSource(dataSource), Extra1(extra1), Extra2(extra2), TableType(tableType),
      m_profile(std::move(profile))
{
}

QString TODBCTableInfo::GetDisplayName() const
{
    if (Owner.isEmpty() || (TableType == QLatin1String("SYNONYM") && Owner == QLatin1String("PUBLIC")))
        return TableName;
    return Owner + QLatin1Char('.') + TableName;
}

const QStringList &TODBCTableInfo::GetColumns()
{
    // Only a filled list counts as fetched, so a table whose request gave no columns is asked for
    // again on the next call.
    if (!m_columnInfo.isEmpty())
        return m_columnInfo;
    QString errorText;
    QStringList entries;
    // The lock keeps the profile alive for the length of the request. The table itself holds it
    // weakly and so does not prevent its removal.
    const std::shared_ptr<TServerRecord> profile = m_profile.lock();
    if (!profile)
        errorText = TranslateText(QStringLiteral("The PVX server of this table no longer exists."));
    else
        GetColumnList(*profile, nullptr, DataSource, entries, QualifiedTableName(Owner, TableName), errorText);
    if (!errorText.isEmpty()) {
        // The translation is trimmed; the blank before the error comes back.
        const QString intro =
            TranslateText(QStringLiteral("An Error occured retrieving table fields from table (%s):"));
        MessageDlg(FormatText(intro, {TableName}) + QLatin1Char(' ') + ErrorPageToPlainText(errorText), mtCustom,
                   {mbOK});
        return m_columnInfo;
    }
    m_columnInfo = entries;
    m_columnNames.clear();
    // Names and raw entries share their index, which GetColumnInfo relies on. An entry with fewer
    // than four fields adds an empty name, so the two lists stay aligned.
    for (const QString &entry : std::as_const(m_columnInfo))
        m_columnNames << SplitCommaText(entry).value(3);
    return m_columnInfo;
}

QString TODBCTableInfo::GetColumnInfo(const QString &columnName) const
{
    // Nothing is fetched here: before GetColumns has succeeded the result is empty. Of two columns
    // with the same name the first is found.
    const qsizetype index = m_columnNames.indexOf(columnName);
    return index < 0 ? QString() : m_columnInfo.value(index);
}

void TTableHolder::AddTable(const QString &, TTableKind, const TDBTableDef &)
{
    ++DeliveredTables;
    // With a batch size of 250, a list of 600 tables calls Progress after 250 and 500; the last
    // 100 cause no call.
    if (++BatchCount >= BatchSize) {
        BatchCount = 0;
        Progress();
    }
}

TInsertTableHolder::TInsertTableHolder(TDBInfo info) : m_info(std::move(info)) {}

TInsertTableHolder::~TInsertTableHolder()
{
    // Override cursors form a stack in Qt, so each one still pushed by this holder needs its own
    // restore.
    while (m_cursorDepth > 0)
        EndLoad();
}

void TInsertTableHolder::BeginLoad()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_cursorDepth;
}

void TInsertTableHolder::EndLoad()
{
    // An unmatched call is ignored, since restoring here would pop a cursor that someone else had
    // set.
    if (m_cursorDepth == 0)
        return;
    --m_cursorDepth;
    QApplication::restoreOverrideCursor();
}

void TInsertTableHolder::ClearTables()
{
    m_all.clear();
    for (TListedTables &tables : m_kinds)
        tables.clear();
}

void TInsertTableHolder::AddTable(const QString &displayName, TTableKind kind, const TDBTableDef &definition)
{
    TTableHolder::AddTable(displayName, kind, definition);
    // The type is matched in upper case and stored that way, because GetDisplayName compares it
    // exactly with "SYNONYM".
    const QString type = definition.TableType.toUpper();
    const int slot = KindSlotOfType(type);
    if (slot < 0)
        return;
    auto table = std::make_shared<TODBCTableInfo>(definition.TableName, m_info.Profile, m_info.DataSource,
                                                  m_info.Extra1, m_info.Extra2, definition.Owner, type);
    m_kinds[size_t(slot)].push_back({displayName, std::move(table)});
}

const TListedTables &TInsertTableHolder::GetAllTables()
{
    // The setting is read on each call, so switching system tables off takes effect without a
    // reload. The returned list changes with the next call or ClearTables.
    m_all.clear();
    for (size_t slot = 0; slot < m_kinds.size(); ++slot) {
        if (kKindTypes[slot].Kind == tkSystemTable && !ShowSystemTables)
            continue;
        m_all.insert(m_all.end(), m_kinds[slot].begin(), m_kinds[slot].end());
    }
    return m_all;
}

const TListedTables &TInsertTableHolder::Tables(TTableKind kind) const
{
    // The kind must be one of the four enum values: KindSlot gives -1 for others, which is no
    // valid index.
    return m_kinds[size_t(KindSlot(kind))];
}

bool PopulateTableHolder(TTableHolder &holder, TServerRecord &profile, const QString &dataSource, bool refresh,
                         QString &errorText)
{
    errorText.clear();
    // A nested call reports success with an empty error text and leaves its holder untouched, so
    // true does not prove that tables were delivered.
    if (PopulateBusy)
        return true;
    const TPopulateBusyGuard busy;
    auto &cache = TableCache();
    const QString server = BuildPVXUrl(profile, QString());
    auto cached = std::find_if(cache.begin(), cache.end(), [&server, &dataSource](const auto &entry) {
        return entry->Server == server && entry->DataSource == dataSource;
    });
    if (cached != cache.end() && !refresh) {
        DeliverCached(holder, **cached);
        return true;
    }
    // The old entry goes before the request, so after a failed refresh the next call asks the
    // server again instead of showing the old list.
    if (cached != cache.end())
        cache.erase(cached);
    auto entry = std::make_unique<TDSTableInfo>();
    if (!GetTableList(profile, nullptr, dataSource, ShowSystemTables, entry->Entries, errorText))
        return false;
    entry->Server = server;
    entry->DataSource = dataSource;
    DistributeTableRows(holder, *entry);
    // Stored only after the delivery, so an exception from the holder leaves no half-filled entry
    // in the cache.
    cache.push_back(std::move(entry));
    return true;
}

void FinalisePopulateTables()
{
    // Holders keep their own table objects, so lists already delivered stay usable.
    TableCache().clear();
}

} // namespace qv
