/*
 * Puts the data-source questions to the server as four arguments each and turns the replies into
 * lists. Every request goes through AskDBFuncs, which sends it, parses the reply and checks the
 * size of its entries. The answer is gathered in a local list first, and the caller's list is
 * touched only once that has succeeded. Statements are checked by CheckSelectStatement before
 * anything is sent.
 */
#include "u_PVX_DBFuncs.h"

#include "u_CommaText.h"
#include "u_Localization.h"
#include "u_PVX_IDEDefault.h"

namespace qv {

namespace {

// What follows the data source's name in the argument that names it.
constexpr QLatin1StringView kDataSourceEnd(";;;");

// Sends one "DBFUNCS" question and gives the reply's entries; the list is
// only written when the request succeeded.
bool AskDBFuncs(TServerRecord &profile, const TPVXHTTP *http, const QStringList &arguments, QStringList &entries,
                QString &errorText)
{
    errorText.clear();
    QByteArray reply;
    // The last argument does not ask for a user name, yet one is still sent when the probe found
    // that the server takes them.
    SendPVXRequest(QString(), QString(), BuildPVXUrl(profile, QStringLiteral("DBFUNCS")), http, profile, arguments,
                   reply, errorText, false);
    if (!errorText.isEmpty()) {
        // A server that names the data source in its error repeats the
        // argument as sent; the author reads the name.
        const QString sent = arguments.value(0);
        // An argument of "Sales;;;" appears in the message as "Sales" in quotation marks. The size
        // test leaves a bare ";;;" alone, as there is no name to show, and arguments without the
        // ending, such as "X", are not replaced.
        if (sent.endsWith(kDataSourceEnd) && sent.size() > kDataSourceEnd.size())
            errorText.replace(sent, QLatin1Char('"') + sent.chopped(kDataSourceEnd.size()) + QLatin1Char('"'));
        return false;
    }
    // A negative count came back as the error text above.
    ParsePVXReply(reply, entries);
    // The fields are counted before any caller splits an entry, so SplitCommaText never has to
    // build a list beyond the limit. One entry over it fails the whole request.
    for (const QString &entry : std::as_const(entries)) {
        if (CountCommaTextItems(entry, kMaxEntryFields) > kMaxEntryFields) {
            entries.clear();
            errorText = TranslateText(QStringLiteral("An entry of the reply of the PVX Server holds more than %1 "
                                                     "fields."))
                            .arg(kMaxEntryFields);
            return false;
        }
    }
    return true;
}

// AskDBFuncs recognises the data source in an error text by this ending, so both must use the same
// constant.
QString DataSourceArgument(const QString &dataSource)
{
    return dataSource + kDataSourceEnd;
}

// A refused statement costs no request. The statement goes out as the caller wrote it; the white
// space that the check skips is not removed.
bool AskAboutStatement(TServerRecord &profile, const TPVXHTTP *http, const QString &dataSource, const QString &command,
                       QStringList &list, const QString &statement, QString &errorText)
{
    if (!CheckSelectStatement(statement, errorText))
        return false;
    QStringList entries;
    if (!AskDBFuncs(profile, http, {DataSourceArgument(dataSource), command, statement, QStringLiteral("SELECT")},
                    entries, errorText))
        return false;
    list = entries;
    return true;
}

// The last argument is empty, which keeps the request at four arguments like the others.
bool AskAboutTable(TServerRecord &profile, const TPVXHTTP *http, const QString &dataSource, const QString &command,
                   QStringList &list, const QString &table, QString &errorText)
{
    QStringList entries;
    if (!AskDBFuncs(profile, http, {DataSourceArgument(dataSource), command, table, QString()}, entries, errorText))
        return false;
    list = entries;
    return true;
}

} // namespace

TDBTableDef::TDBTableDef(const QStringList &fields)
{
    // Keeps fields[3] in range. Fields beyond the fourth are ignored.
    if (fields.size() < 4)
        return;
    Catalog = fields[0];
    Owner = fields[1];
    TableName = fields[2];
    TableType = fields[3];
}

// Owner "HR" and table "JOBS" give "HR.JOBS"; without an owner there is no leading dot.
QString QualifiedTableName(const QString &owner, const QString &tableName)
{
    return owner.isEmpty() ? tableName : owner + QLatin1Char('.') + tableName;
}

// Looks for words that rule a statement out and does not demand the word SELECT. On success it
// clears the error text, so an earlier message does not linger.
bool CheckSelectStatement(const QString &statement, QString &errorText)
{
    // Blanks and control characters both count as white space here.
    qsizetype begin = 0;
    qsizetype end = statement.size();
    while (begin < end && statement.at(begin) <= QLatin1Char(' '))
        ++begin;
    while (end > begin && statement.at(end - 1) <= QLatin1Char(' '))
        --end;
    // At least six characters must remain between the white space: "SELECT" alone passes, "ABCDE"
    // does not. A blank statement ends up with begin equal to end and fails here too.
    if (end - begin <= 5) {
        errorText = TranslateText(QStringLiteral("Invalid SQL."));
        return false;
    }
    // Nine characters leave room for up to three before a six-letter keyword, so "((UPDATE" is
    // found. The window is short on purpose of the later text: in "SELECT UPDATED FROM T" it holds
    // only "SELECT UP", and the column name does no harm.
    const QString head = statement.mid(begin, 9).toUpper();
    for (const char *keyword : {"UPDATE", "INSERT", "DELETE"}) {
        if (head.contains(QLatin1String(keyword))) {
            errorText = TranslateText(
                QStringLiteral("Unable to retrieve metadata for queries that are not \"Select\" statements."));
            return false;
        }
    }
    errorText.clear();
    return true;
}

bool GetDataSourceNames(TServerRecord &profile, const TPVXHTTP *http, QStringList &list, QString &errorText)
{
    QStringList entries;
    const QString x = QStringLiteral("X");
    if (!AskDBFuncs(profile, http, {x, QStringLiteral("DSNINFO"), x, x}, entries, errorText))
        return false;
    list.clear();
    for (const QString &entry : entries) {
        const QStringList fields = SplitCommaText(entry);
        // An entry without fields has no field 0 to read and is skipped.
        if (!fields.isEmpty())
            list << fields[0];
    }
    return true;
}

// Filters the entries by their fourth field but hands on the whole entry, so that the caller can
// still split it for the catalog, owner and name. "CAT,HR,JOBS,VIEW" is kept; the types are
// compared exactly, so "view" would be dropped.
bool GetTableList(TServerRecord &profile, const TPVXHTTP *http, const QString &dataSource, bool includeSystemTables,
                  QStringList &list, QString &errorText)
{
    QStringList entries;
    if (!AskDBFuncs(profile, http, {DataSourceArgument(dataSource), QStringLiteral("TABLEINFO"), QString(), QString()},
                    entries, errorText))
        return false;
    list.clear();
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        const QStringList fields = SplitCommaText(entry);
        // Entries too short to have a type are left out without failing the request.
        if (fields.size() < 4)
            continue;
        const QString &type = fields[3];
        if (type == QLatin1String("TABLE") || type == QLatin1String("VIEW") || type == QLatin1String("SYNONYM") ||
            (includeSystemTables && type == QLatin1String("SYSTEM TABLE")))
            list << entry;
    }
    return true;
}

