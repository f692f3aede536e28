/*
 * Checks that the editor preferences and the fixed settings reach a Scintilla editor when it is
 * hooked. Preferences are set first and an editor is hooked afterwards, since hooking is what
 * applies them. Some results are read from the editor's settings, others from what a key or a
 * mouse drag does to the text, caret or selection.
 */
#include "CodeEditorFixture.h"
#include "u_EditorOptions.h"

using namespace qv;
using namespace qv::test;

namespace {

using Sci = QsciScintillaBase;

// Pairs a preference flag with a function that reports whether its effect is present in a given
// editor. The function may change the editor's text and caret.
struct FlagCase
{
    int Flag;
    // Reads what the flag switched in the editor.
    std::function<bool(QsciScintilla &)> Read;
};

class EditorOptionFlags : public CodeEditorTest, public ::testing::WithParamInterface<FlagCase>
{
};

// Home goes to the first non-blank character with the enhanced keys, else
// to the line start.
bool HomeStopsAtText(QsciScintilla &editor)
{
    // Three blanks stand before "abc", so Home from 6 goes to 3 with the enhanced keys and to 0
    // without.
    editor.setText(QStringLiteral("   abc"));
    editor.SendScintilla(Sci::SCI_GOTOPOS, 6UL);
    QTest::keyClick(&editor, Qt::Key_Home);
    return editor.SendScintilla(Sci::SCI_GETCURRENTPOS) == 3;
}

// End goes to the last non-blank character first with the enhanced keys.
bool EndStopsAtText(QsciScintilla &editor)
{
    editor.setText(QStringLiteral("abc   \r\nx"));
    editor.SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    QTest::keyClick(&editor, Qt::Key_End);
    // The first End must stop at 3, behind "abc", and the second at 6, before the line break. Both
    // are needed, since a plain End goes to 6 at once.
    const bool atText = editor.SendScintilla(Sci::SCI_GETCURRENTPOS) == 3;
    QTest::keyClick(&editor, Qt::Key_End);
    return atText && editor.SendScintilla(Sci::SCI_GETCURRENTPOS) == 6;
}

TEST_P(EditorOptionFlags, EachFlagReachesTheEditorBothWays)
{
    const FlagCase &row = GetParam();
    // A new editor is hooked for each value, after the flag is set. Testing "off" as well catches
    // a setting that is merely on by default.
    for (const bool on : {true, false}) {
        SetEditorOption(row.Flag, on);
        auto editor = MakeHookedEditor();
        EXPECT_EQ(row.Read(*editor), on) << "flag " << row.Flag << (on ? " on" : " off");
    }
}

// The enhanced keys have two rows because one flag changes both Home and End. The end-of-file row
// reads its setting reversed: Scintilla's "end at last line" must be 0 for the view to scroll past
// the end.
INSTANTIATE_TEST_SUITE_P(
    Flags, EditorOptionFlags,
    ::testing::Values(
        FlagCase{eoEnhancedHome, HomeStopsAtText}, FlagCase{eoEnhancedHome, EndStopsAtText},
        FlagCase{eoAutoIndent, [](QsciScintilla &e) { return e.autoIndent(); }},
        FlagCase{eoSmartTab, [](QsciScintilla &e) { return e.backspaceUnindents(); }},
        FlagCase{
            eoSpecialChars,
            [](QsciScintilla &e) { return e.whitespaceVisibility() == QsciScintilla::WsVisible && e.eolVisibility(); }},
        FlagCase{eoTabInsertsTab, [](QsciScintilla &e) { return e.indentationsUseTabs(); }},
        FlagCase{eoHighlightLine, [](QsciScintilla &e) { return e.SendScintilla(Sci::SCI_GETCARETLINEVISIBLE) != 0; }},
        FlagCase{eoCursorPastEol,
                 [](QsciScintilla &e) {
                     // The options are a set of bits, so the one for caret movement is masked out.
                     return (e.SendScintilla(Sci::SCI_GETVIRTUALSPACEOPTIONS) & Sci::SCVS_USERACCESSIBLE) != 0;
                 }},
        FlagCase{eoCursorPastEof, [](QsciScintilla &e) { return e.SendScintilla(Sci::SCI_GETENDATLASTLINE) == 0; }}));

TEST_F(CodeEditorTest, EveryHookedEditorHasTheFixedOptions)
{
    auto editor = MakeEditor();
    // These four settings are deliberately given other values first, so the checks show that
    // hooking resets them.
    editor->setEdgeMode(QsciScintilla::EdgeLine);
    editor->setAutoCompletionSource(QsciScintilla::AcsAll);
    editor->setCallTipsStyle(QsciScintilla::CallTipsContext);
    editor->setBraceMatching(QsciScintilla::StrictBraceMatch);
    HookCodeEditor(editor.get(), nullptr, true);
    EXPECT_EQ(editor->edgeMode(), QsciScintilla::EdgeNone);
    EXPECT_EQ(editor->wrapMode(), QsciScintilla::WrapWord);
    EXPECT_EQ(editor->tabWidth(), 4);
    EXPECT_EQ(editor->eolMode(), QsciScintilla::EolWindows);
    EXPECT_EQ(editor->autoCompletionSource(), QsciScintilla::AcsNone);
    EXPECT_EQ(editor->callTipsStyle(), QsciScintilla::CallTipsNone);
    EXPECT_EQ(editor->braceMatching(), QsciScintilla::NoBraceMatch);
    EXPECT_NE(editor->SendScintilla(Sci::SCI_GETUNDOCOLLECTION), 0);
    QTest::keyClick(editor.get(), Qt::Key_Return);
    // Return inserts both characters of the Windows line end.
    EXPECT_EQ(editor->text(), "\r\n");
}

TEST_F(CodeEditorTest, AltDragSelectsAColumn)
{
    auto editor = MakeHookedEditor(QStringLiteral("abcd\r\nefgh"));
    QWidget *viewport = editor->viewport();
    const auto point = [&editor](long position) {
        // The small offsets move the point from the character's top left corner to just inside it.
        return QPoint(static_cast<int>(editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position)) + 1,
                      static_cast<int>(editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, position)) + 2);
    };
    // Position 1 is column 1 of the first line. The line break takes 4 and 5, so position 8 is
    // column 2 of the second line. The drag thus covers one column on two lines, which Scintilla
    // counts as two selections.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::AltModifier, point(1));
    // The move is built by hand because QTest::mouseMove cannot pass a held button or the Alt key.
    QMouseEvent move(QEvent::MouseMove, QPointF(point(8)), viewport->mapToGlobal(QPointF(point(8))), Qt::NoButton,
                     Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::AltModifier, point(8));
    EXPECT_NE(editor->SendScintilla(Sci::SCI_SELECTIONISRECTANGLE), 0);
    EXPECT_EQ(editor->SendScintilla(Sci::SCI_GETSELECTIONS), 2);
}

TEST_F(CodeEditorTest, TabInsertsATabCharacterExactlyWhenTheBoxIsTicked)
{
    SetEditorOption(eoTabInsertsTab, true);
    auto tabs = MakeHookedEditor();
    QTest::keyClick(tabs.get(), Qt::Key_Tab);
    EXPECT_EQ(tabs->text(), "\t");

    SetEditorOption(eoTabInsertsTab, false);
    auto spaces = MakeHookedEditor();
    QTest::keyClick(spaces.get(), Qt::Key_Tab);
    // One Tab from column 0 fills up to the tab width of 4.
    EXPECT_EQ(spaces->text(), "    ");
}

TEST_F(CodeEditorTest, ShiftEndSelectsToTheLastNonBlankCharacter)
{
    SetEditorOption(eoEnhancedHome, true);
    auto editor = MakeHookedEditor(QStringLiteral("  ab  "));
    PlaceCaret(*editor, 0);
    QTest::keyClick(editor.get(), Qt::Key_End, Qt::ShiftModifier);
    // Two blanks and "ab" end at 4. The trailing blanks up to 6 stay outside the selection.
    EXPECT_EQ(Selection(*editor), std::make_pair(0L, 4L));
}

} // namespace
