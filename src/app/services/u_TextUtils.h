#pragma once
// Small operations on texts, and the 1-based string primitives the ported
// text-handling code is written against (positions count UTF-16 units).

#include "u_Exception.h"

#include <QString>
#include <optional>

namespace qv {

// Doubles every backslash that stands alone; runs of two or more stay.
QString DoubleBackslashes(const QString &text);
// All "&" removed.
QString StripAmpersands(const QString &text);
// When the first "/" is the last character it goes; otherwise the "/" of the
// first "/>" goes (a self-closing tag becomes an opening tag).
QString RemoveClosingSlash(const QString &text);
QString ReplaceChar(const QString &text, QChar oldChar, QChar newChar);
// Replaces every occurrence in place and returns how many there were; an
// empty search text replaces nothing.
int ReplaceAllCount(QString &text, const QString &search, const QString &replacement, Qt::CaseSensitivity cs);
// Every CR that no LF follows becomes CR LF.
QString NormalizeLineBreaks(const QString &text);
// The integer the text denotes (leading blanks, a sign, decimal digits, or
// "$" or "0x" and hexadecimal digits), else the default.
int SafeStrToInt(const QString &text, int defaultValue);
// The same reading; std::nullopt for a text that is no such integer.
std::optional<int> TryStrToInt(const QString &text);

// A text that does not convert to the value asked for.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};
// The same reading; raises EConvertError "'<text>' is not a valid integer
// value" for a text that is no such integer.
int StrToInt(const QString &text);

int WideLength(const QString &text);
// `count` characters from `start`, clamped to the text.
QString WideCopy(const QString &text, int start, int count);
// Inserts before `position`; appends past the end, prepends below 1.
void WideInsert(const QString &inserted, QString &text, int position);
// Nothing when `start` lies outside the text or `count` is not positive.
void WideDelete(QString &text, int start, int count);
// 1-based position of `search` in `text`; 0 when absent or empty.
int WidePos(const QString &search, const QString &text);
// Every occurrence, compared case-sensitively.
QString WideReplaceAll(const QString &text, const QString &search, const QString &replacement);

} // namespace qv
