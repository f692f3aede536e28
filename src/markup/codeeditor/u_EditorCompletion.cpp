/*
 * Drives the completion list and the call tip of one editor from its key presses. KeyPress sees a
 * key before the editor does: it opens, moves or accepts, and otherwise may queue AfterKey, which
 * narrows the list and renews the hint once the key has changed the text. CompletionExecute and
 * ParamHintExecute take a fresh text snapshot and convert between Scintilla's byte positions and
 * the scanner's character indexes. m_listStart, set when the list is filled, marks where the typed
 * part begins for both narrowing and accepting.
 */
#include "u_EditorCompletion.h"

#include "u_Application.h"
#include "u_CodeCatalogue.h"
#include "u_CodeEditorState.h"
#include "u_CodeScanning.h"
#include "u_EditorText.h"
#include "u_LexerStyles.h"
#include "u_Scintilla.h"

#include <QKeyEvent>

#include <algorithm>
#include <exception>

namespace qv {

namespace {

using Sci = QsciScintillaBase;

constexpr int kTriggerDelayMs = 500;

long CurrentPosition(const QsciScintilla &editor)
{
    return editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
}

// Steps back a whole character; subtracting 1 could land inside one that takes several bytes.
long PositionBefore(const QsciScintilla &editor, long position)
{
    return editor.SendScintilla(Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(position));
}

bool IsQuote(long ch)
{
    return ch == '"' || ch == '\'';
}

// The kind of token the caret stands in, judged by the character before it:
// a closing quote right before the caret does not put it inside the string.
TCodeTokenKind KindAtCaret(QsciScintilla &editor)
{
    const long caret = CurrentPosition(editor);
    // With no character before the caret, the one after it decides.
    if (caret == 0)
        return TokenKindAt(editor, 0);
    const long before = PositionBefore(editor, caret);
    const TCodeTokenKind kind = TokenKindAt(editor, before);
    // Right after the closing quote of "abc" the next character is no longer a string, so the
    // caret counts as plain. Right after the opening quote the next character is still a string,
    // and the kind stays String.
    if (kind == TCodeTokenKind::String &&
        IsQuote(editor.SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(before))) &&
        TokenKindAt(editor, caret) != TCodeTokenKind::String)
        return TCodeTokenKind::Plain;
    return kind;
}

// Pressing one of these alone must not stop the trigger timer in KeyPress.
bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

// Has to name the same keys as the switch in KeyPress: ClaimsKey uses it to keep them from a
// window's shortcuts while the list is open.
bool IsListKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

TEditorCompletion::TEditorCompletion()
    : m_list(std::make_unique<TCompletionList>()), m_completionShortcut(Qt::CTRL | Qt::Key_Space),
      m_insightShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Space)
{
    m_trigger.setSingleShot(true);
    m_trigger.setInterval(kTriggerDelayMs);
    // The character remembered by KeyPress decides what opens when the delay ends.
    connect(&m_trigger, &QTimer::timeout, this, Guarded(this, [this] {
        if (m_triggerChar == u'.')
            CompletionExecute();
        else
            ParamHintExecute();
    }));
    connect(m_list.get(), &TCompletionList::ItemChosen, this, Guarded(this, [this] { Accept(QChar()); }));
}

TEditorCompletion::~TEditorCompletion() = default;

void TEditorCompletion::SetEditor(QsciScintilla *editor)
{
    // Runs while m_editor still holds the previous editor, because HideHint cancels the call tip
    // through it.
    if (m_editor != editor)
        Close();
    m_editor = editor;
    if (editor)
        editor->setCallTipsPosition(QsciScintilla::CallTipsAboveText);
}

// Null is an ordinary result here, so each caller checks it before use.
QsciScintilla *TEditorCompletion::Editor() const
{
    return GuardedEditor(m_editor);
}

// An empty sequence turns its shortcut off, since the key checks skip empty ones.
void TEditorCompletion::SetShortcuts(const QKeySequence &completion, const QKeySequence &insight)
{
    m_completionShortcut = completion;
    m_insightShortcut = insight;
}

bool TEditorCompletion::ClaimsKey(const QKeyEvent &event) const
{
    const QKeySequence pressed(event.keyCombination());
    if ((!m_completionShortcut.isEmpty() && pressed == m_completionShortcut) ||
        (!m_insightShortcut.isEmpty() && pressed == m_insightShortcut))
        return true;
    return m_list->isVisible() && IsListKey(event.key());
}

