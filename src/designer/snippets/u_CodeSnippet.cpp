/*
 * Turns a report into the QVML lines that run it, in three steps that need no window.
 * CodeSnippetInputs copies fields, parameters, groups and query out of the report;
 * GenerateCodeSnippet builds the text from that copy alone, so it can be called again for other
 * choices without the report. SplitCodeSnippet later cuts the component style into two files at
 * the invocation line. Generator and splitter both take that line from SnippetInvocation, and the
 * cut depends on the two being identical.
 */
#include "u_CodeSnippet.h"

#include "u_CommaText.h"
#include "u_DTDParser.h"
#include "u_Localization.h"
#include "u_QVReport.h"
#include "u_QueryFunction.h"
#include "u_ReportGroup.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"

#include <QFileInfo>

namespace qv {

namespace {

constexpr QLatin1StringView kSnippetQueryName("MyQuery");
// Column width of the names in the heading comment, padded so that the data types line up.
constexpr int kSnippetFieldNameWidth = 20;

// Keeps the report's order and also the items without a name or class; GenerateCodeSnippet decides
// which of them to leave out.
std::vector<TSnippetItem> SnippetItems(const TQVReport &report, int kind)
{
    std::vector<TSnippetItem> items;
    for (int i = 0; i < report.ReportElementCount(kind); ++i) {
        const TXMLElement *element = report.GetReportElement(kind, i);
        items.push_back(
            {OwnAttributeValue(element, QStringLiteral("name")), OwnAttributeValue(element, QStringLiteral("class"))});
    }
    return items;
}

// The SQL type a field's type stands for in a QueryNew() call, from the
// type's display name before translation.
QString SnippetSqlType(const QString &displayName)
{
    static const struct
    {
        const char *DisplayName;
        const char *SqlType;
    } types[] = {
        {"String", "VarChar"}, {"Big Decimal", "BigInt"}, {"Time Stamp", "Time"}, {"Boolean", "Bit"},
        {"Byte", "Integer"},   {"Long", "Integer"},       {"Short", "Integer"},   {"Float", "Double"},
        {"BLOB", "Binary"},    {"CLOB", "VarChar"},
    };
    // The match is exact, including case: "Boolean" gives "Bit". A name that is not in the table,
    // such as "Double", is returned unchanged.
    for (const auto &type : types)
        if (displayName == QLatin1StringView(type.DisplayName))
            return QLatin1StringView(type.SqlType);
    return displayName;
}

// SplitCodeSnippet compares whole lines with this text, so a change made here reaches both sides,
// while a line put together elsewhere would not be found.
QString SnippetInvocation(const QString &component)
{
    return QStringLiteral("<qvinvoke component=\"%1\" method=\"ReportQuery\" returnvariable=\"myQuery\">")
        .arg(component);
}

} // namespace

QString ReportOutputFormat(const TQVReport &report)
{
    const QString format = OwnAttributeValue(report.Element(), QStringLiteral("defaultOutput"));
    // An attribute that is present but empty counts as missing.
    return format.isEmpty() ? QStringLiteral("glintsheet") : format;
}

TCodeSnippetInputs CodeSnippetInputs(const TQVReport &report, const QString &outputFormat)
{
    TCodeSnippetInputs inputs;
    inputs.FileName = QFileInfo(report.FileName()).fileName();
    inputs.OutputFormat = outputFormat;
    inputs.Fields = SnippetItems(report, rkField);
    inputs.Parameters = SnippetItems(report, rkParameter);
    // The order of the groups becomes the order of the columns in the sample query's ORDER BY.
    for (int i = 0; i < report.GroupCount(); ++i)
        inputs.GroupNames << report.GetGroup(i)->GetName();
    inputs.QueryText = report.QueryXml();
    // With a blank query nothing is read: Query keeps its initial values and GeneratedSql stays
    // empty.
    if (!Trim(inputs.QueryText).isEmpty()) {
        ReadQueryFunction(inputs.QueryText, inputs.Query);
        if (!Trim(inputs.Query.QueryDefinition).isEmpty())
            inputs.GeneratedSql = ReadGeneratedSql(inputs.Query.QueryDefinition);
        // A definition without SQL, or none (the older form), leaves the
        // query's own SQL.
        if (inputs.GeneratedSql.isEmpty())
            inputs.GeneratedSql = inputs.Query.Sql;
    }
    // Done after the reading, so a name held by the query wins. The generator uses it for advanced
    // queries, where the code itself fills that variable.
    if (inputs.Query.ReturnVariable.isEmpty())
        inputs.Query.ReturnVariable = QStringLiteral("ReportQuery");
    return inputs;
}

// Writes up to four parts in order: a heading comment with the expected columns, the query, in the
// component style the function's end and the invocation, and last the report tag. Whether lines is
// still empty tells the later parts whether an earlier one was written.
TCodeSnippet GenerateCodeSnippet(const TCodeSnippetInputs &inputs, bool componentStyle, bool queryNew)
{
    const bool hasQuery = !Trim(inputs.QueryText).isEmpty();
    const bool advanced = hasQuery && inputs.Query.Advanced;
    TCodeSnippet snippet;
    snippet.ComponentStylePossible = !inputs.Fields.empty() || advanced;
    snippet.ComponentStyle = componentStyle && snippet.ComponentStylePossible;
    snippet.QuerySyntaxShown = !advanced;
    const bool component = snippet.ComponentStyle;
    const QString indent = component ? QStringLiteral("\t\t") : QString();
    // Advanced code is copied as it stands and sets a variable of its own naming, so the code
    // around it has to use that name.
    const QString queryName = advanced ? inputs.Query.ReturnVariable : QString(kSnippetQueryName);
    QStringList &lines = snippet.Lines;

    QStringList fieldList;
    QStringList typeList;
    // In the page style an advanced query without fields gets no heading; its code is still
    // written below.
    if (!inputs.Fields.empty() || (advanced && component)) {
        if (component)
            lines << QStringLiteral("<qvcomponent>")
                  << QStringLiteral("\t<qvfunction name=\"ReportQuery\" returntype=\"query\" output=\"no\" "
                                    "access=\"public\">")
                  << QStringLiteral("\t\t<qvset var %1=\"\">").arg(queryName);
        lines << indent + QStringLiteral("<!---");
        lines << indent + u'\t' +
                     FormatText(TranslateText(QStringLiteral(
                                    "%s expects the query passed into it to contain the following column names:")),
                                {inputs.FileName});
        // Translation trims the text; the line keeps its closing blank.
        const QString fieldLine = TranslateText(QStringLiteral("Field: %s  DataType: %s")) + u' ';
        for (const TSnippetItem &field : inputs.Fields) {
            // A field without name or class is left out of the comment and of both lists, which
            // keeps fieldList and typeList equal in length, as QueryNew() pairs them by position.
            if (field.Name.isEmpty() || field.ClassName.isEmpty())
                continue;
            // Padding does not cut: "Total" gets 15 blanks, while a name of 25 characters stays
            // whole and pushes its type to the right.
            lines << indent + QStringLiteral("\t\t") +
                         FormatText(fieldLine, {field.Name.leftJustified(kSnippetFieldNameWidth),
                                                DtdNameToDisplayName(field.ClassName)});
            fieldList << field.Name;
            // Uses the untranslated name, since the table in SnippetSqlType is in English and the
            // SQL type must not change with the program's language.
            typeList << SnippetSqlType(DtdNameToUntranslatedDisplayName(field.ClassName));
        }
        lines << indent + QStringLiteral("--->") << QString();
    }

    // A report without fields whose query is not advanced skips this part, and its tag then names
    // no query.
    if (advanced || !lines.isEmpty()) {
        // QueryNew() takes precedence over a stored simple query but not over an advanced one.
        // Fields of the types Long and String, named Id and Name, give the names Id, Name and the
        // types Integer, VarChar.
        if (!advanced && queryNew) {
            lines << indent + QStringLiteral("<qvset %1=QueryNew(\"%2\", \"%3\")>")
                                  .arg(kSnippetQueryName, JoinCommaText(fieldList), JoinCommaText(typeList));
        } else if (!hasQuery) {
            lines << indent + QStringLiteral("<qvquery name=\"%1\">").arg(kSnippetQueryName)
                  << indent + QStringLiteral("\tSELECT ") + JoinCommaText(fieldList)
                  << indent + QStringLiteral("\tFROM MyTableName");
            // Left out without groups, as an ORDER BY with no columns is not valid SQL.
            if (!inputs.GroupNames.isEmpty())
                lines << indent + QStringLiteral("\tORDER BY ") + JoinCommaText(inputs.GroupNames);
            lines << indent + QStringLiteral("</qvquery>");
        } else if (advanced) {
            // Advanced code keeps its own indentation behind the added one, whereas the lines of
            // plain SQL below are trimmed and set one tab deeper.
            for (const QString &line : SplitLines(inputs.Query.AdvancedCode))
                lines << indent + line;
        } else {
            // The option attributes follow the closing quote directly, so they must bring their
            // own leading blank when there are any. Passing all values in one arg call keeps a
            // "%1" inside a value from being replaced.
            lines << indent + QStringLiteral("<qvquery name=\"%1\" datasource=\"%2\"%3>")
                                  .arg(kSnippetQueryName, inputs.Query.DataSource, inputs.Query.OptionAttributes);
            for (const QString &line : SplitLines(inputs.GeneratedSql))
                lines << indent + u'\t' + Trim(line);
            lines << indent + QStringLiteral("</qvquery>");
        }
        if (component)
            lines << QStringLiteral("\t\t<qvreturn %1>").arg(queryName) << QStringLiteral("\t</qvfunction>")
                  << QStringLiteral("</qvcomponent>");
        lines << QString();
    }

    QString reportTag =
        QStringLiteral("<qvreport template=\"%1\" format=\"%2\"").arg(inputs.FileName, inputs.OutputFormat);
    // In the component style the function's variable belongs to the component, so the page's tag
    // names the fixed query name even for an advanced query.
    if (!lines.isEmpty())
        reportTag += QStringLiteral(" query=\"%1\"").arg(component ? QString(kSnippetQueryName) : queryName);
    if (component)
        lines << SnippetInvocation(SnippetComponentPlaceholder);
    const bool hasParameters = !inputs.Parameters.empty();
    // The tag stays open when there are parameters to nest in it and is closed at the end;
    // otherwise it closes itself.
    lines << reportTag + (hasParameters ? QStringLiteral(">") : QStringLiteral("/>"));
    if (hasParameters) {
        // "MyValue" is a sample value for the reader to replace. The trailing comment shows the
        // parameter's type and is blank when it has no class.
        for (const TSnippetItem &parameter : inputs.Parameters)
            if (!parameter.Name.isEmpty())
                lines << QStringLiteral("\t<qvreportparam name=\"%1\" value=\"MyValue\"> <!-- %2 -->")
                             .arg(parameter.Name, parameter.ClassName.isEmpty()
                                                      ? QString()
                                                      : DtdNameToDisplayName(parameter.ClassName));
        lines << QStringLiteral("</qvreport>");
    }
    return snippet;
}

// Collects every line as a page line until the invocation turns up, then moves what it has to the
// component. If the invocation is the ninth of 12 lines, the component gets 8 lines and the page
// 4, beginning with the renamed invocation.
TSnippetFiles SplitCodeSnippet(const QStringList &lines, const QString &baseName)
{
    const QString placeholder = SnippetInvocation(SnippetComponentPlaceholder);
    TSnippetFiles files;
    for (const QString &line : lines) {
        if (line == placeholder) {
            files.ComponentLines = files.PageLines;
            files.PageLines.clear();
            files.PageLines << SnippetInvocation(baseName);
        } else {
            files.PageLines << line;
        }
    }
    return files;
}

} // namespace qv
