#pragma once
// Cuts a template expression into tokens: keywords, identifiers, string and
// number literals and the operator characters & ( ) * + , - /.

#include "u_PushbackInputBuffer.h"
#include "u_StreamTokenizer.h"
#include "u_TypelessValue.h"

#include <QChar>
#include <QString>

namespace qv {

// Token kinds; an operator character is its own code.
enum TTokenKind : int {
    tkEnd = -1,
    tkLT = 1,
    tkLTE,
    tkGT,
    tkGTE,
    tkEQ,
    tkNEQ,
    tkAND,
    tkOR,
    tkNOT,
    tkIdentifier = 10,
    tkString = 11,
    tkNumber = 12,
};

// The keyword kind of a word (any letter case), or -1.
int OperatorKeywordToken(const QString &word);

struct TToken
{
    int Kind = tkEnd;
    // The quote that enclosed a string literal.
    QChar Quote;
    // The word of a keyword or identifier, a string's contents, a number.
    TTypelessValue Value;

    // The token as an error message shows it: a keyword or identifier as
    // written, a literal's value, an operator's character.
    QString Text() const;
};

class TExpressionLexer
{
public:
    explicit TExpressionLexer(const QString &text);
    TExpressionLexer(const TExpressionLexer &) = delete;
    TExpressionLexer &operator=(const TExpressionLexer &) = delete;

    // The next token without taking it.
    const TToken &Peek();
    TToken Next();

private:
    TToken Read();

    TPushbackInputBuffer m_buffer;
    TStreamTokenizer m_tokens;
    TToken m_lookAhead;
    bool m_hasLookAhead = false;
};

} // namespace qv
