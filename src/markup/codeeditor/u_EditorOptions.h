#pragma once
// The editing options of a hooked code editor: what the preference flags
// switch and what every code editor has (no right edge, unlimited undo,
// word wrap, tabs of four, CR LF line ends, Alt+drag column selection, none
// of QScintilla's own completion, call tips or brace matching).

class QEvent;
class QKeyEvent;
class QWidget;
class QsciScintilla;

namespace qv {

// The code-editor flags of the preferences (GetEditorOption).
enum TEditorOptionFlag : int {
    eoEnhancedHome = 0,
    eoAutoIndent = 1,
    eoBracketHighlight = 3,
    eoSmartTab = 5,
    eoSpecialChars = 6,
    eoTabInsertsTab = 7,
    eoHighlightLine = 8,
    eoCursorPastEol = 9,
    eoCursorPastEof = 10,
    eoFindTextAtCursor = 11,
};

void ApplyEditorOptions(QsciScintilla &editor);

// End with the enhanced Home flag: to the last non-blank character of the
// line first, from there to the line end (Shift extends the selection).
// True when the key was handled.
bool HandleEnhancedEnd(QsciScintilla &editor, const QKeyEvent &event);

// A mouse event of the editor's viewport with Alt held (without Ctrl) goes
// to it again with Ctrl in place of Alt: QScintilla starts its column
// selection with Ctrl on this platform. True when the event was replaced.
bool HandleAltDrag(QWidget &viewport, const QEvent &event);

} // namespace qv
