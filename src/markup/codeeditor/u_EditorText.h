#pragma once
// A snapshot of a code editor's text and the one conversion between the
// character indexes the scanners count (UTF-16) and the positions Scintilla
// counts (bytes of UTF-8), for this whole subsystem.

#include <QString>

class QsciScintilla;

namespace qv {

class TEditorText
{
public:
    explicit TEditorText(QString text) : m_text(std::move(text)) {}
    // The editor's whole text as it stands.
    static TEditorText Of(const QsciScintilla &editor);

    const QString &Text() const { return m_text; }
    int Size() const { return static_cast<int>(m_text.size()); }

    // The byte position of the character index (clamped to the text).
    int BytePosition(int index) const;
    // The index of the character at or containing the byte position
    // (clamped to the text).
    int CharIndex(int bytePosition) const;

private:
    // UTF-8 bytes of the UTF-16 unit at the index: a surrogate pair counts
    // 4 at its first unit and 0 at its second, a lone surrogate 3 (it
    // becomes U+FFFD).
    int UnitBytes(int index) const;
    void MoveTo(int index) const;

    QString m_text;
    // Walks start from the last place converted: the scanners and the
    // bracket search move in small steps.
    mutable int m_index = 0;
    mutable int m_byte = 0;
};

} // namespace qv
