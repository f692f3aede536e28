#include "u_BracketHighlight.h"

#include "u_CodeEditorState.h"
#include "u_CodeScanning.h"
#include "u_EditorOptions.h"
#include "u_EditorText.h"
#include "u_LexerStyles.h"
#include "u_Scintilla.h"
#include "u_Settings.h"

#include <QColor>

namespace qv {

namespace {

using Sci = QsciScintillaBase;

bool IsBracketByte(long ch)
{
    switch (ch) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case '<':
    case '>':
        return true;
    default:
        return false;
    }
}

long CharAt(const QsciScintilla &editor, long position)
{
    return editor.SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(position));
}

} // namespace

void PaintBracketHighlight(QsciScintilla &editor)
{
    HideBracketHighlight(editor);
    if (!GetEditorOption(eoBracketHighlight) || !editor.SendScintilla(Sci::SCI_GETSELECTIONEMPTY))
        return;
    // Brackets are single bytes of UTF-8: a look at the two neighbouring
    // bytes spares taking the text on nearly every caret move.
    const long caret = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    if (!IsBracketByte(CharAt(editor, caret)) && !(caret > 0 && IsBracketByte(CharAt(editor, caret - 1))))
        return;

    const TEditorText text = TEditorText::Of(editor);
    const std::optional<TBracketPair> pair =
        ChooseBracketPair(text.Text(), text.CharIndex(static_cast<int>(caret)), false,
                          [&editor, &text](int index) { return TokenKindAt(editor, text.BytePosition(index)); });
    if (!pair)
        return;
    editor.SendScintilla(Sci::SCI_STYLESETFORE, static_cast<unsigned long>(Sci::STYLE_BRACELIGHT), QColor(Qt::red));
    editor.SendScintilla(Sci::SCI_STYLESETBACK, static_cast<unsigned long>(Sci::STYLE_BRACELIGHT), QColor(Qt::yellow));
    editor.SendScintilla(Sci::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(text.BytePosition(pair->Bracket)),
                         static_cast<long>(pair->Match >= 0 ? text.BytePosition(pair->Match) : -1));
    TCodeEditorState &state = TCodeEditorState::Of(editor);
    state.BracketShown = true;
    state.BracketTimer.start();
}

} // namespace qv