bool TEditorCompletion::KeyPress(const QKeyEvent &event)
{
    if (!Editor())
        return false;
    // Catches up with the previous key if its queued call hasn't run yet. Otherwise a quick Enter
    // would accept the selection from before the last typed letter.
    if (m_afterKeyQueued)
        AfterKey();
    const QKeySequence pressed(event.keyCombination());
    if (!m_completionShortcut.isEmpty() && pressed == m_completionShortcut) {
        // Stops a pending delay from opening something again after the shortcut has done its work.
        m_trigger.stop();
        CompletionExecute();
        return true;
    }
    if (!m_insightShortcut.isEmpty() && pressed == m_insightShortcut) {
        m_trigger.stop();
        ParamHintExecute();
        return true;
    }

    const QString typed = event.text();
    if (m_list->isVisible()) {
        switch (event.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            m_list->MoveSelection(event.key());
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            Accept(QChar());
            return true;
        case Qt::Key_Escape:
            CloseList();
            return true;
        default:
            // The end character isn't used up: the item goes in, and the function still returns
            // false so that the editor inserts the character after it.
            if (typed.size() == 1 && IsCompletionEndChar(typed[0]))
                Accept(typed[0]);
            break;
        }
    }

    if (typed == u"." || typed == u"(") {
        m_triggerChar = typed[0];
        // Starting again restarts the delay: a "(" typed 200 ms after a "." gets its own full
        // delay and opens the hint, not the list.
        m_trigger.start();
    } else if (!IsModifierKey(event.key())) {
        m_trigger.stop();
    }
    if ((m_list->isVisible() || HintVisible()) && !m_afterKeyQueued) {
        m_afterKeyQueued = true;
        const auto afterKey = [this] {
            // The flag is already down when the next KeyPress did the work early or Close called
            // it off.
            if (m_afterKeyQueued)
                AfterKey();
        };
        // Queued because the editor takes the key only after this function returns; a direct call
        // would read the old text.
        QMetaObject::invokeMethod(this, Guarded(this, afterKey), Qt::QueuedConnection);
    }
    return false;
}

void TEditorCompletion::AfterKey()
{
    m_afterKeyQueued = false;
    QsciScintilla *editor = Editor();
    if (!editor)
        return;
    if (m_list->isVisible()) {
        const long caret = CurrentPosition(*editor);
        const QString typed =
            caret >= m_listStart ? editor->text(static_cast<int>(m_listStart), static_cast<int>(caret)) : QString();
        const bool lineBreak = typed.contains(u'\r') || typed.contains(u'\n');
        // With the list starting at 4 and the caret at 6, the two characters between them are the
        // filter. Moving the caret to 3, breaking the line or typing something no item starts with
        // closes the list.
        if (caret < m_listStart || lineBreak || !m_list->SetFilter(typed))
            CloseList();
    }
    // The key may have moved the caret to another parameter or out of the call, so the hint is
    // worked out anew.
    if (HintVisible())
        ParamHintExecute();
}

void TEditorCompletion::Close()
{
    m_trigger.stop();
    // Turns an AfterKey call that is still queued into one that does nothing.
    m_afterKeyQueued = false;
    CloseList();
    HideHint();
}

void TEditorCompletion::CloseList()
{
    m_list->hide();
}

bool TEditorCompletion::HintVisible() const
{
    const QsciScintilla *editor = Editor();
    return editor && editor->SendScintilla(Sci::SCI_CALLTIPACTIVE);
}

void TEditorCompletion::HideHint()
{
    m_hint = {};
    if (QsciScintilla *editor = Editor())
        editor->SendScintilla(Sci::SCI_CALLTIPCANCEL);
}

void TEditorCompletion::CompletionExecute()
{
    QsciScintilla *current = Editor();
    if (!current)
        return;
    QsciScintilla &editor = *current;
    const TCodeTokenKind kind = KindAtCaret(editor);
    if (kind == TCodeTokenKind::Comment || kind == TCodeTokenKind::String)
        return;
    const TEditorText text = TEditorText::Of(editor);
    int caret = text.CharIndex(static_cast<int>(CurrentPosition(editor)));
    // In virtual space the caret stands right of the line's last character while its position
    // remains the line end, so the scanner has to be told.
    const bool beyondLineEnd = editor.SendScintilla(Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0L) > 0;
    TCompletionContext context = GetCompletionContext(text.Text(), caret, beyondLineEnd);
    if (context.AfterDot && editor.hasSelectedText()) {
        // After a dot the selection is dropped and the list opens where it
        // started.
        const long start = editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
        editor.SendScintilla(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(start));
        caret = text.CharIndex(static_cast<int>(start));
        // The snapshot is still good, as only the selection changed; the context depends on the
        // caret and is taken again.
        context = GetCompletionContext(text.Text(), caret, false);
    }
    if (context.Scope.isEmpty())
        return;
    TCodeCatalogue *catalogue = CodeCatalogue();
    if (!catalogue)
        return;
    m_list->SetItems(catalogue->FillCompletionList(context.Scope, context.ObjectPath));
    // Kept as a byte position because AfterKey and Accept compare it with the caret position.
    m_listStart = text.BytePosition(context.Start);
    // Also closes a list left open from an earlier call when nothing matches now.
    if (!m_list->SetFilter(text.Text().mid(context.Start, caret - context.Start))) {
        CloseList();
        return;
    }
    const auto start = static_cast<unsigned long>(m_listStart);
    const long line = editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, start);
    // One text line below the start of the typed part, so the list doesn't cover it.
    const QPoint below(
        static_cast<int>(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, static_cast<long>(start))),
        static_cast<int>(editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, static_cast<long>(start)) +
                         editor.SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line))));
    m_list->ShowAt(editor.viewport()->mapToGlobal(below));
}

