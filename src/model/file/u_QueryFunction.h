#pragma once
// The report's query function ("GetQueryObject"): the component function
// that carries the query definition, the server and data source and either
// the SQL of a visual query or the author's own code.

#include "u_QueryBuilderServices.h"
#include "u_QueryOptions.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qv {

// The query tag's option attributes, each as blank, name, "=" and the value
// in double quotes; settings at their defaults are left out.
QString QueryOptionAttributes(const TQueryOptions &options);

// The function's lines, with the option attributes of the process-wide
// query options. The user name and password are not written.
QStringList WriteQueryFunction(const TQueryFunctionValues &values);

// Reads the function's text into the values (user name and password from
// the server tag, the SQL of a visual query from its query tag); a blank
// text only clears the advanced flag. The form older versions wrote, a
// query tag holding a "querydefinition", gives its name, data source,
// server and SQL, and its definition as the builder reads it, with the
// tag's options when it holds none. A text that is not well-formed raises.
void ReadQueryFunction(const QString &text, TQueryFunctionValues &values);

// The SQL a query definition holds, without the white space the writer
// lays around it, doubled backslashes undone; empty when it has none. A
// text that is not well-formed raises.
QString ReadGeneratedSql(const QString &queryDefinition);

// A chart series' query function under a new function name: every
// name="GetQueryObject" renamed, or else the name that follows the first
// name=". A function without the argument "query" gets "query" and "calc"
// before its "param" argument, as the chart data functions call it.
QString RenameQueryFunction(const QString &text, const QString &name);

// Opens the query builder on the report's query function, starting from the
// default server and the query name "ReportQuery" with what the function
// holds; the request's other members are passed on, and its metadata flag
// comes back. When the author confirms, the SQL list (when given) receives
// the SQL text and the function is rewritten, or emptied when it would hold
// neither SQL nor code. True only for a confirmed visual query.
bool EditReportQuery(QStringList &queryFunction, TQueryBuilderRequest &passOn, QStringList *sql = nullptr);

// One field element per result column of the builder: each line is comma
// text of the column's name, a second item and its class name. Byte arrays
// ("[]") become "java.io.InputStream" fields and "java.sql.Date"
// "java.util.Date" ones; other classes are kept. A line without name makes
// none.
std::vector<std::unique_ptr<TXMLElement>> QueryResultFields(const QStringList &columns);

// The stored function trimmed, with the misspellings older versions wrote
// ("catasource", "QVReportDataQtery") corrected.
QString RepairQueryFunctionText(const QString &text);

} // namespace qv
