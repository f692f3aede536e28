/*
 * Holds small text helpers for report code: replacements that escape ampersands and quotes, two
 * fixed tables of sample and format expression pairs, and a function that puts an argument into
 * such an expression. The functions share no changing state.
 */
#include "u_ReportTextUtils.h"

#include "u_TextUtils.h"

namespace qv {

namespace {

// A tab parts the sample from its expression, and the row order here is the order in the list.
const char *const kDateFormats[] = {
    "Mar\tDateFormat(\"mmm\")",
    "March\tDateFormat(\"mmmm\")",
    "Mar-24-2004\tDateFormat(\"mmm-dd-yyyy\")",
    "Mar 24, 2004\tDateFormat(\"mmm d, yyyy\")",
    "March 24, 2004\tDateFormat(\"mmmm d, yyyy\")",
    "03/24/2004\tDateFormat(\"mm/dd/yyyy\")",
    "Wed, March 24, 2004\tDateFormat(\"ddd, mmmm dd, yyyy\")",
    "Wed\tDateFormat(\"ddd\")",
    "Wednesday\tDateFormat(\"dddd\")",
    "24-Mar-2004\tDateFormat(\"d-mmm-yyyy\")",
    "24 Mar 2004\tDateFormat(\"d mmm yyyy\")",
    "24 March 2004\tDateFormat(\"d mmmm yyyy\")",
    "24/3/04\tDateFormat(\"d/m/yy\")",
    "24-3-04\tDateFormat(\"d-m-yy\")",
    "11:59:08 PM\tTimeFormat(\"hh:mm:ss tt\")",
    "23:59:08\tTimeFormat(\"HH:mm:ss\")",
};

const char *const kNumberFormats[] = {
    "1,234\tLSNumberFormat(\",\")",
    "1234.56\tLSNumberFormat(\"_.__\")",
    "1,234.56\tLSNumberFormat(\",_.__\")",
    "$1,234.56\tLSNumberFormat(\"$,_.__\")",
    "$(1,234.56)\tLSNumberFormat(\"$(,_.__)\")",
};

} // namespace

QString DoubleAmpersands(const QString &text)
{
    return WideReplaceAll(text, QStringLiteral("&"), QStringLiteral("&&"));
}

QString EscapeAmpersands(const QString &text)
{
    // Has to run before EscapeQuotes when both are applied, or the "&" of each "&quot;" would be
    // escaped again.
    return WideReplaceAll(text, QStringLiteral("&"), QStringLiteral("&amp;"));
}

QString EscapeQuotes(const QString &text)
{
    return WideReplaceAll(text, QStringLiteral("\""), QStringLiteral("&quot;"));
}

QString UnescapeQuotes(const QString &text)
{
    return WideReplaceAll(text, QStringLiteral("&quot;"), QStringLiteral("\""));
}

void FillDateFormatList(QStringList &list)
{
    // Rows are appended; what the list already holds stays.
    for (const char *row : kDateFormats)
        list << QString::fromLatin1(row);
}

void FillNumberFormatList(QStringList &list)
{
    for (const char *row : kNumberFormats)
        list << QString::fromLatin1(row);
}

QString InsertFormatArgument(const QString &expression, const QString &argument)
{
    // Only the first "(" counts, so one inside a quoted format is left alone. With the argument
    // "x", DateFormat("mmm") becomes DateFormat(x, "mmm").
    const qsizetype paren = expression.indexOf(QLatin1Char('('));
    if (paren < 0)
        return expression;
    QString result = expression;
    result.insert(paren + 1, argument + QStringLiteral(", "));
    return result;
}

} // namespace qv
