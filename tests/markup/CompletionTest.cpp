/*
 * Drives completion in a script editor through real key events and checks what opens, what is
 * offered and what ends up in the text. The first two tests work on the list model and the
 * display-text parser alone. The others type into a hooked editor, then read the completion list,
 * the parameter hint and the requests that the fixture's catalogue has recorded. A typed dot or
 * opening parenthesis opens its window only after a trigger timer, while a shortcut opens the list
 * at once. The completion service is shared by the hooked editors and serves the one hooked last,
 * so each test hooks its editor before it looks at the service.
 */
#include "CodeEditorFixture.h"
#include "u_CompletionList.h"
#include "u_EditorCompletion.h"

using namespace qv;
using namespace qv::test;

namespace {

TEST(CompletionListModel, NarrowsToItemsStartingWithTheTypedPartIgnoringCase)
{
    TCompletionListModel model;
    // Each pair is the shown text, then the inserted text. The filter compares the inserted text:
    // "aM" keeps Amount and amountDue, while XAm drops out because it only contains the letters
    // further on.
    model.SetItems({{"a", "Amount"}, {"b", "amountDue"}, {"c", "Name"}, {"d", "XAm"}});
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_TRUE(model.SetFilter(QStringLiteral("aM")));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.Item(1).Insert, "amountDue");
    EXPECT_EQ(model.data(model.index(1)).toString(), "b");
    // SetFilter tells whether a row is left. It starts from the full item set each time, so the
    // empty filter brings back all four rows after "zz" has emptied the list.
    EXPECT_FALSE(model.SetFilter(QStringLiteral("zz")));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.SetFilter(QString()));
    EXPECT_EQ(model.rowCount(), 4);
}

TEST(CompletionListModel, DisplayTextsSplitIntoColumnsAndBoldRuns)
{
    // The marks give no segments of their own: \column{} moves what follows one column on, and
    // \style{+B} and \style{-B} switch bold on and off. That leaves three runs: "func" in column
    // 0, then a bold "Left" and a plain rest in column 1.
    const QList<TPrettySegment> segments =
        ParsePrettyText(QStringLiteral("func\\column{}\\style{+B}Left\\style{-B} (string, count)"));
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments[0].Column, 0);
    EXPECT_FALSE(segments[0].Bold);
    EXPECT_EQ(segments[0].Text, "func");
    EXPECT_EQ(segments[1].Column, 1);
    EXPECT_TRUE(segments[1].Bold);
    EXPECT_EQ(segments[1].Text, "Left");
    EXPECT_EQ(segments[2].Column, 1);
    EXPECT_FALSE(segments[2].Bold);
    EXPECT_EQ(segments[2].Text, " (string, count)");
    EXPECT_TRUE(ParsePrettyText(QString()).isEmpty());
    // A column mark in front of everything still counts, though nothing stands in column 0: the
    // first segment is "x" in column 1.
    EXPECT_EQ(ParsePrettyText(QStringLiteral("\\column{}x")).at(0).Column, 1);
}

// The accessors are static so that the lambdas given to WaitUntil can call them without capturing
// the test object.
class Completion : public CodeEditorTest
{
protected:
    static TEditorCompletion &Services() { return Hooks().Completion(); }
    static TCompletionList &List() { return Services().List(); }

    // Reads the offered texts by making each row current in turn and asking for the selected item.
    // This moves the list's current row, so it is put back to the first one; keys sent afterwards,
    // such as Down, count from there.
    static QStringList Inserts()
    {
        QStringList inserts;
        for (int row = 0; row < List().model()->rowCount(); ++row) {
            List().setCurrentIndex(List().model()->index(row, 0));
            inserts.append(List().Selected()->Insert);
        }
        List().setCurrentIndex(List().model()->index(0, 0));
        return inserts;
    }

    static void Type(QsciScintilla &editor, const QString &text)
    {
        QTest::keyClicks(&editor, text);
        // Work that the keys have queued is done before the caller checks anything.
        QApplication::processEvents();
    }
};

