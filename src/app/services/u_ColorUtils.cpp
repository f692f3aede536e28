/*
 * Converts colours to and from hexadecimal text in two byte orders. HexToColor reads red first,
 * while ColorNameToHex turns names and digits to blue first, so that ColorFromHex can parse the
 * result as one number with red in the lowest byte. The two readers are therefore not
 * interchangeable: the wrong one swaps red and blue.
 */
#include "u_ColorUtils.h"

#include "u_Localization.h"
#include "u_Text.h"
#include "u_TextUtils.h"

#include <algorithm>
#include <array>

namespace qv {

namespace {

struct TColorName
{
    const char *Name;
    const char *Hex; // red, green, blue
};

// The digits are red first here and are turned round only on the way out of ColorNameToHex.
// Spellings with and without the underscore need their own entries, because the comparison ignores
// nothing but case.
constexpr std::array<TColorName, 15> kColorNames = {{
    {"red", "FF0000"},
    {"blue", "0000FF"},
    {"black", "000000"},
    {"cyan", "00FFFF"},
    {"dark_gray", "808080"},
    {"darkGray", "808080"},
    {"gray", "808080"},
    {"green", "00FF00"},
    {"light_gray", "C0C0C0"},
    {"lightGray", "C0C0C0"},
    {"magenta", "800080"},
    {"orange", "FF8000"},
    {"pink", "FF80C0"},
    {"white", "FFFFFF"},
    {"yellow", "FFFF00"},
}};

// Checked by character because toInt also accepts a sign: the pair "-1" would otherwise become a
// negative channel.
bool IsHexDigits(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return !text.isEmpty();
}

// The byte's two upper-case hexadecimal digits.
void AppendHexPair(QString &text, int value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    text += QLatin1Char(digits[(value >> 4) & 0xF]);
    text += QLatin1Char(digits[value & 0xF]);
}

} // namespace

QString ColorToHex(TColor color, bool blueFirst, bool withHash)
{
    if (color == clNone)
        return QString();
    const TColor rgb = ColorToRGB(color);
    QString hex;
    hex.reserve(7);
    if (withHash)
        hex += QLatin1Char('#');
    const int first = blueFirst ? GetBValue(rgb) : GetRValue(rgb);
    const int last = blueFirst ? GetRValue(rgb) : GetBValue(rgb);
    AppendHexPair(hex, first);
    AppendHexPair(hex, GetGValue(rgb));
    AppendHexPair(hex, last);
    return hex;
}

TColor HexToColor(const QString &text)
{
    QString hex = text;
    const qsizetype dollar = hex.indexOf(QLatin1Char('$'));
    if (dollar >= 0)
        hex.remove(dollar, 1);
    // Short text fills up from the right, so "FF00" becomes "0000FF", which is blue.
    if (hex.size() < 6)
        hex = QString(6 - hex.size(), QLatin1Char('0')) + hex;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        const QString pair = hex.mid(2 * i, 2);
        parts[i] = IsHexDigits(pair) ? pair.toInt(nullptr, 16) : 0;
    }
    return RGBColor(parts[0], parts[1], parts[2]);
}

QString ColorNameToHex(const QString &text, bool resolveNames)
{
    QString result = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    if (!resolveNames)
        return result.toLower();
    for (const TColorName &entry : kColorNames) {
        if (result.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0) {
            result = QLatin1String(entry.Hex);
            break;
        }
    }
    if (result.size() != 6 || !IsHexDigits(result))
        return result;
    // Swaps the outer pairs: "orange" is found as "FF8000" and leaves as "0080FF".
    return result.mid(4, 2) + result.mid(2, 2) + result.left(2);
}

TColor ColorFromHex(const QString &hex)
{
    bool ok = false;
    // "0080FF" parses to 0x0080FF: red 255 in the low byte, green 128, blue 0.
    const uint value = hex.toUInt(&ok, 16);
    if (!ok)
        throw EConvertError(FormatText(TranslateText(QStringLiteral("'%s' is not a valid colour")), {hex}));
    return TColor(value);
}

TColor ShiftColorChannels(TColor color, int delta)
{
    const TColor plain = ColorToRGB(color);
    // The sum is formed as an int before clamping, so 250 + 10 gives 255 instead of wrapping round
    // to 4.
    auto shifted = [delta](int channel) { return std::clamp(channel + delta, 0, 255); };
    return RGBColor(shifted(GetRValue(plain)), shifted(GetGValue(plain)), shifted(GetBValue(plain)));
}

} // namespace qv
