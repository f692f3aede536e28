#pragma once
// Turns the characters of a TPushbackInputBuffer into words, numbers, quoted
// strings and single characters by a table of character classes. A number
// directly followed by "%" always reads as a word ("50%").

#include <QString>
#include <array>
#include <cstdint>

namespace qv {

class TPushbackInputBuffer;

class TStreamTokenizer
{
public:
    // Token types; any other type is the character itself (for a quoted
    // string, its quote character).
    static constexpr int TT_EOF = -1;
    static constexpr int TT_NUMBER = -2;
    static constexpr int TT_WORD = -3;
    static constexpr int TT_EOL = 10;

    // Word characters "a".."z" and "A".."Z", white space for the codes 0 to
    // 32, "/" starts a comment, both quotes are quote characters and numbers
    // are parsed. The buffer is not owned.
    explicit TStreamTokenizer(TPushbackInputBuffer &buffer);

    // Ranges are clipped to 0..255; characters above U+00FF are always word
    // characters and the single-character setters ignore them.
    void ResetSyntax();
    void WordChars(int low, int high);
    void WhitespaceChars(int low, int high);
    void OrdinaryChar(int ch);
    void CommentChar(int ch);
    void QuoteChar(int ch);
    void ParseNumbers();

    void SetEolIsSignificant(bool on) { m_eolSignificant = on; }
    void SetBackslashEscapes(bool on) { m_backslashEscapes = on; }
    void SetLowerCaseMode(bool on) { m_lowerCaseMode = on; }
    void SetQuotesSpanLines(bool on) { m_quotesSpanLines = on; }

    // Reads the next token and returns its type.
    int NextToken();
    // The next NextToken returns the current token again.
    void PushBack() { m_pushedBack = true; }

    int TokenType() const { return m_type; }
    // A word, a quoted string, or a number as it was written.
    const QString &StringValue() const { return m_string; }
    double NumberValue() const { return m_number; }
    int LineNumber() const { return m_line; }
    // The character already taken from the buffer and not yet looked at (-1
    // at the end, kNeedChar when there is none), so a reader can tell where
    // the last token ended.
    static constexpr int kNeedChar = -4;
    int PeekChar() const { return m_peek; }

private:
    enum : std::uint8_t { ctWhitespace = 1, ctDigit = 2, ctWord = 4, ctQuote = 8, ctComment = 16 };

    int ClassOf(int ch) const;
    void ReadNumber(int ch);
    void ReadQuoted(int quote);

    int m_type = TT_EOF;
    QString m_string;
    double m_number = 0;
    TPushbackInputBuffer *m_buffer;
    int m_peek = kNeedChar;
    bool m_pushedBack = false;
    bool m_lowerCaseMode = false;
    int m_line = 1;
    bool m_eolSignificant = false;
    bool m_backslashEscapes = true;
    bool m_quotesSpanLines = false;
    std::array<std::uint8_t, 256> m_classes{};
};

} // namespace qv
