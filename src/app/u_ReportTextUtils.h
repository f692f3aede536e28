#pragma once
// Text operations shared by the report reader and writer, the code editors
// and the dialogs: escapes for hand-written XML attribute values and
// captions, and the pick lists of ready-made format expressions.

#include <QString>
#include <QStringList>

namespace qv {

// Every "&" becomes "&&" (a caption shows it instead of underlining).
QString DoubleAmpersands(const QString &text);
// Every "&" becomes "&amp;", an existing entity included.
QString EscapeAmpersands(const QString &text);
// Every double quote becomes "&quot;".
QString EscapeQuotes(const QString &text);
// Every "&quot;" becomes a double quote.
QString UnescapeQuotes(const QString &text);

// Append the pick-list rows "sample<TAB>expression": 16 date and time
// formats, 5 number formats.
void FillDateFormatList(QStringList &list);
void FillNumberFormatList(QStringList &list);

// The argument and ", " inserted right after the expression's first "(";
// an expression without "(" comes back unchanged.
QString InsertFormatArgument(const QString &expression, const QString &argument);

} // namespace qv
