/*
 * Runs the editor's find commands against the search dialog without a user. A responder answers
 * the dialog with a text and options and collects the messages that follow; the tests then compare
 * the caret, the selection and the count of beeps. Find Next and Find Previous reuse what the last
 * Find in the same editor looked for, so a test calls Find first, unless it checks that they do
 * nothing without it.
 */
#include "CodeEditorFixture.h"
#include "FormSearch.h"
#include "QvTestMain.h"
#include "u_Beep.h"
#include "u_BetterWideComboBox.h"
#include "u_EditorOptions.h"

#include <QCheckBox>

using namespace qv;
using namespace qv::test;

namespace {

struct TFindOptions
{
    bool MatchCase = false;
    bool WholeWord = false;
    bool RegularExpression = false;
};

class EditorFind : public CodeEditorTest
{
protected:
    void TearDown() override
    {
        // The search form is released while the base fixture is still set up.
        FinaliseSearchForm();
        CodeEditorTest::TearDown();
    }

    // Runs Find with the dialog answered: the text and the options, then
    // OK. Gives the messages shown after it.
    QStringList Find(const QString &text, const TFindOptions &options = {})
    {
        QStringList messages;
        // Two kinds of modal arrive here. The search dialog is filled in and accepted; anything
        // else is a message, whose text is kept before it is closed with OK.
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *dialog = qobject_cast<TfrmSearch *>(request.Dialog)) {
                EXPECT_TRUE(dialog->EditorSearch());
                dialog->cbFindText->setEditText(text);
                dialog->cbMatchCase->setChecked(options.MatchCase);
                dialog->cbWholeWord->setChecked(options.WholeWord);
                dialog->cbRegularExpressions->setChecked(options.RegularExpression);
                return mrOk;
            }
            messages.append(request.Text);
            return mrOk;
        });
        Hooks().acFind->trigger();
        return messages;
    }
};

TEST_F(EditorFind, NextAndPreviousWrapOnceAndBeepWhenNothingIsThere)
{
    // The two matches cover 0 to 3 and 8 to 11, and the caret starts behind the second. Find does
    // not wrap, but Find Next does, and so reaches 0 to 3. Find Previous from there wraps the
    // other way to 8 to 11.
    auto editor = MakeHookedEditor(QStringLiteral("foo bar foo"));
    PlaceCaret(*editor, 11);
    // Forward from the end finds nothing, once.
    EXPECT_EQ(Find(QStringLiteral("foo")), QStringList({"No matches were found."}));
    EXPECT_EQ(Caret(*editor), 11);

    Hooks().acFindNext->trigger();
    EXPECT_EQ(Selection(*editor), std::make_pair(0L, 3L));
    Hooks().acFindPrevious->trigger();
    EXPECT_EQ(Selection(*editor), std::make_pair(8L, 11L));
    Hooks().acFindPrevious->trigger();
    EXPECT_EQ(Selection(*editor), std::make_pair(0L, 3L));
    Hooks().acFindNext->trigger();
    EXPECT_EQ(Selection(*editor), std::make_pair(8L, 11L));

    PlaceCaret(*editor, 5);
    // A search that fails is still remembered, so both repeat commands look for "zzz" again; each
    // beeps once and leaves the caret at 5.
    EXPECT_EQ(Find(QStringLiteral("zzz")).size(), 1);
    const int beeps = MessageBeepCount();
    Hooks().acFindNext->trigger();
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
    EXPECT_EQ(Caret(*editor), 5);
    Hooks().acFindPrevious->trigger();
    EXPECT_EQ(MessageBeepCount(), beeps + 2);
    EXPECT_EQ(Selection(*editor), std::make_pair(5L, 5L));
}

TEST_F(EditorFind, NextDoesNothingBeforeAFindInThatEditor)
{
    auto searched = MakeHookedEditor(QStringLiteral("foo"));
    EXPECT_TRUE(Find(QStringLiteral("foo")).isEmpty());
    auto other = MakeHookedEditor(QStringLiteral("foo foo"));
    PlaceCaret(*other, 7);
    // No beep here is what tells "nothing searched yet in this editor" from "searched and not
    // found".
    const int beeps = MessageBeepCount();
    Hooks().acFindNext->trigger();
    Hooks().acFindPrevious->trigger();
    EXPECT_EQ(Caret(*other), 7);
    EXPECT_EQ(MessageBeepCount(), beeps);
}

struct FindOptionCase
{
    const char *Pattern;
    TFindOptions Options;
    // A negative start means that no match is expected.
    long Start;
    long End;
};

class EditorFindOptions : public EditorFind, public ::testing::WithParamInterface<FindOptionCase>
{
};

TEST_P(EditorFindOptions, DecideTheMatch)
{
    const FindOptionCase &row = GetParam();
    // The words cover 0 to 4, 5 to 9, 10 to 15 and 16 to 19.
    auto editor = MakeHookedEditor(QStringLiteral("Food food fo+od foo"));
    PlaceCaret(*editor, 0);
    const QStringList messages = Find(QLatin1String(row.Pattern), row.Options);
    if (row.Start < 0) {
        EXPECT_EQ(messages, QStringList({"No matches were found."}));
        return;
    }
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Selection(*editor), std::make_pair(row.Start, row.End));
}

// Matching case skips "Food" and finds "food" at 5. "fo+od" is taken literally without the regular
// expression option. "f.o\b" needs a word end after three characters, which only the last word
// gives. An incomplete pattern such as "(" is reported as no match.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorFindOptions,
    ::testing::Values(FindOptionCase{"food", {}, 0, 4}, FindOptionCase{"food", {true, false, false}, 5, 9},
                      FindOptionCase{"foo", {false, true, false}, 16, 19}, FindOptionCase{"fo+od", {}, 10, 15},
                      FindOptionCase{"fo+d", {true, false, true}, 5, 9},
                      FindOptionCase{"f.o\\b", {false, false, true}, 16, 19},
                      FindOptionCase{"[F]oo", {true, true, true}, -1, -1},
                      FindOptionCase{"(", {false, false, true}, -1, -1}, FindOptionCase{"xyz", {}, -1, -1}));

TEST_F(EditorFind, TheWordAtTheCaretFillsTheDialogWhenThePreferencesAskForIt)
{
    auto editor = MakeHookedEditor(QStringLiteral("alpha beta"));
    PlaceCaret(*editor, 7);
    QString shown;
    const auto capture = [&shown](const TModalRequest &request) -> std::optional<int> {
        if (auto *dialog = qobject_cast<TfrmSearch *>(request.Dialog))
            shown = dialog->cbFindText->currentText();
        // Cancelling keeps the search from running; only the text the dialog opened with matters.
        return mrCancel;
    };
    // With the option off the dialog keeps this earlier text. With it on, the word around position
    // 7, "beta", replaces it.
    frmSearch().cbFindText->setEditText(QStringLiteral("before"));
    {
        TScopedResponder responder(capture);
        Hooks().acFind->trigger();
    }
    EXPECT_EQ(shown, "before");
    SetEditorOption(eoFindTextAtCursor, true);
    {
        TScopedResponder responder(capture);
        Hooks().acFind->trigger();
    }
    EXPECT_EQ(shown, "beta");
}

} // namespace
