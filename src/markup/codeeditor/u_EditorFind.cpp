/*
 * Runs the code editors' text searches over one shared find dialog. Find shows the dialog, copies
 * its options and marks the editor's state with the chosen search engine; FindNext and
 * FindPrevious go through SearchAgain, which needs that mark, and all of them end in SearchFrom.
 * The text itself is not stored: SearchFrom reads it from the dialog's box each time. Positions
 * are passed on as Scintilla byte positions and turned into line and index just before the search.
 */
#include "u_EditorFind.h"

#include "FormSearch.h"
#include "OKDialog.h"
#include "u_Beep.h"
#include "u_BetterWideComboBox.h"
#include "u_CodeEditorState.h"
#include "u_EditorOptions.h"
#include "u_Modal.h"
#include "u_Scintilla.h"
#include "u_Settings.h"

#include <QCheckBox>

namespace qv {

namespace {

using TSearchEngine = TCodeEditorState::TSearchEngine;

long SelectionStart(const QsciScintilla &editor)
{
    return editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
}

long Caret(const QsciScintilla &editor)
{
    return editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
}

QString WordAtCaret(const QsciScintilla &editor)
{
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    return editor.wordAtLineIndex(line, index);
}

} // namespace

void TEditorSearch::Find(QsciScintilla &editor)
{
    TfrmSearch &dialog = frmSearch();
    dialog.SetEditorSearch(true);
    // The word at the caret replaces the text left from the last search; with no word there, the
    // old text stays.
    if (GetEditorOption(eoFindTextAtCursor)) {
        if (const QString word = WordAtCaret(editor); !word.isEmpty())
            dialog.cbFindText->setEditText(word);
    }
    if (ExecModal(dialog) != mrOk)
        return;
    m_backwards = false;
    m_matchCase = dialog.cbMatchCase->isChecked();
    m_wholeWord = dialog.cbWholeWord->isChecked();
    // The engine is kept with the editor, unlike the case and word options kept here, so
    // SearchAgain can tell whether this editor has had a find.
    TCodeEditorState::Of(editor).SearchEngine =
        dialog.cbRegularExpressions->isChecked() ? TSearchEngine::RegularExpression : TSearchEngine::Plain;
    if (!SearchFrom(editor, Caret(editor)))
        ShowOkDialog(QStringLiteral("No matches were found."));
}

void TEditorSearch::FindNext(QsciScintilla &editor)
{
    SearchAgain(editor, false);
}

void TEditorSearch::FindPrevious(QsciScintilla &editor)
{
    SearchAgain(editor, true);
}

void TEditorSearch::SearchAgain(QsciScintilla &editor, bool backwards)
{
    if (TCodeEditorState::Of(editor).SearchEngine == TSearchEngine::None || !frmSearch().EditorSearch())
        return;
    m_backwards = backwards;
    // After a match the selection covers it, so a backward search must start at its front; from
    // the caret at its end it could find the same match again.
    const long from = backwards ? SelectionStart(editor) : Caret(editor);
    if (SearchFrom(editor, from))
        return;
    if (!SearchFrom(editor, backwards ? editor.length() : 0))
        MessageBeep();
}

bool TEditorSearch::SearchFrom(QsciScintilla &editor, long bytePosition)
{
    const QString text = frmSearch().cbFindText->currentText();
    if (text.isEmpty())
        return false;
    int line = 0;
    int index = 0;
    editor.lineIndexFromPosition(static_cast<int>(bytePosition), &line, &index);
    const bool regularExpression = TCodeEditorState::Of(editor).SearchEngine == TSearchEngine::RegularExpression;
    // Scintilla's regular expressions ignore the whole-word flag.
    const QString pattern = regularExpression && m_wholeWord ? QStringLiteral("\\b(?:%1)\\b").arg(text) : text;
    // Wrapping is off because SearchAgain does its own single wrap and has to learn of a failure
    // to beep.
    return editor.findFirst(pattern, regularExpression, m_matchCase, m_wholeWord, false, !m_backwards, line, index,
                            true, false, regularExpression);
}

} // namespace qv
