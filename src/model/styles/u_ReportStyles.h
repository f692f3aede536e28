#pragma once
// The vocabulary shared by the export of report styles to cascading style
// sheets and their import: four fixed tables built at start-up, their two
// look-ups, and the conversions between a style's attributes and a rule's
// declarations.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace qv {

// Rows of name=value in a fixed order; a name or value that repeats is
// reachable in one direction only.
struct TCSSTable
{
    std::vector<std::pair<QString, QString>> Rows;
};

// Style attribute = CSS property ("forecolor" = "color").
const TCSSTable &StyleToCSSProperties();
// Style attribute value = CSS value ("2Point" = "2px").
const TCSSTable &StyleToCSSValues();
// The shorthand properties the import expands, in the order it checks them.
const QStringList &CSSShorthandProperties();
// The 140 colour names in camel case = "#" and six hexadecimal digits, red
// first, in alphabetical order.
const TCSSTable &CSSColorNames();

// The translated value of the first row of that name (ignoring case); the
// name itself when no row has it.
QString CSSTableValue(const TCSSTable &table, const QString &name);
// The name of the first row whose value equals the text ignoring case; the
// text itself when no row has it.
QString CSSTableName(const TCSSTable &table, const QString &value);

// The text trimmed and wrapped in double quotes when it holds a blank, or
// when it is longer than two characters and starts with a digit 1 to 9
// followed by "_".
QString CSSQuoted(const QString &text);

// An attribute of a style and its value.
struct TStyleValue
{
    QString Attribute;
    QString Value;
};

// The lines of one style's rule: its quoted name, "{", one line per
// attribute ("\t\tcolor:Blue"), "}". The attributes come in schema order
// without the name and without empty or default values; with two or more
// property lines each ends with ";".
QStringList StyleToCSSRule(const QString &styleName, const std::vector<TStyleValue> &attributes);

// The style attributes and values a rule's declarations set, in the order
// they are to be applied to a new style (a later value of an attribute
// replaces an earlier one). Shorthands are expanded first, then the other
// declarations follow in written order. `styleFontSize` is the new style's
// fontSize, used for line heights in points when the rule gives no font
// size. The caller skips attributes the style lacks and isDefault while the
// report has a default style.
std::vector<TStyleValue> CSSRuleToStyleValues(const QStringList &declarations, const QString &styleFontSize);

class TQVReport;

// Writes every style of the active report as one rule to the file (UTF-8,
// CR LF, no byte-order mark), replacing it; a report without styles gives
// an empty file. Nothing without an active report. A file that cannot be
// written raises.
void ExportReportStyles(const QString &fileName);

// Reads a style sheet (by its byte-order mark UTF-16 or UTF-8, else UTF-8
// or Windows-1252) into the report (the active one when none is given): each
// selector of each rule becomes a style of that name that replaces the
// style of the same name, and the elements that used it take the new
// values. Inside one undo group "Import Report Style" when recordUndo. A
// missing file shows an error and changes nothing; nothing without a report.
void ImportReportStyles(const QString &fileName, bool recordUndo, TQVReport *report = nullptr);

enum TStyleFileMode { sfImport = 0, sfExport = 1 };
// Asks for a style sheet in the folder (an open dialog to import, a save
// dialog to export) and imports it into the active report with undo, or
// exports the active report's styles to it. Whether the author confirmed.
bool RunStyleFileDialog(const QString &initialFolder, TStyleFileMode mode);
inline bool ExportReportStylesDialog(const QString &initialFolder)
{
    return RunStyleFileDialog(initialFolder, sfExport);
}
inline bool ImportReportStylesDialog(const QString &initialFolder)
{
    return RunStyleFileDialog(initialFolder, sfImport);
}

void InitialiseReportStyles();
void FinaliseReportStyles();

} // namespace qv
