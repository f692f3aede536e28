#pragma once
// What the report model asks of the query builder: the attribute escaping
// of its query definition document, shared by both sides, and the slot
// through which the model opens the builder window without linking to it.

#include <QString>
#include <QStringList>
#include <functional>

namespace qv {

class TQVReport;

// Double quote, "&", "<", ">" become "&quot;", "&amp;", "&lt;", "&gt;";
// a backslash becomes two.
QString EscapeAttribute(const QString &text);
// Undoes EscapeAttribute: the four entities in any letter case and doubled
// backslashes; any other "&" and a single backslash are copied.
QString UnescapeAttribute(const QString &text);

// The values of a report's query: what the query function holds and what
// the builder window starts from and gives back.
struct TQueryFunctionValues
{
    QString QueryName;
    QString ServerName; // the server profile
    QString DataSource;
    bool Advanced = false;   // hand-written code instead of a visual query
    QString QueryDefinition; // the builder's document
    QString Sql;
    QString AdvancedCode;
    QString ReturnVariable;
    QString UserName;
    QString Password;
    QString OptionAttributes; // read from a query function, never written back
};

struct TQueryBuilderRequest
{
    TQueryFunctionValues Values; // in, and out when confirmed
    bool Flag = false;
    const QStringList *Parameters = nullptr; // the report's parameter list
    const QStringList *CallerList = nullptr;
    TQVReport *Report = nullptr;
};

// Opens the builder modally; true when the author confirmed.
using TShowQueryBuilder = std::function<bool(TQueryBuilderRequest &request)>;

// Installs the builder window's opener and returns the one it replaces; an
// empty function removes it.
TShowQueryBuilder SetShowQueryBuilder(TShowQueryBuilder show);
// Runs the installed opener; without one the builder counts as cancelled.
bool ShowQueryBuilder(TQueryBuilderRequest &request);

} // namespace qv
