#pragma once
// Hands out the characters of a text one at a time, with one-step push-back,
// the 1-based position of the next character and the current line. The
// markup reader, the expression lexer and the dollar filter read through it.

#include <QString>

namespace qv {

class TPushbackInputBuffer
{
public:
    // The text ends at its length or at its first U+0000 character.
    explicit TPushbackInputBuffer(const QString &text);

    // The next character's code, or -1 at the end. A character that directly
    // follows a line break (CR LF, CR or LF) starts a new line; so does
    // reaching the end after one.
    int Read();
    // Steps back over the character last read; putting back the end of the
    // text only undoes that end. Never goes before the first character.
    void PutBack();

    int GetPosition() const { return m_position; }
    int GetLine() const { return m_line; }
    // The count characters from the 1-based start; empty for a count below 1.
    QString Substring(int start, int count) const;

private:
    bool FollowsLineBreak(int position) const;

    QString m_text;
    int m_position = 1;
    int m_line = 1;
    int m_length = 0;
    bool m_atEnd = false;
};

} // namespace qv
