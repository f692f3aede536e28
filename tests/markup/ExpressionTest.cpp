/*
 * Runs expressions through the template evaluator and compares the text that comes back, or the
 * error text, whose parts are joined by "|". The parameterised cases run once per locale, because
 * their fixture switches both Qt's default locale and the C library's before the body and puts
 * them back afterwards. Rows handed to one run are evaluated in order against the same symbol
 * table, so a variable set by one row can be read by a later one. The remaining tests use no
 * fixture and cover side effects, nesting depth, variable names and keyword lookup.
 */
#include "TemplateTestSupport.h"
#include "u_ExpressionLexer.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

using namespace qv;
using qv::test::ErrorOf;

namespace {

// Numbers are written and read with "." whatever the user's locale.
class ExpressionTest : public ::testing::TestWithParam<const char *>
{
protected:
    // Both locales are process-wide, so the old ones are saved before anything is switched;
    // otherwise the German setting would leak into tests that run later.
    void SetUp() override
    {
        m_locale = QLocale();
        // With a null locale setlocale only reports the current one. The text it points to may be
        // overwritten by the next call, hence the copy into a string.
        m_cLocale = std::setlocale(LC_ALL, nullptr);
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
        // The result is not checked: if the C library lacks the locale, its setting stays as it
        // was and the run goes on with only Qt switched.
        std::setlocale(LC_ALL, GetParam());
        // Makes sure the German run really has a decimal comma in Qt, since without one the number
        // cases would pass without proving anything. A failed ASSERT here skips the test body, but
        // TearDown still runs.
        if (QByteArray(GetParam()).startsWith("de")) {
            ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
        }
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        std::setlocale(LC_ALL, m_cLocale.c_str());
    }

private:
    QLocale m_locale;
    std::string m_cLocale;
};

TEST_P(ExpressionTest, ComputesValues)
{
    test::TTemplateRun run;
    // Truth is -1 and falsehood 0. Comparisons bind tighter than "&": 'b' EQ 'ab' gives 0 first,
    // then 'a' & 0 gives "a0". Text that looks numeric compares as numbers, so '10' LT '9' is 0,
    // while other text compares by character code, which puts 'B' before 'a'. Text that is no
    // number counts as 0 in sums, as in +'4' + 'x'. A fraction is treated differently by operator:
    // 0.4 is true for NOT but false for AND. A hyphen inside a name belongs to it, so x-1 reads
    // one variable.
    test::ExpectEvaluations(run, {
                                     {"", ""},
                                     {"1 + 2 & 'x'", "3x"},
                                     {"'a' & 'b' EQ 'ab'", "a0"},
                                     {"10 LT 9", "0"},
                                     {"'10' LT '9'", "0"},
                                     {"'abc' LT 'abd'", "-1"},
                                     {"'B' LT 'a'", "-1"},
                                     {"2 LTE 2", "-1"},
                                     {"3 GTE 4", "0"},
                                     {"3 gt 2", "-1"},
                                     {"'a' NEQ 'A'", "-1"},
                                     {"NOT 0", "-1"},
                                     {"NOT 0.4", "0"},
                                     {"0.4 AND 1", "0"},
                                     {"NOT NOT 5", "5"},
                                     {"0 OR 'x'", "0"},
                                     {"1 OR 0", "-1"},
                                     {"'say ''hi'''", "say 'hi'"},
                                     {"\"a\\tb\"", "a\tb"},
                                     {"Len('abc') * 2", "6"},
                                     {"len('abc')", "3"},
                                     {"10 / 4", "2.5"},
                                     {"0.1 + 0.2", "0.3"},
                                     {"1 / 3", "0.333333333333333"},
                                     {"100000 * 100000 * 100000 * 10", "1E16"},
                                     {"2 * -3", "-6"},
                                     {"-(2 + 1)", "-3"},
                                     {"+'4' + 'x'", "4"},
                                     {"'10' EQ 10.0", "-1"},
                                     {"'1e3' EQ 1000", "-1"},
                                     {"SetVariable('y', 5) & y", "5"},
                                     {"SetVariable('query.name', 'q') & query.name", "q"},
                                     {"SetVariable('x-1', 'dash') & x-1", "dash"},
                                     {"SafeValue('nope', 'fallback')", "fallback"},
                                     {"ParameterExists('nope')", "0"},
                                     {"Evaluate('2 * 21')", "42"},
                                 });
}

TEST_P(ExpressionTest, ReportsErrors)
{
    test::TTemplateRun run;
    // The usual form is title, detail and the source expression. In "5 -3" the minus sticks to the
    // digit, so two values stand side by side with no operator between them. Input that simply
    // ends, as in "1 +", gets the missing parentheses title, whereas a wrong token in the same
    // place, as in "1 + )", is named in the message.
    test::ExpectEvaluations(
        run,
        {
            {"5 -3",
             "Invalid expression token|Unexpected token \"-3\" found at the end of the expression.|Expression: 5 -3"},
            {"x", "Symbol does not exist|Variable x not found.|Expression: x"},
            {"1/0", "Divide by zero|Attempted to divide \"1\" by zero.|Expression: 1/0"},
            {"(1 + 2", "Missing end parentheses|Expected end parentheses \")\" was not found.|Expression: (1 + 2"},
            {"1 +",
             "Missing end parentheses|Expression is incomplete (check for unmatched parentheses).|Expression: 1 +"},
            {"Left('abc' 1)", "Missing comma in function call|Expected comma (,) was not found in call to function "
                              "\"Left\".|Expression: Left('abc' 1)"},
            {"Left('abc', 1",
             "Missing end parentheses|Expected end parentheses \")\" was not found for function \"Left\".|Expression: "
             "Left('abc', 1"},
            {"Foo(1)", "Function not found|The function named \"Foo\" was not found.|Expression: Foo(1)"},
            {"_x", "Invalid expression token|Unexpected token \"_\" found while parsing expression.|Expression: _x"},
            {"1 + AND",
             "Invalid expression token|Unexpected token \"AND\" found while parsing expression.|Expression: 1 + AND"},
            {"1 + )",
             "Invalid expression token|Unexpected token \")\" found while parsing expression.|Expression: 1 + )"},
            // Errors of functions pass without the expression line.
            {"Evaluate('1 +')", "Invalid expression passed to Evaluate function|The expression \"1 +\" is invalid"},
            {"Len()",
             "Too few arguments specified|(0) arguments were passed to function (Len) ( 1 arguments are required)."},
            {"Len('a', 'b')",
             "Too many arguments specified|(2) arguments were passed to function (Len) ( 1 arguments are required)."},
        });
}

// The C library has a German locale only where one is installed; Qt always.
INSTANTIATE_TEST_SUITE_P(Locales, ExpressionTest, ::testing::Values("C", "de_DE.UTF-8"));

TEST(Expression, EvaluatesBothOperandsOfOrAndAnd)
{
    test::TTemplateRun run;
    // In the second row the left 0 already settles the AND, yet c must still be assigned. The last
    // row proves all three assignments by reading back 1, 2 and 3. SetVariable itself yields empty
    // text, which counts as 0, so the OR of two such calls is 0.
    test::ExpectEvaluations(run, {
                                     {"SetVariable('a', 1) OR SetVariable('b', 2)", "0"},
                                     {"0 AND SetVariable('c', 3)", "0"},
                                     {"a & b & c", "123"},
                                 });
}

// An evaluator made over a context that was never told of it still runs
// Evaluate, instead of following an empty pointer.
TEST(Expression, EvaluateWorksOnAContextWithoutItsEvaluator)
{
    // Each object is built from the one before it, and destruction in reverse order keeps the
    // earlier ones alive for as long as they are needed.
    TSymbolTable symbols;
    TTemplateRuntimeContext context{symbols};
    TExpressionParser evaluator{context};
    EXPECT_EQ(evaluator.Evaluate(QStringLiteral("Evaluate('2 * 21') & 'x'")).toStdString(), "42x");
}

// Deep nesting is refused with a message instead of running out of stack.
TEST(Expression, DeepNestingIsRefused)
{
    test::TTemplateRun run;
    // 200 levels stay below the limit of 256, so this balanced expression must still evaluate.
    const QString deep = QString(200, QLatin1Char('(')) + QStringLiteral("1") + QString(200, QLatin1Char(')'));
    EXPECT_EQ(run.evaluator.Evaluate(deep).toStdString(), "1");
    const char *refused = "Expression nested too deep|The expression is nested more than 256 levels deep.";
    // Only the title and detail are compared; section drops what follows, such as the expression
    // line with its huge source. The parentheses are never closed here, so the depth error must
    // come before any complaint about a missing end.
    EXPECT_EQ(ErrorOf([&] { run.evaluator.Evaluate(QString(100000, QLatin1Char('('))); })
                  .section(QLatin1Char('|'), 0, 1)
                  .toStdString(),
              refused);
    // A chain of signs nests just like parentheses and has to meet the same limit.
    EXPECT_EQ(ErrorOf([&] { run.evaluator.Evaluate(QString(100000, QLatin1Char('-')) + QStringLiteral("1")); })
                  .section(QLatin1Char('|'), 0, 1)
                  .toStdString(),
              refused);
}

TEST(Expression, VariablesIgnoreLetterCaseAndStayAfterTheirExpression)
{
    test::TTemplateRun run;
    run.symbols.SetValue(QStringLiteral("Total"), QStringLiteral("7"));
    // Both spellings reach the one variable, so 7 + 7 gives 14. An empty name is ignored without
    // an error when it comes through SetVariable, unlike the direct SetValue call below, which
    // throws.
    test::ExpectEvaluations(run, {
                                     {"TOTAL + total", "14"},
                                     {"ParameterExists('tOtAl')", "-1"},
                                     {"SetVariable('', 1)", ""},
                                 });
    EXPECT_EQ(ErrorOf([&] { run.symbols.SetValue(QString(), QStringLiteral("1")); }).toStdString(),
              "Invalid symbol name|Attempted to set a variable value without a valid variable name.");
    // Removal ignores letter case too, and removing a name that does not exist must pass quietly,
    // since an exception would fail the test.
    run.symbols.RemoveValue(QStringLiteral("TOTAL"));
    run.symbols.RemoveValue(QStringLiteral("absent"));
    test::ExpectEvaluations(run, {{"SafeValue('total', 'gone')", "gone"}});
}

TEST(Expression, KeywordsAreRecognisedInAnyLetterCase)
{
    EXPECT_EQ(OperatorKeywordToken(QStringLiteral("lte")), tkLTE);
    EXPECT_EQ(OperatorKeywordToken(QStringLiteral("Not")), tkNOT);
    // The whole word has to match: NOTE starts with NOT but is an ordinary name, reported as -1.
    EXPECT_EQ(OperatorKeywordToken(QStringLiteral("NOTE")), -1);
    EXPECT_EQ(OperatorKeywordToken(QStringLiteral("x")), -1);
}

} // namespace
