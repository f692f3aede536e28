#pragma once
// Small text rules of the platform that every layer shares.

#include <QString>
#include <QStringList>

namespace qv {

// Removes blanks and control characters (up to U+0020) at both ends; unlike
// QString::trimmed, other Unicode spaces stay.
QString Trim(const QString &text);
QString TrimLeft(const QString &text);
QString TrimRight(const QString &text);

// The lines of a text broken at CR LF, CR or LF; a break at the very end
// starts no further line, so an empty text has no lines.
QStringList SplitLines(const QString &text);
// Each line followed by CR LF: the text SplitLines reads back as the lines.
QString LinesText(const QStringList &lines);

// Fills the placeholders of a (translated) message in order: each "%s" or
// "%d" takes the next value; "%%" stands for "%". Placeholders without a
// value stay as they are.
QString FormatText(const QString &text, const QStringList &values);

// A letter (Unicode categories Lu, Ll, Lt, Lm, Lo) or a decimal digit (Nd);
// unlike QChar::isLetterOrNumber, letter numbers and other numbers are not.
bool IsLetterOrDigit(char32_t codePoint);
// The code point that starts at index i; a surrogate pair is read whole.
char32_t CodePointAt(const QString &text, qsizetype i);
// The code point that ends just before index i (i > 0).
char32_t CodePointBefore(const QString &text, qsizetype i);

} // namespace qv
