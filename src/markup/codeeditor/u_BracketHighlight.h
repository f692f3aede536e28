#pragma once
// The bracket highlight of the code editors: after each caret move, the
// bracket beside the caret and its match show in red on yellow (Scintilla's
// brace highlight) until the editor's one-second timer hides them. Brackets
// inside strings and comments are left alone.

class QsciScintilla;

namespace qv {

// Hides the previous highlight and shows the one for the caret, when the
// preferences switch bracket highlighting on.
void PaintBracketHighlight(QsciScintilla &editor);

} // namespace qv
