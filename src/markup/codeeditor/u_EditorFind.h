#pragma once
// Find, Find Next and Find Previous of the code editors: the shared find
// dialog in editor-search mode chooses the text and the options; Scintilla
// searches (C++11 regular expressions when asked). The options stay between
// searches, for every editor.

class QsciScintilla;

namespace qv {

class TEditorSearch
{
public:
    // Asks for the text and searches forward from the caret; says "No
    // matches were found." when nothing is.
    void Find(QsciScintilla &editor);
    // Search on from the caret, wrapping once to the start; beeps when the
    // text is nowhere. Nothing happens before a find in this editor.
    void FindNext(QsciScintilla &editor);
    // Search back from the selection's start, wrapping once to the end.
    void FindPrevious(QsciScintilla &editor);

private:
    bool SearchFrom(QsciScintilla &editor, long bytePosition);
    void SearchAgain(QsciScintilla &editor, bool backwards);

    bool m_matchCase = false;
    bool m_wholeWord = false;
    bool m_backwards = false;
};

} // namespace qv
