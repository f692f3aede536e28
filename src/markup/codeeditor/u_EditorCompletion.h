#pragma once
// Completion and parameter hints of the code editor hooked last. After "."
// the completion list, after "(" the parameter hint appears when no other
// key follows within 500 ms; the two shortcuts (Ctrl+Space and
// Ctrl+Shift+Space until the expression builder sets the preferred ones)
// open them at once. The list offers what the expression catalogue knows
// for the scope before the caret; the hint, which is Scintilla's call tip,
// shows the parameters of the call the caret is in, the current one
// highlighted.

#include "u_CodeScanning.h"
#include "u_CompletionList.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QKeyEvent;
class QsciScintilla;

namespace qv {

class TEditorCompletion : public QObject
{
    Q_OBJECT

public:
    TEditorCompletion();
    ~TEditorCompletion() override;

    // The editor whose keys come here; a list or hint of the previous one closes.
    void SetEditor(QsciScintilla *editor);
    void SetShortcuts(const QKeySequence &completion, const QKeySequence &insight);

    // A key the editor is about to get. True when it was used here and the
    // editor must not see it; an end character accepts the selected item
    // and then still goes in.
    bool KeyPress(const QKeyEvent &event);
    // Whether the key belongs here rather than to a window's shortcut.
    bool ClaimsKey(const QKeyEvent &event) const;
    // Closes the list and the hint and stops the trigger timer.
    void Close();

    void CompletionExecute();
    void ParamHintExecute();
    // After an item went in: the caret goes between the parentheses of a
    // function, and after "(" the hint opens at once.
    void AfterCompletion(const QString &value, QChar endChar);

    TCompletionList &List() { return *m_list; }
    // The single-shot timer that opens the list after "." or the hint after
    // "(" once the delay has passed without another key.
    QTimer &Trigger() { return m_trigger; }
    bool HintVisible() const;
    // The hint as last shown, with its highlighted parameter.
    const TCallTipText &ShownHint() const { return m_hint; }

private:
    void Accept(QChar endChar);
    void CloseList();
    void HideHint();
    // Narrows the list or updates the hint once the editor has taken a key.
    void AfterKey();

    QsciScintilla *Editor() const;

    QPointer<QObject> m_editor; // read through Editor()
    std::unique_ptr<TCompletionList> m_list;
    QTimer m_trigger;
    QChar m_triggerChar;
    long m_listStart = 0;
    bool m_parenthesisPending = false;
    bool m_afterKeyQueued = false;
    TCallTipText m_hint;
    QKeySequence m_completionShortcut;
    QKeySequence m_insightShortcut;
};

} // namespace qv
