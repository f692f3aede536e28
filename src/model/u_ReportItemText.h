#pragma once
// Text services of report-level items that need no report: page sizes by
// page type, a tolerant integer reading, and the references to a parameter,
// field, calculation, group or style that a rename rewrites.

#include "u_TextUtils.h"

#include <QSize>
#include <QString>

namespace qv {

// Width and height in points of a page type ("A4", "A5", "B4", "B5",
// "Letter", compared exactly); any other name gives 612 by 1008.
QSize PageSizeByName(const QString &name);

// The text's integer value, or the default when the text is no integer.
inline int StrToIntDefault(const QString &text, int defaultValue)
{
    return SafeStrToInt(text, defaultValue);
}

// How expressions and attributes refer to a report-level item of a kind
// (0 and 7 parameter, 2 field, 3 and 6 calculation, 5 group, 9 style).
struct TReportItemReference
{
    QString Pattern;       // "param.%s", or "%s" for groups and styles
    QString DesignPattern; // the report-design form "$P{%s}"
    QString AttributeWord; // attributes whose name holds it are searched
};

// False for a kind that has no references.
bool ReportItemReference(int kind, TReportItemReference &reference);

// Replaces every whole reference `oldText` in the text by `newText` and
// returns how many there were. A reference followed by a letter, digit or
// "_" is part of a longer name and stays; a reference that ends with "}" is
// delimited by its brace. A plain name (group, style) must also not follow a
// letter, digit, "_" or ".", so renaming "Region" leaves "query.Region".
int ReplaceReportItemReferences(QString &text, const QString &oldText, const QString &newText, bool plainName);

} // namespace qv