TEST_F(Completion, ADotOpensTheListAfterTheTimerAndTypingNarrowsIt)
{
    auto editor = MakeHookedEditor();
    Type(*editor, QStringLiteral("x = query."));
    // The dot has only started the timer so far.
    EXPECT_FALSE(List().isVisible());
    ASSERT_TRUE(WaitUntil([] { return List().isVisible(); }));
    // A recorded request is the scope, a bar and the whole path before the dot. For a single name
    // both are the same; "server.OS." gives "OS|server.OS".
    EXPECT_EQ(Catalogue.Requests, QStringList({"query|query"}));
    EXPECT_EQ(Inserts(), QStringList({"Amount", "AmountDue", "Name", "CurrentRow"}));
    // The focus has to stay in the editor, or the next letters would not reach the text.
    EXPECT_FALSE(List().hasFocus());

    Type(*editor, QStringLiteral("Am"));
    EXPECT_EQ(Inserts(), QStringList({"Amount", "AmountDue"}));
    // Inserts left Amount current, so Down moves to AmountDue. Return then replaces the typed "Am"
    // with the whole name instead of appending to it.
    QTest::keyClick(editor.get(), Qt::Key_Down);
    QTest::keyClick(editor.get(), Qt::Key_Return);
    EXPECT_FALSE(List().isVisible());
    EXPECT_EQ(editor->text(), "x = query.AmountDue");
}

