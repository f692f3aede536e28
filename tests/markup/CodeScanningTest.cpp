/*
 * Checks the text scanners that completion, parameter hints and bracket matching rest on, and the
 * conversion between string indexes and byte positions. The scanners take plain strings and a
 * caret index, so no editor is created. What they need to know about the language comes in as
 * functions, here FakeParams for the parameter lists and KindsOf for the token kinds. Most tests
 * are tables whose texts can mark the caret with a bar, which WithCaret takes out before the call.
 */
#include "u_CodeScanning.h"
#include "u_EditorText.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A caret marked by "|" in the text; at the end when there is none.
struct TCaretText
{
    QString Text;
    int Caret = 0;
};

// "f|(a)" gives the text "f(a)" with caret 1, and "abc" gives caret 3. Only the first bar is taken
// as the mark; a later one would stay in the text.
TCaretText WithCaret(const QString &marked)
{
    const qsizetype caret = marked.indexOf(u'|');
    if (caret < 0)
        return {marked, static_cast<int>(marked.size())};
    // The string is copied first because remove() changes the string it is called on.
    return {QString(marked).remove(caret, 1), static_cast<int>(caret)};
}

QString Self()
{
    return QString(InternalSelfScope);
}

struct ContextCase
{
    const char16_t *Text;
    // The last name of the object path: "server.os." has the scope "os" and the path "server.os".
    // Without a path the scope is the one Self() returns.
    QString Scope;
    QString ObjectPath;
    // The part of the word already typed before the caret, empty right after a dot.
    QString Typed;
    // Index where the typed part begins, counted in UTF-16 units. For "query.Am" it is 6 while the
    // caret is at 8.
    int Start;
};

class CompletionContext : public ::testing::TestWithParam<ContextCase>
{
};

TEST_P(CompletionContext, ComesFromTheTextBeforeTheCaret)
{
    const ContextCase &row = GetParam();
    const TCaretText input = WithCaret(QString::fromUtf16(row.Text));
    const TCompletionContext context = GetCompletionContext(input.Text, input.Caret);
    EXPECT_EQ(context.Scope, row.Scope);
    EXPECT_EQ(context.ObjectPath, row.ObjectPath);
    EXPECT_EQ(context.Typed, row.Typed);
    EXPECT_EQ(context.Start, row.Start);
}

// The path is read backwards from the caret. In "a['b'].c." the index is dropped but its brackets
// stay, giving "a[].c". In "x = f(a." the open bracket ends the path, and in "f('query." the quote
// does. In the last row the first character takes two units and the dot one, so the start is 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionContext,
    ::testing::Values(
        ContextCase{u"query.", "query", "query", "", 6}, ContextCase{u"x = server.os.", "os", "server.os", "", 14},
        ContextCase{u"query.Am", "query", "query", "Am", 6}, ContextCase{u"x = ", Self(), "", "", 4},
        ContextCase{u"x = Le", Self(), "", "Le", 4}, ContextCase{u"Le", Self(), "", "Le", 0},
        ContextCase{u"a['b'].c.", "c", "a[].c", "", 9}, ContextCase{u"f('query.", "query", "query", "", 9},
        ContextCase{u"x = f(a.", "a", "a", "", 8}, ContextCase{u"", Self(), "", "", 0},
        // The caret at 0 of a text reads no character before it.
        ContextCase{u"|query.", Self(), "", "", 0}, ContextCase{u"|.x", Self(), "", "", 0},
        // A character outside the Basic Multilingual Plane stays whole.
        ContextCase{u"x = a\U0001D4B3", Self(), "", QString::fromUtf16(u"a\U0001D4B3"), 4},
        ContextCase{u"\U0001D4B3.", QString::fromUtf16(u"\U0001D4B3"), QString::fromUtf16(u"\U0001D4B3"), "", 3}));

