/*
 * Converts between UTF-16 indexes and UTF-8 byte positions by walking from the last converted
 * place, kept as the pair m_index and m_byte, which must always describe the same spot.
 */
#include "u_EditorText.h"

#include "u_Scintilla.h"

#include <algorithm>

namespace qv {

TEditorText TEditorText::Of(const QsciScintilla &editor)
{
    return TEditorText(editor.text());
}

int TEditorText::UnitBytes(int index) const
{
    const char16_t unit = m_text[index].unicode();
    if (unit < 0x80)
        return 1;
    if (unit < 0x800)
        return 2;
    if (QChar::isHighSurrogate(unit))
        return index + 1 < Size() && m_text[index + 1].isLowSurrogate() ? 4 : 3;
    if (QChar::isLowSurrogate(unit))
        return index > 0 && m_text[index - 1].isHighSurrogate() ? 0 : 3;
    return 3;
}

// Restarts from 0 when that is the shorter walk: after index 100, index 30 restarts but 60 walks
// back.
void TEditorText::MoveTo(int index) const
{
    if (index < m_index - index) {
        m_index = 0;
        m_byte = 0;
    }
    for (; m_index < index; ++m_index)
        m_byte += UnitBytes(m_index);
    for (; m_index > index; --m_index)
        m_byte -= UnitBytes(m_index - 1);
}

int TEditorText::BytePosition(int index) const
{
    MoveTo(std::clamp(index, 0, Size()));
    return m_byte;
}

int TEditorText::CharIndex(int bytePosition) const
{
    bytePosition = std::max(bytePosition, 0);
    if (bytePosition < m_byte - bytePosition) {
        m_index = 0;
        m_byte = 0;
    }
    // Stops before a character that reaches past the position: in "é1", byte 1 lies inside the
    // two-byte first character and gives index 0.
    while (m_index < Size() && m_byte + UnitBytes(m_index) <= bytePosition)
        m_byte += UnitBytes(m_index++);
    while (m_index > 0 && m_byte > bytePosition)
        m_byte -= UnitBytes(--m_index);
    return m_index;
}

} // namespace qv
