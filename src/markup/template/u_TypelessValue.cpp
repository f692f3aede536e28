/*
 * Converts template values between their text and number forms. A value starts with one form, and
 * the const accessors derive the other on first use and keep it in mutable members, so even
 * reading a value can change it. AsBoolean relies on AsInteger, which relies on AsFloat and
 * IsNumeric, and these end in TextToNumber, which checks the syntax itself before it lets the
 * library convert.
 */
#include "u_TypelessValue.h"

#include "u_Exception.h"
#include "u_FormatGeneral.h"
#include "u_TemplateException.h"
#include "u_TextUtils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace qv {

namespace {

// Fifteen digits hide binary rounding noise: 0.1 + 0.2 is written as "0.3".
constexpr int kValueDigits = 15;

bool IsDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

} // namespace

bool TextToNumber(const QString &text, double &value)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;

    // Checked here, so that the reader below meets only what it accepts
    // too: it would also take "inf", "nan" and hexadecimal forms.
    qsizetype i = start;
    // The sign is stepped over here and applied at the end, because from_chars refuses a leading
    // "+".
    if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    const qsizetype numberStart = i;
    int digits = 0;
    while (i < end && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < end && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < end && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "-" fail.
    if (digits == 0)
        return false;
    if (i < end && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        const qsizetype exponentStart = i;
        while (i < end && IsDigit(text[i]))
            ++i;
        if (i == exponentStart)
            return false;
    }
    if (i != end)
        return false;

    const std::string latin = text.mid(numberStart, end - numberStart).toStdString();
    double magnitude = 0;
    const auto result = std::from_chars(latin.data(), latin.data() + latin.size(), magnitude);
    // A number beyond the range of a double, such as "1E999", fails here and leaves the caller's
    // value untouched.
    if (result.ec != std::errc() || result.ptr != latin.data() + latin.size())
        return false;
    value = numberStart > start && text[start] == QLatin1Char('-') ? -magnitude : magnitude;
    return true;
}

bool TextToInteger(const QString &text, int &value)
{
    // SafeStrToInt gives its default for anything that is not a whole
    // number; two different defaults tell that apart from a real value.
    const int first = SafeStrToInt(text, 0);
    if (first == SafeStrToInt(text, 1)) {
        value = first;
        return true;
    }
    double number = 0;
    // The exponent is required, so "2.0" is refused while "2.5E3" gives 2500; "1E-1" fails as a
    // fraction and "1E10" by its size.
    if (!text.contains(QLatin1Char('E'), Qt::CaseInsensitive) || !TextToNumber(text, number) ||
        number != std::floor(number) || number < double(std::numeric_limits<int>::min()) ||
        number > double(std::numeric_limits<int>::max()))
        return false;
    value = int(number);
    return true;
}

QString IntegerConversionMessage(const QString &text)
{
    return MarkupMessage("'%s' is not a valid integer value", {text});
}

TTypelessValue TTypelessValue::CreateFloat(double value)
{
    TTypelessValue result;
    // A default value counts as having an empty text; without this reset AsString would return
    // that instead of the number.
    result.m_hasText = false;
    result.m_hasNumber = true;
    result.m_number = value;
    return result;
}

const QString &TTypelessValue::AsString() const
{
    if (!m_hasText) {
        m_text = FormatGeneral(m_number, kValueDigits);
        m_hasText = true;
    }
    return m_text;
}

bool TTypelessValue::IsNumeric() const
{
    if (m_hasNumber)
        return true;
    if (m_notNumber)
        return false;
    m_hasNumber = TextToNumber(m_text, m_number);
    m_notNumber = !m_hasNumber;
    return m_hasNumber;
}

double TTypelessValue::AsFloat() const
{
    return IsNumeric() ? m_number : 0;
}

int TTypelessValue::AsInteger() const
{
    const double rounded = std::round(AsFloat());
    // The test is negated so that NaN, which fails both comparisons, raises as well.
    if (!(rounded >= double(std::numeric_limits<int>::min()) && rounded <= double(std::numeric_limits<int>::max())))
        throw Exception(IntegerConversionMessage(AsString()));
    return int(rounded);
}

bool TTypelessValue::AsBoolean() const
{
    // Rounding comes first, so 0.4 is false and 0.5 is true.
    return AsInteger() != 0;
}

int TTypelessValue::Compare(const TTypelessValue &other) const
{
    // "10" against "9" gives 1 as numbers, but "10" sorts before "9a" as text.
    if (IsNumeric() && other.IsNumeric()) {
        const double a = AsFloat();
        const double b = other.AsFloat();
        return a < b ? -1 : a > b ? 1 : 0;
    }
    return AsString().compare(other.AsString(), Qt::CaseSensitive);
}

} // namespace qv