TEST(CompletionContextEdges, TheCaretPastTheLineEndOffersPlainStatementText)
{
    // The third argument says that the caret stands beyond the end of its line. The dot before it
    // then no longer counts, although the same text and caret without the flag would give the
    // scope "query".
    const TCompletionContext context = GetCompletionContext(u"query.", 6, true);
    EXPECT_EQ(context.Scope, Self());
    EXPECT_TRUE(context.ObjectPath.isEmpty());
}

TEST(CompletionContextEdges, ACaretOutsideTheTextIsKeptInside)
{
    // A caret of 99 is cut to 6, the length, so the dot is still seen. A caret of -5 becomes 0,
    // where nothing stands before it.
    EXPECT_EQ(GetCompletionContext(u"query.", 99).Scope, "query");
    EXPECT_EQ(GetCompletionContext(u"query.", -5).Scope, Self());
}

struct RemoveCase
{
    const char16_t *Text;
    char16_t Open;
    char16_t Close;
    // Puts a blank for each character taken out, so later indexes stay valid: six characters with
    // a quoted "bc" inside remain six.
    bool Fill;
    // Drops an opening bracket that has no partner together with all text before it, so "x(y(z)"
    // becomes "y()".
    bool Cut;
    // Takes the brackets out with their content. When false the empty pair stays, as in "f()d()".
    bool Whole;
    const char16_t *Expected;
};

class RemoveBracketed : public ::testing::TestWithParam<RemoveCase>
{
};

TEST_P(RemoveBracketed, TakesOutClosedGroups)
{
    const RemoveCase &row = GetParam();
    EXPECT_EQ(RemoveBracketedText(QString::fromUtf16(row.Text), row.Open, row.Close, row.Fill, row.Cut, row.Whole),
              QString::fromUtf16(row.Expected));
}

// A nested group goes with the group around it, so "f(a(b)c)d" leaves "fd". When the opening and
// closing characters are the same they pair off in order without nesting: in "a'b'c'd'" the "c"
// lies between two pairs and stays. Brackets of another kind are plain text, as the open round one
// in "a[](c".
INSTANTIATE_TEST_SUITE_P(Cases, RemoveBracketed,
                         ::testing::Values(RemoveCase{u"f(a(b)c)d", u'(', u')', false, false, true, u"fd"},
                                           RemoveCase{u"f(a(b)c)d(e)", u'(', u')', false, false, false, u"f()d()"},
                                           RemoveCase{u"a\"bc\"d", u'"', u'"', true, false, true, u"a    d"},
                                           RemoveCase{u"a'b'c'd'", u'\'', u'\'', false, false, true, u"ac"},
                                           RemoveCase{u"x(y(z)", u'(', u')', false, true, false, u"y()"},
                                           RemoveCase{u"x(y(z)", u'(', u')', false, false, true, u"x(y"},
                                           RemoveCase{u"a[b](c", u'[', u']', false, true, false, u"a[](c"},
                                           RemoveCase{u"", u'(', u')', false, true, true, u""}));

TEST(ScanBack, StepsOverGroupsAndStopsAtTheStopSet)
{
    const QString text = QStringLiteral("x = f(a, b).g[1].h");
    // The scan starts on a character, not at a caret position, so this is the index of the "h".
    const int last = static_cast<int>(text.size()) - 1;
    // With the dot as a stop the result is 17, right behind the dot at 16. Without it the scan
    // passes both groups, whose comma and blank do not stop it, and ends at 4 because of the blank
    // at 3.
    EXPECT_EQ(ScanBackOverExpression(text, last, TExpressionStops::WithDot), 17);
    EXPECT_EQ(ScanBackOverExpression(text, last, TExpressionStops::WithoutDot), 4);
    EXPECT_EQ(ScanBackOverExpression(u"abc", 2, TExpressionStops::WithDot), 0);
    // A group still open at the stop: the expression starts after its bracket.
    EXPECT_EQ(ScanBackOverExpression(u"a))(b", 4, TExpressionStops::WithDot), 4);
    EXPECT_EQ(ScanBackOverExpression(u"abc", 99, TExpressionStops::WithDot), 0);
}

