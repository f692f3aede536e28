/*
 * Turns expression text into tokens for a reader that looks one token ahead. A stream tokenizer
 * cuts the text into words, numbers, quoted strings and single characters, and Read gives each its
 * token kind. Peek and Next share one stored token, so looking ahead does not consume anything.
 */
#include "u_ExpressionLexer.h"

#include "u_Localization.h"
#include "u_MarkupText.h"
#include "u_TemplateException.h"

#include <array>

namespace qv {

namespace {

// These characters become tokens whose kind is their own character code. "<" and "=" are not among
// them; comparisons are written as words such as LT and EQ.
bool IsOperatorChar(int ch)
{
    switch (ch) {
    case '&':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '/':
        return true;
    default:
        return false;
    }
}

} // namespace

int OperatorKeywordToken(const QString &word)
{
    // The position gives the token kind, so this order must match the kinds that follow tkLT:
    // "lte" is at index 1 and returns tkLT + 1.
    static const std::array<QLatin1StringView, 9> keywords = {
        QLatin1StringView("LT"),  QLatin1StringView("LTE"), QLatin1StringView("GT"),
        QLatin1StringView("GTE"), QLatin1StringView("EQ"),  QLatin1StringView("NEQ"),
        QLatin1StringView("AND"), QLatin1StringView("OR"),  QLatin1StringView("NOT")};
    if (word.size() > 3)
        return -1;
    const QString upper = UpperCaseAscii(word);
    for (size_t i = 0; i < keywords.size(); ++i)
        if (upper == keywords[i])
            return int(i) + tkLT;
    return -1;
}

QString TToken::Text() const
{
    if (Kind == tkEnd)
        return QString();
    // Kinds outside this range are the operator characters, which carry no Value, so the text is
    // made from the kind itself.
    if (Kind < tkLT || Kind > tkNumber)
        return QString(QChar(char16_t(Kind)));
    return Value.AsString();
}

TExpressionLexer::TExpressionLexer(const QString &text) : m_buffer(text), m_tokens(m_buffer)
{
    // "/" has to arrive as a character of its own for Read to take it as an operator.
    m_tokens.OrdinaryChar('/');
    // "." joins words as well as numbers: query.name is one identifier.
    m_tokens.WordChars('.', '.');
    m_tokens.QuoteChar('"');
    m_tokens.QuoteChar('\'');
    m_tokens.SetEolIsSignificant(false);
    m_tokens.SetBackslashEscapes(true);
}

const TToken &TExpressionLexer::Peek()
{
    if (!m_hasLookAhead) {
        // If Read throws, the flag stays off, so no token is stored and the next call reads on
        // from the tokenizer.
        m_lookAhead = Read();
        m_hasLookAhead = true;
    }
    return m_lookAhead;
}

TToken TExpressionLexer::Next()
{
    Peek();
    m_hasLookAhead = false;
    // The stored token is moved out, so a reference obtained from Peek must not be used after this
    // call.
    return std::move(m_lookAhead);
}

TToken TExpressionLexer::Read()
{
    TToken token;
    const int type = m_tokens.NextToken();
    switch (type) {
    case TStreamTokenizer::TT_EOF:
        token.Kind = tkEnd;
        break;
    case TStreamTokenizer::TT_NUMBER:
        token.Kind = tkNumber;
        token.Value = TTypelessValue::CreateFloat(m_tokens.NumberValue());
        break;
    case TStreamTokenizer::TT_WORD: {
        // Only unquoted words are tested for keywords; a quoted 'LT' stays a string.
        const int keyword = OperatorKeywordToken(m_tokens.StringValue());
        token.Kind = keyword > 0 ? keyword : int(tkIdentifier);
        token.Value = TTypelessValue(m_tokens.StringValue());
        break;
    }
    case '"':
    case '\'':
        token.Kind = tkString;
        token.Quote = QChar(char16_t(type));
        token.Value = TTypelessValue(m_tokens.StringValue());
        break;
    default:
        if (!IsOperatorChar(type))
            throw TExpressionException(TranslateText(QStringLiteral("Invalid expression token")),
                                       MarkupMessage("Unexpected token \"%s\" found while parsing expression.",
                                                     {QString(QChar(char16_t(type)))}));
        token.Kind = type;
        break;
    }
    return token;
}

} // namespace qv
