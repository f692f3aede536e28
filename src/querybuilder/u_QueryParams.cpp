/*
 * Works on the statement in place, in two passes. The first replaces each tag by the text of its
 * value attribute and files that text in a list if the tag names a string, date or time type. The
 * second collects the expressions between signs from the resulting text, finds a value for each
 * and writes it in. The lists link the passes: they hold values with their signs, such as
 * #local1#, so an expression is typed only when it was the whole value of a tag.
 */
#include "u_QueryParams.h"

namespace qv {

namespace {

const QLatin1StringView kParamTag("<qvqueryparam");

// The value attribute's text in the statement after a tag's name: behind
// "value=", between the first quotation mark and the next of the same kind.
QString TagValue(const QString &statement, qsizetype restStart, const QString &lowerRest)
{
    // The offset counts from the end of the tag's name, so a match at 0 would be glued to that
    // name and is refused like no match.
    const qsizetype found = lowerRest.indexOf(QLatin1String("value"));
    if (found <= 0)
        return QString();
    // Six characters skip the word and its equals sign: for a tag at 0 followed by one blank,
    // restStart is 13, found is 1 and from is 20, the quotation mark.
    const qsizetype from = restStart + found + 6;
    qsizetype open = -1;
    for (qsizetype i = from; i < statement.size(); ++i) {
        if (statement[i] == u'"' || statement[i] == u'\'') {
            open = i;
            break;
        }
    }
    if (open < 0)
        return QString();
    const qsizetype close = statement.indexOf(statement[open], open + 1);
    return close < 0 ? statement.mid(open + 1) : statement.mid(open + 1, close - open - 1);
}

// The distinct expressions between "#" signs, "##" being an escaped sign;
// one holding "/" is no parameter.
QStringList HashExpressions(const QString &statement)
{
    QStringList names;
    qsizetype open = -1;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        if (statement[i] != u'#')
            continue;
        // Signs pair up from the left. An escaped sign gives an empty name, which is dropped
        // below, and a last sign without a partner is ignored.
        if (open < 0) {
            open = i;
            continue;
        }
        const QString name = statement.mid(open + 1, i - open - 1);
        open = -1;
        if (!name.isEmpty() && !name.contains(u'/') && !names.contains(name))
            names << name;
    }
    return names;
}

// Replaces every occurrence of the token; inserted text is not searched.
void ReplaceEach(QString &statement, const QString &token, const QString &value)
{
    // Searching on behind the inserted text keeps a value that holds the token itself from being
    // replaced without end.
    for (qsizetype at = statement.indexOf(token); at >= 0; at = statement.indexOf(token, at + value.size()))
        statement.replace(at, token.size(), value);
}

} // namespace

bool PrepareSqlForExecution(QString &statement, bool dummy, const std::vector<TParameterEntry> &parameters,
                            const TAskQueryParameterValues &ask)
{
    QStringList stringValues;
    QStringList dateValues;
    QStringList timeValues;
    for (qsizetype p = statement.toLower().indexOf(kParamTag); p >= 0;) {
        const qsizetype restStart = p + kParamTag.size();
        const QString lowerRest = statement.mid(restStart).toLower();
        const qsizetype close = lowerRest.indexOf(u'>');
        // Without a closing bracket only the tag's name is cut out; that text holds no type, so
        // the value enters no list.
        const qsizetype length = kParamTag.size() + (close < 0 ? 0 : close + 1);
        const QString value = TagValue(statement, restStart, lowerRest);
        const QString tag = statement.mid(p, length);
        if (tag.contains(QLatin1String("QV_SQL_STRING")) || tag.contains(QLatin1String("QV_SQL_VARCHAR")) ||
            tag.contains(QLatin1String("QV_SQL_LONGVARCHAR")))
            stringValues << value;
        else if (tag.contains(QLatin1String("QV_SQL_DATE")))
            dateValues << value;
        else if (tag.contains(QLatin1String("QV_SQL_TIME")))
            timeValues << value;
        statement.replace(p, length, value);
        // A value holding a tag of its own is left as it is.
        p = statement.toLower().indexOf(kParamTag, p + value.size());
    }

    std::vector<TQueryParamValue> names;
    for (const QString &name : HashExpressions(statement))
        names.push_back({name, std::nullopt});
    if (names.empty())
        return true;

    if (dummy) {
        for (TQueryParamValue &name : names) {
            const QString token = QLatin1Char('#') + name.Name + QLatin1Char('#');
            if (dateValues.contains(token))
                name.Value = QStringLiteral("'1970-01-01'");
            else if (timeValues.contains(token))
                name.Value = QStringLiteral("{ts '1970-01-01 00:00:00'}");
            else
                name.Value = QStringLiteral("0");
        }
    } else {
        // Names match in any letter case, and if several parameters match, the default of the last
        // one stays.
        for (TQueryParamValue &name : names)
            for (const TParameterEntry &parameter : parameters)
                if (name.Name.toLower() == QLatin1String("param.") + parameter.Name.toLower())
                    name.Value = parameter.DefaultValue;
        // A missing callback counts as a cancel.
        if (!ask || !ask(names))
            return false;
    }

    for (const TQueryParamValue &name : names) {
        const QString token = QLatin1Char('#') + name.Name + QLatin1Char('#');
        QString value = name.Value.value_or(QString());
        if (stringValues.contains(token)) {
            // An empty string value still needs its quotes to be valid SQL, while one that already
            // starts with a quote is taken as typed.
            if (value.isEmpty())
                value = QStringLiteral("\"\"");
            else if (!value.startsWith(u'"') && !value.startsWith(u'\''))
                value = QLatin1Char('"') + value + QLatin1Char('"');
        }
        ReplaceEach(statement, token, value);
    }
    return true;
}

} // namespace qv