TEST(CutBeforeUnmatched, KeepsWhatFollowsAnOpenSquareBracket)
{
    // The closed "[b]" is skipped as a pair. The second bracket has no partner, so it is cut with
    // everything before it.
    EXPECT_EQ(CutBeforeUnmatchedBracket(QStringLiteral("a[b].c[d")), "d");
    EXPECT_EQ(CutBeforeUnmatchedBracket(QStringLiteral("a[b].c")), "a[b].c");
    EXPECT_EQ(CutBeforeUnmatchedBracket(QString()), "");
}

// A catalogue of three functions; "IIF" answers with its own name.
QString FakeParams(const QString &name)
{
    // The blanks around some entries show that the scanner trims the list it gets back.
    static const QHash<QString, QString> params = {
        {QStringLiteral("MID"), QStringLiteral("string, start, count")},
        {QStringLiteral("LEFT"), QStringLiteral(" string, count ")},
        {QStringLiteral("IIF"), QStringLiteral(" IIF ")},
    };
    // The lookup ignores case, so "Mid" finds "MID". An unknown name gives a null string, which
    // means that there is no such function.
    return params.value(name.toUpper());
}

struct CallCase
{
    const char16_t *Text;
    // Treats the name before the caret as a call although its bracket is not in the text, so "x =
    // Left" already finds the parameters of Left.
    bool Pending;
    QString Params;
    // Zero-based number of the parameter at the caret, compared only when a call is expected.
    int Index;
};

class FunctionAtCaret : public ::testing::TestWithParam<CallCase>
{
};

TEST_P(FunctionAtCaret, FindsTheInnermostKnownCall)
{
    const CallCase &row = GetParam();
    const TCaretText input = WithCaret(QString::fromUtf16(row.Text));
    const TFunctionAtCaret call =
        GetFunctionAtCaret(input.Text, input.Caret, TCodeTokenKind::Plain, row.Pending, FakeParams);
    EXPECT_EQ(call.Params, row.Params);
    if (!row.Params.isEmpty()) {
        EXPECT_EQ(call.ParamIndex, row.Index);
    }
}

// Commas count only at the level of the call itself. In "Mid(Left(b, 2), " the comma of the closed
// inner call is left out, giving 1, and in the row with a quoted "b, c" the comma inside the
// string is left out, giving 2. A closed call such as "Mid(x)" is no longer around the caret. A
// function whose list is just its own name gives no parameters.
INSTANTIATE_TEST_SUITE_P(
    Cases, FunctionAtCaret,
    ::testing::Values(CallCase{u"Mid(Left(b, 2), ", false, "string, start, count", 1},
                      CallCase{u"Mid(", false, "string, start, count", 0},
                      CallCase{u"Left  (", false, "string, count", 0}, CallCase{u"x = Left", true, "string, count", 0},
                      CallCase{u"IIF(", false, "", 0}, CallCase{u"Nothing(a, ", false, "", 0},
                      CallCase{u"Mid(a, \"b, c\", ", false, "string, start, count", 2},
                      CallCase{u"a = 1; Mid(x); Left(y, ", false, "string, count", 1},
                      CallCase{u"Mid(x)|", false, "", 0}, CallCase{u"Mid(x, Left(|", false, "string, count", 0},
                      // The commas of an unknown inner call count for it, not for Mid.
                      CallCase{u"Mid(Own(a, ", false, "string, start, count", 0}, CallCase{u"", false, "", 0}));

TEST(FunctionAtCaretEdges, AStatementStartsAfterTheLastSemicolonOrBrace)
{
    const QString text = QStringLiteral("a = 1; { Mid(");
    const TFunctionAtCaret call =
        GetFunctionAtCaret(text, static_cast<int>(text.size()), TCodeTokenKind::Plain, false, FakeParams);
    EXPECT_EQ(call.Params, "string, start, count");
    // This is the "M" of Mid: the semicolon at 5, the brace at 7 and the blank at 8 all lie before
    // it.
    EXPECT_EQ(call.Start, 9);
}

