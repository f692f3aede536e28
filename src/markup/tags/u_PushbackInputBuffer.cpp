#include "u_PushbackInputBuffer.h"

namespace qv {

TPushbackInputBuffer::TPushbackInputBuffer(const QString &text) : m_text(text)
{
    const qsizetype nul = m_text.indexOf(QChar(0));
    m_length = int(nul < 0 ? m_text.size() : nul);
}

// Whether the character at the 1-based position (or the end, one past the
// last) directly follows a line break. A CR followed by LF breaks the line
// after the LF only.
bool TPushbackInputBuffer::FollowsLineBreak(int position) const
{
    if (position < 2)
        return false;
    const QChar previous = m_text[position - 2];
    if (previous == QLatin1Char('\n'))
        return true;
    return previous == QLatin1Char('\r') && (position > m_length || m_text[position - 1] != QLatin1Char('\n'));
}

int TPushbackInputBuffer::Read()
{
    if (m_position > m_length) {
        if (!m_atEnd) {
            m_atEnd = true;
            if (FollowsLineBreak(m_position))
                ++m_line;
        }
        return -1;
    }
    if (FollowsLineBreak(m_position))
        ++m_line;
    return m_text[m_position++ - 1].unicode();
}

void TPushbackInputBuffer::PutBack()
{
    if (m_atEnd) {
        m_atEnd = false;
        if (FollowsLineBreak(m_position))
            --m_line;
        return;
    }
    if (m_position <= 1)
        return;
    --m_position;
    if (FollowsLineBreak(m_position))
        --m_line;
}

QString TPushbackInputBuffer::Substring(int start, int count) const
{
    if (count < 1)
        return QString();
    return m_text.mid(start - 1, count);
}

} // namespace qv
