#pragma once
// The text scanning behind completion, parameter hints and bracket
// highlighting in the code editors. Every function works on a snapshot of
// an editor's text and a caret index (the number of characters before the
// caret), with 0-based character indexes; none touches an editor, and each
// keeps its indexes inside the text whatever it is given.

#include <QLatin1StringView>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

// What the editor's highlighter makes of the character at an index. Without
// a highlighter every character is plain.
enum class TCodeTokenKind { Plain, Comment, String, Symbol };
using TCodeTokenKindAt = std::function<TCodeTokenKind(int index)>;

// The scope of plain statement text, where no object stands before the caret.
inline constexpr QLatin1StringView InternalSelfScope("InternalSelfScope");

// The characters that end a word for the completion context.
bool IsWordBreakChar(QChar ch);
// The characters that accept the selected completion item before they go in.
bool IsCompletionEndChar(QChar ch);

// Whether a "." ends an expression when scanning back over it.
enum class TExpressionStops { WithDot, WithoutDot };

// Walks left from the index `last` over an expression, stepping over
// bracketed groups, and gives the index where the expression starts: just
// after the stop character met outside a group, 0 at the start of the text.
// When a group is still open at the stop, the expression starts after the
// first opening bracket right of the stop.
int ScanBackOverExpression(QStringView text, int last, TExpressionStops stops);

// Takes out each closed group opened by `open` and closed by `close`
// (nested groups counted; with the same character for both, the next one
// closes): the whole group or only what lies between the two characters,
// optionally leaving as many blanks. With cutAtUnclosed, an open character
// without a close drops everything up to the last such one.
QString RemoveBracketedText(QString text, QChar open, QChar close, bool fillWithBlanks, bool cutAtUnclosed,
                            bool wholeGroup);

// Drops everything up to an unbalanced "[" (the last one, scanning from the end).
QString CutBeforeUnmatchedBracket(const QString &text);

// What the text before the caret offers to complete: the scope (the object
// right before the dot, or InternalSelfScope; empty when there is nothing to
// offer), the dotted object path and the part of a name already typed.
// Start is the index where that typed part begins (the caret when nothing is
// typed). AfterDot tells that the scope is the object before a dot.
struct TCompletionContext
{
    QString Scope;
    QString ObjectPath;
    QString Typed;
    int Start = 0;
    bool AfterDot = false;
};
TCompletionContext GetCompletionContext(QStringView text, int caret, bool caretBeyondLineEnd = false);

// The parameter list of a catalogue function by name, empty when there is none.
using TFunctionParamsLookup = std::function<QString(const QString &name)>;

// The innermost call the caret stands in whose function the lookup knows:
// its parameter text, the 0-based parameter the caret is in, and the index
// where its statement starts. Empty parameters when there is none.
struct TFunctionAtCaret
{
    QString Params;
    int ParamIndex = 0;
    int Start = 0;
};
// `kind` is the token kind at the caret (in a string, the statement walk
// starts inside it); `parenthesisPending` counts a "(" about to follow the
// caret.
TFunctionAtCaret GetFunctionAtCaret(QStringView text, int caret, TCodeTokenKind kind, bool parenthesisPending,
                                    const TFunctionParamsLookup &lookup);

// The hint line of a parameter text: each parameter in double quotes, the
// separating comma inside the closing quote, optional ones marked "optional":
// "date [, mask ]" gives "date,", "optional mask".
QString FormatParamHint(const QString &params);

// The call tip shown for a hint line, with the span of one parameter to
// highlight (empty when the index is past the last parameter).
struct TCallTipText
{
    QString Text;
    int HighlightStart = 0;
    int HighlightEnd = 0;
};
TCallTipText ParamHintCallTip(const QString &hintLine, int paramIndex);

// The bracket beside the caret that highlighting shows, and its match:
// nothing with a selection or when neither neighbour is a bracket the
// highlighter counts as a symbol; the character right of the caret wins.
// Match is -1 when the bracket has none.
struct TBracketPair
{
    int Bracket = -1;
    int Match = -1;
};
std::optional<TBracketPair> ChooseBracketPair(QStringView text, int caret, bool hasSelection,
                                              const TCodeTokenKindAt &kindAt);

} // namespace qv
