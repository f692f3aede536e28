#pragma once
// The editing services every code editor of the program shares: a pop-up
// menu and an editor toolbar of shared actions (cut, copy, paste, undo,
// redo, find, find next and previous, expression builder, edit current tag,
// preferences), the editor options of the preferences, completion and
// parameter hints, a keystroke macro recorder (Ctrl+Shift+R records and
// stops, Ctrl+Shift+P plays) and bracket highlighting. A form hooks its
// editor with HookCodeEditor; the services work on the editor hooked last,
// so a form hooks its editor again whenever another may have taken them.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QMenu;
class QToolBar;
class QsciMacro;
class QsciScintilla;

namespace qv {

class TEditorCompletion;
class TEditorSearch;

// Opens the tag editor on the tag at the editor's caret. Unset, "Edit
// Current Tag" does nothing.
using TEditCurrentTagHandler = std::function<void(QsciScintilla &editor)>;
// Installs the handler and returns the one it replaces.
TEditCurrentTagHandler SetEditCurrentTagHandler(TEditCurrentTagHandler handler);

// Holds the shared actions, menu and services and receives the hooked
// editors' events.
class TMethodHolderObject : public QObject
{
    Q_OBJECT

public:
    TMethodHolderObject();
    ~TMethodHolderObject() override;

    void Hook(QsciScintilla &editor, QToolBar *toolbar, bool extras);
    // Enables the actions for the current editor: those that change the
    // text while it is visible and writable, the others while it is visible.
    void UpdateEditorActionStates();

    // The editor hooked last; none once it is gone.
    QsciScintilla *CurrentEditor() const;
    QToolBar *HookedToolbar() const;
    TEditorCompletion &Completion() { return *m_completion; }
    bool MacroRecording() const { return !m_recorder.isNull(); }

    QAction *acCut = nullptr;
    QAction *acCopy = nullptr;
    QAction *acPaste = nullptr;
    QAction *acExpressionBuilder = nullptr;
    QAction *acFind = nullptr;
    QAction *acSaveAs = nullptr;
    QAction *acImportFunctions = nullptr;
    QAction *acUndo = nullptr;
    QAction *acRedo = nullptr;
    QAction *acPreferences = nullptr;
    QAction *acFindNext = nullptr;
    QAction *acFindPrevious = nullptr;
    QAction *acEditCurrentTag = nullptr;
    // The pop-up menu of every hooked editor.
    QMenu *pmEditor = nullptr;

Q_SIGNALS:
    // The toolbar given with a hook was cleared and filled with the shared
    // items; its owner may put its own items back.
    void ToolbarRefilled(QToolBar *toolbar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *MakeAction(const char *name, const char *caption, const char *hint, int imageIndex,
                        const QKeySequence &shortcut, void (TMethodHolderObject::*handler)());
    void FillToolbar(QToolBar &toolbar);
    void ApplyImages();
    // The current editor while it is shown; none otherwise.
    QsciScintilla *VisibleEditor() const;
    // Runs the action whose shortcut the key is; true when the key is one.
    bool RunShortcut(const QKeyEvent &event);
    bool IsOwnShortcut(const QKeyEvent &event) const;
    void EditorDestroyed();

    void acCutExecute();
    void acCopyExecute();
    void acPasteExecute();
    void acUndoExecute();
    void acRedoExecute();
    void acExpressionBuilderExecute();
    void acPreferencesExecute();
    void acFindExecute();
    void acFindNextExecute();
    void acFindPreviousExecute();
    void acEditCurrentTagExecute();
    void ToggleMacroRecording();
    void PlayMacro();

    QList<QAction *> m_actions; // in the order of their making
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<TEditorCompletion> m_completion;
    std::unique_ptr<TEditorSearch> m_search;
    QPointer<QObject> m_editor; // read through CurrentEditor()
    QPointer<QToolBar> m_toolbar;
    bool m_extras = true;
    QPointer<QsciMacro> m_recorder;
    QString m_macro;
};

// Hooks the editor (none is ignored): the shared menu, the options, the
// completion, hints and macro recorder; the toolbar, when given, is cleared
// and gets the shared items. `extras` shows "Edit Current Tag" and
// "Expression Builder" (the expression builder's own editor goes without).
void HookCodeEditor(QsciScintilla *editor, QToolBar *toolbar, bool extras);
void UpdateEditorActionStates();
// The shortcuts that open the completion list and the parameter hint.
void SetCompletionShortcuts(const QKeySequence &completion, const QKeySequence &insight);
// The shared services, made by the first hook; none before.
TMethodHolderObject *EditorHooks();

void CreateEditorHookObjects();
// Frees the shared services at shutdown, while the application object exists.
void FreeEditorHookObjects();

} // namespace qv