TEST(FunctionAtCaretEdges, InsideAStringTheWalkStartsInTheString)
{
    // The ";" inside the string the caret stands in ends no statement.
    const QString text = QStringLiteral("Mid(\"a;b");
    const TFunctionAtCaret call =
        GetFunctionAtCaret(text, static_cast<int>(text.size()), TCodeTokenKind::String, false, FakeParams);
    EXPECT_EQ(call.Params, "string, start, count");
    // The caret is still inside the first argument, since the unfinished string contains no
    // separator.
    EXPECT_EQ(call.ParamIndex, 0);
}

TEST(ParamHint, FormatsEachParameterQuotedAndMarksOptionalOnes)
{
    // A square bracket before the comma makes the parameter behind it optional, which is written
    // out as a word. The comma goes to the parameter before it, so the last one has none, and
    // outer blanks are dropped.
    EXPECT_EQ(FormatParamHint(QStringLiteral("date [, mask ]")), "\"date,\", \"optional mask\"");
    EXPECT_EQ(FormatParamHint(QStringLiteral("string,  start ,count")), "\"string,\", \"start,\", \"count\"");
    EXPECT_EQ(FormatParamHint(QStringLiteral("one")), "\"one\"");
}

TEST(ParamHint, TheCallTipHighlightsOneParameterWithoutItsComma)
{
    const QString line = FormatParamHint(QStringLiteral("date [, mask ]"));
    const TCallTipText first = ParamHintCallTip(line, 0);
    EXPECT_EQ(first.Text, "date, optional mask");
    // The end of the highlight is exclusive. For "date" the range is 0 to 4, which leaves out the
    // comma at 4; for the second parameter it is 6 to 19.
    EXPECT_EQ(first.Text.mid(first.HighlightStart, first.HighlightEnd - first.HighlightStart), "date");
    const TCallTipText second = ParamHintCallTip(line, 1);
    EXPECT_EQ(second.Text.mid(second.HighlightStart, second.HighlightEnd - second.HighlightStart), "optional mask");
    // An index beyond the last parameter gives an empty range instead of highlighting the last
    // one.
    const TCallTipText past = ParamHintCallTip(line, 2);
    EXPECT_EQ(past.HighlightStart, past.HighlightEnd);
}

// Kinds of a JavaScript-like text: brackets are symbols, except inside
// double quotes and /* */ comments.
TCodeTokenKindAt KindsOf(const QString &text)
{
    // The text is captured by value, so the function stays valid after the argument is gone. Each
    // call reads from the start again, which is good enough for texts this short.
    return [text](int index) {
        bool inString = false;
        bool inComment = false;
        for (int at = 0; at < index; ++at) {
            if (!inComment && text[at] == u'"')
                inString = !inString;
            else if (!inString && text.mid(at, 2) == u"/*")
                inComment = true;
            else if (inComment && at > 0 && text.mid(at - 1, 2) == u"*/")
                inComment = false;
        }
        // The second condition covers the opening quote, since the loop stops before the index and
        // has not yet entered the string there.
        if (inString || text[index] == u'"')
            return TCodeTokenKind::String;
        if (inComment)
            return TCodeTokenKind::Comment;
        return QStringView(u"()[]{}<>").contains(text[index]) ? TCodeTokenKind::Symbol : TCodeTokenKind::Plain;
    };
}

struct BracketCase
{
    const char16_t *Text;
    // With a selection no pair is chosen, even beside a bracket.
    bool Selection;
    // Index of the bracket beside the caret; -1 in a row means that no pair is expected at all.
    int Bracket;
    // Index of the partner, or -1 when there is none. The pair is still returned then, as for a
    // lone "(".
    int Match;
};

class BracketPair : public ::testing::TestWithParam<BracketCase>
{
};