void TEditorCompletion::AfterCompletion(const QString &value, QChar endChar)
{
    QsciScintilla *current = Editor();
    if (!current)
        return;
    QsciScintilla &editor = *current;
    // The size check leaves out an item that is nothing but "()".
    if (value.size() > 2 && value.endsWith(u"()")) {
        // For "Name()" put in at 0 the caret goes from 6 to 5. If "(" was the end character, the
        // one at 4 is removed, which leaves "Name)" with the caret before ")"; the typed "(" then
        // completes "Name()".
        const long between = PositionBefore(editor, CurrentPosition(editor));
        editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(between));
        if (endChar == u'(') {
            // The "(" typed next takes the place of the item's own.
            const long open = PositionBefore(editor, between);
            editor.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(open), between - open);
        }
    }
    if (endChar == u'(') {
        // The "(" isn't in the text yet, so the scanner must count it as if it were. The flag
        // holds for this one call only, or later hints would count a bracket too many.
        m_parenthesisPending = true;
        ParamHintExecute();
        m_parenthesisPending = false;
    }
}

void TEditorCompletion::ParamHintExecute()
{
    QsciScintilla *current = Editor();
    if (!current)
        return;
    QsciScintilla &editor = *current;
    try {
        const TCodeTokenKind kind = KindAtCaret(editor);
        // Only comments are ruled out: a caret inside a string may well be in an argument of a
        // call.
        if (kind == TCodeTokenKind::Comment) {
            HideHint();
            return;
        }
        const TEditorText text = TEditorText::Of(editor);
        const int caret = text.CharIndex(static_cast<int>(CurrentPosition(editor)));
        TCodeCatalogue *catalogue = CodeCatalogue();
        const TFunctionAtCaret call =
            GetFunctionAtCaret(text.Text(), caret, kind, m_parenthesisPending, [catalogue](const QString &name) {
                return catalogue ? catalogue->GetFunctionParams(name) : QString();
            });
        if (call.Params.isEmpty()) {
            HideHint();
            return;
        }
        const TCallTipText tip = ParamHintCallTip(FormatParamHint(call.Params), call.ParamIndex);
        // The highlight is given in characters, but the tip goes out as UTF-8, so its bounds are
        // converted to bytes of the tip's own text.
        const TEditorText tipText(tip.Text);
        editor.SendScintilla(Sci::SCI_CALLTIPSHOW, static_cast<uintptr_t>(text.BytePosition(call.Start)),
                             tip.Text.toUtf8().constData());
        editor.SendScintilla(Sci::SCI_CALLTIPSETHLT,
                             static_cast<unsigned long>(tipText.BytePosition(tip.HighlightStart)),
                             static_cast<long>(tipText.BytePosition(tip.HighlightEnd)));
        m_hint = tip;
    } catch (const std::exception &) {
        HideHint();
    }
}

void TEditorCompletion::Accept(QChar endChar)
{
    const TCompletionItem *item = m_list->Selected();
    const QString value = item ? item->Insert : QString();
    CloseList();
    QsciScintilla *current = Editor();
    if (!current || !item)
        return;
    QsciScintilla &editor = *current;
    const long caret = CurrentPosition(editor);
    // Groups the replacement and the bracket removal in AfterCompletion, so one undo takes back
    // both.
    editor.beginUndoAction();
    // Selects what was typed since the list opened, so the item replaces it. If the caret is left
    // of the start, the selection is empty and the item goes in at the caret.
    editor.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(std::min(m_listStart, caret)), caret);
    editor.replaceSelectedText(value);
    AfterCompletion(value, endChar);
    editor.endUndoAction();
}

} // namespace qv
