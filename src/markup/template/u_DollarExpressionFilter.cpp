/*
 * Splits template text into literal and expression pieces with a table-driven state machine. Each
 * character is mapped to a class; the current state and that class select a transition, whose
 * actions fill or flush the three text buffers and whose target is the next state. The literal is
 * flushed before a name or an expression begins, which keeps the pieces in the order of the text.
 */
#include "u_DollarExpressionFilter.h"

#include "u_PushbackInputBuffer.h"

#include <cstdint>

namespace qv {

namespace {

// The values index the columns of kTable, so their order must match that of the entries in each
// row; ccCount is the number of columns.
enum TCharClass { ccIdentifier, ccDollar, ccOpen, ccClose, ccQuote, ccOther, ccEnd, ccCount };

// The steps of one transition, always done in this order.
enum TAction : std::uint16_t {
    // Serves a "$" that proves not to open an expression: in "$$$a" the third "$" sends one "$" to
    // the literal, and the other two open the name "a".
    acDollar = 1 << 0,         // "$" to the literal
    acDoubleDollar = 1 << 1,   // "$$" to the literal
    acChar = 1 << 2,           // the character to the literal
    acOpenExpression = 1 << 3, // "$${" and the expression so far to the literal
    acNameChar = 1 << 4,       // the character to the name
    acExpressionChar = 1 << 5, // the character to the expression
    acFlushLiteral = 1 << 6,
    acFlushName = 1 << 7,
    acFlushExpression = 1 << 8,
};

// Not a row of kTable; the loop in Split tests for it before the next lookup.
constexpr int kDone = -1;
constexpr int kStateCount = 6;

struct TTransition
{
    std::uint16_t Actions;
    int Next;
};

// States: 0 text, 1 after "$", 2 after "$$", 3 in a name, 4 in "$${...}",
// 5 in a quoted part of it. Columns by TCharClass.
constexpr TTransition kTable[kStateCount][ccCount] = {
    {{acChar, 0}, {0, 1}, {acChar, 0}, {acChar, 0}, {acChar, 0}, {acChar, 0}, {acFlushLiteral, kDone}},
    {{acDollar | acChar, 0},
     {0, 2},
     {acDollar | acChar, 0},
     {acDollar | acChar, 0},
     {acDollar | acChar, 0},
     {acDollar | acChar, 0},
     {acDollar | acFlushLiteral, kDone}},
    {{acNameChar | acFlushLiteral, 3},
     {acDollar, 2},
     {acFlushLiteral, 4},
     {acDoubleDollar | acChar, 0},
     {acDoubleDollar | acChar, 0},
     {acDoubleDollar | acChar, 0},
     {acDoubleDollar | acFlushLiteral, kDone}},
    {{acNameChar, 3},
     {acFlushName, 1},
     {acChar | acFlushName, 0},
     {acChar | acFlushName, 0},
     {acChar | acFlushName, 0},
     {acChar | acFlushName, 0},
     {acFlushName, kDone}},
    {{acExpressionChar, 4},
     {acExpressionChar, 4},
     {acExpressionChar, 4},
     {acFlushExpression, 0},
     {acExpressionChar, 5},
     {acExpressionChar, 4},
     {acOpenExpression | acFlushLiteral, kDone}},
    {{acExpressionChar, 5},
     {acExpressionChar, 5},
     {acExpressionChar, 5},
     {acExpressionChar, 5},
     {acExpressionChar, 4},
     {acExpressionChar, 5},
     {acOpenExpression | acFlushLiteral, kDone}},
};

TCharClass ClassOf(int ch)
{
    if (ch < 0)
        return ccEnd;
    // Only ASCII letters count, and "_" is not among them: "$$a_b" gives the expression "a" and
    // the literal "_b".
    if (ch == '-' || ch == '.' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))
        return ccIdentifier;
    switch (ch) {
    case '$':
        return ccDollar;
    case '{':
        return ccOpen;
    case '}':
        return ccClose;
    case '\'':
        return ccQuote;
    default:
        return ccOther;
    }
}

// The working state of one split.
struct TFilterContext
{
    TFilterPieces pieces;
    QString literal;
    QString name;
    QString expression;

    void Flush(QString &text, TFilterPiece::TKind kind)
    {
        if (text.isEmpty())
            return;
        // The buffer is cleared once its text is stored, so the next piece starts empty.
        pieces.push_back({kind, text});
        text.clear();
    }

    void Apply(std::uint16_t actions, int ch)
    {
        // The end of the text has no character; the zero used for it is never stored, because no
        // transition in the ccEnd column has an action that adds the character.
        const QChar character(char16_t(ch < 0 ? 0 : ch));
        if (actions & acDollar)
            literal += QLatin1Char('$');
        if (actions & acDoubleDollar)
            literal += QLatin1String("$$");
        if (actions & acChar)
            literal += character;
        if (actions & acOpenExpression) {
            // The "$${" was not stored when it was read, so it is put back here. The text before
            // it is already a piece: "x$${ab" gives two literals, "x" and "$${ab".
            literal += QLatin1String("$${") + expression;
            expression.clear();
        }
        if (actions & acNameChar)
            name += character;
        if (actions & acExpressionChar)
            expression += character;
        if (actions & acFlushLiteral)
            Flush(literal, TFilterPiece::Literal);
        if (actions & acFlushName)
            Flush(name, TFilterPiece::Expression);
        if (actions & acFlushExpression)
            Flush(expression, TFilterPiece::Expression);
    }
};

} // namespace

TFilterPieces TDollarExpressionFilter::Split(const QString &text) const
{
    TPushbackInputBuffer buffer(text);
    TFilterContext context;
    // Every entry in the ccEnd column leads to kDone, and no other does, so the loop runs until
    // Read gives a negative value. For "a$$b.c!" the pieces are the literal "a", the expression
    // "b.c" and the literal "!".
    for (int state = 0; state != kDone;) {
        const int ch = buffer.Read();
        const TTransition &step = kTable[state][ClassOf(ch)];
        context.Apply(step.Actions, ch);
        state = step.Next;
    }
    // A member of a local object is not moved by a plain return, so the move is needed to avoid a
    // copy of the pieces.
    return std::move(context.pieces);
}

} // namespace qv