TEST_P(BracketPair, IsChosenBesideTheCaret)
{
    const BracketCase &row = GetParam();
    const TCaretText input = WithCaret(QString::fromUtf16(row.Text));
    const std::optional<TBracketPair> pair =
        ChooseBracketPair(input.Text, input.Caret, row.Selection, KindsOf(input.Text));
    if (row.Bracket < 0) {
        EXPECT_FALSE(pair.has_value());
        return;
    }
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->Bracket, row.Bracket);
    EXPECT_EQ(pair->Match, row.Match);
}

// When brackets stand on both sides, the one behind the caret wins: in "f(|(a))" it is the bracket
// at 2, not the one at 1. Otherwise the one before the caret is taken, as in "f(a)|". Brackets in
// strings and comments are not symbols, so they neither start a pair nor close one.
INSTANTIATE_TEST_SUITE_P(Cases, BracketPair,
                         ::testing::Values(BracketCase{u"f(a)|", false, 3, 1}, BracketCase{u"f|(a)", false, 1, 3},
                                           BracketCase{u"f(|(a))", false, 2, 4}, BracketCase{u"f(a|)", false, 3, 1},
                                           BracketCase{u"{[(x)]}|", false, 6, 0}, BracketCase{u"((a)|", false, 3, 1},
                                           BracketCase{u"(|(a)", false, 1, 3}, BracketCase{u"|(", false, 0, -1},
                                           BracketCase{u"(/*)*/)|", false, 6, 0},
                                           BracketCase{u"\"f(a)|\"", false, -1, -1},
                                           BracketCase{u"/* f(a)| */", false, -1, -1},
                                           BracketCase{u"f(a)|", true, -1, -1}, BracketCase{u"abc|", false, -1, -1},
                                           BracketCase{u"|", false, -1, -1}));

struct PositionCase
{
    const char16_t *Text;
    // Counted in UTF-16 units, so a character outside the Basic Multilingual Plane takes two.
    int Index;
    // The same place in UTF-8: in the fourth row, one byte for the "a" and four for the surrogate
    // pair make 5 at index 3.
    int Byte;
};

class EditorPositions : public ::testing::TestWithParam<PositionCase>
{
};

TEST_P(EditorPositions, CountUtf8BytesBothWays)
{
    const PositionCase &row = GetParam();
    const TEditorText text(QString::fromUtf16(row.Text));
    EXPECT_EQ(text.BytePosition(row.Index), row.Byte);
    EXPECT_EQ(text.CharIndex(row.Byte), row.Index);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorPositions,
                         ::testing::Values(PositionCase{u"abc", 2, 2}, PositionCase{u"a\u00e9b", 2, 3},
                                           PositionCase{u"a\u20acb", 2, 4}, PositionCase{u"a\U0001D4B3b", 3, 5},
                                           PositionCase{u"a\U0001D4B3b", 4, 6}, PositionCase{u"\r\nx", 2, 2},
                                           PositionCase{u"", 0, 0}));

TEST(EditorPositionsEdges, ClampAndSnapToCharacterStarts)
{
    // Five units and nine bytes: the "a" is byte 0, the pair bytes 1 to 4, the euro sign bytes 5
    // to 7 and the "b" byte 8.
    const TEditorText text(QString::fromUtf16(u"a\U0001D4B3\u20acb"));
    EXPECT_EQ(text.BytePosition(99), 9);
    EXPECT_EQ(text.BytePosition(-1), 0);
    // A byte inside the pair or the euro sign gives the character it belongs to.
    EXPECT_EQ(text.CharIndex(3), 1);
    EXPECT_EQ(text.CharIndex(6), 3);
    EXPECT_EQ(text.CharIndex(99), 5);
    // Walking back and forth between far places keeps the count right.
    EXPECT_EQ(text.BytePosition(5), 9);
    EXPECT_EQ(text.BytePosition(1), 1);
    EXPECT_EQ(text.CharIndex(5), 3);
    // A lone surrogate goes to Scintilla as U+FFFD, three bytes.
    EXPECT_EQ(TEditorText(QString(QChar(0xD800)) + u'x').BytePosition(2), 4);
}

} // namespace
