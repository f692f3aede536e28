#pragma once
// Fonts: the installed face names, the letters of a style set, and the
// user-interface font the preferences choose.

#include <QFont>
#include <QString>
#include <QStringList>

namespace qv {

// The platform's font style set: bold, italic, underline, strike-out.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

TFontStyles FontStylesOf(const QFont &font);
// "B", "I", "U", "S" for the styles present, in this order.
QString FontStyleToLetters(TFontStyles styles);

// The face names of the installed fonts, sorted without regard to case, a
// name equal to the one before it (ignoring case) left out; only scalable
// (outline) fonts with trueTypeOnly, only fixed-pitch fonts with
// fixedPitchOnly.
QStringList ListFontNames(bool trueTypeOnly, bool fixedPitchOnly);

// With the UseUnicodeFonts preference on: "Arial Unicode MS", 9 points;
// else "Tahoma", 8 points. The size only when setSize is true.
void SetUIFont(QFont &font, bool setSize);
// The user-interface font's family with the UseUnicodeFonts preference on or
// off.
QString UIFontFamily(bool unicode);

} // namespace qv