bool GetColumnList(TServerRecord &profile, const TPVXHTTP *http, const QString &dataSource, QStringList &list,
                   const QString &table, QString &errorText)
{
    return AskAboutTable(profile, http, dataSource, QStringLiteral("COLUMNINFO"), list, table, errorText);
}

bool GetPrimaryKeys(TServerRecord &profile, const TPVXHTTP *http, const QString &dataSource, QStringList &list,
                    const QString &table, QString &errorText)
{
    return AskAboutTable(profile, http, dataSource, QStringLiteral("PRIMARYKEYS"), list, table, errorText);
}

// Differs from RunSqlStatement only in the command word, so both accept the same statements.
bool GetSqlMetadata(TServerRecord &profile, const TPVXHTTP *http, const QString &dataSource, QStringList &list,
                    const QString &statement, QString &errorText)
{
    return AskAboutStatement(profile, http, dataSource, QStringLiteral("SQLMETADATA"), list, statement, errorText);
}

bool RunSqlStatement(TServerRecord &profile, const TPVXHTTP *http, const QString &dataSource, QStringList &list,
                     const QString &statement, QString &errorText)
{
    return AskAboutStatement(profile, http, dataSource, QStringLiteral("SQLSTMNT"), list, statement, errorText);
}

bool GetSupportedCommands(TServerRecord &profile, const TPVXHTTP *http, QStringList &list, QString &errorText)
{
    QStringList entries;
    const QString x = QStringLiteral("X");
    if (!AskDBFuncs(profile, http, {x, QStringLiteral("SUPPORTEDCOMMANDS"), x, x}, entries, errorText))
        return false;
    // Reached only on success: a reply without entries empties the list and still returns true,
    // while a failed request has left it alone.
    list.clear();
    if (!entries.isEmpty())
        list = SplitCommaText(entries[0]);
    return true;
}

} // namespace qv
