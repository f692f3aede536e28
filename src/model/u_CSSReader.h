#pragma once
// The style-sheet reader's text helpers, also used on their own to strip
// quotes from file names and values the user typed.

#include <QChar>
#include <QString>

namespace qv {

// The text without any occurrence of the character.
QString RemoveChar(const QString &text, QChar character);
// The text without any double or single quote, wherever they stand.
QString RemoveQuoteChars(const QString &text);

} // namespace qv
