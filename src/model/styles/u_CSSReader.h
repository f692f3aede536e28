#pragma once
// A small reader of cascading style sheets: it splits the lines of a sheet
// into rules, each a list of selector names and a list of declarations. It
// knows nothing of report styles and does no cascading or value parsing.
// Its text helpers are also used on their own to strip quotes from file
// names and values the user typed.

#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

namespace qv {

// One rule of a sheet.
class TCSSStyle
{
public:
    // Builds the rule from the text before and the text after its "{".
    TCSSStyle(const QString &selectorText, const QString &declarationText);

    // Cleaned selector names in written order (letters and digits only).
    QStringList Selectors;
    // Trimmed declarations ("font-size: 10pt") in written order; the name is
    // the text before the first ":", the value everything after it.
    QStringList Properties;
};

// A sheet: its rules in written order.
class TCSSStyles
{
public:
    std::vector<TCSSStyle> Styles;

    // Appends the rules of a sheet given as its lines; comments are cut out
    // of the lines in place. True when Styles holds a rule afterwards.
    bool Parse(QStringList &lines);
};

// The text without any occurrence of the character.
QString RemoveChar(const QString &text, QChar character);
// The text without any double or single quote, wherever they stand.
QString RemoveQuoteChars(const QString &text);

} // namespace qv
