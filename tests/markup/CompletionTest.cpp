#include "CodeEditorFixture.h"
#include "u_CompletionList.h"
#include "u_EditorCompletion.h"

using namespace qv;
using namespace qv::test;

namespace {

TEST(CompletionListModel, NarrowsToItemsStartingWithTheTypedPartIgnoringCase)
{
    TCompletionListModel model;
    model.SetItems({{"a", "Amount"}, {"b", "amountDue"}, {"c", "Name"}, {"d", "XAm"}});
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_TRUE(model.SetFilter(QStringLiteral("aM")));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.Item(1).Insert, "amountDue");
    EXPECT_EQ(model.data(model.index(1)).toString(), "b");
    EXPECT_FALSE(model.SetFilter(QStringLiteral("zz")));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.SetFilter(QString()));
    EXPECT_EQ(model.rowCount(), 4);
}

TEST(CompletionListModel, DisplayTextsSplitIntoColumnsAndBoldRuns)
{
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
    EXPECT_EQ(ParsePrettyText(QStringLiteral("\\column{}x")).at(0).Column, 1);
}

class Completion : public CodeEditorTest
{
protected:
    static TEditorCompletion &Services() { return Hooks().Completion(); }
    static TCompletionList &List() { return Services().List(); }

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
        QApplication::processEvents();
    }
};

TEST_F(Completion, ADotOpensTheListAfterTheTimerAndTypingNarrowsIt)
{
    auto editor = MakeHookedEditor();
    Type(*editor, QStringLiteral("x = query."));
    EXPECT_FALSE(List().isVisible());
    ASSERT_TRUE(WaitUntil([] { return List().isVisible(); }));
    EXPECT_EQ(Catalogue.Requests, QStringList({"query|query"}));
    EXPECT_EQ(Inserts(), QStringList({"Amount", "AmountDue", "Name", "CurrentRow"}));
    EXPECT_FALSE(List().hasFocus());

    Type(*editor, QStringLiteral("Am"));
    EXPECT_EQ(Inserts(), QStringList({"Amount", "AmountDue"}));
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
    EXPECT_EQ(editor->text(), "query");
}

TEST_F(Completion, AnotherKeyWithinTheDelayCancelsTheList)
{
    auto editor = MakeHookedEditor();
    Type(*editor, QStringLiteral("query.C"));
    QTest::qWait(700);
    EXPECT_FALSE(List().isVisible());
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

INSTANTIATE_TEST_SUITE_P(Cases, CompletionQuietPlaces,
                         ::testing::Values("x = \"query.", "x = 'query.", "// query.", "/* query."));

TEST_F(Completion, CtrlSpaceOpensTheListAtOnce)
{
    auto editor = MakeHookedEditor(QStringLiteral("x = "));
    PlaceCaret(*editor, 4);
    QTest::keyClick(editor.get(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(List().isVisible());
    EXPECT_EQ(Catalogue.Requests, QStringList({QString(InternalSelfScope) + u'|'}));
    EXPECT_EQ(Inserts(), QStringList({"calc", "query", "Left()", "Mid()"}));
    EXPECT_EQ(editor->text(), "x = ");

    // The preferred shortcuts take over once set.
    QTest::keyClick(editor.get(), Qt::Key_Escape);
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
    ASSERT_EQ(Inserts(), QStringList({"Left()"}));
    Type(*editor, QStringLiteral("("));
    EXPECT_EQ(editor->text(), "x = Left()");
    EXPECT_EQ(Caret(*editor), 9);
    EXPECT_TRUE(Services().HintVisible());
    const TCallTipText &hint = Services().ShownHint();
    EXPECT_EQ(hint.Text, "string, count");
    EXPECT_EQ(hint.Text.mid(hint.HighlightStart, hint.HighlightEnd - hint.HighlightStart), "string");

    // The hint follows the caret into the next parameter and closes after the call.
    Type(*editor, QStringLiteral("s, "));
    EXPECT_EQ(
        Services().ShownHint().Text.mid(Services().ShownHint().HighlightStart,
                                        Services().ShownHint().HighlightEnd - Services().ShownHint().HighlightStart),
        "count");
    QTest::keyClick(editor.get(), Qt::Key_End);
    QApplication::processEvents();
    EXPECT_FALSE(Services().HintVisible());
}

TEST_F(Completion, AnEndCharacterAcceptsTheItemAndThenGoesIn)
{
    auto editor = MakeHookedEditor();
    Type(*editor, QStringLiteral("server."));
    ASSERT_TRUE(WaitUntil([] { return List().isVisible(); }));
    Type(*editor, QStringLiteral("o."));
    EXPECT_EQ(editor->text(), "server.OS.");
    EXPECT_FALSE(List().isVisible());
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
    auto second = MakeHookedEditor();
    EXPECT_FALSE(List().isVisible());
    // Keys of the older editor reach Scintilla alone.
    QTest::keyClick(first.get(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(List().isVisible());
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
