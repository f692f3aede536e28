/*
 * Checks the character buffer, the tokenizer that reads from it, and the number formatting. Most
 * tokenizer tests go through Tokens, which sets up a fresh buffer and tokenizer, applies optional
 * syntax settings and drains the input into a list of readable strings. The buffer tests step back
 * and forth directly to pin down line counting and the behaviour at both ends of the text. Number
 * reading and formatting must use a point whatever the locale.
 */
#include "u_FormatGeneral.h"
#include "u_PushbackInputBuffer.h"
#include "u_StreamTokenizer.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace qv;

namespace {

// Each token as "N:<number>", "W:<word>", "Q<quote>:<text>", "EOL" or "C:<character>".
QStringList Tokens(const QString &text, const std::function<void(TStreamTokenizer &)> &setUp = {})
{
    // Declared before the tokenizer that reads from it, so it is also destroyed after it.
    TPushbackInputBuffer buffer(text);
    TStreamTokenizer tokens(buffer);
    // Rows without settings pass an empty function, and calling that would throw. The settings go
    // in before the first token is read, so they hold for the whole text.
    if (setUp)
        setUp(tokens);
    QStringList result;
    for (int type = tokens.NextToken(); type != TStreamTokenizer::TT_EOF; type = tokens.NextToken()) {
        // A type is either one of the TT_ constants or the code of a character, with a quote
        // character marking a string. The constants must be ruled out before the last branch turns
        // the type into a character. Fifteen digits hide binary rounding noise, and
        // QString::number ignores the locale.
        if (type == TStreamTokenizer::TT_NUMBER)
            result << QStringLiteral("N:") + QString::number(tokens.NumberValue(), 'g', 15);
        else if (type == TStreamTokenizer::TT_WORD)
            result << QStringLiteral("W:") + tokens.StringValue();
        else if (type == '"' || type == '\'')
            result << QStringLiteral("Q") + QChar(type) + QStringLiteral(":") + tokens.StringValue();
        else if (type == TStreamTokenizer::TT_EOL)
            result << QStringLiteral("EOL");
        else
            result << QStringLiteral("C:") + QChar(type);
    }
    return result;
}

struct TTokenCase
{
    const char *name;
    QString text;
    QStringList expected;
    // Empty by default, so a row that uses the standard syntax can leave it out.
    std::function<void(TStreamTokenizer &)> setUp = {};
};

} // namespace

TEST(StreamTokenizer, ReadsTheTokensOfEachCase)
{
    // A second point ends a number, so 1.2.3 splits into 1.2 and .3, and a minus belongs to a
    // number only when one follows directly. A percent sign turns the number into a word that
    // keeps its text. Digits and minus signs continue a word, yet 12abc starts as a number and
    // splits. A slash drops the rest of the line, and \r\n gives a single EOL.
    const TTokenCase cases[] = {
        {"numbers and percent words",
         QStringLiteral("12.5 -3 - 3 1.2.3 50% 12.5% -5% abc12-x 12abc"),
         {"N:12.5", "N:-3", "C:-", "N:3", "N:1.2", "N:0.3", "W:50%", "W:12.5%", "W:-5%", "W:abc12-x", "N:12", "W:abc"}},
        {"a lone dot and a lone minus", QStringLiteral(". -x"), {"N:0", "C:-", "W:x"}},
        {"octal escape", QStringLiteral("'a\\101b'"), {"Q':aAb"}},
        {"short octal code ended by the quote", QStringLiteral("'x\\0'y"), {QStringLiteral("Q':x") + QChar(0), "W:y"}},
        {"letter escapes", QStringLiteral("\"\\t\\n\\r\\q\\\\\\\"\""), {"Q\":\t\n\rq\\\""}},
        {"a line break ends a string", QStringLiteral("\"ab\ncd"), {"Q\":ab", "W:cd"}},
        {"a backslash at the end ends a string", QStringLiteral("'ab\\"), {"Q':ab"}},
        {"comment to the line end", QStringLiteral("a / b c\r\nd"), {"W:a", "W:d"}},
        {"characters above U+00FF are word characters",
         QStringLiteral("x\u0416\u4E2D y"),
         {QStringLiteral("W:x\u0416\u4E2D"), "W:y"}},
        {"line ends significant",
         QStringLiteral("a\r\nb\nc\rd"),
         {"W:a", "EOL", "W:b", "EOL", "W:c", "EOL", "W:d"},
         [](TStreamTokenizer &t) { t.SetEolIsSignificant(true); }},
        {"lower-case mode",
         QStringLiteral("AbC \u00C4"),
         {"W:abc", QStringLiteral("W:\u00C4")},
         [](TStreamTokenizer &t) {
             t.SetLowerCaseMode(true);
             // Makes U+00C0 to U+00FF word characters, so Ä (U+00C4) is read as a word. It stays
             // as it is while AbC becomes abc, since only the ASCII letters are lowered.
             t.WordChars(0xC0, 0xFF);
         }},
        {"quotes spanning lines",
         QStringLiteral("'a\r\nb'"),
         {"Q':a\r\nb"},
         [](TStreamTokenizer &t) { t.SetQuotesSpanLines(true); }},
        {"backslash escapes off",
         QStringLiteral("'C:\\new'"),
         {"Q':C:\\new"},
         [](TStreamTokenizer &t) { t.SetBackslashEscapes(false); }},
        {"ordinary characters after a reset",
         QStringLiteral("a/1"),
         {"C:a", "C:/", "C:1"},
         [](TStreamTokenizer &t) { t.ResetSyntax(); }},
    };
    for (const TTokenCase &c : cases)
        EXPECT_EQ(Tokens(c.text, c.setUp), c.expected) << c.name;
}

