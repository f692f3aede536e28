/*
 * Offers stateless text helpers that either return a changed copy or edit the string passed by
 * reference. TryStrToInt is the one integer parser; StrToInt and SafeStrToInt call it and differ
 * only in how they treat a failure, by raising an error or by using a default. The Wide functions
 * translate 1-based positions to the 0-based ones of QString, each with its own rule for positions
 * outside the text.
 */
#include "u_TextUtils.h"

#include "u_Localization.h"
#include "u_Text.h"

#include <algorithm>
#include <limits>

namespace qv {

QString DoubleBackslashes(const QString &text)
{
    const QChar backslash = QLatin1Char('\\');
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        result += text[i];
        // Looks at the neighbours in the source and not in the result, where a backslash just
        // added would count. One backslash becomes two and a pair stays a pair, so a second pass
        // changes nothing.
        const bool alone = text[i] == backslash && (i == 0 || text[i - 1] != backslash) &&
                           (i + 1 == text.size() || text[i + 1] != backslash);
        if (alone)
            result += backslash;
    }
    return result;
}

QString StripAmpersands(const QString &text)
{
    QString result = text;
    // Doubled ampersands go as well, so a caption's "&&" leaves no "&" behind.
    result.remove(QLatin1Char('&'));
    return result;
}

QString RemoveClosingSlash(const QString &text)
{
    QString result = text;
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    // Only the first slash is tested: "abc/" loses it, but "a/b/" fails the test and, having no
    // "/>", comes back unchanged.
    if (slash >= 0 && slash == text.size() - 1) {
        result.chop(1);
        return result;
    }
    // Takes out the slash alone, so "<br/>" becomes "<br>".
    const qsizetype closing = text.indexOf(QLatin1String("/>"));
    if (closing >= 0)
        result.remove(closing, 1);
    return result;
}

QString ReplaceChar(const QString &text, QChar oldChar, QChar newChar)
{
    QString result = text;
    result.replace(oldChar, newChar);
    return result;
}

int ReplaceAllCount(QString &text, const QString &search, const QString &replacement, Qt::CaseSensitivity cs)
{
    // An empty search text matches without advancing, so the counting loop would never end.
    if (search.isEmpty())
        return 0;
    int count = 0;
    // Counted beforehand because replace() does not report a number. Stepping past each match
    // counts without overlap, so "aa" occurs once in "aaa".
    for (qsizetype at = text.indexOf(search, 0, cs); at >= 0; at = text.indexOf(search, at + search.size(), cs))
        ++count;
    if (count > 0)
        text.replace(search, replacement, cs);
    return count;
}

QString NormalizeLineBreaks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        result += text[i];
        // CR LF pairs and lone LFs stay as they are. CR CR LF becomes CR LF CR LF, since the first
        // CR has no LF of its own.
        if (text[i] == QLatin1Char('\r') && (i + 1 == text.size() || text[i + 1] != QLatin1Char('\n')))
            result += QLatin1Char('\n');
    }
    return result;
}

int SafeStrToInt(const QString &text, int defaultValue)
{
    return TryStrToInt(text).value_or(defaultValue);
}

int StrToInt(const QString &text)
{
    const std::optional<int> value = TryStrToInt(text);
    if (!value)
        throw EConvertError(FormatText(TranslateText(QStringLiteral("'%s' is not a valid integer value")), {text}));
    return *value;
}

// Accepts its parts in a fixed order: blanks, sign, base prefix, digits. So "-$10" gives -16,
// while "$-10" and a text with a trailing blank give no number.
std::optional<int> TryStrToInt(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    // A view: reading a number copies nothing.
    QStringView digits = QStringView(text).sliced(i);
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.sliced(1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits = digits.sliced(1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.sliced(2);
    }
    // The value of a digit of the base; -1 for any other character.
    const auto digitValue = [base](QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return int(u - u'0');
        if (base == 16 && u >= u'a' && u <= u'f')
            return int(u - u'a') + 10;
        if (base == 16 && u >= u'A' && u <= u'F')
            return int(u - u'A') + 10;
        return -1;
    };
    // Catches an empty text as well as a sign or prefix with nothing after it.
    if (digits.isEmpty())
        return std::nullopt;
    // Past the magnitude of the smallest int no sign makes the value one.
    constexpr qlonglong largest = qlonglong(std::numeric_limits<int>::max()) + 1;
    qlonglong magnitude = 0;
    for (const QChar c : digits) {
        const int digit = digitValue(c);
        magnitude = magnitude * base + digit;
        // Tested after every digit, so the magnitude never exceeds 2^31 before the next
        // multiplication and a long run of digits cannot overflow the 64-bit value. The -1 of an
        // invalid character is also caught here, before the sum is used again.
        if (digit < 0 || magnitude > largest)
            return std::nullopt;
    }
    const qlonglong value = negative ? -magnitude : magnitude;
    // The loop lets 2147483648 through for both signs; here only the negative one passes.
    // "$FFFFFFFF" has already failed in the loop and is not read as -1.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

int WideLength(const QString &text)
{
    return int(text.size());
}

QString WideCopy(const QString &text, int start, int count)
{
    // Moving the start does not shorten the count: start 0 with count 3 on "abcdef" gives "abc".
    if (start < 1)
        start = 1;
    if (count <= 0 || start > text.size())
        return QString();
    return text.mid(start - 1, count);
}

void WideInsert(const QString &inserted, QString &text, int position)
{
    // On "abc", position 1 inserts in front, position 4 or more appends, and 0 or less counts as
    // 1.
    const qsizetype at = std::clamp<qsizetype>(position - 1, 0, text.size());
    text.insert(at, inserted);
}

void WideDelete(QString &text, int start, int count)
{
    // Unlike WideCopy, a start below 1 is not moved to 1; the call then deletes nothing.
    if (start < 1 || start > text.size() || count <= 0)
        return;
    text.remove(start - 1, count);
}

int WidePos(const QString &search, const QString &text)
{
    // indexOf would find an empty text at 0 and the result would be 1, so this case is answered
    // separately. For an absent text, the -1 of indexOf becomes 0 by the addition.
    if (search.isEmpty())
        return 0;
    return int(text.indexOf(search)) + 1;
}

QString WideReplaceAll(const QString &text, const QString &search, const QString &replacement)
{
    if (search.isEmpty() || search == replacement)
        return text;
    QString result = text;
    // Inserted text is not searched again, so replacing "a" with "aa" in "aba" ends with "aabaa".
    result.replace(search, replacement, Qt::CaseSensitive);
    return result;
}

} // namespace qv