TEST_F(Completion, NoMatchOrBackingOutClosesTheList)
{
    auto editor = MakeHookedEditor(QStringLiteral("query."));
    PlaceCaret(*editor, 6);
    QTest::keyClick(editor.get(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(List().isVisible());
    Type(*editor, QStringLiteral("zz"));
    EXPECT_FALSE(List().isVisible());

    // Two backspaces take "zz" away, and the text is "query." again when the list is reopened. The
    // third one deletes the dot, which puts the caret in front of the place where the list started
    // and so closes it.
    QTest::keyClick(editor.get(), Qt::Key_Backspace);
    QTest::keyClick(editor.get(), Qt::Key_Backspace);
    QTest::keyClick(editor.get(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(List().isVisible());
    QTest::keyClick(editor.get(), Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_FALSE(List().isVisible());

    QTest::keyClick(editor.get(), Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_FALSE(List().isVisible());
    // Escape inserts nothing: the text is what the three backspaces left.
    EXPECT_EQ(editor->text(), "query");
}

// The delay runs out: the trigger timer's handler runs now, as it would
// once its interval has passed.
void FireTimer(QTimer &timer)
{
    // The event must carry the timer's own id, or QTimer ignores it, so the timer has to be
    // running. QTimer then stops a single-shot timer itself and emits its timeout signal.
    QTimerEvent event(timer.timerId());
    QCoreApplication::sendEvent(&timer, &event);
}

TEST_F(Completion, TheListAndTheHintWaitForTheTriggerDelay)
{
    // Waiting tells whether the trigger timer must be running after the last key. Rows that don't
    // wait end there, so their Opens stays empty.
    const struct
    {
        const char *Typed;
        bool Waiting;
        const char *Opens; // what the delay's end shows: list, hint or nothing
    } cases[] = {
        {"x = query.", true, "list"},
        {"y = Mid(", true, "hint"},
        {"x = query.C", false, ""}, // another key within the delay
        {"x = query", false, ""},
    };
    for (const auto &c : cases) {
        // A new editor for each row takes the completion service over, so nothing typed in the row
        // before plays a part.
        auto editor = MakeHookedEditor();
        // No event loop runs between the keys and the checks, so the timer
        // cannot have run out by itself.
        QTest::keyClicks(editor.get(), QLatin1String(c.Typed));
        QTimer &trigger = Services().Trigger();
        EXPECT_EQ(trigger.isActive(), c.Waiting) << c.Typed;
        EXPECT_FALSE(List().isVisible()) << c.Typed;
        EXPECT_FALSE(Services().HintVisible()) << c.Typed;
        if (!c.Waiting)
            continue;
        EXPECT_EQ(trigger.interval(), 500);
        EXPECT_TRUE(trigger.isSingleShot());
        // A modifier alone is no other key.
        QTest::keyClick(editor.get(), Qt::Key_Shift);
        EXPECT_TRUE(trigger.isActive()) << c.Typed;
        FireTimer(trigger);
        // A single-shot timer is stopped by its own timeout; were it still active, the window
        // would open again later.
        EXPECT_FALSE(trigger.isActive()) << c.Typed;
        EXPECT_EQ(List().isVisible(), QLatin1String(c.Opens) == QLatin1String("list")) << c.Typed;
        EXPECT_EQ(Services().HintVisible(), QLatin1String(c.Opens) == QLatin1String("hint")) << c.Typed;
    }
}

TEST_F(Completion, CompletingAfterADotDropsTheSelectionForItsStart)
{
    const QStringList members{"Amount", "AmountDue", "Name", "CurrentRow"};
    // Outside a member access the scope is InternalSelfScope and the path is empty, so nothing
    // follows the bar.
    const QString plain = QString(InternalSelfScope) + u'|';
    // Positions count from 0. In "x = query.Amount" the dot is at 9, "Amount" covers 10 to 16 and
    // "query" starts at 4. With 12 to 14 selected, "Am" lies between the dot and the selection and
    // filters the members; with 7 to 12 selected, "que" is the typed part and only query fits.
    const struct
    {
        const char *Text;
        long Anchor, Caret;
        QString Request;
        long CaretAfter;
        bool KeepsSelection;
        QStringList Inserts;
    } cases[] = {
        {"x = query.Amount", 10, 16, "query|query", 10, false, members},
        {"x = query.Amount", 16, 10, "query|query", 10, false, members},
        // What lies between the dot and the selection is the typed part.
        {"x = query.Amount", 12, 14, "query|query", 12, false, {"Amount", "AmountDue"}},
        // The list opens where the selection started, here before the dot.
        {"x = query.Amount", 7, 12, plain, 7, false, {"query"}},
        // Plain statement text keeps its selection.
        {"x = quer", 4, 8, plain, 8, true, {"query"}},
    };
    for (const auto &c : cases) {
        const std::string label =
            QStringLiteral("%1 from %2 to %3").arg(c.Text).arg(c.Anchor).arg(c.Caret).toStdString();
        auto editor = MakeHookedEditor(QLatin1String(c.Text));
        // SCI_SETSEL takes the anchor first and the caret second. The first two rows select the
        // same text in opposite directions and must end alike, with the caret at 10.
        editor->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(c.Anchor), c.Caret);
        // The catalogue keeps collecting, so the list is emptied to see this row's request alone.
        Catalogue.Requests.clear();
        QTest::keyClick(editor.get(), Qt::Key_Space, Qt::ControlModifier);
        EXPECT_EQ(Catalogue.Requests, QStringList(c.Request)) << label;
        EXPECT_EQ(Caret(*editor), c.CaretAfter) << label;
        EXPECT_EQ(editor->hasSelectedText(), c.KeepsSelection) << label;
        ASSERT_TRUE(List().isVisible()) << label;
        EXPECT_EQ(Inserts(), c.Inserts) << label;
        QTest::keyClick(editor.get(), Qt::Key_Escape);
    }
}

TEST_F(Completion, AnotherKeyWithinTheDelayCancelsTheList)
{
    auto editor = MakeHookedEditor();
    Type(*editor, QStringLiteral("query.C"));
    // Longer than the 500 ms trigger delay, so a timer that was still running would have opened
    // the list by now.
    QTest::qWait(700);
    EXPECT_FALSE(List().isVisible());
    // The wait is given up before the catalogue is asked, not just before the list is shown.
    EXPECT_TRUE(Catalogue.Requests.isEmpty());
}

class CompletionQuietPlaces : public Completion, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(CompletionQuietPlaces, ADotInsideOffersNothing)
{
    auto editor = MakeHookedEditor();
    Type(*editor, QLatin1String(GetParam()));
    QTest::qWait(700);
    EXPECT_FALSE(List().isVisible());
    EXPECT_TRUE(Catalogue.Requests.isEmpty());
}

// Each text is left unclosed, so the caret is still inside the string or comment when the dot is
// typed.
INSTANTIATE_TEST_SUITE_P(Cases, CompletionQuietPlaces,
                         ::testing::Values("x = \"query.", "x = 'query.", "// query.", "/* query."));

TEST_F(Completion, CtrlSpaceOpensTheListAtOnce)
{
    auto editor = MakeHookedEditor(QStringLiteral("x = "));
    PlaceCaret(*editor, 4);
    QTest::keyClick(editor.get(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(List().isVisible());
    EXPECT_EQ(Catalogue.Requests, QStringList({QString(InternalSelfScope) + u'|'}));
    // Functions go in with their parentheses, the scopes calc and query as bare names.
    EXPECT_EQ(Inserts(), QStringList({"calc", "query", "Left()", "Mid()"}));
    // The space of the shortcut must not land in the text.
    EXPECT_EQ(editor->text(), "x = ");

    // The preferred shortcuts take over once set.
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    // The change reaches an editor that is already hooked: the old keys stop working and the first
    // sequence given opens the list.
    SetCompletionShortcuts(QKeySequence(QStringLiteral("Ctrl+J")), QKeySequence(QStringLiteral("Ctrl+K")));
    QTest::keyClick(editor.get(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(List().isVisible());
    QTest::keyClick(editor.get(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_TRUE(List().isVisible());
}

TEST_F(Completion, AcceptingAFunctionWithAParenthesisLeavesOnePairAndShowsTheHint)
{
    auto editor = MakeHookedEditor();
    Type(*editor, QStringLiteral("x = Le"));
    QTest::keyClick(editor.get(), Qt::Key_Space, Qt::ControlModifier);
    // One item is left, so the parenthesis typed next has just one item to accept.
    ASSERT_EQ(Inserts(), QStringList({"Left()"}));
    Type(*editor, QStringLiteral("("));
    EXPECT_EQ(editor->text(), "x = Left()");
    // The item brings "()" itself, so the typed parenthesis is not added again. In "x = Left()"
    // the opening one is at 8, and position 9 lies between the two.
    EXPECT_EQ(Caret(*editor), 9);
    EXPECT_TRUE(Services().HintVisible());
    const TCallTipText &hint = Services().ShownHint();
    EXPECT_EQ(hint.Text, "string, count");
    // The highlight runs from HighlightStart up to, but not including, HighlightEnd, and marks the
    // parameter the caret is in.
    EXPECT_EQ(hint.Text.mid(hint.HighlightStart, hint.HighlightEnd - hint.HighlightStart), "string");

    // The hint follows the caret into the next parameter and closes after the call.
    Type(*editor, QStringLiteral("s, "));
    EXPECT_EQ(
        Services().ShownHint().Text.mid(Services().ShownHint().HighlightStart,
                                        Services().ShownHint().HighlightEnd - Services().ShownHint().HighlightStart),
        "count");
    // End moves the caret behind the closing parenthesis and so out of the call.
    QTest::keyClick(editor.get(), Qt::Key_End);
    QApplication::processEvents();
    EXPECT_FALSE(Services().HintVisible());
}

TEST_F(Completion, AnEndCharacterAcceptsTheItemAndThenGoesIn)
{
    auto editor = MakeHookedEditor();
    Type(*editor, QStringLiteral("server."));
    ASSERT_TRUE(WaitUntil([] { return List().isVisible(); }));
    // The "o" narrows the list to OS, whatever the case. The dot accepts that item, is then
    // inserted itself and starts the delay for the members of OS.
    Type(*editor, QStringLiteral("o."));
    EXPECT_EQ(editor->text(), "server.OS.");
    EXPECT_FALSE(List().isVisible());
    // The first request came from "server.", the second comes from the dot that accepted the item.
    EXPECT_TRUE(WaitUntil([this] { return Catalogue.Requests.size() == 2; }));
    EXPECT_EQ(Catalogue.Requests.last(), "OS|server.OS");
}

TEST_F(Completion, AParenthesisOpensTheHintAfterTheTimer)
{
    auto editor = MakeHookedEditor();
    Type(*editor, QStringLiteral("y = Mid("));
    ASSERT_TRUE(WaitUntil([] { return Services().HintVisible(); }));
    EXPECT_EQ(Services().ShownHint().Text, "string, start, optional count");
    // In a comment the hint stays away.
    auto comment = MakeHookedEditor();
    Type(*comment, QStringLiteral("// Mid("));
    QTest::keyClick(comment.get(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Services().HintVisible());
}

TEST_F(Completion, TheListBelongsToTheEditorHookedLast)
{
    auto first = MakeHookedEditor(QStringLiteral("x = "));
    PlaceCaret(*first, 4);
    QTest::keyClick(first.get(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(List().isVisible());
    // Hooking another editor closes the list that was open for the first one.
    auto second = MakeHookedEditor();
    EXPECT_FALSE(List().isVisible());
    // Keys of the older editor reach Scintilla alone.
    QTest::keyClick(first.get(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(List().isVisible());
    // Destroying the later editor does not hand the service back to the older one.
    second.reset();
    QTest::keyClick(first.get(), Qt::Key_A);
    EXPECT_FALSE(List().isVisible());

    // The list goes with the editor it belongs to.
    auto third = MakeHookedEditor(QStringLiteral("x = "));
    PlaceCaret(*third, 4);
    QTest::keyClick(third.get(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(List().isVisible());
    third.reset();
    EXPECT_FALSE(List().isVisible());
}

} // namespace