TEST(StreamTokenizer, ResultsDoNotDependOnTheLocale)
{
    const QString text = QStringLiteral("12.5 1.2.3 12.5% -0.25%");
    const QStringList expected = {"N:12.5", "N:1.2", "N:0.3", "W:12.5%", "W:-0.25%"};
    // A default-constructed QLocale takes the current default, so this must come before the change
    // below. German writes the decimal point as a comma, which would upset any locale-aware
    // conversion.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char *numeric = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string behind the pointer.
    const std::string savedNumeric = numeric ? numeric : "C";
    // Not every machine has the German C locale; the Qt default is set anyway.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Only the reading runs under the German settings. Both are restored before the comparison, so
    // a mismatch cannot leave them changed for later tests.
    const QStringList tokens = Tokens(text);
    std::setlocale(LC_NUMERIC, savedNumeric.c_str());
    QLocale::setDefault(previous);
    EXPECT_EQ(tokens, expected);
}

TEST(StreamTokenizer, CountsLinesAndPushesBack)
{
    TPushbackInputBuffer buffer(QStringLiteral("a\r\nb c"));
    TStreamTokenizer tokens(buffer);
    EXPECT_EQ(tokens.NextToken(), TStreamTokenizer::TT_WORD);
    EXPECT_EQ(tokens.LineNumber(), 1);
    EXPECT_EQ(tokens.NextToken(), TStreamTokenizer::TT_WORD);
    EXPECT_EQ(tokens.StringValue(), QStringLiteral("b"));
    EXPECT_EQ(tokens.LineNumber(), 2);
    // The next call returns the same token again with its text, and reading then goes on with "c".
    tokens.PushBack();
    EXPECT_EQ(tokens.NextToken(), TStreamTokenizer::TT_WORD);
    EXPECT_EQ(tokens.StringValue(), QStringLiteral("b"));
    EXPECT_EQ(tokens.NextToken(), TStreamTokenizer::TT_WORD);
    EXPECT_EQ(tokens.StringValue(), QStringLiteral("c"));
    EXPECT_EQ(tokens.NextToken(), TStreamTokenizer::TT_EOF);
    // The end can be read repeatedly and gives the same answer.
    EXPECT_EQ(tokens.NextToken(), TStreamTokenizer::TT_EOF);
}

