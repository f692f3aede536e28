#pragma once
// The values the template language computes with: a text, a number or both,
// each form made from the other when first needed. Numbers are written and
// read with "." as the decimal separator in every locale; booleans are the
// numbers -1 (true) and 0 (false).

#include <QString>
#include <vector>

namespace qv {

class TTypelessValue
{
public:
    // An empty text.
    TTypelessValue() = default;
    explicit TTypelessValue(const QString &text) : m_hasText(true), m_text(text) {}

    static TTypelessValue CreateInteger(long long value) { return CreateFloat(double(value)); }
    static TTypelessValue CreateFloat(double value);
    static TTypelessValue CreateBoolean(bool value) { return CreateFloat(value ? -1 : 0); }

    // A number without text is written once with 15 significant digits.
    const QString &AsString() const;
    // Whether the value has a number or its text reads as one.
    bool IsNumeric() const;
    // The number, or 0 when the text is not one.
    double AsFloat() const;
    // AsFloat rounded with halves away from zero; raises the conversion error
    // when that does not fit in 32 bits.
    int AsInteger() const;
    // AsInteger is not 0: a text that is not a number is false.
    bool AsBoolean() const;
    // Two numbers: -1, 0 or 1 by their values; otherwise the ordinal,
    // case-sensitive order of the texts (negative, zero or positive).
    int Compare(const TTypelessValue &other) const;

private:
    mutable bool m_hasText = true;
    mutable QString m_text;
    mutable bool m_hasNumber = false;
    mutable double m_number = 0;
    // The text was tried and is not a number.
    mutable bool m_notNumber = false;
};

using TValueList = std::vector<TTypelessValue>;

// Reads an optional sign, digits with an optional fraction and an optional
// exponent, with blanks around them; nothing else is a number.
bool TextToNumber(const QString &text, double &value);
// Reads a whole number within 32 bits, written as the platform writes one
// (leading blanks, a sign, decimal digits or "$" or "0x" with hexadecimal
// digits) or in exponent form ("1E8", "2.5E3"), as the template's own
// arithmetic writes large values.
bool TextToInteger(const QString &text, int &value);
// "'%s' is not a valid integer value", filled with the text.
QString IntegerConversionMessage(const QString &text);

} // namespace qv
