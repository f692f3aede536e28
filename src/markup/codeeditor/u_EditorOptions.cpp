/*
 * Sets up an editor's behaviour from the preference flags and handles two inputs that differ from
 * QScintilla's own. ApplyEditorOptions writes the settings straight to the editor, so a changed
 * preference needs another call. HandleEnhancedEnd and HandleAltDrag look at single events and
 * return true when they have dealt with one, which tells the caller to stop its normal handling.
 */
#include "u_EditorOptions.h"

#include "u_Scintilla.h"
#include "u_Settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace qv {

namespace {

constexpr int kTabWidth = 4;

// Scintilla wants the key in the low 16 bits and the modifiers above them: Shift, which is 1, adds
// 65536 to the key code.
void AssignKey(QsciScintilla &editor, int key, int modifiers, int command)
{
    editor.SendScintilla(QsciScintillaBase::SCI_ASSIGNCMDKEY, static_cast<unsigned long>(key + (modifiers << 16)),
                         static_cast<long>(command));
}

} // namespace

void ApplyEditorOptions(QsciScintilla &editor)
{
    using Sci = QsciScintillaBase;
    const bool enhancedHome = GetEditorOption(eoEnhancedHome);
    AssignKey(editor, Sci::SCK_HOME, 0, enhancedHome ? Sci::SCI_VCHOME : Sci::SCI_HOME);
    AssignKey(editor, Sci::SCK_HOME, Sci::SCMOD_SHIFT, enhancedHome ? Sci::SCI_VCHOMEEXTEND : Sci::SCI_HOMEEXTEND);
    editor.setAutoIndent(GetEditorOption(eoAutoIndent));
    editor.setBackspaceUnindents(GetEditorOption(eoSmartTab));
    const bool special = GetEditorOption(eoSpecialChars);
    editor.setWhitespaceVisibility(special ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
    editor.setEolVisibility(special);
    editor.setIndentationsUseTabs(GetEditorOption(eoTabInsertsTab));
    editor.setCaretLineVisible(GetEditorOption(eoHighlightLine));
    editor.SendScintilla(Sci::SCI_SETVIRTUALSPACEOPTIONS,
                         GetEditorOption(eoCursorPastEol) ? Sci::SCVS_RECTANGULARSELECTION | Sci::SCVS_USERACCESSIBLE
                                                          : Sci::SCVS_NONE);
    // The flag is inverted because the message asks whether scrolling stops at the last line.
    editor.SendScintilla(Sci::SCI_SETENDATLASTLINE, !GetEditorOption(eoCursorPastEof));

    editor.setEdgeMode(QsciScintilla::EdgeNone);
    editor.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, true);
    editor.setWrapMode(QsciScintilla::WrapWord);
    editor.setTabWidth(kTabWidth);
    // This decides the line ends typed from now on; those already in the text are not converted.
    editor.setEolMode(QsciScintilla::EolWindows);
    editor.setAutoCompletionSource(QsciScintilla::AcsNone);
    editor.setCallTipsStyle(QsciScintilla::CallTipsNone);
    editor.setBraceMatching(QsciScintilla::NoBraceMatch);
}

bool HandleEnhancedEnd(QsciScintilla &editor, const QKeyEvent &event)
{
    using Sci = QsciScintillaBase;
    // The keypad's End key carries an extra modifier, dropped here so that both End keys act
    // alike. Ctrl+End and other combinations go back to the caller.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() != Qt::Key_End || (modifiers & ~Qt::ShiftModifier) || !GetEditorOption(eoEnhancedHome))
        return false;
    const long caret = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long line = editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long lineEnd = editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    long lastText = lineEnd;
    // Steps back over spaces and tabs. For a line "ab" with two trailing spaces, starting at 0,
    // lineEnd is 4 and lastText becomes 2: End goes to 2, and from 2 on to 4. On a blank line
    // lastText reaches the line start.
    while (lastText > lineStart) {
        const int ch =
            static_cast<int>(editor.SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(lastText - 1)));
        if (ch != ' ' && ch != '\t')
            break;
        --lastText;
    }
    const long target = caret == lastText ? lineEnd : lastText;
    // Setting the current position leaves the anchor alone, which extends the selection; going to
    // a position drops the selection.
    if (modifiers & Qt::ShiftModifier)
        editor.SendScintilla(Sci::SCI_SETCURRENTPOS, static_cast<unsigned long>(target));
    else
        editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(target));
    // Makes the new column the one that later Up and Down moves aim for.
    editor.SendScintilla(Sci::SCI_CHOOSECARETX);
    editor.SendScintilla(Sci::SCI_SCROLLCARET);
    return true;
}

bool HandleAltDrag(QWidget &viewport, const QEvent &event)
{
    const QEvent::Type type = event.type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto &mouse = static_cast<const QMouseEvent &>(event);
    const Qt::KeyboardModifiers modifiers = mouse.modifiers();
    // The replacement event has Ctrl and no Alt, so it fails this test if it comes through here
    // again, and the resending cannot loop.
    if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier))
        return false;
    QMouseEvent columnMode(type, mouse.position(), mouse.globalPosition(), mouse.button(), mouse.buttons(),
                           (modifiers & ~Qt::AltModifier) | Qt::ControlModifier);
    QApplication::sendEvent(&viewport, &columnMode);
    return true;
}

} // namespace qv
