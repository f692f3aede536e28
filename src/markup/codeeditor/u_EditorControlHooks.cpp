/*
 * Keeps one set of edit commands, one context menu, one search and one completion helper, and
 * points them at the code editor hooked last. Hook switches that target, connects an editor the
 * first time it is seen, then refreshes options, icons, toolbar and enabled states. eventFilter
 * offers a key to completion, then to the shortcuts, then to the handling of End, and the first to
 * take it keeps it from the editor. The command handlers look up the visible editor when they run.
 * The free functions at the end manage the single holder object.
 */
#include "u_EditorControlHooks.h"

#include "u_Application.h"
#include "u_BracketHighlight.h"
#include "u_CodeEditorState.h"
#include "u_EditorCompletion.h"
#include "u_EditorFind.h"
#include "u_EditorOptions.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_ReportItemUtils.h"
#include "u_Scintilla.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_Shortcut.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>

#include <utility>

namespace qv {

namespace {

constexpr int kNoImage = -1;
constexpr int kPreferencesGroupImages[] = {27, 59};
// Links each action to its icon: MakeAction stores the index under this name and ApplyImages reads
// it back.
const char *const kImageIndexProperty = "imageIndex";

// Returns the owning pointer by reference so that the functions below can create, use and reset
// it. It is null before the first creation and after FreeEditorHookObjects.
std::unique_ptr<TMethodHolderObject> &HolderObject()
{
    static std::unique_ptr<TMethodHolderObject> holder;
    return holder;
}

// Kept outside the holder object, so a handler can be set before any editor is hooked and outlasts
// the holder.
TEditCurrentTagHandler &EditCurrentTagHandler()
{
    static TEditCurrentTagHandler handler;
    return handler;
}

// The two macro keys have no QAction, so IsOwnShortcut and RunShortcut both have to test for them
// by hand.
const QKeySequence &RecordMacroKey()
{
    static const QKeySequence key(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
    return key;
}

const QKeySequence &PlayMacroKey()
{
    static const QKeySequence key(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    return key;
}

} // namespace

// Hands back the previous handler so that the caller can restore it later.
TEditCurrentTagHandler SetEditCurrentTagHandler(TEditCurrentTagHandler handler)
{
    return std::exchange(EditCurrentTagHandler(), std::move(handler));
}

TMethodHolderObject::TMethodHolderObject()
    : m_menu(std::make_unique<QMenu>()), m_completion(std::make_unique<TEditorCompletion>()),
      m_search(std::make_unique<TEditorSearch>())
{
    setObjectName(QStringLiteral("MethodHolderObject"));
    using H = TMethodHolderObject;
    acCut = MakeAction("acCut", "Cu&t", "Cut", 7, QKeySequence(Qt::CTRL | Qt::Key_X), &H::acCutExecute);
    acCopy = MakeAction("acCopy", "Cop&y", "Copy", 8, QKeySequence(Qt::CTRL | Qt::Key_C), &H::acCopyExecute);
    acPaste = MakeAction("acPaste", "&Paste", "Paste", 9, QKeySequence(Qt::CTRL | Qt::Key_V), &H::acPasteExecute);
    acExpressionBuilder = MakeAction("acExpressionBuilder", "&Expression Builder...", "Expression Builder", 75, {},
                                     &H::acExpressionBuilderExecute);
    acFind = MakeAction("acFind", "&Find...", "Find", 70, QKeySequence(Qt::CTRL | Qt::Key_F), &H::acFindExecute);
    acSaveAs = MakeAction("acSaveAs", "&Save As...", "Save As", 4, {}, nullptr);
    acImportFunctions = MakeAction("acImportFunctions", "&Import Functions...", "Import Functions", 1, {}, nullptr);
    acUndo = MakeAction("acUndo", "&Undo", "Undo", 6, QKeySequence(Qt::CTRL | Qt::Key_Z), &H::acUndoExecute);
    acRedo =
        MakeAction("acRedo", "&Redo", "Redo", 5, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &H::acRedoExecute);
    acPreferences = MakeAction("acPreferences", "Pre&frences...", "Preferences", 25, {}, &H::acPreferencesExecute);
    acFindNext =
        MakeAction("acFindNext", "Find &Next", "Find Next", kNoImage, QKeySequence(Qt::Key_F3), &H::acFindNextExecute);
    acFindPrevious = MakeAction("acFindPrevious", "Find P&revious", "Find Previous", kNoImage,
                                QKeySequence(Qt::SHIFT | Qt::Key_F3), &H::acFindPreviousExecute);
    acEditCurrentTag = MakeAction("acEditCurrentTag", "E&dit Current Tag...", "Edit Current Tag", kNoImage,
                                  QKeySequence(Qt::CTRL | Qt::Key_F4), &H::acEditCurrentTagExecute);
    for (QAction *hidden : {acSaveAs, acImportFunctions}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }

    // A plain pointer to the menu that m_menu owns; the actions in it belong to this object.
    pmEditor = m_menu.get();
    pmEditor->setObjectName(QStringLiteral("pmEditor"));
    pmEditor->addAction(acEditCurrentTag);
    pmEditor->addSeparator();
    pmEditor->addAction(acExpressionBuilder);
    pmEditor->addSeparator();
    pmEditor->addActions({acCut, acCopy, acPaste});
    pmEditor->addSeparator();
    pmEditor->addActions({acUndo, acRedo});
    pmEditor->addSeparator();
    pmEditor->addActions({acFind, acFindNext, acFindPrevious});
}

TMethodHolderObject::~TMethodHolderObject()
{
    // The recorder is a child of the editor, not of this object, and would otherwise live on after
    // it.
    if (m_recorder)
        delete m_recorder.data();
}

QsciScintilla *TMethodHolderObject::CurrentEditor() const
{
    return GuardedEditor(m_editor);
}

QToolBar *TMethodHolderObject::HookedToolbar() const
{
    return m_toolbar;
}

// A null handler gives an action that does nothing when triggered. Joining m_actions is what gets
// an action its icon and its shortcut; for equal shortcuts the one made first wins in RunShortcut.
QAction *TMethodHolderObject::MakeAction(const char *name, const char *caption, const char *hint, int imageIndex,
                                         const QKeySequence &shortcut, void (TMethodHolderObject::*handler)())
{
    auto *action = new QAction(TranslateText(QLatin1String(caption)), this);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(TranslateText(QLatin1String(hint)));
    action->setStatusTip(action->toolTip());
    action->setProperty(kImageIndexProperty, imageIndex);
    // The hooked editor's key filter runs the shortcuts, only while it has
    // the focus; no window takes them.
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
    if (handler)
        connect(action, &QAction::triggered, this, Guarded(this, handler));
    m_actions.append(action);
    return action;
}

void TMethodHolderObject::ApplyImages()
{
    const TImageList *images = MenuImagesSmall();
    for (QAction *action : std::as_const(m_actions))
        action->setIcon(ImageListIcon(images, action->property(kImageIndexProperty).toInt()));
}

void TMethodHolderObject::FillToolbar(QToolBar &toolbar)
{
    // The commands belong to this object, so clearing takes them off the toolbar without deleting
    // them.
    toolbar.clear();
    toolbar.setIconSize(QSize(16, 16));
    toolbar.addActions({acImportFunctions, acSaveAs});
    toolbar.addSeparator();
    toolbar.addActions({acCut, acCopy, acPaste});
    toolbar.addSeparator();
    toolbar.addActions({acUndo, acRedo});
    toolbar.addSeparator();
    toolbar.addAction(acFind);
    toolbar.addSeparator();
    toolbar.addAction(acExpressionBuilder);
    toolbar.addSeparator();
    toolbar.addAction(acPreferences);
    // A separator shows only between shown commands, so that hidden ones
    // leave no empty group: none at the front and never two in a row.
    QAction *pending = nullptr;
    bool shownBefore = false;
    for (QAction *action : toolbar.actions()) {
        if (action->isSeparator()) {
            action->setVisible(false);
            // A later separator replaces one still waiting. With the expression builder hidden,
            // the separators on both sides of it meet, and only the second is shown, before
            // Preferences.
            if (shownBefore)
                pending = action;
        } else if (action->isVisible()) {
            if (pending)
                pending->setVisible(true);
            pending = nullptr;
            shownBefore = true;
        }
    }
}

void TMethodHolderObject::Hook(QsciScintilla &editor, QToolBar *toolbar, bool extras)
{
    // A recording stays with the editor it began in: hooking another one ends it and keeps its
    // macro.
    if (m_recorder && m_recorder->parent() != &editor)
        ToggleMacroRecording();
    m_editor = &editor;
    m_toolbar = toolbar;
    m_extras = extras;
    m_completion->SetEditor(&editor);
    TCodeEditorState &state = TCodeEditorState::Of(editor);
    // An editor is hooked again after the preferences or the expression builder, and without this
    // flag each time would add another bracket repaint and another destroyed connection.
    if (!state.Hooked) {
        state.Hooked = true;
        editor.installEventFilter(this);
        editor.viewport()->installEventFilter(this);
        // The editor is the context of its own connection, which therefore ends with it. Updates
        // that change neither selection nor content, such as scrolling, are passed over.
        connect(&editor, &QsciScintillaBase::SCN_UPDATEUI, &editor, Guarded(&editor, [&editor](int updated) {
            if (updated & (QsciScintillaBase::SC_UPDATE_SELECTION | QsciScintillaBase::SC_UPDATE_CONTENT))
                PaintBracketHighlight(editor);
        }));
        connect(&editor, &QObject::destroyed, this, &TMethodHolderObject::EditorDestroyed);
    }
    // Done on each hook, which is how changed preferences reach an editor that is already
    // connected.
    ApplyEditorOptions(editor);

    acEditCurrentTag->setShortcut(ShortcutToKeySequence(GetSetting(siTagEditorShortcut).toInt()));
    // A hidden action is a disabled one.
    acEditCurrentTag->setVisible(extras);
    acExpressionBuilder->setVisible(extras);
    ApplyImages();
    if (toolbar) {
        FillToolbar(*toolbar);
        Q_EMIT ToolbarRefilled(toolbar);
    }
    // Comes last because showing an action can enable it again; this sets the state that fits the
    // editor.
    UpdateEditorActionStates();
}

// Find Next, Find Previous and Preferences are not set here; their handlers check for an editor
// themselves.
void TMethodHolderObject::UpdateEditorActionStates()
{
    const QsciScintilla *editor = VisibleEditor();
    const bool usable = editor != nullptr;
    const bool editable = usable && !editor->isReadOnly();
    // Hidden actions stay disabled whatever they are set to.
    for (QAction *action : {acCut, acPaste, acUndo, acRedo, acExpressionBuilder})
        action->setEnabled(editable);
    for (QAction *action : {acCopy, acFind, acSaveAs, acEditCurrentTag})
        action->setEnabled(usable);
}

// Runs for any editor hooked through this object. When an earlier one goes, the current editor and
// its list are left alone and only the states are refreshed.
void TMethodHolderObject::EditorDestroyed()
{
    // The editor hooked last is no editor any more from here on: its list
    // closes without a word to it.
    if (!CurrentEditor()) {
        m_editor = nullptr;
        m_completion->Close();
    }
    UpdateEditorActionStates();
}

// A hooked editor that isn't on screen counts as none, so commands can't change text the user
// doesn't see.
QsciScintilla *TMethodHolderObject::VisibleEditor() const
{
    QsciScintilla *editor = CurrentEditor();
    return editor && editor->isVisible() ? editor : nullptr;
}

// Answers for the same keys as RunShortcut without running anything. Disabled actions count too,
// so that their keys don't end up with a window's shortcut.
bool TMethodHolderObject::IsOwnShortcut(const QKeyEvent &event) const
{
    const QKeySequence pressed(event.keyCombination());
    if (pressed == RecordMacroKey() || pressed == PlayMacroKey())
        return true;
    for (const QAction *action : m_actions) {
        if (action->isVisible() && !action->shortcut().isEmpty() && action->shortcut() == pressed)
            return true;
    }
    return false;
}

bool TMethodHolderObject::RunShortcut(const QKeyEvent &event)
{
    const QKeySequence pressed(event.keyCombination());
    if (pressed == RecordMacroKey()) {
        ToggleMacroRecording();
        return true;
    }
    if (pressed == PlayMacroKey()) {
        PlayMacro();
        return true;
    }
    for (QAction *action : std::as_const(m_actions)) {
        if (!action->isVisible() || action->shortcut().isEmpty() || action->shortcut() != pressed)
            continue;
        // A disabled action still uses up its key: Ctrl+X in a read-only editor cuts nothing and
        // isn't passed on to the editor either.
        if (action->isEnabled())
            action->trigger();
        return true;
    }
    return false;
}

bool TMethodHolderObject::eventFilter(QObject *watched, QEvent *event)
{
    auto *editor = qobject_cast<QsciScintilla *>(watched);
    if (!editor) {
        // The viewport takes the editor's mouse events.
        auto *viewport = qobject_cast<QWidget *>(watched);
        return viewport && qobject_cast<QsciScintilla *>(viewport->parent()) && HandleAltDrag(*viewport, *event);
    }
    switch (event->type()) {
    case QEvent::ContextMenu:
        // Read-only state or visibility may have changed since the last hook, so the states are
        // renewed just before the menu shows.
        UpdateEditorActionStates();
        pmEditor->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    // Qt asks with this event before it looks for a shortcut. Accepting it makes the key arrive as
    // an ordinary KeyPress, which is handled below.
    case QEvent::ShortcutOverride: {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (editor == m_editor && (m_completion->ClaimsKey(key) || IsOwnShortcut(key))) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        // Completion and commands work on the editor hooked last, so keys in another editor go
        // through untouched.
        if (editor != m_editor)
            return false;
        const auto &key = static_cast<const QKeyEvent &>(*event);
        // The order matters: with the list open, completion has to see Enter, Escape and the
        // arrows before anything else does.
        return m_completion->KeyPress(key) || RunShortcut(key) || HandleEnhancedEnd(*editor, key);
    }
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
        if (editor == m_editor)
            m_completion->Close();
        return false;
    default:
        return false;
    }
}

void TMethodHolderObject::acCutExecute()
{
    if (QsciScintilla *editor = VisibleEditor())
        editor->cut();
}

void TMethodHolderObject::acCopyExecute()
{
    if (QsciScintilla *editor = VisibleEditor())
        editor->copy();
}

void TMethodHolderObject::acPasteExecute()
{
    if (QsciScintilla *editor = VisibleEditor())
        editor->paste();
}

void TMethodHolderObject::acUndoExecute()
{
    if (QsciScintilla *editor = VisibleEditor())
        editor->undo();
}

void TMethodHolderObject::acRedoExecute()
{
    if (QsciScintilla *editor = VisibleEditor())
        editor->redo();
}

void TMethodHolderObject::acExpressionBuilderExecute()
{
    // The dialog may outlast the editor or the toolbar, so both are held by pointers that turn
    // null, and the editor is checked again afterwards.
    const QPointer<QsciScintilla> editor = VisibleEditor();
    if (!editor)
        return;
    // Copied beforehand because m_toolbar changes if the builder hooks an editor of its own.
    const QPointer<QToolBar> toolbar = m_toolbar;
    QString expression = editor->selectedText();
    const bool accepted = ShowExpressionBuilder(expression, nullptr, QString(), false);
    if (!editor)
        return;
    if (accepted)
        editor->replaceSelectedText(expression);
    editor->setFocus();
    // Makes this editor the target again after the builder. The extras are on because the command
    // is only shown for editors hooked with them.
    HookCodeEditor(editor, toolbar, true);
}

void TMethodHolderObject::acPreferencesExecute()
{
    const QPointer<QsciScintilla> editor = VisibleEditor();
    if (!editor || !HasSharedRegistry() || !SharedRegistry().ShowPreferences)
        return;
    const QPointer<QToolBar> toolbar = m_toolbar;
    // Taken before the dialog opens, since hooking another editor meanwhile would overwrite
    // m_extras.
    const bool extras = m_extras;
    // The command's own image comes first, followed by those of the groups: 25, 27, 59.
    QList<int> images{acPreferences->property(kImageIndexProperty).toInt()};
    for (int index : kPreferencesGroupImages)
        images.append(index);
    const TPreferencesResult result = SharedRegistry().ShowPreferences(MenuImagesSmall(), images);
    // The editor keeps the extras it was hooked with: the expression
    // builder's own editor gets no second builder.
    if (result.Ok && editor)
        HookCodeEditor(editor, toolbar, extras);
}

void TMethodHolderObject::acFindExecute()
{
    if (QsciScintilla *editor = VisibleEditor())
        m_search->Find(*editor);
}

void TMethodHolderObject::acFindNextExecute()
{
    if (QsciScintilla *editor = VisibleEditor())
        m_search->FindNext(*editor);
}

void TMethodHolderObject::acFindPreviousExecute()
{
    if (QsciScintilla *editor = VisibleEditor())
        m_search->FindPrevious(*editor);
}

void TMethodHolderObject::acEditCurrentTagExecute()
{
    QsciScintilla *editor = VisibleEditor();
    // Without a handler set, the command does nothing.
    if (editor && EditCurrentTagHandler())
        EditCurrentTagHandler()(*editor);
}

// m_recorder itself tells whether a recording runs. Deleting it sets it to null, so the next call
// starts a new one. An editor destroyed in the middle takes its recorder along, and the macro
// saved before stays.
void TMethodHolderObject::ToggleMacroRecording()
{
    if (m_recorder) {
        m_recorder->endRecording();
        // The steps live in the recorder, so they are saved before it is deleted.
        m_macro = m_recorder->save();
        delete m_recorder.data();
        return;
    }
    if (QsciScintilla *editor = VisibleEditor()) {
        m_recorder = new QsciMacro(editor);
        m_recorder->startRecording();
    }
}

void TMethodHolderObject::PlayMacro()
{
    QsciScintilla *editor = VisibleEditor();
    // Playing during a recording is refused, since the played steps would go into the new macro.
    if (m_recorder || m_macro.isEmpty() || !editor || editor->isReadOnly())
        return;
    // Built for the editor visible now, so a macro recorded in one editor can be played in
    // another.
    QsciMacro macro(editor);
    if (macro.load(m_macro))
        macro.play();
}

// A null editor is ignored before anything is created.
void HookCodeEditor(QsciScintilla *editor, QToolBar *toolbar, bool extras)
{
    if (!editor)
        return;
    CreateEditorHookObjects();
    HolderObject()->Hook(*editor, toolbar, extras);
}

void UpdateEditorActionStates()
{
    // Unlike hooking, this doesn't create the holder: without one there are no actions to update.
    if (HolderObject())
        HolderObject()->UpdateEditorActionStates();
}

void SetCompletionShortcuts(const QKeySequence &completion, const QKeySequence &insight)
{
    // Creates the holder if need be, so the shortcuts can be set before the first editor is
    // hooked.
    CreateEditorHookObjects();
    HolderObject()->Completion().SetShortcuts(completion, insight);
}

TMethodHolderObject *EditorHooks()
{
    return HolderObject().get();
}

void CreateEditorHookObjects()
{
    // Calling it again keeps the existing holder, with its macro, shortcuts and current editor.
    if (!HolderObject())
        HolderObject() = std::make_unique<TMethodHolderObject>();
}

void FreeEditorHookObjects()
{
    // The shortcuts set and the recorded macro go with the holder; a second call does nothing.
    HolderObject().reset();
}

} // namespace qv
