// Conversions between a report style's attributes and the declarations of a
// style-sheet rule.

#include "u_CSSReader.h"
#include "u_ColorUtils.h"
#include "u_ReportStyles.h"
#include "u_Text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qv {

namespace {

// Words in declaration values are separated by this one character; a tab does not separate them.
const QString kBlank = QStringLiteral(" ");

// The comparison is exact, case included: "solid" is found in a list holding "solid", "Solid" is
// not.
bool IsOneOf(const QString &text, std::initializer_list<const char *> words)
{
    return std::any_of(words.begin(), words.end(), [&text](const char *word) { return text == QLatin1String(word); });
}

// The words that make a border value a width and not a line style. Reading uses the list to find a
// leading width in the "border" shorthand, writing uses it to choose between a "-style" and a
// "-width" property, so a change here affects both directions.
const std::initializer_list<const char *> kBorderWidths = {"thin", "medium", "thick", "1px", "2px", "4px"};

// The text before the first blank, or all of it.
QString FirstWord(const QString &text)
{
    // A text that starts with a blank would give an empty word, so callers trim before they ask.
    const qsizetype blank = text.indexOf(kBlank);
    return blank < 0 ? text : text.left(blank);
}

// A number with "." as decimal separator.
std::optional<double> ReadNumber(const QString &text)
{
    bool ok = false;
    const double value = Trim(text).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// A font size in whole points: pixels count three quarters.
std::optional<double> FontSizePoints(const QString &text)
{
    // Looked for before "pt", and the number is whatever stands in front of the unit. "13px" gives
    // 0.75 * 13 = 9.75 and so 9 points; "10.5pt" and a bare "10.5" both give 10. A keyword such as
    // "large" holds no number and gives nullopt.
    const qsizetype px = text.indexOf(QLatin1String("px"));
    if (px >= 0) {
        const std::optional<double> pixels = ReadNumber(text.left(px));
        return pixels ? std::optional<double>(std::trunc(0.75 * *pixels)) : std::nullopt;
    }
    const qsizetype pt = text.indexOf(QLatin1String("pt"));
    const std::optional<double> points = ReadNumber(pt < 0 ? text : text.left(pt));
    return points ? std::optional<double>(std::trunc(*points)) : std::nullopt;
}

// Accepts one to eight digits in either case, without a leading "#". The empty text is refused
// explicitly because all_of is true for an empty range.
bool IsColorHex(const QString &hex)
{
    return !hex.isEmpty() && hex.size() <= 8 && std::all_of(hex.cbegin(), hex.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

// "rgb(255, 0, 0)" or "rgb(100%, 0%, 0%)" as six hexadecimal digits, red
// first, without "#"; empty when the components cannot be read.
QString RgbToHex(const QString &text)
{
    // The closing parenthesis is searched from the opening one onwards, so the length computed for
    // mid below cannot be negative. What stands before the "(" is not looked at.
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(')'), open);
    if (close < 0)
        return QString();
    const QStringList parts = text.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    // Components after the third are accepted and ignored.
    if (parts.size() < 3)
        return QString();
    QString hex;
    for (int i = 0; i < 3; ++i) {
        const QString part = Trim(parts[i]);
        int component = 0;
        // Each component decides for itself whether it is a percentage. The "%" is expected as the
        // last character and is cut off, and the fraction is dropped: "50%" gives 127.5, then 127,
        // then "7F".
        if (part.contains(QLatin1Char('%'))) {
            const std::optional<double> percent = ReadNumber(part.chopped(1));
            if (!percent)
                return QString();
            component = int(std::trunc(*percent / 100 * 255));
        } else {
            // toInt gives 0 for a text that is no whole number, so such a component counts as 0,
            // while an unreadable percentage makes the whole colour fail.
            component = part.toInt();
        }
        // Clamping keeps each component at two digits, so that the result has exactly six: 300
        // becomes "FF" and 0 is padded to "00".
        hex += QStringLiteral("%1").arg(std::clamp(component, 0, 255), 2, 16, QLatin1Char('0')).toUpper();
    }
    return hex;
}

// A colour of a declaration as the style stores it; nothing when the value
// is no colour.
std::optional<QString> CSSColor(const QString &value)
{
    const QString text = Trim(value);
    const QString lower = text.toLower();
    // The "rgb" form is converted here when it has no percent sign or at least three of them.
    // Other texts go through the colour table, which replaces a known keyword by its table value
    // and hands back a text it does not know.
    const qsizetype percents = lower.count(QLatin1Char('%'));
    const QString color = lower.contains(QLatin1String("rgb")) && (percents == 0 || percents >= 3)
                              ? RgbToHex(text)
                              : CSSTableValue(CSSColorNames(), text);
    // The hexadecimal form serves as a check and is then dropped; the caller gets the text from
    // before that conversion.
    if (!IsColorHex(ColorNameToHex(color, true)))
        return std::nullopt;
    return color;
}

// Builds the style values of one rule.
class TRuleReader
{
public:
    // Both arguments are copied because reading changes them: shorthands are taken out of the
    // declarations, and the font size follows the sizes the rule sets.
    TRuleReader(const QStringList &declarations, const QString &styleFontSize)
        : m_declarations(declarations), m_styleFontSize(styleFontSize)
    {
    }

    // Meant to be called once per reader: it uses up the shorthands and moves the collected values
    // out.
    std::vector<TStyleValue> Read();

private:
    // Splits a shorthand into its parts and passes them to Property, Color or Longhand, so that a
    // part ends up as it would in a declaration of its own. It calls itself for the style word of
    // "border".
    void Shorthand(const QString &name, const QString &value);
    // Turns the value of a single property into what the style stores, then passes it on. "margin"
    // and "border-color" are expanded here as well, because the table of shorthands does not list
    // them; they take effect at their written place among the longhands.
    void Longhand(const QString &name, const QString &value);
    // A property and value through the tables onto the style's attribute.
    void Property(const QString &property, const QString &value);
    // Drops the declaration when the value is no colour, so the style keeps the colour it had.
    void Color(const QString &property, const QString &value);
    // A value the style takes as it is.
    void Store(const QString &attribute, const QString &value);
    // Up to four values for the top, right, bottom and left sides; a missing
    // right or bottom takes the top's, a missing left the right's.
    template <typename Apply> void Sides(const QString &value, const char *const (&properties)[4], Apply apply);
    // Depends on the rule's declarations and on the font size stored so far, because a height in
    // points has to be divided by a font size.
    std::optional<QString> LineHeight(const QString &value) const;

    QStringList m_declarations;
    // Starts as the size of the style being changed and is replaced in Store whenever the rule
    // sets a font size.
    QString m_styleFontSize;
    // In the order of storing. An attribute can occur several times, and the later entry is meant
    // to win.
    std::vector<TStyleValue> m_values;
};

// Splits at the first colon, so later colons stay in the value. A declaration without a colon
// gives its whole text as the name and an empty value.
std::pair<QString, QString> SplitDeclaration(const QString &declaration)
{
    const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {Trim(declaration), QString()};
    return {Trim(declaration.left(colon)), Trim(declaration.mid(colon + 1))};
}

// Returns the values in the order in which they are to be applied. With "border: 1px solid red;
// border-top-width: 4px" the shorthand stores topBorder as 1Point first, and the longhand then
// adds topBorder as 4Point.
std::vector<TStyleValue> TRuleReader::Read()
{
    // Shorthands go first and backwards, so that the first-written of two
    // wins and every longhand wins over them.
    for (qsizetype i = m_declarations.size() - 1; i >= 0; --i) {
        const auto [name, value] = SplitDeclaration(m_declarations[i]);
        if (CSSShorthandProperties().contains(name, Qt::CaseInsensitive)) {
            Shorthand(name, value);
            // Walking backwards keeps the indexes still to be visited valid after the removal. The
            // second loop then sees longhands alone.
            m_declarations.removeAt(i);
        }
    }
    for (const QString &declaration : std::as_const(m_declarations)) {
        const auto [name, value] = SplitDeclaration(declaration);
        Longhand(name, value);
    }
    return std::move(m_values);
}

void TRuleReader::Property(const QString &property, const QString &value)
{
    // Quotes go before the test for empty, so a value of two quotes stores no more than a missing
    // value does.
    QString text = Trim(RemoveQuoteChars(value));
    if (text.isEmpty())
        return;
    // Both lookups go from the style-sheet side to the style side: "border-top-width" with
    // "medium" becomes topBorder with 2Point. Names and values the tables do not hold pass
    // unchanged, which lets numbers, font names and colours through.
    const QString attribute = CSSTableName(StyleToCSSProperties(), property);
    Store(attribute, CSSTableName(StyleToCSSValues(), text));
}

void TRuleReader::Store(const QString &attribute, const QString &value)
{
    // Keeps the size up to date for a line height read later, as in "font: 12pt/18pt Serif", where
    // 18 must be divided by the new 12 and not by the style's former size.
    if (attribute.compare(QLatin1String("fontSize"), Qt::CaseInsensitive) == 0)
        m_styleFontSize = value;
    m_values.push_back({attribute, value});
}

void TRuleReader::Color(const QString &property, const QString &value)
{
    if (const std::optional<QString> color = CSSColor(value))
        Property(property, *color);
}

// The property names must come in the order top, right, bottom, left, matching the array below.
// "1px 2px" gives top 1px, right 2px, bottom 1px and left 2px. Words after the fourth are ignored,
// and an empty value applies nothing.
template <typename Apply> void TRuleReader::Sides(const QString &value, const char *const (&properties)[4], Apply apply)
{
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    const QString top = words[0];
    const QString right = words.size() > 1 ? words[1] : top;
    const QString bottom = words.size() > 2 ? words[2] : top;
    const QString left = words.size() > 3 ? words[3] : right;
    const QString sides[4] = {top, right, bottom, left};
    for (int i = 0; i < 4; ++i)
        apply(QLatin1String(properties[i]), sides[i]);
}

// Works from left to right: each recognised part is cut off and the next test looks at what
// remains. The order in which values are stored matters too, as several parts can lead to the same
// attribute.
void TRuleReader::Shorthand(const QString &name, const QString &value)
{
    const auto property = [this](const QString &p, const QString &v) { Property(p, v); };
    if (name == QLatin1String("border-style")) {
        Sides(value, {"border-top-style", "border-right-style", "border-bottom-style", "border-left-style"},
              [this](const QString &p, const QString &v) {
                  // The value table would turn "solid" into Solid; replaced by "1px" it becomes
                  // 1Point, a plain thin line.
                  Property(p, v == QLatin1String("solid") ? QStringLiteral("1px") : v);
              });
    } else if (name == QLatin1String("border-width")) {
        Sides(value, {"border-top-width", "border-right-width", "border-bottom-width", "border-left-width"}, property);
    } else if (name == QLatin1String("border")) {
        QString rest = Trim(value);
        QString width;
        // The width is kept back and not stored yet, because the style word that follows may
        // replace it.
        if (IsOneOf(FirstWord(rest), kBorderWidths)) {
            width = FirstWord(rest);
            rest = Trim(rest.mid(width.size()));
        }
        const qsizetype blank = rest.indexOf(kBlank);
        if (blank >= 0 && IsOneOf(rest.left(blank), {"solid", "dashed", "none"})) {
            const QString style = rest.left(blank);
            // Sets the four sides first; the width stored below goes to the same attributes and so
            // overrides it. That is why "dashed" also replaces the width: in "2px dashed red" the
            // sides would otherwise end as 2Point and lose the dashes.
            Shorthand(QStringLiteral("border-style"), style);
            if (style == QLatin1String("dashed"))
                width = style;
            rest = Trim(rest.mid(blank + 1));
        }
        // Besides the four sides this sets the pen, the attribute behind "line-size". Without a
        // width word, as in "solid red", the sides keep what the style word gave them and the pen
        // is not set.
        if (!width.isEmpty()) {
            for (const char *side :
                 {"border-top-width", "border-left-width", "border-bottom-width", "border-right-width", "line-size"})
                Property(QLatin1String(side), width);
        }
        // What is left is tried as a colour. It goes to the four sides and, through "color", to
        // forecolor as well.
        if (!rest.isEmpty()) {
            for (const char *side :
                 {"border-top-color", "border-left-color", "border-bottom-color", "border-right-color", "color"})
                Color(QLatin1String(side), rest);
        }
    } else if (name == QLatin1String("font")) {
        QString rest = value;
        // Cuts the list of families after its first name, so that the rest holds one family at
        // most. For example, italic bold 12pt/18pt "Serif", Sans loses the part from the comma on.
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        rest = Trim(comma < 0 ? rest : rest.left(comma));
        // The style and weight words read as their own declarations would.
        if (rest.contains(kBlank) && IsOneOf(FirstWord(rest), {"normal", "italic", "oblique"})) {
            // A word counts as the style only while a blank follows, since the size still has to
            // come. "normal" is taken here first; a second "normal" would then be the weight.
            Longhand(QStringLiteral("font-style"), FirstWord(rest));
            rest = Trim(rest.mid(FirstWord(rest).size()));
        }
        if (rest.contains(kBlank) && IsOneOf(FirstWord(rest), {"normal", "lighter", "bold", "bolder"})) {
            Longhand(QStringLiteral("font-weight"), FirstWord(rest));
            rest = Trim(rest.mid(FirstWord(rest).size()));
        }
        QString family;
        const qsizetype quote = rest.indexOf(QLatin1Char('"'));
        // A double-quoted family may contain blanks, so it is taken from quote to quote, or to the
        // end when the closing quote is missing. Otherwise the first blank separates size from
        // family; single quotes around the family are removed later in Property.
        if (quote >= 0) {
            const qsizetype end = rest.indexOf(QLatin1Char('"'), quote + 1);
            family = end < 0 ? rest.mid(quote + 1) : rest.mid(quote + 1, end - quote - 1);
            rest = Trim(rest.left(quote));
        } else if (const qsizetype blank = rest.indexOf(kBlank); blank >= 0) {
            family = rest.mid(blank + 1);
            rest = rest.left(blank);
        }
        // An empty family, as in "font: 12pt", stores nothing because Property drops empty values.
        Property(QStringLiteral("font-family"), family);
        // Size and line height read as their own declarations would.
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        // The size must be stored before the line height, which is divided by it: 12pt/18pt gives
        // 18 / 12 = 1.5 and so "1_1_2".
        Longhand(QStringLiteral("font-size"), slash < 0 ? rest : rest.left(slash));
        if (slash >= 0 && !Trim(rest.mid(slash + 1)).isEmpty())
            Longhand(QStringLiteral("line-height"), Trim(rest.mid(slash + 1)));
    }
}

// Property names and keywords are compared with their case here. A name without a branch of its
// own goes through the two tables unchanged.
void TRuleReader::Longhand(const QString &name, const QString &value)
{
    const auto color = [this](const QString &p, const QString &v) { Color(p, v); };
    if (name == QLatin1String("text-decoration")) {
        const qsizetype blank = value.indexOf(kBlank);
        // The words are stored directly because two attributes share this property, and the table
        // would give isUnderline for both. "underline line-through" sets both attributes; a word
        // that is neither, such as "none", stores nothing.
        for (const QString &word :
             {blank < 0 ? value : value.left(blank), blank < 0 ? QString() : Trim(value.mid(blank + 1))}) {
            if (word == QLatin1String("underline"))
                Store(QStringLiteral("isUnderline"), QStringLiteral("true"));
            else if (word == QLatin1String("line-through"))
                Store(QStringLiteral("isStrikeThrough"), QStringLiteral("true"));
        }
    } else if (name == QLatin1String("font-family")) {
        // The style holds one font name, so the first family of the list is taken.
        const qsizetype comma = value.indexOf(QLatin1Char(','));
        Property(name, comma < 0 ? value : value.left(comma));
    } else if (name == QLatin1String("line-height")) {
        // The spacing is a style value already: through the value table
        // "Double" would read as the border word "double".
        if (const std::optional<QString> spacing = LineHeight(value))
            Store(CSSTableName(StyleToCSSProperties(), name), *spacing);
    } else if (name == QLatin1String("font-size")) {
        // Pixels are converted and cut to whole points, "16px" giving "12", and an unreadable
        // number stores nothing. Points just lose their unit and keep their fraction, so "10.5pt"
        // stores "10.5".
        if (value.contains(QLatin1String("px"))) {
            if (const std::optional<double> points = FontSizePoints(value))
                Property(name, QString::number(*points, 'f', 0));
        } else {
            const qsizetype pt = value.indexOf(QLatin1String("pt"));
            Property(name, pt < 0 ? value : value.left(pt));
        }
    } else if (name == QLatin1String("font-weight")) {
        // This branch and the two after it hand over "true" or "false" and not the keyword, since
        // the value table would turn "bold" into the name isBold and "show" into isBlankWhenNull.
        Property(name, IsOneOf(value, {"bold", "bolder"}) ? QStringLiteral("true") : QStringLiteral("false"));
    } else if (name == QLatin1String("font-style")) {
        // Everything except "normal" counts as italic, "oblique" included.
        Property(name, value == QLatin1String("normal") ? QStringLiteral("false") : QStringLiteral("true"));
    } else if (name == QLatin1String("empty-cells")) {
        Property(name, value == QLatin1String("show") ? QStringLiteral("true") : QStringLiteral("false"));
    } else if (name == QLatin1String("margin")) {
        Sides(value, {"margin-top", "margin-right", "margin-bottom", "margin-left"},
              [this](const QString &p, const QString &v) {
                  // Paddings are stored as bare numbers, so the unit is cut off without
                  // conversion: "4px 6pt" gives 4 at top and bottom and 6 at right and left.
                  const qsizetype px = v.indexOf(QLatin1String("px"));
                  const qsizetype pt = v.indexOf(QLatin1String("pt"));
                  Property(p, px >= 0 ? v.left(px) : pt >= 0 ? v.left(pt) : v);
              });
    } else if (IsOneOf(name, {"color", "background-color", "border-left-color", "border-top-color",
                              "border-bottom-color", "border-right-color"})) {
        Color(name, value);
    } else if (name == QLatin1String("border-color")) {
        // A single colour goes to the one attribute borderColor; several words go to the
        // attributes of the four sides.
        if (value.contains(kBlank))
            Sides(value, {"border-top-color", "border-right-color", "border-bottom-color", "border-left-color"}, color);
        else
            Color(name, value);
    } else {
        Property(name, value);
    }
}

// "Single", "1_1_2" or "Double"; nothing when a number cannot be read or the
// font size comes to 0 points.
std::optional<QString> TRuleReader::LineHeight(const QString &value) const
{
    if (value == QLatin1String("normal"))
        return QStringLiteral("Single");
    double ratio = 0;
    // "150%" gives 1.5 and "200%" gives 2, the two percentages StyleToCSSRule writes, so both
    // spacings read back as they were.
    if (const qsizetype percent = value.indexOf(QLatin1Char('%')); percent >= 0) {
        const std::optional<double> number = ReadNumber(value.left(percent));
        if (!number)
            return std::nullopt;
        ratio = *number / 100;
    } else if (const qsizetype px = value.indexOf(QLatin1String("px")); px >= 0) {
        const std::optional<double> number = ReadNumber(value.left(px));
        if (!number)
            return std::nullopt;
        ratio = *number;
    } else {
        const qsizetype pt = value.indexOf(QLatin1String("pt"));
        const std::optional<double> number = ReadNumber(pt < 0 ? value : value.left(pt));
        if (!number)
            return std::nullopt;
        std::optional<double> size;
        // Searches the whole rule, so a font size written after the line height counts too. The
        // first one found is used.
        const auto declared = std::find_if(m_declarations.cbegin(), m_declarations.cend(), [](const QString &d) {
            return SplitDeclaration(d).first.compare(QLatin1String("font-size"), Qt::CaseInsensitive) == 0;
        });
        // The condition also assigns the size. A declared size that cannot be read ends the
        // attempt and does not fall back to the style's size.
        if (declared != m_declarations.cend() && !(size = FontSizePoints(SplitDeclaration(*declared).second)))
            return std::nullopt;
        // The style's size steps in when the rule declares none or one that comes to 0, such as
        // "0.5pt". An empty style size is skipped and leaves the size as it is.
        if ((!size || *size <= 0) && !Trim(m_styleFontSize).isEmpty() && !(size = FontSizePoints(m_styleFontSize)))
            return std::nullopt;
        // Keeps the division below from dividing by 0.
        if (size && *size <= 0)
            return std::nullopt;
        // Without any font size the ratio stays 0.
        if (size)
            ratio = std::trunc(*number) / *size;
    }
    // The style knows three spacings, so the ratio goes to the nearest: 1.2 is Single, 1.25 and
    // 1.5 are 1_1_2, 1.75 and above are Double.
    if (ratio < 1.25)
        return QStringLiteral("Single");
    return ratio < 1.75 ? QStringLiteral("1_1_2") : QStringLiteral("Double");
}

} // namespace

// Puts double quotes around a text that holds a blank or starts with a digit from 1 to 9 and an
// underscore, such as 1_1_2. The length is tested first so that the character at index 1 exists.
// It serves both the rule's name and its values.
QString CSSQuoted(const QString &text)
{
    const QString trimmed = Trim(text);
    const bool numbered = trimmed.size() > 2 && trimmed[1] == QLatin1Char('_') && trimmed[0] >= QLatin1Char('1') &&
                          trimmed[0] <= QLatin1Char('9');
    return trimmed.contains(kBlank) || numbered ? QLatin1Char('"') + trimmed + QLatin1Char('"') : trimmed;
}

// Gives the lines of one rule: name, opening brace, one line per property, closing brace.
// Attributes without a counterpart in the tables are written under their own names. The table
// lookups throw unless InitialiseReportStyles has run.
QStringList StyleToCSSRule(const QString &styleName, const std::vector<TStyleValue> &attributes)
{
    std::vector<std::pair<QString, QString>> properties;
    for (const TStyleValue &attribute : attributes) {
        QString property = CSSTableValue(StyleToCSSProperties(), attribute.Attribute);
        // The table has no row for this attribute, so its own name comes back, and it is left out
        // of the sheet.
        if (property == QLatin1String("pdfEncoding"))
            continue;
        QString value = attribute.Value;
        if (attribute.Attribute == QLatin1String("isUnderline") ||
            attribute.Attribute == QLatin1String("isStrikeThrough")) {
            const bool underline = attribute.Attribute == QLatin1String("isUnderline");
            // Both attributes share "text-decoration", so the flag has to become a word that tells
            // them apart. A flag that is not "true" becomes empty and is dropped below.
            value = value != QLatin1String("true") ? QString()
                    : underline                    ? QStringLiteral("underline")
                                                   : QStringLiteral("line-through");
        }
        // Quoting comes after the lookup, so the comparisons below see the quoted form; this is
        // why the line height is compared with 1_1_2 in quotes.
        value = CSSQuoted(CSSTableValue(StyleToCSSValues(), Trim(value)));
        if (value.isEmpty())
            continue;
        if (property == QLatin1String("text-decoration")) {
            const auto existing = std::find_if(properties.begin(), properties.end(),
                                               [&property](const auto &line) { return line.first == property; });
            if (existing != properties.end()) {
                // The two flags must share one line: isUnderline and isStrikeThrough, both set,
                // give "underline line-through", which Longhand takes apart again.
                existing->second += kBlank + value;
                continue;
            }
        } else if (property == QLatin1String("font-weight")) {
            value = value == QLatin1String("true") ? QStringLiteral("bold") : QStringLiteral("normal");
        } else if (property == QLatin1String("font-style")) {
            value = value == QLatin1String("true") ? QStringLiteral("italic") : QStringLiteral("normal");
        } else if (property == QLatin1String("empty-cells")) {
            value = value == QLatin1String("true") ? QStringLiteral("show") : QStringLiteral("hide");
        } else if (property == QLatin1String("line-height")) {
            if (value == QLatin1String("\"1_1_2\""))
                value = QStringLiteral("150%");
            else if (value == QLatin1String("Double"))
                value = QStringLiteral("200%");
        } else if (property.startsWith(QLatin1String("border")) && property.endsWith(QLatin1String("-style"))) {
            // The table gives the "-style" property for a border attribute whatever its value.
            // With a width the six characters of "-style" are exchanged: leftBorder with 1Point
            // becomes "border-left-width:1px", while Dotted stays "border-left-style:dashed".
            if (IsOneOf(value, kBorderWidths))
                property = property.chopped(6) + QStringLiteral("-width");
        } else if (property == QLatin1String("font-size")) {
            value += QStringLiteral("pt");
        } else if (property == QLatin1String("color") || property == QLatin1String("background-color") ||
                   (property.startsWith(QLatin1String("border")) && property.endsWith(QLatin1String("-color")))) {
            // Writes a listed colour by its keyword, "#FF0000" as "Red"; a colour not in the table
            // keeps its digits.
            value = CSSTableName(CSSColorNames(), value);
        }
        properties.emplace_back(property, value);
    }
    QStringList lines{CSSQuoted(styleName), QStringLiteral("{")};
    // A single declaration gets no semicolon; with two or more each line ends in one, the last
    // included. TCSSStyle reads both forms alike, since a trailing separator adds no piece.
    const QString end = properties.size() >= 2 ? QStringLiteral(";") : QString();
    for (const auto &[property, value] : properties)
        lines.append(QStringLiteral("\t\t") + property + QLatin1Char(':') + value + end);
    lines.append(QStringLiteral("}"));
    return lines;
}

// styleFontSize is the size the style has before the rule is applied; it matters for a line height
// in points when the rule sets no size itself. The result keeps repeated attributes, so the caller
// must apply it from front to back.
std::vector<TStyleValue> CSSRuleToStyleValues(const QStringList &declarations, const QString &styleFontSize)
{
    return TRuleReader(declarations, styleFontSize).Read();
}

} // namespace qv
