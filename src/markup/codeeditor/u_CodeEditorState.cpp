#include "u_CodeEditorState.h"

#include "u_Application.h"
#include "u_Scintilla.h"

namespace qv {

namespace {

constexpr int kBracketHighlightMs = 1000;

} // namespace

TCodeEditorState::TCodeEditorState(QsciScintilla &editor) : QObject(&editor)
{
    BracketTimer.setSingleShot(true);
    BracketTimer.setInterval(kBracketHighlightMs);
    connect(&BracketTimer, &QTimer::timeout, &editor, Guarded(&editor, [&editor] { HideBracketHighlight(editor); }));
}

TCodeEditorState &TCodeEditorState::Of(QsciScintilla &editor)
{
    if (auto *state = editor.findChild<TCodeEditorState *>(QString(), Qt::FindDirectChildrenOnly))
        return *state;
    return *new TCodeEditorState(editor);
}

void HideBracketHighlight(QsciScintilla &editor)
{
    TCodeEditorState &state = TCodeEditorState::Of(editor);
    state.BracketTimer.stop();
    if (!state.BracketShown)
        return;
    state.BracketShown = false;
    editor.SendScintilla(QsciScintillaBase::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(-1), -1L);
}

QsciScintilla *GuardedEditor(const QPointer<QObject> &guard)
{
    return qobject_cast<QsciScintilla *>(guard.data());
}

} // namespace qv
