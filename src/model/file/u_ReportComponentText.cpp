/*
 * Builds the text of a report's component as a list of lines. WriteReportComponent calls the
 * writers in turn, and each appends to the same list: the head, the report body, the tail that
 * closes what the head opened, then the functions for default parameters, values, query, user code
 * and charts. Chart numbers are state shared with the body writer, so the numbering is reset
 * before the body and the numbered charts are fetched after it. A chart's number and a series'
 * index together form the names by which the generated functions call one another, so these names
 * must be built alike wherever they occur. Report text is escaped according to its place, as an
 * attribute or inside a CDATA section.
 */
#include "u_ReportComponentText.h"

#include "u_GraphSeries.h"
#include "u_Paths.h"
#include "u_QVReport.h"
#include "u_QueryBuilderServices.h"
#include "u_QueryFunction.h"
#include "u_ReportControls.h"
#include "u_ReportWriter.h"
#include "u_Text.h"
#include "u_XmlText.h"

#include <QRegularExpression>
#include <span>

namespace qv {

namespace {

// Every line break of a one-line entry as CR LF.
QString WithCrLf(const QString &text)
{
    // The pair CR LF comes first among the alternatives, so it is matched as one break. With a
    // lone CR tried first, "a\r\nb" would come out with two breaks.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    QString result = text;
    return result.replace(lineBreak, kCrLf);
}

// Tests presence and not content: an attribute with an empty value counts as present. The element
// must not be null.
bool HasAttribute(const TXMLElement *element, const QString &name)
{
    return element->IndexOfAttribute(name) >= 0;
}

// A missing child and a child without text both give an empty string. Where the difference
// matters, as in WriteDefaultParameters, the child is looked up directly.
QString ChildText(TXMLElement *element, const QString &name)
{
    const TXMLElement *child = FindElementByName(name, element);
    return child ? child->Text : QString();
}

// Collects the elements of one kind in index order; a negative count is taken as none. The vector
// holds plain pointers and frees nothing.
std::vector<TXMLElement *> ReportElements(const TQVReport *report, int kind)
{
    std::vector<TXMLElement *> elements;
    for (int i = 0; i < std::max(report->ReportElementCount(kind), 0); ++i)
        elements.push_back(report->GetReportElement(kind, i));
    return elements;
}

// Leaves three elements open: the component, the GetReportXML function and the "XMLDocument"
// content that is to enclose the report body. WriteReportXmlTail closes the inner two, and
// WriteReportComponent closes the component as its last line.
void WriteHead(QStringList &lines, const TQVReport *report)
{
    // The three values go into one arg call, which fills the places in a single pass. In chained
    // calls a "%2" inside a folder name would be taken for a place to fill.
    lines << QStringLiteral("<!-- This file has been automatically generated and should not be modified by hand -->")
          << QStringLiteral("<qvcomponent>") << QStringLiteral("\t<qvfunction name=\"GetReportXML\" output=\"no\">")
          << QStringLiteral("\t\t<qvargument name=\"ReportQuery\" required=\"no\"/>")
          << QStringLiteral("\t\t<qvset columnList=\"\"/>") << QStringLiteral("\t\t<qvset columnLength=\"0\"/>")
          << QStringLiteral("\t\t<bogusTagWithCData><![CDATA[<qvscript>")
          << QStringLiteral("\t\t\tif (isDefined(\"arguments.ReportQuery\"))") << QStringLiteral("\t\t\t{")
          << QStringLiteral("\t\t\t\tcolumnList=\"#ReportQuery.ColumnList#\";")
          << QStringLiteral("\t\t\t\tcolumnLength=\"#ListLen(ColumnList)#\";") << QStringLiteral("\t\t\t}")
          << QStringLiteral("\t\t</qvscript>]]></bogusTagWithCData>")
          << QStringLiteral("\t\t<extrabuilderinfo localroot=\"%1\" wwwroot=\"%2\" theme=\"%3\"/>")
                 .arg(EscapeXmlAttribute(report->LocalRoot), EscapeXmlAttribute(report->WebRoot),
                      EscapeXmlAttribute(report->Theme))
          << QStringLiteral("\t\t<qvsavecontent variable=\"XMLDocument\">");
}

// Closes the body's content, then has the generated function collect the XML declaration and
// document type separately and return them in front of the body. The declaration stands directly
// behind its opening tag because XML allows nothing, not even white space, before it.
void WriteReportXmlTail(QStringList &lines)
{
    lines << QStringLiteral("\t\t</qvsavecontent>") << QStringLiteral("\t\t<![CDATA[")
          << QStringLiteral("\t\t<qvsavecontent variable=\"HeaderInfo\"><?xml version=\"1.0\"?>")
          << QStringLiteral("<!DOCTYPE jasperReport PUBLIC \"-//JasperReports//DTD Report Design//EN\" \"%1/"
                            "QVReport.dtd\">")
                 .arg(EscapeCData(ProgramFolder()))
          << QStringLiteral("\t\t</qvsavecontent>")
          << QStringLiteral("\t\t<qvreturn HeaderInfo & XMLDocument> <!--- Return the saved content --->")
          << QStringLiteral("\t\t]]>") << QStringLiteral("\t</qvfunction>");
}

// A text as a string of the server's markup in single quotes: a quote
// inside is doubled, and so is "#", which would open an expression.
QString QuotedKey(const QString &text)
{
    // For example, a'b#c becomes 'a''b##c'.
    QString quoted = text;
    quoted.replace(u'#', QLatin1String("##")).replace(u'\'', QLatin1String("''"));
    return u'\'' + quoted + u'\'';
}

// Letters, digits and underscores, not starting with a digit.
bool IsPlainIdentifier(const QString &name)
{
    // An empty name does not match, so the caller treats it like any other name that needs access
    // by key.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

// Writes a function that fills a structure in two steps: first the default expressions, then the
// values found in the URL. The order matters, since the later assignment replaces the earlier one.
// A report without parameters gets no such function.
void WriteDefaultParameters(QStringList &lines, const std::vector<TXMLElement *> &parameters)
{
    if (parameters.empty())
        return;
    lines << QStringLiteral("\t<qvfunction name=\"GetDefaultParameters\" output=\"no\">")
          << QStringLiteral("\t\t<![CDATA[") << QStringLiteral("\t\t<qvscript>")
          << QStringLiteral("\t\tParameterStruct = StructNew();");
    for (TXMLElement *parameter : parameters) {
        const TXMLElement *expression = FindElementByName(QStringLiteral("defaultValueExpression"), parameter);
        // A named parameter without a default expression is left out here but still handled by the
        // loop below, so its key exists only when the URL supplies it.
        if (!HasAttribute(parameter, QStringLiteral("name")) || !expression)
            continue;
        // The expression is written without quotes, as code the server evaluates; an empty one
        // becomes "" so that the assignment keeps a right-hand side. A parameter Year with the
        // expression 2020 gives ParameterStruct['Year']=2020;
        lines << QStringLiteral("\t\tParameterStruct[%1]=%2;")
                     .arg(EscapeCData(QuotedKey(OwnAttributeValue(parameter, QStringLiteral("name")))),
                          expression->Text.isEmpty() ? QStringLiteral("\"\"")
                                                     : EscapeCData(WithCrLf(expression->Text)));
    }
    lines << QStringLiteral("\t\t</qvscript>");
    for (TXMLElement *parameter : parameters) {
        if (!HasAttribute(parameter, QStringLiteral("name")))
            continue;
        const QString name = OwnAttributeValue(parameter, QStringLiteral("name"));
        // The key is quoted for the server's markup first and escaped for the surrounding CDATA
        // section second. A parameter "from date" is then read as url['from date'].
        const QString key = EscapeCData(QuotedKey(name));
        // A name that is no plain identifier is reached in the URL's
        // structure by key: "url." and the name would not parse.
        if (IsPlainIdentifier(name))
            lines << QStringLiteral("\t\t<qvif isDefined(\"url.%1\")>").arg(name)
                  << QStringLiteral("\t\t\t<qvset ParameterStruct[%1]=url.%2>").arg(key, name);
        else
            lines << QStringLiteral("\t\t<qvif StructKeyExists(url, %1)>").arg(key)
                  << QStringLiteral("\t\t\t<qvset ParameterStruct[%1]=url[%1]>").arg(key);
        lines << QStringLiteral("\t\t</qvif>");
    }
    lines << QStringLiteral("\t\t<qvreturn ParameterStruct>") << QStringLiteral("\t\t]]>")
          << QStringLiteral("\t</qvfunction>");
}

// One key of the value array: the item's attribute, or the text of its
// child (a label: "#" and double quotes doubled).
struct TValueKey
{
    // Views that own no characters. The tables below point them at string literals, which last for
    // the whole run; a view of a temporary string would dangle.
    QLatin1StringView Key;
    QLatin1StringView Source;
    bool FromAttribute;
};

// Writes script lines that append one structure per item to "returnvar" and fill it with the given
// keys. The generated code must have created that array, empty, beforehand. Without items nothing
// is written and the array stays empty.
void WriteValueArray(QStringList &lines, const std::vector<TXMLElement *> &items, std::span<const TValueKey> keys)
{
    if (items.empty())
        return;
    lines << QStringLiteral("\t\t\t\t<qvscript>");
    int position = 0;
    for (TXMLElement *item : items) {
        // Raised before use because the generated array counts from 1. Items lacking a name or
        // label are counted too, so the position keeps step with the ArrayAppend calls: the second
        // item fills returnvar[2].
        ++position;
        lines << QStringLiteral("\t\t\t\t\tArrayAppend(returnvar, StructNew());");
        for (const TValueKey &key : keys) {
            const QString value = key.FromAttribute ? OwnAttributeValue(item, key.Source)
                                                    : DoubleHashesAndQuotes(ChildText(item, key.Source));
            // The position is filled in first, as it can only bring in digits. Key and value then
            // go in together, so a "%3" in a label is not mistaken for a place.
            lines << QStringLiteral("\t\t\t\t\tStructInsert(returnvar[%1], \"%2\", \"%3\");")
                         .arg(position)
                         .arg(key.Key, EscapeCData(WithCrLf(value)));
        }
    }
    lines << QStringLiteral("\t\t\t\t</qvscript>");
}

// The value function answers for parameters when its StructType is "parameter", which is also the
// default, and for fields on any other value. Both branches fill the same "returnvar", created
// before the test.
void WriteVersionAndValueArray(QStringList &lines, const TQVReport *report)
{
    lines << QStringLiteral("\t<qvfunction name=\"GetVersionNumber\" returntype=\"string\" output=\"yes\">")
          << QStringLiteral("\t\t<qvset reportversion=\"7.0.0.1\"/>") << QStringLiteral("\t\t<![CDATA[")
          << QStringLiteral("\t\t\t<qvreturn reportversion>") << QStringLiteral("\t\t]]>")
          << QStringLiteral("\t</qvfunction>")
          << QStringLiteral("\t<qvfunction name=\"GetReportValueArray\" returntype=\"array\" output=\"yes\">")
          << QStringLiteral("\t\t<![CDATA[")
          << QStringLiteral("\t\t\t<qvargument name=\"StructType\" type=\"string\" default=\"parameter\">")
          << QStringLiteral("\t\t\t<qvset returnvar=ArrayNew(1)>")
          << QStringLiteral("\t\t\t<qvif arguments.StructType EQ \"parameter\">");
    // "DefaultValue" comes from the child "initialValueExpression", not from the
    // "defaultValueExpression" that WriteDefaultParameters uses. It is passed on as text and not
    // evaluated.
    static constexpr TValueKey parameterKeys[] = {
        {QLatin1StringView("Name"), QLatin1StringView("name"), true},
        {QLatin1StringView("Label"), QLatin1StringView("parameterDescription"), false},
        {QLatin1StringView("DefaultValue"), QLatin1StringView("initialValueExpression"), false},
        {QLatin1StringView("Type"), QLatin1StringView("class"), true},
    };
    static constexpr TValueKey fieldKeys[] = {
        {QLatin1StringView("Name"), QLatin1StringView("name"), true},
        {QLatin1StringView("Label"), QLatin1StringView("fieldDescription"), false},
        {QLatin1StringView("Type"), QLatin1StringView("class"), true},
    };
    WriteValueArray(lines, ReportElements(report, rkParameter), parameterKeys);
    lines << QStringLiteral("\t\t\t<qvelse>");
    WriteValueArray(lines, ReportElements(report, rkField), fieldKeys);
    lines << QStringLiteral("\t\t\t</qvif>") << QStringLiteral("\t\t\t<qvreturn returnvar>")
          << QStringLiteral("\t\t]]>") << QStringLiteral("\t</qvfunction>");
}

// Joins the lines of a user function with a break after each one, the last included, and then
// evens out breaks inside the lines themselves. A function without lines still gets its element,
// with an empty body.
void WriteUserFunctions(QStringList &lines, const TQVReport *report)
{
    for (int i = 0; i < report->UserFunctionCount(); ++i) {
        QString text;
        for (const QString &line : report->GetUserFunction(i))
            text += line + kCrLf;
        lines << QStringLiteral("\t<qvfunction name=\"%1\" output=\"no\">")
                     .arg(EscapeXmlAttribute(report->UserFunctionName(i)))
              << QStringLiteral("\t\t<![CDATA[") + EscapeCData(WithCrLf(text)) + QStringLiteral("]]>")
              << QStringLiteral("\t</qvfunction>");
    }
}

// The default output format and the "clickable" flag, for a schema that
// declares them.
void WriteDeclaredFunctions(QStringList &lines, const TXMLElement *reportElement)
{
    // The format is returned as a quoted string, whereas the flag further down is written bare so
    // that the server reads it as a boolean.
    if (HasAttribute(reportElement, QStringLiteral("defaultOutput")))
        lines << QStringLiteral("\t<qvfunction name=\"GetDefaultReportFormat\" output=\"no\" returntype=\"string\">")
              << QStringLiteral("\t\t<![CDATA[ <qvreturn \"%1\" > ]]>")
                     .arg(EscapeCData(OwnAttributeValue(reportElement, QStringLiteral("defaultOutput"))))
              << QStringLiteral("\t</qvfunction>");
    if (HasAttribute(reportElement, QStringLiteral("directInvocation")))
        lines << QStringLiteral("\t<qvfunction name=\"IsClickable\" output=\"no\" returntype=\"boolean\">")
              << QStringLiteral("\t\t<![CDATA[ <qvreturn %1 > ]]>")
                     .arg(EscapeCData(OwnAttributeValue(reportElement, QStringLiteral("directInvocation"))))
              << QStringLiteral("\t</qvfunction>");
}

// A null series is no query series. Indexes that passed this test can therefore be used to reach
// the series without another null check, and the writers below rely on that.
bool IsQuerySeries(const TNamedSeries &series)
{
    return series.Series && series.Series->DataFrom == 1;
}

// For chart 0 and series 2 this gives GeneratedQuery_2=GetChartData_0GeneratedQuery_2(query, calc,
// param). The called name must equal the one WriteOneChartFunction gives the renamed query
// function, and the variable the one WriteSeries refers to.
QString GeneratedQueryCall(int chart, int series)
{
    return QStringLiteral("<qvset GeneratedQuery_%2=GetChartData_%1GeneratedQuery_%2(query, calc, param) />")
        .arg(chart)
        .arg(series);
}

// Writes the code that sets the query variables before the chart is drawn. If
// "param.__chartquery__" holds an array under the chart's name, a query is taken from there where
// its entry is defined; otherwise the series' own query function is called.
void WriteNeededQueries(QStringList &lines, const TReportGraph *chart, int number, const std::vector<int> &queries)
{
    lines << QStringLiteral("\t\t<neededqueries><![CDATA[")
          << QStringLiteral("\t\t\t<qvset chartComponentName=\"%1\">").arg(EscapeCData(chart->Name()))
          << QStringLiteral("\t\t\t<qvif isDefined(\"param.__chartquery__\")AND StructKeyExists(param.__chartquery__, "
                            "chartComponentName) AND IsArray(param.__chartquery__[chartComponentName])>")
          << QStringLiteral("\t\t\t\t<qvset cq = param.__chartquery__[chartComponentName] />")
          << QStringLiteral("\t\t\t\t<qvset ArrayResize(cq, %1) />").arg(chart->Series.size());
    // Series count from 0 and the generated array from 1, so series 2 reads cq[3]. The resize
    // above uses the count of all the chart's series, which is the highest index i + 1 can reach.
    for (const int i : queries)
        lines << QStringLiteral("\t\t\t\t<qvif ArrayIsDefined(cq, %1)>").arg(i + 1)
              << QStringLiteral("\t\t\t\t\t<qvset GeneratedQuery_%1=cq[%2] />").arg(i).arg(i + 1)
              << QStringLiteral("\t\t\t\t<qvelse>") << QStringLiteral("\t\t\t\t\t") + GeneratedQueryCall(number, i)
              << QStringLiteral("\t\t\t\t</qvif>");
    lines << QStringLiteral("\t\t\t<qvelse>");
    for (const int i : queries)
        lines << QStringLiteral("\t\t\t\t") + GeneratedQueryCall(number, i);
    lines << QStringLiteral("\t\t\t</qvif>") << QStringLiteral("\t\t]]></neededqueries>");
}

// Keeps one element per entry of the list, even for a null series, which gets no attributes and no
// data. A query series names its variable by its index in the whole list: with queries at 0 and 2
// the names are GeneratedQuery_0 and GeneratedQuery_2.
void WriteSeries(QStringList &lines, const TGraphSeriesList &seriesList)
{
    for (size_t i = 0; i < seriesList.size(); ++i) {
        const TGraphSeriesObject *series = seriesList[i].Series.get();
        const QString attributes = series ? AttributesToTagText(series->Attributes) : QString();
        if (IsQuerySeries(seriesList[i])) {
            // Both values are filled in at once, so a percent sign with a digit in the attributes
            // stays as it is.
            lines << QStringLiteral("\t\t<qvchartseries %1 query=\"GeneratedQuery_%2\"/>")
                         .arg(attributes, QString::number(i));
            continue;
        }
        lines << QStringLiteral("\t\t<qvchartseries %1>").arg(attributes);
        if (series && series->DataFrom == 0) {
            QStringList items, values;
            // Splits the stored text into two parallel lists. The loop takes its bound from the
            // items alone and so relies on there being a value for each.
            SplitAttributeString(series->Values, items, values, false, QString(), false);
            for (qsizetype item = 0; item < items.size(); ++item)
                lines << QStringLiteral("\t\t<qvchartdata item=\"%1\" value=\"%2\"/>")
                             .arg(EscapeXmlAttribute(items[item]), EscapeXmlAttribute(values[item]));
        }
        lines << QStringLiteral("\t\t</qvchartseries>");
    }
}

// Records the column list and query text of the query series under their series index. The indexes
// must come from IsQuerySeries, as the series is used without a null check.
void WriteColumnInformation(QStringList &lines, const TGraphSeriesList &seriesList, const std::vector<int> &queries)
{
    lines << QStringLiteral("\t\t<querycolumninformation>");
    for (const int i : queries) {
        const TGraphSeriesObject *series = seriesList[size_t(i)].Series.get();
        lines << QStringLiteral("\t\t\t<columninfo name=\"%1\" columns=\"%2\">")
                     .arg(i)
                     .arg(EscapeXmlAttribute(series->ColumnList))
              << QStringLiteral("<![CDATA[") + WithCrLf(EscapeAttribute(series->Query)) + QStringLiteral("]]>")
              << QStringLiteral("\t\t\t</columninfo>");
    }
    lines << QStringLiteral("\t\t</querycolumninformation>");
}

// Writes the chart's function and, behind its closing tag, the query functions it calls. The query
// variables are set before the chart element because its series refer to them by name.
void WriteOneChartFunction(QStringList &lines, const TReportGraph *chart, int number)
{
    std::vector<int> queries;
    for (size_t i = 0; i < chart->Series.size(); ++i)
        if (IsQuerySeries(chart->Series[i]))
            queries.push_back(int(i));
    const QString function = QStringLiteral("GetChartData_%1").arg(number);
    lines << QStringLiteral("\t<qvfunction name=\"%1\" output=\"no\">").arg(function)
          << QStringLiteral("\t\t<qvargument name=\"query\" required=\"yes\"/>")
          << QStringLiteral("\t\t<qvargument name=\"calc\" required=\"yes\"/>")
          << QStringLiteral("\t\t<qvargument name=\"param\" required=\"yes\"/>")
          << QStringLiteral("\t\t<qvset GeneratedChart=\"\"/>")
          << QStringLiteral("\t\t<extrawizardinfo charttype=\"%1\" subtype=\"%2\"/>")
                 .arg(EscapeXmlAttribute(chart->ChartType), EscapeXmlAttribute(chart->ChartSubType));
    if (!queries.empty())
        WriteNeededQueries(lines, chart, number, queries);
    // The size in points, whatever the zoom the chart is shown at.
    const int zoom = std::max(chart->Zoom(), 1);
    // Dividing by the zoom undoes the magnification: a height of 600 at zoom 2 is written as 300.
    // The zoom is raised to at least 1, so zero cannot divide and a negative one cannot turn the
    // sign.
    lines << QStringLiteral("\t\t<qvchart name=\"GeneratedChart\" returnAsInputStream=\"yes\" format=\"png\" %1 "
                            "chartheight=\"%2\" chartwidth=\"%3\">")
                 .arg(AttributesToTagText(chart->ChartAttributes), QString::number(chart->Height() / zoom),
                      QString::number(chart->Width() / zoom));
    WriteSeries(lines, chart->Series);
    lines << QStringLiteral("\t\t</qvchart>");
    if (!queries.empty())
        WriteColumnInformation(lines, chart->Series, queries);
    lines << QStringLiteral("\t\t<![CDATA[ <qvreturn GeneratedChart> ]]>") << QStringLiteral("\t</qvfunction>");
    // Gives the series' stored query function the name that GeneratedQueryCall uses, such as
    // GetChartData_0GeneratedQuery_2. Renaming also supplies the "query" and "calc" arguments when
    // "query" is absent, to suit the three values passed in the call.
    for (const int i : queries)
        lines << WithCrLf(RenameQueryFunction(chart->Series[size_t(i)].Series->QueryMetadata,
                                              function + QStringLiteral("GeneratedQuery_%1").arg(i)));
}

} // namespace

// A chart's position in the vector becomes the number in its function's name, beginning with
// GetChartData_0, so reordering the vector changes the names. The pointers must not be null.
void WriteChartDataFunction(QStringList &lines, const std::vector<TReportGraph *> &charts)
{
    for (size_t n = 0; n < charts.size(); ++n)
        WriteOneChartFunction(lines, charts[n], int(n));
}

QStringList WriteReportComponent(TQVReport *report)
{
    // Must come before the body is written, so that charts numbered for an earlier report do not
    // carry over into this one.
    ResetChartNumbering();
    QStringList lines;
    WriteHead(lines, report);
    WriteReportBody(lines, report);
    WriteReportXmlTail(lines);
    const std::vector<TXMLElement *> parameters = ReportElements(report, rkParameter);
    WriteDefaultParameters(lines, parameters);
    WriteVersionAndValueArray(lines, report);
    // The stored query function is copied as text after its repair; when it is blank the component
    // simply has none.
    if (!Trim(report->QueryXml()).isEmpty())
        lines << WithCrLf(RepairQueryFunctionText(report->QueryXml()));
    WriteUserFunctions(lines, report);
    WriteDeclaredFunctions(lines, report->Element());
    // The list is fetched without naming the report, so it reflects whatever was numbered last.
    // Moving this call ahead of WriteReportBody would miss this report's charts.
    WriteChartDataFunction(lines, NumberedCharts());
    lines << QStringLiteral("</qvcomponent>");
    return lines;
}

} // namespace qv