TEST(PushbackInputBuffer, CountsLinesAcrossEveryKindOfLineBreak)
{
    TPushbackInputBuffer buffer(QStringLiteral("a\r\nb\nc\rd"));
    QList<int> lines;
    // Read gives the character code, or a negative number at the end. Line breaks have codes below
    // 'a', so only the four letters record a line.
    for (int ch = buffer.Read(); ch >= 0; ch = buffer.Read())
        if (ch >= 'a')
            lines << buffer.GetLine();
    EXPECT_EQ(lines, QList<int>({1, 2, 3, 4}));

    // Stepping back over "b" returns to the first line, reading it again
    // gives the second.
    TPushbackInputBuffer crlf(QStringLiteral("a\r\nb"));
    for (int i = 0; i < 4; ++i)
        crlf.Read();
    EXPECT_EQ(crlf.GetLine(), 2);
    crlf.PutBack();
    EXPECT_EQ(crlf.GetLine(), 1);
    EXPECT_EQ(crlf.Read(), 'b');
    EXPECT_EQ(crlf.GetLine(), 2);
}

TEST(PushbackInputBuffer, PutBackAtTheEndsAndTheTextsEnd)
{
    TPushbackInputBuffer buffer(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"));
    // Stepping back at the start has no effect; positions count from 1.
    buffer.PutBack();
    EXPECT_EQ(buffer.GetPosition(), 1);
    EXPECT_EQ(buffer.Read(), 'a');
    EXPECT_EQ(buffer.Read(), 'b');
    EXPECT_EQ(buffer.Read(), -1); // the text ends at U+0000
    const int position = buffer.GetPosition();
    // After a read at the end, the first step back undoes only that read and leaves the position
    // alone. That is why the two steps back further down are needed to reach "b" again.
    buffer.PutBack();
    EXPECT_EQ(buffer.GetPosition(), position);
    EXPECT_EQ(buffer.Read(), -1);
    buffer.PutBack();
    buffer.PutBack();
    EXPECT_EQ(buffer.Read(), 'b');

    TPushbackInputBuffer lineEnd(QStringLiteral("a\r\n"));
    while (lineEnd.Read() >= 0) {
    }
    // A break at the very end still opens a new line once the end is read, and reading the end
    // again does not add another.
    EXPECT_EQ(lineEnd.GetLine(), 2);
    EXPECT_EQ(lineEnd.Read(), -1);
    EXPECT_EQ(lineEnd.GetLine(), 2);

    // Takes a start counted from 1 and a length, so 2 and 1 select the "b" of "ab".
    EXPECT_EQ(buffer.Substring(2, 1), QStringLiteral("b"));
    EXPECT_EQ(buffer.Substring(1, 0), QString());
}

// Plain notation is used while the whole part fits the digits allowed: 123456789 needs nine, so
// with 8 it becomes 1.2345679E8. Rounding comes before that choice, so 99999999.5 with 8 digits
// grows to 100000000 and gives 1E8. On the small side 0.00001 stays plain and 0.000001 turns into
// 1E-6.
TEST(FormatGeneral, RoundsToSignificantDigitsWithoutLocale)
{
    struct TCase
    {
        double value;
        // Counts significant digits, not decimals: with 6, -1234.5678 becomes -1234.57. With 15,
        // the tiny excess in 0.1 + 0.2 disappears.
        int digits;
        const char *expected;
    };
    const TCase cases[] = {
        {7, 8, "7"},
        {1.5, 8, "1.5"},
        {123456789, 8, "1.2345679E8"},
        {123456789, 15, "123456789"},
        {0.000001, 15, "1E-6"},
        {-0.0, 15, "0"},
        {0.00001, 15, "0.00001"},
        {-2.5e-7, 15, "-2.5E-7"},
        {99999999.5, 8, "1E8"},
        {12345678, 8, "12345678"},
        {1e21, 15, "1E21"},
        {0.1 + 0.2, 15, "0.3"},
        {-1234.5678, 6, "-1234.57"},
        {100, 15, "100"},
        {std::numeric_limits<double>::quiet_NaN(), 15, "NAN"},
        {-std::numeric_limits<double>::infinity(), 15, "-INF"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FormatGeneral(c.value, c.digits), QString::fromLatin1(c.expected))
            << c.value << " with " << c.digits << " digits";
}
