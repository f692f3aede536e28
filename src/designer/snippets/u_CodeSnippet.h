#pragma once
// The QVML code with which a server page runs a report: an optional
// component whose query function supplies the report's query, then the
// report tag with its parameters. What the text is made from is taken from
// the report once; generating it and splitting it into the component and
// the page file need no window.

#include "u_QueryBuilderServices.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <vector>

namespace qv {

class TQVReport;

// A query field or a parameter: its name and its "class" as the file holds
// them (empty when absent).
struct TSnippetItem
{
    QString Name;
    QString ClassName;
};

// What the code is made from.
struct TCodeSnippetInputs
{
    QString FileName; // without folder
    QString OutputFormat;
    std::vector<TSnippetItem> Fields;
    QStringList GroupNames;
    std::vector<TSnippetItem> Parameters;
    // The stored query function; blank when the report has none.
    QString QueryText;
    // The query function as read from it, and its visual query's SQL.
    TQueryFunctionValues Query;
    QString GeneratedSql;
};

// The report element's "defaultOutput", or "glintsheet" without one.
QString ReportOutputFormat(const TQVReport &report);

// The report's inputs with that output format. A stored query that is not
// well-formed raises.
TCodeSnippetInputs CodeSnippetInputs(const TQVReport &report, const QString &outputFormat);

struct TCodeSnippet
{
    QStringList Lines;
    // The component style needs a query function to put in it: fields or an
    // advanced query. When it is asked for without one the page style is
    // generated instead.
    bool ComponentStylePossible = false;
    bool ComponentStyle = false; // the style generated
    // The query syntax choice only matters for a query that is not advanced.
    bool QuerySyntaxShown = true;
};

// The code in the component style or the page style; queryNew writes the
// fields as a QueryNew() call in place of a <qvquery>.
TCodeSnippet GenerateCodeSnippet(const TCodeSnippetInputs &inputs, bool componentStyle, bool queryNew);

// The component-style invocation names this placeholder until the code is
// saved under a name.
inline constexpr QLatin1StringView SnippetComponentPlaceholder("qvcfilename");

struct TSnippetFiles
{
    QStringList ComponentLines; // empty: no component file
    QStringList PageLines;
};

// The lines before the placeholder's invocation go to the component file;
// the invocation, naming the component baseName, and the lines after it to
// the page. Without the invocation every line goes to the page.
TSnippetFiles SplitCodeSnippet(const QStringList &lines, const QString &baseName);

} // namespace qv
