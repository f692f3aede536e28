#pragma once
// Text operations shared by the report reader and writer, the code editors
// and the dialogs: escapes for hand-written XML attribute values and
// captions, the pick lists of ready-made format expressions, and the
// 16-by-16 button glyphs of the dialogs.

#include <QImage>
#include <QString>
#include <QStringList>

namespace qv {

class TDazurBitBtn;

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

// The button glyphs, drawn on first use: 0 edit, 1 remove, 2 add, 3 cancel,
// 4 close, 5 delete, 6 down arrow, 7 up arrow, 8 OK, 12 import, 13 export,
// 14 query (9 to 11 are empty).
inline constexpr int ButtonGlyphCount = 15;
// One glyph, 16 by 16 on a transparent background; a null image for an
// index outside the strip.
QImage ButtonGlyph(int index);

// Gives the button glyph `index` with a greyed twin for the disabled state
// (NumGlyphs 2, magenta as the transparent colour). Without force only the
// arrows 6 and 7 are set and every other call changes nothing. An index
// outside the strip leaves the button without a glyph.
void SetButtonGlyph(TDazurBitBtn &button, int index, bool force);

void InitialiseReportTextUtils();
void FinaliseReportTextUtils();

} // namespace qv
