#pragma once
// What the code editors' highlighters make of each character: one table of
// style numbers per kind of lexer says which styles are comments, strings
// and symbols. Scintilla styles the text up to the asked position first, so
// the answer never waits for painting.

#include "u_CodeScanning.h"

class QsciLexer;
class QsciScintilla;

namespace qv {

// The kind of a style of the lexer; plain for an unknown lexer or style.
TCodeTokenKind TokenKindOfStyle(const QsciLexer *lexer, int style);

// The kind of the character at the byte position; plain without a lexer.
TCodeTokenKind TokenKindAt(QsciScintilla &editor, int bytePosition);

} // namespace qv
