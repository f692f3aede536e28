/*
 * Checks template expressions that call functions, the lookup of functions in their library, and
 * the conversions of TTypelessValue and TextToInteger. The function tests pass tables of
 * expressions to ExpectEvaluations, which runs them on one evaluator and compares the result, or
 * the failure turned into text, with the expected string. The other tests call the classes
 * directly. True is -1 and false is 0 as text, and a fraction is rounded to a whole number before
 * it serves as a length or a condition.
 */
#include "TemplateTestSupport.h"
#include "u_StringFunctionLibrary.h"
#include "u_TypelessValue.h"

#include <gtest/gtest.h>
#include <string>

using namespace qv;
using qv::test::ErrorOf;

namespace {

// Positions count from 1 and 0 means not found: Find('banana', 'n?n') gives 3 because ? stands for
// one character and "nan" starts there. Chr(321) gives the same A as Chr(65), since 321 - 256 =
// 65. Compare goes by character code, so 'a' (97) follows 'B' (66) and '10' precedes '9'. Ignoring
// case covers ASCII letters but leaves é and É distinct.
TEST(StringFunctions, GiveTheirResultsAsText)
{
    test::TTemplateRun run;
    // Round takes a half to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while a length
    // takes it away from zero, so Left('abcd', 2.5) keeps 3 characters. A negative or non-numeric
    // length yields empty text, one beyond the end stops at the end, and a Mid start of 0 acts
    // like 1. The doubled backslashes in the Trim row leave the escapes for the evaluator to
    // resolve.
    test::ExpectEvaluations(run, {
                                     {"Chr(65)", "A"},
                                     {"Chr(321)", "A"},
                                     {"Chr(233)", "\u00e9"},
                                     {"Compare('a', 'B')", "1"},
                                     {"Compare('b', 'b')", "0"},
                                     {"Compare('10', '9')", "-1"},
                                     {"CompareNoCase('a', 'B')", "-1"},
                                     {"CompareNoCase('ABC', 'abc')", "0"},
                                     {"CompareNoCase('\u00e9', '\u00c9')", "1"},
                                     {"IIf('yes', 'a', 'b')", "b"},
                                     {"IIf(1, 'a', 'b')", "a"},
                                     {"IIf(0.4, 'a', 'b')", "b"},
                                     {"Find('banana', 'n?n')", "3"},
                                     {"Find('banana', 'N')", "0"},
                                     {"Find('banana', '')", "0"},
                                     {"Find('ab', 'abc')", "0"},
                                     {"FindNoCase('ABC', 'b')", "2"},
                                     {"LTrim('  a  ')", "a  "},
                                     {"RTrim('  a  ')", "  a"},
                                     {"Trim(' \\ta\\r\\n')", "a"},
                                     {"LCase('AbC\u00c9')", "abc\u00c9"},
                                     {"UCase('a\u00e9')", "A\u00e9"},
                                     {"Len('abc')", "3"},
                                     {"Len('')", "0"},
                                     {"Left('abc', 5)", "abc"},
                                     {"Left('abc', 0)", ""},
                                     {"Left('abc', -1)", ""},
                                     {"Left('abcd', 2.5)", "abc"},
                                     {"Left('abc', 'x')", ""},
                                     {"Right('abc', 0)", ""},
                                     {"Right('abc', 2)", "bc"},
                                     {"Mid('abc', 0, 2)", "ab"},
                                     {"Mid('abc', 2, 5)", "bc"},
                                     {"Mid('abc', 4, 1)", ""},
                                     {"Mid('abc', 1, 0)", ""},
                                     {"RepeatString('ab', 3)", "ababab"},
                                     {"RepeatString('ab', -2)", ""},
                                     {"DefaultCase('NAME=\"Xy\"')", "name=\"Xy\""},
                                     {"Round(2.5)", "2"},
                                     {"Round(3.5)", "4"},
                                     {"Round(-2.5)", "-2"},
                                     {"Round('2.6')", "3"},
                                     {"IsNumeric('1e3')", "-1"},
                                     {"IsNumeric(' 12 ')", "-1"},
                                     {"IsNumeric('inf')", "0"},
                                     {"IsNumeric('abc')", "0"},
                                 });
}

TEST(StringFunctions, CheckTheirArguments)
{
    test::TTemplateRun run;
    // The bar separates title and message as ErrorOf joins them, and the texts must match exactly,
    // down to the space before the required count. Chr(-1) has the right number of arguments but
    // is refused for its value.
    test::ExpectEvaluations(
        run,
        {
            {"Chr(-1)",
             "Invalid function argument type|Argument number (1) of function (Chr) is not of the correct type"},
            {"Left('a')",
             "Too few arguments specified|(1) arguments were passed to function (Left) ( 2 arguments are required)."},
            {"IIf(1, 2, 3, 4)",
             "Too many arguments specified|(4) arguments were passed to function (IIf) ( 3 arguments are required)."},
            // A whole number beyond 32 bits is the platform's conversion error.
            {"Left('abc', 3000000000)", "'3000000000' is not a valid integer value"},
        });
}

TEST(FunctionLibrary, FindsFunctionsIgnoringCaseAndRegistersTheNineteen)
{
    const TStringFunctionLibrary library;
    EXPECT_EQ(library.GetName(), QStringLiteral("StringLibrary"));
    // The lookup ignores case but the function keeps its registered spelling. The ASSERT below
    // ends the test on null, before the pointer is used.
    const TFunction *left = library.FindFunction(QStringLiteral("LEFT"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetName(), QStringLiteral("Left"));
    EXPECT_EQ(library.FindFunction(QStringLiteral("Evaluate")), nullptr);
    // Each name found adds 1, so the sum reaches 19 only if all the listed names are registered. A
    // name added to the list raises the expected total as well.
    int count = 0;
    for (const char *name :
         {"Chr", "Compare", "CompareNoCase", "IIf", "Find", "FindNoCase", "LTrim", "RTrim", "Trim", "LCase", "UCase",
          "Len", "Left", "Right", "Mid", "RepeatString", "DefaultCase", "Round", "IsNumeric"})
        count += library.FindFunction(QString::fromLatin1(name)) != nullptr;
    EXPECT_EQ(count, 19);
}

// Surrounding spaces are accepted but a tab is not, and digits may be missing on one side of the
// point but not on both. An exponent needs digits before and after the E, and 1e400 fails because
// it exceeds the range of a double.
TEST(TypelessValue, ReadsOnlyPlainDecimalNumbers)
{
    const struct
    {
        const char *text;
        bool numeric;
        // Stays 0 in the rows that are not numeric, because AsFloat gives 0 for such text instead
        // of raising an error.
        double value;
    } cases[] = {
        {"12", true, 12},    {" 12 ", true, 12},   {"-1.5", true, -1.5}, {"+.5", true, 0.5},  {"5.", true, 5},
        {"1e3", true, 1000}, {"2E-2", true, 0.02}, {"1e+2", true, 100},  {"", false, 0},      {".", false, 0},
        {"inf", false, 0},   {"nan", false, 0},    {"0x1A", false, 0},   {"1,5", false, 0},   {"1e", false, 0},
        {"e3", false, 0},    {"1 2", false, 0},    {"--1", false, 0},    {"1e400", false, 0}, {"\t1", false, 0},
    };
    for (const auto &c : cases) {
        const TTypelessValue value{QString::fromLatin1(c.text)};
        EXPECT_EQ(value.IsNumeric(), c.numeric) << c.text;
        EXPECT_EQ(value.AsFloat(), c.value) << c.text;
    }
}

TEST(TypelessValue, ConvertsBetweenTextNumberAndBoolean)
{
    EXPECT_EQ(TTypelessValue::CreateBoolean(true).AsString(), QStringLiteral("-1"));
    EXPECT_EQ(TTypelessValue::CreateBoolean(false).AsString(), QStringLiteral("0"));
    EXPECT_EQ(TTypelessValue::CreateFloat(1234567.5).AsString(), QStringLiteral("1234567.5"));
    // Small numbers switch to exponent form, with no plus sign or padding zeros in the exponent.
    EXPECT_EQ(TTypelessValue::CreateFloat(0.000001234).AsString(), QStringLiteral("1.234E-6"));
    EXPECT_FALSE(TTypelessValue(QStringLiteral("yes")).AsBoolean());
    EXPECT_TRUE(TTypelessValue(QStringLiteral("-1")).AsBoolean());
    // A condition is rounded to a whole number first, so 0.4 becomes 0 and counts as false.
    EXPECT_FALSE(TTypelessValue(QStringLiteral("0.4")).AsBoolean());

    // Whole numbers round halves away from zero and must fit in 32 bits.
    EXPECT_EQ(TTypelessValue(QStringLiteral("2.5")).AsInteger(), 3);
    EXPECT_EQ(TTypelessValue::CreateFloat(-2.5).AsInteger(), -3);
    // The largest 32-bit value still converts; the next number up must fail.
    EXPECT_EQ(TTypelessValue::CreateFloat(2147483647).AsInteger(), 2147483647);
    EXPECT_EQ(ErrorOf([] { TTypelessValue::CreateFloat(2147483648.0).AsInteger(); }).toStdString(),
              "'2147483648' is not a valid integer value");
    // AsBoolean has the same 32-bit limit, so a huge number raises the integer error instead of
    // counting as true. The message quotes the text as it was written.
    EXPECT_EQ(ErrorOf([] { TTypelessValue(QStringLiteral("-1e12")).AsBoolean(); }).toStdString(),
              "'-1e12' is not a valid integer value");

    // Numbers compare by value, anything else by ordinal text order.
    EXPECT_EQ(TTypelessValue(QStringLiteral("10")).Compare(TTypelessValue::CreateFloat(9)), 1);
    // Text that reads as a number is compared as one, so "1.0" equals 1 although the characters
    // differ.
    EXPECT_EQ(TTypelessValue(QStringLiteral("1.0")).Compare(TTypelessValue::CreateInteger(1)), 0);
    // "9x" is not a number, so both sides are compared as text and '1' sorts before '9'. As
    // numbers, 10 would have come after 9.
    EXPECT_LT(TTypelessValue(QStringLiteral("10")).Compare(TTypelessValue(QStringLiteral("9x"))), 0);
}

// TextToInteger reports success through its return value and hands the number back through the
// second argument. Its rules differ from those of IsNumeric: hexadecimal is accepted here, and a
// leading space is allowed but a trailing one is not.
TEST(TypelessValue, ReadsWholeNumbersAsThePlatformAndTheArithmeticWriteThem)
{
    int value = 0;
    EXPECT_TRUE(TextToInteger(QStringLiteral(" -42"), value));
    EXPECT_EQ(value, -42);
    EXPECT_TRUE(TextToInteger(QStringLiteral("0x10"), value));
    EXPECT_EQ(value, 16);
    EXPECT_TRUE(TextToInteger(QStringLiteral("1"), value));
    EXPECT_EQ(value, 1);
    // The variable still holds 1 from the call before, so the check for 0 proves that the call
    // wrote it.
    EXPECT_TRUE(TextToInteger(QStringLiteral("0"), value));
    EXPECT_EQ(value, 0);
    // Whole numbers in exponent form, as the template's arithmetic writes
    // 1E8 and more.
    EXPECT_TRUE(TextToInteger(QStringLiteral("1E8"), value));
    EXPECT_EQ(value, 100000000);
    // A fraction is fine as long as the exponent makes the number whole: -2.5 times 100 is -250.
    EXPECT_TRUE(TextToInteger(QStringLiteral("-2.5e2"), value));
    EXPECT_EQ(value, -250);
    // 1.5E0 stays a fraction, 2147483648 and 1E10 exceed 32 bits, and E5 has no digits before the
    // exponent. The variable is not checked after a failure.
    for (const char *text : {"", "1.5", "abc", "2147483648", "3 ", "1.5E0", "1E10", "E5"})
        EXPECT_FALSE(TextToInteger(QString::fromLatin1(text), value)) << text;
}

} // namespace
