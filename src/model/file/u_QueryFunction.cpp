/*
 * Translates a report's query between its stored function text and the values the query builder
 * edits. EditReportQuery drives the round trip: it sets defaults, lets ReadQueryFunction overlay
 * what the text holds, opens the builder and, on confirmation, has WriteQueryFunction produce the
 * new lines. Reader and writer depend on each other's layout, namely the definition before the
 * CDATA, the marker after hand-written code and the query tag around visual SQL, so a change to
 * one needs the same change in the other. The remaining functions extract SQL, rename or repair a
 * stored function and turn result columns into field elements.
 */
#include "u_QueryFunction.h"

#include "u_CommaText.h"
#include "u_DTDParser.h"
#include "u_Exception.h"
#include "u_QVReport.h"
#include "u_Settings.h"
#include "u_Text.h"
#include "u_TextUtils.h"
#include "u_XmlText.h"

#include <pugixml.hpp>

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace qv {

namespace {

// Written after hand-written code and searched for when reading. The text must match to the last
// character, trailing space included, or the generated return would be read back as part of the
// code.
constexpr QLatin1StringView kReturnMarker("<!--- Generated return value for function ---> ");

QString CachedWithinAttribute(int days, int hours, int minutes, int seconds)
{
    // A span of zero means no caching and writes nothing; one and a half hours gives
    // "#CreateTimeSpan(0,1,30,0)#".
    if (days == 0 && hours == 0 && minutes == 0 && seconds == 0)
        return QString();
    return QStringLiteral(" cachedwithin=\"#CreateTimeSpan(%1,%2,%3,%4)#\"")
        .arg(days)
        .arg(hours)
        .arg(minutes)
        .arg(seconds);
}

QString PlainAttribute(const QString &name, const QString &value)
{
    return u' ' + name + QLatin1StringView("=\"") + value + u'"';
}

// Parses the text from memory; line ends inside the text are kept as they
// are, so a CR LF written is a CR LF read.
void ParseText(const QString &text, pugi::xml_document &document)
{
    const QByteArray bytes = text.toUtf8();
    const pugi::xml_parse_result result = document.load_buffer(
        bytes.constData(), size_t(bytes.size()), pugi::parse_default & ~pugi::parse_eol, pugi::encoding_utf8);
    // Text without a root element fails too, so callers must deal with blank text beforehand. The
    // offset in the message counts UTF-8 bytes, not characters.
    if (!result)
        throw Exception(QStringLiteral("The query text is not well-formed XML: %1 (at offset %2).")
                            .arg(QString::fromUtf8(result.description()))
                            .arg(result.offset));
}

// An attribute text as the query definition's writer escaped it, after the
// XML reader has resolved its entities: only the doubled backslashes remain.
QString UndoDoubledBackslashes(const QString &text)
{
    // Pairs are taken from the left without overlap, so four backslashes become two.
    return QString(text).replace(QLatin1String("\\\\"), QLatin1String("\\"));
}

// Builds the tag's attribute text from a "queryoptions" element. Attributes keep their order,
// except that the four span numbers are collected wherever they stand and written as one
// "cachedwithin" at the end.
QString ReadOptionAttributes(const pugi::xml_node &options)
{
    QString text;
    int span[4] = {0, 0, 0, 0};
    static const char *const spanNames[4] = {"Days", "Hours", "Minutes", "Seconds"};
    for (const pugi::xml_attribute &attribute : options.attributes()) {
        const QString name = XmlString(attribute.name());
        const QString value = XmlString(attribute.value());
        const auto spanName = std::find_if(std::begin(spanNames), std::end(spanNames),
                                           [&](const char *n) { return name == QLatin1StringView(n); });
        if (spanName != std::end(spanNames)) {
            // A span part that is not a number counts as 0.
            span[spanName - std::begin(spanNames)] = SafeStrToInt(value, 0);
            continue;
        }
        const std::optional<int> number = TryStrToInt(value);
        // The same defaults that QueryOptionAttributes leaves out. A value that is not a number,
        // such as an expression for MaxRows, is no default and is kept as text.
        const bool atDefault =
            number && ((name == u"MaxRows" && *number == -1) || (name == u"BlockFactor" && *number == 1) ||
                       (name == u"Timeout" && *number == -1));
        if (!atDefault && !value.isEmpty())
            text += PlainAttribute(name, UndoDoubledBackslashes(value));
    }
    return text + CachedWithinAttribute(span[0], span[1], span[2], span[3]);
}

// The code between the CDATA start and the generated return, without the
// line breaks the writer put around it.
QString AdvancedCode(QString cdata)
{
    if (cdata.startsWith(kCrLf))
        cdata.remove(0, kCrLf.size());
    // The last marker counts, so code that happens to contain the marker text itself is not cut
    // short.
    const qsizetype marker = cdata.lastIndexOf(kReturnMarker);
    if (marker < 0)
        return cdata;
    cdata.truncate(marker);
    if (cdata.endsWith(kCrLf))
        cdata.chop(kCrLf.size());
    return cdata;
}

// The SQL of a visual query as the writer lays it into the function's
// CDATA: the lines between the query tag and its end tag. Empty when the
// text holds no query tag.
QString VisualQuerySql(const QString &cdata)
{
    const qsizetype open = cdata.indexOf(QLatin1StringView("<qvquery"));
    if (open < 0)
        return QString();
    // The tag ends at the first ">" outside its quoted values.
    qsizetype from = open;
    // Tracking the quotes keeps a value such as datasource="a>b" from ending the tag early.
    for (bool quoted = false; from < cdata.size() && (quoted || cdata[from] != u'>'); ++from)
        if (cdata[from] == u'"')
            quoted = !quoted;
    const qsizetype to = cdata.lastIndexOf(QLatin1StringView("</qvquery>"));
    // Covers a tag that never closes as well as a missing end tag, for which the search gives -1.
    if (from >= cdata.size() || to < from)
        return QString();
    ++from;
    // Without the line breaks the writer put around the SQL.
    QStringView body = QStringView(cdata).mid(from, to - from);
    // One line break at most is removed at each end, so blank lines that belong to the SQL
    // survive.
    if (body.startsWith(kCrLf))
        body = body.mid(kCrLf.size());
    else if (body.startsWith(u'\r') || body.startsWith(u'\n'))
        body = body.mid(1);
    if (body.endsWith(kCrLf))
        body.chop(kCrLf.size());
    else if (body.endsWith(u'\r') || body.endsWith(u'\n'))
        body.chop(1);
    return body.toString();
}

// The SQL a query definition's "generatedsql" child holds, without the
// white space the writer lays around it, doubled backslashes undone.
QString GeneratedSqlOf(const pugi::xml_node &definition)
{
    // A missing child needs no check: pugixml answers with a null node whose text is empty.
    return UndoDoubledBackslashes(XmlString(definition.child("generatedsql").text().get()).trimmed());
}

// The query tag's options as the definition's "queryoptions" element
// holds them: the tag's names in any letter case, the caching span of
// "cachedwithin" as its four numbers, backslashes doubled as in every
// attribute of the definition. A number the builder cannot hold is left
// out.
void AppendQueryOptions(const pugi::xml_node &query, pugi::xml_node definition)
{
    static const std::pair<const char *, const char *> texts[] = {
        {"username", "UserName"}, {"password", "Password"}, {"cachedafter", "CachedAfter"}};
    static const std::pair<const char *, const char *> numbers[] = {
        {"maxrows", "MaxRows"}, {"blockfactor", "BlockFactor"}, {"timeout", "Timeout"}};
    static const char *const spanNames[] = {"Days", "Hours", "Minutes", "Seconds"};
    static const QRegularExpression span(
        QStringLiteral("CreateTimeSpan\\s*\\(\\s*(-?\\d+)\\s*,\\s*(-?\\d+)\\s*,\\s*(-?\\d+)\\s*,\\s*(-?\\d+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    // The node is a handle, so although it was passed by value the new element lands in the
    // caller's document. It is added even when no option follows.
    pugi::xml_node options = definition.append_child("queryoptions");
    const auto set = [&options](const char *name, const QString &value) {
        // The backslashes are doubled because ReadOptionAttributes halves them again when it reads
        // this element.
        options.append_attribute(name).set_value(
            QString(value).replace(u'\\', QLatin1String("\\\\")).toUtf8().constData());
    };
    for (const pugi::xml_attribute &attribute : query.attributes()) {
        const QString name = XmlString(attribute.name()).toLower();
        const QString value = XmlString(attribute.value());
        for (const auto &[tagName, optionName] : texts)
            if (name == QLatin1StringView(tagName))
                set(optionName, value);
        for (const auto &[tagName, optionName] : numbers)
            if (const std::optional<int> number = TryStrToInt(value); number && name == QLatin1StringView(tagName))
                set(optionName, QString::number(*number));
        if (name != u"cachedwithin")
            continue;
        // The pattern may match anywhere in the value, so the surrounding "#" signs do no harm:
        // "#CreateTimeSpan(0,1,30,0)#" sets Days 0, Hours 1, Minutes 30 and Seconds 0. A span
        // built from expressions does not match and is dropped.
        if (const QRegularExpressionMatch match = span.match(value); match.hasMatch())
            for (int part = 0; part < 4; ++part)
                set(spanNames[part], match.captured(part + 1));
    }
}

// The form older versions wrote: the query tag itself, naming its data
// source and server, with its options as attributes, and holding the
// builder's definition under another name. The definition is handed on as
// the builder reads it, with the tag's options when it has none of its own.
void ReadOlderQueryTag(const pugi::xml_node &query, TQueryFunctionValues &values)
{
    // Empty or absent attributes are passed over, so the defaults the caller put into the values
    // stay.
    for (const auto &[attributeName, value] :
         {std::pair{"name", &values.QueryName}, {"datasource", &values.DataSource}, {"server", &values.ServerName}})
        if (const QString text = XmlString(query.attribute(attributeName).value()); !text.isEmpty())
            *value = text;
    const pugi::xml_node older = query.child("querydefinition");
    if (!older)
        return;
    values.Sql = GeneratedSqlOf(older);
    // The definition is rebuilt in a document of its own, since its root must be called "querydef"
    // and the tree being read should stay unchanged.
    pugi::xml_document document;
    pugi::xml_node definition = document.append_child("querydef");
    for (const pugi::xml_attribute &attribute : older.attributes())
        definition.append_copy(attribute);
    for (const pugi::xml_node &child : older.children())
        definition.append_copy(child);
    // Options inside the definition win over those on the tag. They have to be in place before the
    // next two steps, which read and serialize the definition.
    if (!definition.child("queryoptions"))
        AppendQueryOptions(query, definition);
    values.OptionAttributes = ReadOptionAttributes(definition.child("queryoptions"));
    values.QueryDefinition = NodeXmlText(definition);
}

} // namespace

// Writes just the options that differ from their defaults: -1 for MaxRows and Timeout, 1 for
// BlockFactor, empty for the texts. Each attribute brings its own leading blank, so the result can
// be put straight after another attribute, and an empty result leaves no gap.
QString QueryOptionAttributes(const TQueryOptions &options)
{
    QString text;
    if (!options.UserName.isEmpty())
        text += PlainAttribute(QStringLiteral("username"), options.UserName);
    if (!options.Password.isEmpty())
        text += PlainAttribute(QStringLiteral("password"), options.Password);
    if (options.MaxRows != -1)
        text += PlainAttribute(QStringLiteral("MaxRows"), QString::number(options.MaxRows));
    if (options.BlockFactor != 1)
        text += PlainAttribute(QStringLiteral("BlockFactor"), QString::number(options.BlockFactor));
    if (options.Timeout != -1)
        text += PlainAttribute(QStringLiteral("Timeout"), QString::number(options.Timeout));
    if (!options.CachedAfter.isEmpty())
        text += PlainAttribute(QStringLiteral("cachedafter"), options.CachedAfter);
    return text + CachedWithinAttribute(options.Days, options.Hours, options.Minutes, options.Seconds);
}

// Lays out the function in the order the reader needs: server, definition, then the CDATA with the
// code. The definition goes in as it is and must already be well-formed XML.
QStringList WriteQueryFunction(const TQueryFunctionValues &values)
{
    QStringList lines{
        QStringLiteral("<qvfunction name=\"GetQueryObject\" output=\"no\">"),
        QStringLiteral("<qvargument name=\"param\" required=\"yes\"/>"),
        QStringLiteral("<pvxserver name=\"%1\" datasource=\"%2\"/>")
            .arg(EscapeXmlAttribute(values.ServerName), EscapeXmlAttribute(values.DataSource)),
        values.QueryDefinition,
        QStringLiteral("<![CDATA["),
    };
    if (values.Advanced) {
        // Joining and splitting again turns line breaks inside the code into separate list
        // entries. The marker directly follows the code because AdvancedCode cuts there; the
        // return line after it is for running the function, as the reader takes the variable from
        // the definition.
        lines = SplitLines(LinesText(lines) + EscapeCData(values.AdvancedCode) + kCrLf + kReturnMarker + kCrLf +
                           QStringLiteral("<qvreturn %1>").arg(values.ReturnVariable));
    } else {
        lines << QStringLiteral("<qvquery name=\"%1\" datasource=\"%2\"%3>")
                     .arg(values.QueryName, values.DataSource, QueryOptionAttributes(QueryOptions()));
        lines = SplitLines(LinesText(lines) + EscapeCData(values.Sql));
        lines << QStringLiteral("</qvquery>") << QStringLiteral("<qvreturn ReportQuery>");
    }
    lines << QStringLiteral("]]>") << QStringLiteral("</qvfunction>");
    return lines;
}

void ReadQueryFunction(const QString &text, TQueryFunctionValues &values)
{
    // Reset even for blank text, which leaves the other values as the caller set them.
    values.Advanced = false;
    if (Trim(text).isEmpty())
        return;
    pugi::xml_document document;
    ParseText(text, document);
    QString code, visual;
    // The children are handled in document order. The definition must come before the CDATA,
    // because its "isadvanced" decides whether the section is collected as code or as a visual
    // query.
    for (const pugi::xml_node &child : document.document_element().children()) {
        const QString name = XmlString(child.name());
        if (name == u"pvxserver") {
            for (const pugi::xml_attribute &attribute : child.attributes()) {
                const QString value = XmlString(attribute.value());
                if (value.isEmpty())
                    continue;
                const QString attributeName = XmlString(attribute.name());
                if (attributeName == u"name")
                    values.ServerName = value;
                else if (attributeName == u"username")
                    values.UserName = value;
                else if (attributeName == u"password")
                    values.Password = value;
                else if (attributeName == u"datasource")
                    values.DataSource = value;
            }
        } else if (name == u"querydef") {
            if (const pugi::xml_attribute advanced = child.attribute("isadvanced")) {
                const QString value = XmlString(advanced.value());
                const QString lower = value.toLower();
                // Whatever is not "false", "no" or "0" counts as true, even an empty attribute;
                // without the attribute the query stays visual.
                values.Advanced = lower != u"false" && lower != u"no" && value != u"0";
            }
            const QString variable = XmlString(child.attribute("variable").value());
            values.ReturnVariable = variable.isEmpty() ? QStringLiteral("ReportQuery") : variable;
            if (const pugi::xml_node options = child.child("queryoptions"))
                values.OptionAttributes = ReadOptionAttributes(options);
            values.QueryDefinition = NodeXmlText(child);
        } else if (name == u"qvquery") {
            ReadOlderQueryTag(child, values);
        } else if (child.type() == pugi::node_cdata) {
            // A "]]>" in the code was written as two sections.
            (values.Advanced ? code : visual) += XmlString(child.value());
        }
    }
    if (!code.isEmpty())
        values.AdvancedCode = AdvancedCode(code);
    // With no CDATA text the SQL is left alone, which keeps what ReadOlderQueryTag may have taken
    // from an older definition.
    if (!values.Advanced && !visual.isEmpty())
        values.Sql = VisualQuerySql(visual);
}

// Raises when the definition is blank or not well-formed, and returns an empty text when it has no
// generated SQL.
QString ReadGeneratedSql(const QString &queryDefinition)
{
    pugi::xml_document document;
    ParseText(queryDefinition, document);
    return GeneratedSqlOf(document.document_element());
}

QString RenameQueryFunction(const QString &text, const QString &name)
{
    static const QString getQueryObject = QStringLiteral("name=\"GetQueryObject\"");
    static const QString nameStart = QStringLiteral("name=\"");
    static const QString queryArgument = QStringLiteral("<qvargument name=\"query\" required=\"yes\"/>");
    static const QString paramArgument = QStringLiteral("<qvargument name=\"param\" required=\"yes\"/>");
    QString result = text;
    // The placeholder name is replaced wherever it occurs. Otherwise the first name attribute in
    // the text is taken for the function's, which holds as long as the function tag comes first;
    // name="Old_1" is then read up to its closing quote and replaced.
    if (result.contains(getQueryObject)) {
        result.replace(getQueryObject, nameStart + name + u'"');
    } else if (const qsizetype start = result.indexOf(nameStart); start >= 0) {
        const qsizetype from = start + nameStart.size();
        qsizetype to = from;
        while (to < result.size() && (result[to].isLetterOrNumber() || result[to] == u'_'))
            ++to;
        result.replace(from, to - from, name);
    }
    // The check makes a repeated call harmless, as the arguments are not added twice. The new ones
    // go in before "param", whose tag must read exactly as WriteQueryFunction writes it.
    if (!result.contains(queryArgument))
        result.replace(paramArgument, queryArgument + kCrLf +
                                          QStringLiteral("<qvargument name=\"calc\" required=\"yes\"/>") + kCrLf +
                                          paramArgument);
    return result;
}

// Returns true just for a confirmed visual query. False does not mean that nothing changed: a
// confirmed hand-written query also returns false, yet has replaced queryFunction. After a cancel
// the function lines and the sql list are untouched.
bool EditReportQuery(QStringList &queryFunction, TQueryBuilderRequest &passOn, QStringList *sql)
{
    // The copy shares the pointers to the caller's parameters, field list and report, so what the
    // builder stores through them reaches the caller directly. The values start afresh and are not
    // copied back to passOn.
    TQueryBuilderRequest request = passOn;
    request.Values = TQueryFunctionValues();
    // The defaults go in before reading, which overwrites them where the text has a value of its
    // own.
    request.Values.ServerName = GetSetting(siDefaultPVXServer).toString();
    request.Values.QueryName = QStringLiteral("ReportQuery");
    request.MetadataRetrieved = false;
    if (!queryFunction.isEmpty())
        ReadQueryFunction(LinesText(queryFunction), request.Values);
    const bool confirmed = ShowQueryBuilder(request);
    // Cleared on cancel too, so that a flag from an earlier call cannot linger.
    passOn.MetadataRetrieved = confirmed && request.MetadataRetrieved;
    if (!confirmed)
        return false;
    const TQueryFunctionValues &values = request.Values;
    if (sql)
        *sql = SplitLines(values.Sql);
    // A confirmed visual query without SQL removes the function altogether, while hand-written
    // code is kept even when it is empty.
    if (!values.Sql.isEmpty() || values.Advanced)
        queryFunction = WriteQueryFunction(values);
    else
        queryFunction.clear();
    return !values.Advanced;
}

namespace {

QString QueryFieldClass(const QString &columnClass)
{
    // Array classes, such as a byte array for binary columns, are read as a stream.
    if (columnClass.contains(QLatin1String("[]")))
        return QStringLiteral("java.io.InputStream");
    if (columnClass == QLatin1String("java.sql.Date"))
        return QStringLiteral("java.util.Date");
    return columnClass;
}

} // namespace

// Each line is comma text with the column's name first and its class third; the second item is not
// used. A line with id first and java.sql.Date third gives a field "id" of class java.util.Date.
// Lines without a name are skipped, so positions in the result need not match those in the list.
std::vector<std::unique_ptr<TXMLElement>> QueryResultFields(const QStringList &columns)
{
    std::vector<std::unique_ptr<TXMLElement>> fields;
    fields.reserve(size_t(columns.size()));
    for (const QString &line : columns) {
        const QStringList items = SplitCommaText(line);
        if (items.isEmpty() || items.first().isEmpty())
            continue;
        // The factory may return none, in which case the column is left out.
        std::unique_ptr<TXMLElement> field = CreateElementInstance(ReportElementTag(rkField));
        if (!field)
            continue;
        SetElementAttribute(field.get(), QStringLiteral("name"), items.first());
        if (items.size() > 2)
            SetElementAttribute(field.get(), QStringLiteral("class"), QueryFieldClass(items[2]));
        fields.push_back(std::move(field));
    }
    return fields;
}

// Replaces two known misspellings throughout the text, SQL and code included. Running it again
// changes nothing, since neither replacement contains a text that is searched for.
QString RepairQueryFunctionText(const QString &text)
{
    QString repaired = Trim(text);
    repaired.replace(QLatin1StringView(" catasource=\""), QLatin1StringView(" datasource=\""));
    repaired.replace(QLatin1StringView("QVReportDataQtery"), QLatin1StringView("QVReportDataQuery"));
    return repaired;
}

} // namespace qv
