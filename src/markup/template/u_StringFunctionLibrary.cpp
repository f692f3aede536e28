/*
 * Supplies the text, comparison and rounding functions that depend on their arguments alone. The
 * constructor walks a table of name, evaluator and argument types and wraps each row in a
 * TStringFunction. A call passes the signature check in TFunction::Invoke and arrives at the
 * evaluator through Evaluate, so the evaluators read their arguments by index without testing the
 * count. Positions seen by templates start at 1, those of QString at 0.
 */
#include "u_StringFunctionLibrary.h"

#include "u_MarkupText.h"
#include "u_TagCase.h"
#include "u_TemplateLimits.h"
#include "u_Text.h"

#include <cmath>

namespace qv {

namespace {

using TEvaluator = TTypelessValue (*)(const TValueList &);

// A function that needs nothing but its arguments.
class TStringFunction : public TFunction
{
public:
    TStringFunction(const TFunctionInfo &info, TEvaluator evaluator) : TFunction(info), m_evaluator(evaluator) {}

protected:
    TTypelessValue Evaluate(const TValueList &arguments) const override { return m_evaluator(arguments); }

private:
    TEvaluator m_evaluator;
};

const QString &Text(const TValueList &arguments, size_t index)
{
    return arguments[index].AsString();
}

int Integer(const TValueList &arguments, size_t index)
{
    return arguments[index].AsInteger();
}

TTypelessValue Result(const QString &text)
{
    return TTypelessValue(text);
}

// QString::compare promises only the sign of its result, so it is reduced to -1, 0 or 1 for
// templates.
int Sign(int comparison)
{
    return comparison < 0 ? -1 : comparison > 0 ? 1 : 0;
}

// 1-based position of the first match, "?" in the pattern matching any one
// character; 0 when none or when either text is empty.
int FindWildcard(const QString &text, const QString &pattern)
{
    if (text.isEmpty() || pattern.isEmpty())
        return 0;
    // Negative when the pattern is longer than the text; the loop then never runs and the result
    // is 0.
    const qsizetype last = text.size() - pattern.size();
    for (qsizetype start = 0; start <= last; ++start) {
        qsizetype i = 0;
        // Searching banana for n?n stops at index 2 and gives 3. A "?" in the searched text is an
        // ordinary character.
        while (i < pattern.size() && (pattern[i] == QLatin1Char('?') || pattern[i] == text[start + i]))
            ++i;
        if (i == pattern.size())
            return int(start + 1);
    }
    return 0;
}

TTypelessValue Chr(const TValueList &a)
{
    // Only the low eight bits count, so 321 gives the same character as 65, an A.
    return Result(QString(QChar(char16_t(Integer(a, 0) & 0xFF))));
}

TTypelessValue Compare(const TValueList &a)
{
    return TTypelessValue::CreateInteger(Sign(Text(a, 0).compare(Text(a, 1), Qt::CaseSensitive)));
}

// Lower case also decides the order: "A" sorts after "_" here, but before it in Compare.
TTypelessValue CompareNoCase(const TValueList &a)
{
    return TTypelessValue::CreateInteger(
        Sign(LowerCaseAscii(Text(a, 0)).compare(LowerCaseAscii(Text(a, 1)), Qt::CaseSensitive)));
}

// Both choices were evaluated before the call, so an error or a SetVariable in the one not chosen
// still takes effect.
TTypelessValue IIf(const TValueList &a)
{
    return a[0].AsBoolean() ? a[1] : a[2];
}

TTypelessValue Find(const TValueList &a)
{
    return TTypelessValue::CreateInteger(FindWildcard(Text(a, 0), Text(a, 1)));
}

TTypelessValue FindNoCase(const TValueList &a)
{
    return TTypelessValue::CreateInteger(FindWildcard(LowerCaseAscii(Text(a, 0)), LowerCaseAscii(Text(a, 1))));
}

TTypelessValue LTrim(const TValueList &a)
{
    return Result(TrimLeft(Text(a, 0)));
}

TTypelessValue RTrim(const TValueList &a)
{
    return Result(TrimRight(Text(a, 0)));
}

TTypelessValue TrimBoth(const TValueList &a)
{
    return Result(Trim(Text(a, 0)));
}

TTypelessValue LCase(const TValueList &a)
{
    return Result(LowerCaseAscii(Text(a, 0)));
}

TTypelessValue UCase(const TValueList &a)
{
    return Result(UpperCaseAscii(Text(a, 0)));
}

// Counts UTF-16 units, so a character outside the basic plane counts as 2.
TTypelessValue Len(const TValueList &a)
{
    return TTypelessValue::CreateInteger(Text(a, 0).size());
}

TTypelessValue Left(const TValueList &a)
{
    const int count = Integer(a, 1);
    // QString::left returns the whole text for a negative count, hence the test.
    return Result(count > 0 ? Text(a, 0).left(count) : QString());
}

TTypelessValue Right(const TValueList &a)
{
    const int count = Integer(a, 1);
    return Result(count > 0 ? Text(a, 0).right(count) : QString());
}

// A start below 1 counts as 1 without shortening the count: Mid("abcdef", 0, 2) gives ab. A count
// that runs past the end is cut there.
TTypelessValue Mid(const TValueList &a)
{
    const QString &text = Text(a, 0);
    const int start = std::max(Integer(a, 1), 1);
    const int count = Integer(a, 2);
    if (count <= 0 || start > text.size())
        return Result(QString());
    return Result(text.mid(start - 1, count));
}

TTypelessValue RepeatString(const TValueList &a)
{
    const int count = Integer(a, 1);
    if (count <= 0)
        return Result(QString());
    // Checked before the text is built, and multiplied in 64 bits: 100000 characters repeated
    // 100000 times would overflow an int.
    CheckValueLength(qint64(Text(a, 0).size()) * count);
    return Result(Text(a, 0).repeated(count));
}

TTypelessValue DefaultCase(const TValueList &a)
{
    return Result(ApplyTagCase(Text(a, 0)));
}

// Round(2.5) gives 2 and Round(3.5) gives 4.
TTypelessValue Round(const TValueList &a)
{
    // The default rounding mode sends halves to the even neighbour.
    return TTypelessValue::CreateFloat(std::nearbyint(a[0].AsFloat()));
}

// Lets a template tell a real 0 from a text that merely reads as 0; only the success of the
// conversion is used.
TTypelessValue IsNumeric(const TValueList &a)
{
    double unused = 0;
    return TTypelessValue::CreateBoolean(TextToNumber(Text(a, 0), unused));
}

} // namespace

TStringFunctionLibrary::TStringFunctionLibrary() : TFunctionLibrary(QStringLiteral("StringLibrary"))
{
    struct TEntry
    {
        const char *name;
        TEvaluator evaluator;
        std::initializer_list<TArgumentType> types;
    };
    // The number of types in a row is also the exact number of arguments a call must pass.
    const TEntry entries[] = {
        {"Chr", Chr, {atNotNegative}},
        {"Compare", Compare, {atText, atText}},
        {"CompareNoCase", CompareNoCase, {atText, atText}},
        {"IIf", IIf, {atBoolean, atText, atText}},
        {"Find", Find, {atText, atText}},
        {"FindNoCase", FindNoCase, {atText, atText}},
        {"LTrim", LTrim, {atText}},
        {"RTrim", RTrim, {atText}},
        {"Trim", TrimBoth, {atText}},
        {"LCase", LCase, {atText}},
        {"UCase", UCase, {atText}},
        {"Len", Len, {atText}},
        {"Left", Left, {atText, atNumber}},
        {"Right", Right, {atText, atNumber}},
        {"Mid", Mid, {atText, atNumber, atNumber}},
        {"RepeatString", RepeatString, {atText, atNumber}},
        {"DefaultCase", DefaultCase, {atText}},
        {"Round", Round, {atNumber}},
        {"IsNumeric", IsNumeric, {atText}},
    };
    // FixedSignature copies name and types, so nothing refers to the table once the constructor
    // ends.
    for (const TEntry &entry : entries)
        AddFunction(std::make_unique<TStringFunction>(FixedSignature(entry.name, entry.types), entry.evaluator));
}

} // namespace qv
