/*
 * Runs the shared editor actions, their popup menu and the toolbar against real editor widgets. A
 * test makes an editor, attaches it with HookCodeEditor, then triggers actions or sends keys and
 * reads the outcome from the editor and from Hooks(). The hook object is shared between editors,
 * and the one hooked last is current, so the order of the hooks decides which editor an action
 * reaches. Handlers and registry entries that a test installs are shared too; they are put back
 * before the locals they refer to go away.
 */
#include "CodeEditorFixture.h"
#include "QvTestMain.h"
#include "u_EditorCompletion.h"
#include "u_ImageList.h"
#include "u_ReportItemUtils.h"
#include "u_SharedRegistry.h"
#include "u_Shortcut.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QToolBar>

using namespace qv;
using namespace qv::test;

namespace {

class CodeEditorHooks : public CodeEditorTest
{
protected:
    // The object names of the actions, "-" for a separator.
    static QStringList Layout(const QList<QAction *> &actions)
    {
        QStringList names;
        for (const QAction *action : actions)
            names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
        return names;
    }
};

// Hidden stands for an editor that is writable but not visible, so its row shows that invisibility
// alone is enough to disable the actions.
enum class TEditorKind { Hidden, ReadOnly, Writable };

struct EnablingCase
{
    TEditorKind Kind;
    // Expected state of the actions that can change the text, and of the expression builder, which
    // writes its result into the editor.
    bool Editable;
    // Expected state of the actions that work without changing the text. A read-only editor keeps
    // these, so Copy stays enabled there while Cut does not.
    bool Usable;
};

class ActionEnabling : public CodeEditorHooks, public ::testing::WithParamInterface<EnablingCase>
{
};

TEST_P(ActionEnabling, FollowsTheCurrentEditor)
{
    const EnablingCase &row = GetParam();
    auto editor = MakeEditor(QStringLiteral("text"));
    editor->setReadOnly(row.Kind == TEditorKind::ReadOnly);
    editor->setVisible(row.Kind != TEditorKind::Hidden);
    // The editor's state is set before this call, so the hook already finds it. A null toolbar is
    // accepted, and the last argument asks for the two extra actions.
    HookCodeEditor(editor.get(), nullptr, true);
    TMethodHolderObject &hooks = Hooks();
    EXPECT_FALSE(hooks.acSaveAs->isVisible());
    EXPECT_FALSE(hooks.acImportFunctions->isVisible());
    // An owner that shows Save As finds it enabled as the editor allows.
    hooks.acSaveAs->setVisible(true);
    for (const QAction *action : {hooks.acCut, hooks.acPaste, hooks.acUndo, hooks.acRedo, hooks.acExpressionBuilder})
        EXPECT_EQ(action->isEnabled(), row.Editable) << action->objectName().toStdString();
    for (const QAction *action : {hooks.acCopy, hooks.acFind, hooks.acSaveAs, hooks.acEditCurrentTag})
        EXPECT_EQ(action->isEnabled(), row.Usable) << action->objectName().toStdString();
    // Left as they are.
    for (const QAction *action : {hooks.acFindNext, hooks.acFindPrevious, hooks.acPreferences})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    // Import Functions stays disabled in all three rows, even for the writable editor.
    EXPECT_FALSE(hooks.acImportFunctions->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ActionEnabling,
                         ::testing::Values(EnablingCase{TEditorKind::Hidden, false, false},
                                           EnablingCase{TEditorKind::ReadOnly, false, true},
                                           EnablingCase{TEditorKind::Writable, true, true}));

TEST_F(CodeEditorHooks, WithoutExtrasTheTwoExtrasAreHiddenAndDisabled)
{
    auto builderEditor = MakeHookedEditor(QStringLiteral("x"), false);
    for (const QAction *extra : {Hooks().acEditCurrentTag, Hooks().acExpressionBuilder}) {
        EXPECT_FALSE(extra->isVisible());
        EXPECT_FALSE(extra->isEnabled());
    }
    // The same two action objects are checked after a second hook with the extras on. Hiding them
    // for one editor must not last into the next hook, even while the first editor still exists.
    auto functionEditor = MakeHookedEditor(QStringLiteral("x"), true);
    for (const QAction *extra : {Hooks().acEditCurrentTag, Hooks().acExpressionBuilder}) {
        EXPECT_TRUE(extra->isVisible());
        EXPECT_TRUE(extra->isEnabled());
    }
}

TEST_F(CodeEditorHooks, MenuAndToolbarListTheSharedItemsInOrder)
{
    auto editor = MakeEditor();
    QToolBar toolbar;
    // This action has no object name, so if it survived the hook, Layout would list an empty
    // string. The expected list has none, which means the hook empties the toolbar before it fills
    // it.
    toolbar.addAction(QStringLiteral("owner's own"));
    // The spy stores signal arguments as QVariant, so the pointer type is registered before the
    // spy is made.
    qRegisterMetaType<QToolBar *>();
    // The hook object has to exist before the spy can connect to it, and the spy has to be
    // connected before the first hook, or only one of the two signals would be counted.
    CreateEditorHookObjects();
    QSignalSpy refilled(EditorHooks(), &TMethodHolderObject::ToolbarRefilled);
    HookCodeEditor(editor.get(), &toolbar, true);

    EXPECT_EQ(Layout(Hooks().pmEditor->actions()),
              QStringList({"acEditCurrentTag", "-", "acExpressionBuilder", "-", "acCut", "acCopy", "acPaste", "-",
                           "acUndo", "acRedo", "-", "acFind", "acFindNext", "acFindPrevious"}));
    EXPECT_EQ(Layout(toolbar.actions()),
              QStringList({"acImportFunctions", "acSaveAs", "-", "acCut", "acCopy", "acPaste", "-", "acUndo", "acRedo",
                           "-", "acFind", "-", "acExpressionBuilder", "-", "acPreferences"}));
    // Each hook refills the toolbar and says so, the re-hook as well.
    HookCodeEditor(editor.get(), &toolbar, true);
    // An assertion rather than an expectation, because the next line reads the second emission and
    // would go out of range without it.
    ASSERT_EQ(refilled.count(), 2);
    EXPECT_EQ(refilled.at(1).at(0).value<QToolBar *>(), &toolbar);
    EXPECT_EQ(Hooks().HookedToolbar(), &toolbar);
}

TEST_F(CodeEditorHooks, TheToolbarShowsNoEmptyGroup)
{
    // Import Functions and Save As are always hidden; the expression
    // builder only with the extras.
    const std::pair<bool, QStringList> cases[] = {
        {true,
         {"acCut", "acCopy", "acPaste", "-", "acUndo", "acRedo", "-", "acFind", "-", "acExpressionBuilder", "-",
          "acPreferences"}},
        {false, {"acCut", "acCopy", "acPaste", "-", "acUndo", "acRedo", "-", "acFind", "-", "acPreferences"}},
    };
    auto editor = MakeEditor();
    QToolBar toolbar;
    for (const auto &[extras, shown] : cases) {
        // The same toolbar is hooked with the extras first and without them second. In the second
        // round the builder between two separators is hidden, and just one of those separators may
        // stay visible.
        HookCodeEditor(editor.get(), &toolbar, extras);
        QList<QAction *> visible;
        // QAction::isVisible reads the action's own flag, so the toolbar need not be shown on
        // screen for this check.
        for (QAction *action : toolbar.actions())
            if (action->isVisible())
                visible << action;
        EXPECT_EQ(Layout(visible), shown) << extras;
    }
}

TEST_F(CodeEditorHooks, ActionsShowTheirCaptionsShortcutsAndImages)
{
    auto images = std::make_unique<TImageList>();
    // Each image carries its index as its red value, so the colour of one pixel tells which image
    // an action took: red 7 on acCut means image 7.
    for (int index = 0; index < 80; ++index) {
        QPixmap pixmap(16, 16);
        pixmap.fill(QColor::fromRgb(index, 0, 0));
        images->Add(QIcon(pixmap));
    }
    // The registry gets a plain pointer and does not own the list. It is set before the hook,
    // which is when the actions take their images, and cleared again before the list is destroyed.
    SharedRegistry().MenuImagesSmall = images.get();
    auto editor = MakeHookedEditor();
    TMethodHolderObject &hooks = Hooks();
    EXPECT_EQ(hooks.acPreferences->text(), "Pre&frences...");
    EXPECT_EQ(hooks.acRedo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    EXPECT_EQ(hooks.acFindPrevious->shortcut(), QKeySequence(QStringLiteral("Shift+F3")));
    EXPECT_EQ(hooks.acEditCurrentTag->shortcut(), QKeySequence(QStringLiteral("Ctrl+F4")));
    EXPECT_EQ(hooks.acCut->icon().pixmap(16).toImage().pixelColor(0, 0), QColor::fromRgb(7, 0, 0));
    // An action can be without an image even though the list is published.
    EXPECT_TRUE(hooks.acFindNext->icon().isNull());

    // Without the published list, no images and no error.
    SharedRegistry().MenuImagesSmall = nullptr;
    HookCodeEditor(editor.get(), nullptr, true);
    EXPECT_TRUE(hooks.acCut->icon().isNull());
}

TEST_F(CodeEditorHooks, AfterTheHookedEditorIsDeletedEveryActionIsInert)
{
    auto first = MakeHookedEditor(QStringLiteral("first"));
    auto second = MakeHookedEditor(QStringLiteral("second"));
    // The current editor goes while the older one is still alive. The hooks must then have no
    // current editor instead of falling back to the older one.
    second.reset();
    TMethodHolderObject &hooks = Hooks();
    EXPECT_EQ(hooks.CurrentEditor(), nullptr);
    EXPECT_FALSE(hooks.acCut->isEnabled());
    int editCurrentTagCalls = 0;
    const TEditCurrentTagHandler previous = SetEditCurrentTagHandler([&](QsciScintilla &) { ++editCurrentTagCalls; });
    // Looking up the children reaches the hidden actions as well as those in the menu or toolbar.
    for (QAction *action : hooks.findChildren<QAction *>())
        action->trigger();
    // The handler captures the local counter by reference, so the earlier handler is put back
    // before the counter goes out of scope.
    SetEditCurrentTagHandler(previous);
    EXPECT_EQ(editCurrentTagCalls, 0);
    EXPECT_EQ(first->text(), "first");
}

TEST_F(CodeEditorHooks, CtrlZUndoesOneEditOnce)
{
    auto editor = MakeHookedEditor();
    QTest::keyClicks(editor.get(), QStringLiteral("one"));
    // Moving the caret splits the typing into two undo steps. Without it, one undo could take back
    // both words and the test could not tell one step from two.
    QTest::keyClick(editor.get(), Qt::Key_Home);
    QTest::keyClicks(editor.get(), QStringLiteral("two"));
    // The text must go from "twoone" to "one". If the key reached both the editor's own binding
    // and the shared action, two steps would be undone and the text would be empty.
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "one");
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->text(), "twoone");
}

TEST_F(CodeEditorHooks, EditCurrentTagRunsOnTheCurrentEditorByItsPreferredKey)
{
    std::vector<QsciScintilla *> calls;
    const TEditCurrentTagHandler previous =
        SetEditCurrentTagHandler([&calls](QsciScintilla &editor) { calls.push_back(&editor); });
    auto older = MakeHookedEditor(QStringLiteral("<qvx>"));
    auto current = MakeHookedEditor(QStringLiteral("<qvy>"));
    // The older editor is no longer current, so its key press must not reach the handler. Of the
    // two presses just one is counted, and it names the current editor.
    QTest::keyClick(older.get(), Qt::Key_F4, Qt::ControlModifier);
    QTest::keyClick(current.get(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front(), current.get());

    // The tag-editor shortcut of the preferences takes over at the next hook.
    SetSetting(siTagEditorShortcut, KeySequenceToShortcut(QKeySequence(QStringLiteral("Ctrl+E"))));
    HookCodeEditor(current.get(), nullptr, true);
    // The new shortcut replaces Ctrl+F4 instead of joining it: these two presses may raise the
    // count from 1 to 2, not to 3.
    QTest::keyClick(current.get(), Qt::Key_F4, Qt::ControlModifier);
    QTest::keyClick(current.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(calls.size(), 2u);
    SetEditCurrentTagHandler(previous);
}

TEST_F(CodeEditorHooks, ExpressionBuilderReplacesTheSelectionAndHooksAgain)
{
    auto editor = MakeHookedEditor(QStringLiteral("a + b"));
    editor->setSelection(0, 4, 0, 5);
    QToolBar toolbar;
    HookCodeEditor(editor.get(), &toolbar, true);
    auto builderEditor = MakeEditor();
    QString received;
    // The expression goes both ways: it comes in as the selected text, and when the builder
    // returns true its new value replaces the selection.
    const TShowExpressionBuilder previous =
        SetShowExpressionBuilder([&](QString &expression, TXMLAttribute *, const QString &, bool) {
            received = expression;
            // The builder hooks its own editor while it is open.
            HookCodeEditor(builderEditor.get(), nullptr, false);
            expression = QStringLiteral("Len(b)");
            return true;
        });
    Hooks().acExpressionBuilder->trigger();
    SetShowExpressionBuilder(previous);
    EXPECT_EQ(received, "b");
    EXPECT_EQ(editor->text(), "a + Len(b)");
    // The nested hook made another editor current, with no toolbar and no extras. All three must
    // be back once the builder closes: this editor, its toolbar and the visible builder action.
    EXPECT_EQ(Hooks().CurrentEditor(), editor.get());
    EXPECT_EQ(Hooks().HookedToolbar(), &toolbar);
    EXPECT_TRUE(Hooks().acExpressionBuilder->isVisible());
}

TEST_F(CodeEditorHooks, ACancelledExpressionBuilderLeavesTheText)
{
    auto editor = MakeHookedEditor(QStringLiteral("a + b"));
    editor->selectAll();
    const TShowExpressionBuilder previous =
        SetShowExpressionBuilder([](QString &expression, TXMLAttribute *, const QString &, bool) {
            // The expression is changed although false is returned, which shows that the return
            // value, not a changed string, decides whether the text is replaced.
            expression = QStringLiteral("changed");
            return false;
        });
    Hooks().acExpressionBuilder->trigger();
    SetShowExpressionBuilder(previous);
    EXPECT_EQ(editor->text(), "a + b");
}

TEST_F(CodeEditorHooks, ConfirmedPreferencesApplyToTheEditorWhichKeepsItsExtras)
{
    auto editor = MakeHookedEditor(QString(), false);
    QList<int> indexes;
    SharedRegistry().ShowPreferences = [&indexes](const TImageList *, const QList<int> &imageIndexes) {
        indexes = imageIndexes;
        // The option changes while the preferences are open, after the editor was hooked, so the
        // settings have to be applied to the editor again once the call returns.
        SetEditorOption(7, true);
        return TPreferencesResult{true, false};
    };
    Hooks().acPreferences->trigger();
    SharedRegistry().ShowPreferences = {};
    EXPECT_EQ(indexes, QList<int>({25, 27, 59}));
    EXPECT_TRUE(editor->indentationsUseTabs());
    // Applying the preferences must not switch the extras on for an editor that was hooked without
    // them.
    EXPECT_FALSE(Hooks().acExpressionBuilder->isVisible());
}

TEST_F(CodeEditorHooks, ARecordedMacroPlaysInTheNextHookedEditor)
{
    auto first = MakeHookedEditor();
    // The same key starts and stops the recording. The typed "ab" still goes into the editor
    // meanwhile, and the key itself adds no text.
    QTest::keyClick(first.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Hooks().MacroRecording());
    QTest::keyClicks(first.get(), QStringLiteral("ab"));
    QTest::keyClick(first.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Hooks().MacroRecording());
    EXPECT_EQ(first->text(), "ab");

    auto second = MakeHookedEditor(QStringLiteral("x"));
    // With the caret behind the "x" the macro gives "xab"; played at the start of the text it
    // would give "abx".
    PlaceCaret(*second, 1);
    QTest::keyClick(second.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(second->text(), "xab");
}

TEST_F(CodeEditorHooks, TheContextMenuIsTheSharedMenu)
{
    auto editor = MakeHookedEditor(QStringLiteral("text"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), editor->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(editor.get(), &event);
    // The menu is already open when sendEvent returns, so it must be opened without waiting for a
    // choice. A menu run with exec would block the test here.
    EXPECT_TRUE(Hooks().pmEditor->isVisible());
    Hooks().pmEditor->hide();
}

} // namespace
