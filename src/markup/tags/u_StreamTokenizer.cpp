/*
 * Splits a stream of characters into tokens by looking up the class of each token's first
 * character in a 256-entry table. NextToken skips white space and comments, reads words itself and
 * leaves numbers and strings to ReadNumber and ReadQuoted, which set the type and text members. A
 * character read too far waits in m_peek, where the next call starts. It is classified only then,
 * so classes changed between two calls already apply to it.
 */
#include "u_StreamTokenizer.h"

#include "u_FormatGeneral.h"
#include "u_PushbackInputBuffer.h"

#include <algorithm>

namespace qv {

namespace {

// Precision for rewriting the number of a percent word; 15 significant decimal digits survive a
// round trip through a double.
constexpr int kTokenizerDigits = 15;
// Room taken at once for a word or a string, so that most need one allocation.
constexpr int kTypicalLength = 24;

bool IsDigit(int ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsOctalDigit(int ch)
{
    return ch >= '0' && ch <= '7';
}

} // namespace

TStreamTokenizer::TStreamTokenizer(TPushbackInputBuffer &buffer) : m_buffer(&buffer)
{
    WordChars('a', 'z');
    WordChars('A', 'Z');
    WhitespaceChars(0, ' ');
    CommentChar('/');
    QuoteChar('"');
    QuoteChar('\'');
    ParseNumbers();
}

// With no classes left, each character up to U+00FF is a token of its own until the setters give
// it a class again.
void TStreamTokenizer::ResetSyntax()
{
    m_classes.fill(0);
}

// Adds the word class to what is there, while the white-space, comment and quote setters replace
// it. A character can thus be both word and digit.
void TStreamTokenizer::WordChars(int low, int high)
{
    for (int ch = std::max(low, 0); ch <= std::min(high, 255); ++ch)
        m_classes[ch] |= ctWord;
}

void TStreamTokenizer::WhitespaceChars(int low, int high)
{
    for (int ch = std::max(low, 0); ch <= std::min(high, 255); ++ch)
        m_classes[ch] = ctWhitespace;
}

void TStreamTokenizer::OrdinaryChar(int ch)
{
    if (ch >= 0 && ch <= 255)
        m_classes[ch] = 0;
}

void TStreamTokenizer::CommentChar(int ch)
{
    if (ch >= 0 && ch <= 255)
        m_classes[ch] = ctComment;
}

void TStreamTokenizer::QuoteChar(int ch)
{
    if (ch >= 0 && ch <= 255)
        m_classes[ch] = ctQuote;
}

void TStreamTokenizer::ParseNumbers()
{
    for (int ch = '0'; ch <= '9'; ++ch)
        m_classes[ch] |= ctDigit;
    m_classes['.'] |= ctDigit;
    m_classes['-'] |= ctDigit;
}

// The end of input gets no class, which lets loops over character classes stop there without a
// separate case.
int TStreamTokenizer::ClassOf(int ch) const
{
    if (ch < 0)
        return 0;
    return ch > 255 ? int(ctWord) : int(m_classes[ch]);
}

int TStreamTokenizer::NextToken()
{
    // Text and number are still those of the current token, so handing back the type is enough.
    if (m_pushedBack) {
        m_pushedBack = false;
        return m_type;
    }
    for (;;) {
        int ch = m_peek == kNeedChar ? m_buffer->Read() : m_peek;
        m_string.clear();
        if (ch < 0)
            return m_type = TT_EOF;
        int cls = ClassOf(ch);

        while (cls & ctWhitespace) {
            // "\r\n" counts as one line end, which takes one character of look-ahead; that
            // character is kept in m_peek when TT_EOL is returned.
            if (ch == '\r') {
                ++m_line;
                ch = m_buffer->Read();
                if (ch == '\n')
                    ch = m_buffer->Read();
                if (m_eolSignificant) {
                    m_peek = ch;
                    return m_type = TT_EOL;
                }
            } else {
                if (ch == '\n') {
                    ++m_line;
                    if (m_eolSignificant) {
                        m_peek = kNeedChar;
                        return m_type = TT_EOL;
                    }
                }
                ch = m_buffer->Read();
            }
            if (ch < 0) {
                m_peek = -1;
                return m_type = TT_EOF;
            }
            cls = ClassOf(ch);
        }

        // Tested before the word class, so a character with both starts a number: "1a" gives the
        // number 1 and then the word "a".
        if (cls & ctDigit) {
            ReadNumber(ch);
            return m_type;
        }

        if (cls & ctWord) {
            m_string.reserve(kTypicalLength);
            m_string.append(QChar(char16_t(ch)));
            // Digit characters continue a word, so "h1" and "a-b" stay whole once numbers are
            // parsed.
            for (;;) {
                ch = m_buffer->Read();
                if (ch < 0 || !(ClassOf(ch) & (ctWord | ctDigit)))
                    break;
                m_string.append(QChar(char16_t(ch)));
            }
            m_peek = ch;
            if (m_lowerCaseMode)
                for (QChar &c : m_string)
                    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                        c = QChar(c.unicode() + ('a' - 'A'));
            return m_type = TT_WORD;
        }

        if (cls & ctComment) {
            do
                ch = m_buffer->Read();
            while (ch >= 0 && ch != '\r' && ch != '\n');
            // The line break is kept for the next round, where the white-space loop counts the
            // line.
            m_peek = ch;
            continue;
        }

        if (cls & ctQuote) {
            ReadQuoted(ch);
            return m_type;
        }

        m_peek = kNeedChar;
        return m_type = ch;
    }
}

// Collects the digits as one integer and scales it at the end, keeping the written form in
// m_string. A "-" without a digit or dot after it becomes a plain character token.
void TStreamTokenizer::ReadNumber(int ch)
{
    bool negative = false;
    if (ch == '-') {
        ch = m_buffer->Read();
        if (ch != '.' && !IsDigit(ch)) {
            m_peek = ch;
            m_type = '-';
            return;
        }
        negative = true;
        m_string.append(QLatin1Char('-'));
    }
    double value = 0;
    int decimals = 0;
    bool seenDot = false;
    for (;; ch = m_buffer->Read()) {
        // A second dot ends the number: "1.2.3" reads as 1.2 and then .3.
        if (ch == '.' && !seenDot) {
            seenDot = true;
        } else if (IsDigit(ch)) {
            value = value * 10 + (ch - '0');
            if (seenDot)
                ++decimals;
        } else {
            break;
        }
        m_string.append(QChar(char16_t(ch)));
    }
    // For "12.34" value is 1234 and decimals is 2, so the divisor grows to 100 and the result is
    // 12.34.
    if (decimals > 0) {
        double divisor = 10;
        while (--decimals > 0)
            divisor *= 10;
        value /= divisor;
    }
    if (negative)
        value = -value;
    // The "%" belongs to the word and is used up, so no character is held back. m_number keeps its
    // earlier value.
    if (ch == '%') {
        m_string = FormatGeneral(value, kTokenizerDigits) + QLatin1Char('%');
        m_peek = kNeedChar;
        m_type = TT_WORD;
        return;
    }
    m_peek = ch;
    m_number = value;
    m_type = TT_NUMBER;
}

void TStreamTokenizer::ReadQuoted(int quote)
{
    m_type = quote;
    m_string.reserve(kTypicalLength);
    int next = m_buffer->Read();
    while (next >= 0 && next != quote && (m_quotesSpanLines || (next != '\r' && next != '\n'))) {
        int ch = next;
        if (ch == '\\' && m_backslashEscapes) {
            ch = m_buffer->Read();
            if (ch < 0)
                break;
            // Takes up to three octal digits: "\101" goes 1, 8, 65 and gives "A". The first
            // character that does not fit stays in next.
            if (IsOctalDigit(ch)) {
                ch -= '0';
                next = m_buffer->Read();
                if (IsOctalDigit(next)) {
                    ch = ch * 8 + (next - '0');
                    next = m_buffer->Read();
                    if (IsOctalDigit(next)) {
                        ch = ch * 8 + (next - '0');
                        next = m_buffer->Read();
                    }
                }
            } else {
                switch (ch) {
                case 'a':
                    ch = 7;
                    break;
                case 'f':
                    ch = 12;
                    break;
                case 'n':
                    ch = '\n';
                    break;
                case 'r':
                    ch = '\r';
                    break;
                case 't':
                    ch = '\t';
                    break;
                case 'v':
                    ch = 11;
                    break;
                // Other characters stand for themselves, which is how an escaped quote or
                // backslash gets into the string.
                default:
                    break;
                }
                next = m_buffer->Read();
            }
        } else {
            next = m_buffer->Read();
        }
        m_string.append(QChar(char16_t(ch)));
    }
    m_peek = kNeedChar;
}

} // namespace qv
