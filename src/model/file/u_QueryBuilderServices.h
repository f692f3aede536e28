#pragma once
// What the report model and the designer ask of the query builder and the
// function editor: the attribute escaping of the query definition document,
// shared by both sides, and the slots through which they open the builder
// window, the server-choice dialog and the report function editor without
// linking to them.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qv {

class TQVReport;
class TXMLElement;

// Double quote, "&", "<", ">" become "&quot;", "&amp;", "&lt;", "&gt;";
// a backslash becomes two.
QString EscapeAttribute(const QString &text);
// Undoes EscapeAttribute: the four entities and "&apos;" in any letter
// case, decimal and hexadecimal character references ("&#9;", "&#x4E2D;")
// and doubled backslashes; any other "&" and a single backslash are copied.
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

// What the builder window is given and, when the author confirms, gives
// back through the lists.
struct TQueryBuilderRequest
{
    TQueryFunctionValues Values; // in, and out when confirmed
    bool Flag = false;
    // In: copies of the report's parameters; out: the builder's parameters.
    std::vector<std::unique_ptr<TXMLElement>> *Parameters = nullptr;
    QStringList *FieldList = nullptr; // receives the result columns
    bool MetadataRetrieved = false;   // out: the result columns came from the server
    TQVReport *Report = nullptr;
};

// Opens the builder modally; true when the author confirmed.
using TShowQueryBuilder = std::function<bool(TQueryBuilderRequest &request)>;

// Installs the builder window's opener and returns the one it replaces; an
// empty function removes it.
TShowQueryBuilder SetShowQueryBuilder(TShowQueryBuilder show);
// Runs the installed opener; without one the builder counts as cancelled.
bool ShowQueryBuilder(TQueryBuilderRequest &request);

// Asks for a server profile: in configure mode to choose the default server
// (the given profile preselected), otherwise to replace a report's server
// that no longer exists. True on OK; the name then holds the chosen profile.
using TShowAlternateServerDialog = std::function<bool(QString &serverName, bool configure)>;
TShowAlternateServerDialog SetShowAlternateServerDialog(TShowAlternateServerDialog show);
// Runs the installed dialog; without one it counts as cancelled.
bool ShowAlternateServerDialog(QString &serverName, bool configure);

// Opens the function editor on the report's own functions, at the named
// function (none: the last used) with the caret at the 1-based column and
// line and the given selection length (-1 each: none). True when the
// editor stored the functions back into the report.
using TEditReportFunctions =
    std::function<bool(TQVReport &report, const QString &functionName, int column, int line, int selectionLength)>;
TEditReportFunctions SetEditReportFunctions(TEditReportFunctions edit);
// Runs the installed editor; without one nothing is edited.
bool EditReportFunctions(TQVReport &report, const QString &functionName, int column, int line, int selectionLength);

} // namespace qv
