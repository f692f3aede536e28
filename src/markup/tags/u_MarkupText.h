#pragma once
// Boolean words of the tag library, the letter-case changes of the markup
// and the template language (ASCII letters only), and two clean-up routines
// for the HTML error pages of the application server.

#include <QString>

namespace qv {

// The text trimmed and upper-cased: "TRUE", "YES" and "ON" give true,
// "FALSE", "NO" and "OFF" false, a whole number true unless it is 0,
// anything else the default.
bool TextToBoolDef(const QString &text, bool defaultValue);
bool TextToBool(const QString &text);

// Only "a".."z" and "A".."Z" change; every other character stays.
QString UpperCaseAscii(QString text);
QString LowerCaseAscii(QString text);

// When the first <tag> (any letter case) comes before the first </tag>, the
// text from the start of the one to the end of the other is removed.
QString RemoveTagBlock(const QString &tag, const QString &text);

// The server's error page without its diagnostic tail and without its
// layout tags; paragraphs, headings and table rows become line breaks.
QString HtmlToPlainText(const QString &text);

} // namespace qv
