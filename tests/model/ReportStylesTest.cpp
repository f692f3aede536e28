/*
 * Pins how report styles become style sheet text and how such text becomes style values again. The
 * lookup tables come first, read in both directions. Export cases then hand attribute values to
 * StyleToCSSRule and compare the finished lines, while import cases hand declarations to
 * CSSRuleToStyleValues and compare what comes out, order included. Several lines or declarations
 * share one literal with "|" between them, so that character cannot be part of a case's own text.
 */
#include "u_ReportStyles.h"

#include <QColor>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The style values a rule sets, as "attribute=value" joined by ";".
QString Imported(const char16_t *declarations, const char *styleFontSize = "")
{
    const QString text = QString::fromUtf16(declarations);
    // Splitting an empty string gives a list with one empty entry, so an empty text is turned into
    // an empty list by hand.
    const QStringList list = text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
    QStringList values;
    // Values are joined as they come, repeats included, so an expected string fixes their order as
    // well as their content.
    for (const TStyleValue &value : CSSRuleToStyleValues(list, QLatin1String(styleFontSize)))
        values.append(value.Attribute + QLatin1Char('=') + value.Value);
    return values.join(QLatin1Char(';'));
}

} // namespace

TEST(ReportStyleTables, LookUpFirstRowEitherWay)
{
    EXPECT_EQ(StyleToCSSProperties().Rows.size(), 41u);
    EXPECT_EQ(StyleToCSSValues().Rows.size(), 34u);
    EXPECT_EQ(CSSShorthandProperties(), QStringList({QStringLiteral("border-style"), QStringLiteral("border-width"),
                                                     QStringLiteral("border"), QStringLiteral("font")}));
    const struct
    {
        const TCSSTable &Table;
        // True goes from the name to the value, false from the value back to the name. Case is
        // ignored both ways, as red and #00ffff show, and a key without a row, such as #123456,
        // comes back unchanged.
        bool ByName;
        const char *Key;
        // Where several rows share a key, the first one answers. Aqua and Cyan both stand for
        // #00FFFF and Aqua comes first, so the way back from the colour gives Aqua.
        const char *Expected;
    } cases[] = {
        {StyleToCSSProperties(), true, "FORECOLOR", "color"},
        {StyleToCSSProperties(), true, "border", "border-style"},
        {StyleToCSSProperties(), true, "fill", "fill"},
        {StyleToCSSProperties(), false, "border-width", "border"},
        {StyleToCSSProperties(), false, "Text-Decoration", "isUnderline"},
        {StyleToCSSProperties(), false, "unknown", "unknown"},
        {StyleToCSSValues(), true, "Solid", "double"},
        {StyleToCSSValues(), true, "2Point", "2px"},
        {StyleToCSSValues(), true, "None", "none"},
        {StyleToCSSValues(), false, "MEDIUM", "2Point"},
        {StyleToCSSValues(), false, "hidden", "None"},
        {StyleToCSSValues(), false, "outset", "Solid"},
        {CSSColorNames(), true, "red", "#FF0000"},
        {CSSColorNames(), false, "#00ffff", "Aqua"},
        {CSSColorNames(), false, "#FF00FF", "Fuchsia"},
        {CSSColorNames(), false, "#123456", "#123456"},
    };
    for (const auto &c : cases) {
        const QString key = QLatin1String(c.Key);
        EXPECT_EQ(c.ByName ? CSSTableValue(c.Table, key) : CSSTableName(c.Table, key), QLatin1String(c.Expected))
            << c.Key;
    }
}

TEST(ReportStyleTables, ColorNamesAreTheStyleSheetKeywords)
{
    // The names stand in table order. Moving Cyan ahead of Aqua would change the name a colour
    // gets on export, so the order is part of the contract.
    const QString expectedNames = QStringLiteral(
        "AliceBlue AntiqueWhite Aqua Aquamarine Azure Beige Bisque Black BlanchedAlmond Blue BlueViolet Brown "
        "BurlyWood CadetBlue Chartreuse Chocolate Coral CornflowerBlue Cornsilk Crimson Cyan DarkBlue DarkCyan "
        "DarkGoldenrod DarkGray DarkGreen DarkKhaki DarkMagenta DarkOliveGreen DarkOrange DarkOrchid DarkRed "
        "DarkSalmon DarkSeaGreen DarkSlateBlue DarkSlateGray DarkTurquoise DarkViolet DeepPink DeepSkyBlue DimGray "
        "DodgerBlue FireBrick FloralWhite ForestGreen Fuchsia Gainsboro GhostWhite Gold Goldenrod Gray Green "
        "GreenYellow Honeydew HotPink IndianRed Indigo Ivory Khaki Lavender LavenderBlush LawnGreen LemonChiffon "
        "LightBlue LightCoral LightCyan LightGoldenrodYellow LightGreen LightGrey LightPink LightSalmon "
        "LightSeaGreen LightSkyBlue LightSlateGray LightSteelBlue LightYellow Lime LimeGreen Linen Magenta Maroon "
        "MediumAquamarine MediumBlue MediumOrchid MediumPurple MediumSeaGreen MediumSlateBlue MediumSpringGreen "
        "MediumTurquoise MediumVioletRed MidnightBlue MintCream MistyRose Moccasin NavajoWhite Navy OldLace Olive "
        "OliveDrab Orange OrangeRed Orchid PaleGoldenrod PaleGreen PaleTurquoise PaleVioletRed PapayaWhip PeachPuff "
        "Peru Pink Plum PowderBlue Purple Red RosyBrown RoyalBlue SaddleBrown Salmon SandyBrown SeaGreen Seashell "
        "Sienna Silver SkyBlue SlateBlue SlateGray Snow SpringGreen SteelBlue Tan Teal Thistle Tomato Turquoise "
        "Violet Wheat White WhiteSmoke Yellow YellowGreen");
    QStringList names;
    // QColor writes its hex digits in lower case, hence the upper-casing before the comparison. A
    // name it did not know would give an invalid colour, which reads as #000000 and fails for
    // every row but black.
    for (const auto &[name, value] : CSSColorNames().Rows) {
        names.append(name);
        // The value is the standard one of that keyword.
        EXPECT_EQ(value, QColor::fromString(name.toLower()).name(QColor::HexRgb).toUpper()) << name.toStdString();
    }
    EXPECT_EQ(names.join(QLatin1Char(' ')), expectedNames);
}

TEST(ReportStyleExport, WritesOneRulePerStyle)
{
    using TValues = std::vector<TStyleValue>;
    const auto value = [](const char *attribute, const char16_t *text) {
        return TStyleValue{QLatin1String(attribute), QString::fromUtf16(text)};
    };
    const struct
    {
        const char *Name;
        const char16_t *Style;
        // The semicolon depends on the number of lines written, not of values: a single line ends
        // bare, and with two or more each line gets one. Underline plus strike-through makes two
        // values but one line, so it has none.
        TValues Values;
        // The value helps to choose the property: border with 1Point becomes border-width,
        // leftBorder with Solid becomes border-left-style. A colour is written as its keyword if
        // the table has one, so #ff0000 gives Red while #123456 stays. pdfEncoding gives no line
        // at all.
        const char16_t *Lines; // joined by "|"
    } cases[] = {
        {"two properties end with semicolons",
         u"Heading",
         {value("forecolor", u"#0000FF"), value("isBold", u"true")},
         u"Heading|{|\t\tcolor:Blue;|\t\tfont-weight:bold;|}"},
        {"one property has no semicolon", u"Body", {value("fontSize", u"10")}, u"Body|{|\t\tfont-size:10pt|}"},
        {"name with a blank is quoted", u"My Style", {}, u"\"My Style\"|{|}"},
        {"numbered name is quoted", u"1_a", {}, u"\"1_a\"|{|}"},
        {"non-Latin name", u"\u00DCberschrift", {}, u"\u00DCberschrift|{|}"},
        {"line spacing", u"S", {value("lineSpacing", u"1_1_2")}, u"S|{|\t\tline-height:150%|}"},
        {"double spacing", u"S", {value("lineSpacing", u"Double")}, u"S|{|\t\tline-height:200%|}"},
        {"single spacing", u"S", {value("lineSpacing", u"Single")}, u"S|{|\t\tline-height:Single|}"},
        {"border width", u"S", {value("border", u"1Point")}, u"S|{|\t\tborder-width:1px|}"},
        {"border style", u"S", {value("leftBorder", u"Solid")}, u"S|{|\t\tborder-left-style:double|}"},
        {"decorations share a line",
         u"S",
         {value("isUnderline", u"true"), value("isStrikeThrough", u"true")},
         u"S|{|\t\ttext-decoration:underline line-through|}"},
        {"decoration false is skipped", u"S", {value("isUnderline", u"false")}, u"S|{|}"},
        {"flags and alignments",
         u"S",
         {value("isItalic", u"false"), value("isBlankWhenNull", u"false"), value("hAlign", u"Justified"),
          value("mode", u"Transparent")},
         u"S|{|\t\tfont-style:normal;|\t\tempty-cells:hide;|\t\ttext-align:justify;|\t\ttransparency-mode:transparent;|"
         u"}"},
        {"colours without a name and unknown attributes",
         u"S",
         {value("backcolor", u"#123456"), value("topBorderColor", u"#ff0000"), value("fill", u"Solid"),
          value("pdfEncoding", u"Cp1252")},
         u"S|{|\t\tbackground-color:#123456;|\t\tborder-top-color:Red;|\t\tfill:double;|}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(StyleToCSSRule(QString::fromUtf16(c.Style), c.Values).join(QLatin1Char('|')),
                  QString::fromUtf16(c.Lines));
    }
}

TEST(ReportStyleImport, MapsDeclarationsOntoStyleValues)
{
    // Sides follow the CSS order top, right, bottom, left. With three words the left side repeats
    // the second, so red green blue leaves it at #008000. A single border-color word gives the one
    // attribute borderColor instead of four.
    const struct
    {
        // Shorthands come out ahead of plain declarations: with color: blue written before border:
        // 1px solid red, forecolor=#0000FF is still last. Of two border-width declarations the
        // later one's values come first, whereas repeated font-size declarations keep their order.
        const char16_t *Declarations; // joined by "|"
        // A full border sets each side twice, first from the style word and then from the width.
        // Components of rgb() are held within 0 to 255 and a word counts as 0, so 300, -5, x gives
        // FF0000, without the # that keywords get.
        const char16_t *Values;
    } cases[] = {
        {u"border-width: 1px", u"topBorder=1Point;rightBorder=1Point;bottomBorder=1Point;leftBorder=1Point"},
        {u"border-style: solid dotted", u"topBorder=1Point;rightBorder=Dotted;bottomBorder=1Point;leftBorder=Dotted"},
        {u"border: 2px solid red",
         u"topBorder=1Point;rightBorder=1Point;bottomBorder=1Point;leftBorder=1Point;"
         u"topBorder=2Point;leftBorder=2Point;bottomBorder=2Point;rightBorder=2Point;pen=2Point;"
         u"topBorderColor=#FF0000;leftBorderColor=#FF0000;bottomBorderColor=#FF0000;rightBorderColor=#FF0000;"
         u"forecolor=#FF0000"},
        {u"border: solid", u""},
        {u"BORDER: 1px", u""},
        {u"margin: 4px 8px", u"topPadding=4;rightPadding=8;bottomPadding=4;leftPadding=8"},
        {u"border-color: red", u"borderColor=#FF0000"},
        {u"border-color: red green blue",
         u"topBorderColor=#FF0000;rightBorderColor=#008000;bottomBorderColor=#0000FF;leftBorderColor=#008000"},
        {u"color: rgb(255, 0, 0)", u"forecolor=FF0000"},
        {u"color: RGB(100%, 0%, 0%)", u"forecolor=FF0000"},
        {u"color: rgb(50%, 0, 0)", u""},
        {u"color: rgb(300, -5, x)", u"forecolor=FF0000"},
        {u"color: rgb(1, 2)", u""},
        {u"background-color: PapayaWhip", u"backcolor=#FFEFD5"},
        {u"color: solid", u""},
        {u"font-weight: 700", u"isBold=false"},
        {u"font-weight: bolder|font-style: oblique|empty-cells: show",
         u"isBold=true;isItalic=true;isBlankWhenNull=true"},
        {u"text-decoration: underline line-through", u"isUnderline=true;isStrikeThrough=true"},
        {u"text-decoration: none", u""},
        {u"font-size: 12px|font-size: 10pt", u"fontSize=9;fontSize=10"},
        {u"font-family: 'Times New Roman', serif", u"pdfFontName=Times New Roman"},
        {u"text-align: justify|vertical-align: Middle|clip: stretch",
         u"hAlign=Justified;vAlign=Middle;scaleImage=FillFrame"},
        {u"default-style: true", u"isDefault=true"},
        {u"fill: Solid|unknown", u"fill=Solid"},
        {u"color: blue|border: 1px solid red",
         u"topBorder=1Point;rightBorder=1Point;bottomBorder=1Point;leftBorder=1Point;"
         u"topBorder=1Point;leftBorder=1Point;bottomBorder=1Point;rightBorder=1Point;pen=1Point;"
         u"topBorderColor=#FF0000;leftBorderColor=#FF0000;bottomBorderColor=#FF0000;rightBorderColor=#FF0000;"
         u"forecolor=#FF0000;forecolor=#0000FF"},
        {u"border-width: 1px|border-width: 4px",
         u"topBorder=4Point;rightBorder=4Point;bottomBorder=4Point;leftBorder=4Point;"
         u"topBorder=1Point;rightBorder=1Point;bottomBorder=1Point;leftBorder=1Point"},
        {u"font: italic bold 12pt/18pt \"Times New Roman\", serif",
         u"isItalic=true;isBold=true;pdfFontName=Times New Roman;fontSize=12;lineSpacing=1_1_2"},
        {u"font: 12px Arial", u"pdfFontName=Arial;fontSize=9"},
        {u"font: normal 10pt/20pt Courier", u"isItalic=false;pdfFontName=Courier;fontSize=10;lineSpacing=Double"},
    };
    // In the font cases the size after the slash is measured against the one before it: 18pt over
    // 12pt is 150% and gives 1_1_2. Pixels become points at four to three, so 12px gives 9.
    for (const auto &c : cases)
        EXPECT_EQ(Imported(c.Declarations), QString::fromUtf16(c.Values))
            << QString::fromUtf16(c.Declarations).toStdString();
}

TEST(ReportStyleImport, LineHeightBoundariesAndFontSizes)
{
    // Percentages below 125 give Single, 125 to 174 give 1_1_2, and from 175 on Double. A length
    // is measured against the font size: 30pt on 20px is 30 over 15 points, hence Double. 12.5pt
    // on 10pt gives Single although the exact ratio is 125%, so the fraction does not count.
    const struct
    {
        const char16_t *Declarations;
        // Used when the rule has no font size or gives it as 0. An unreadable one such as xpt is
        // not replaced, and the spacing then stays unset.
        const char *StyleFontSize;
        const char *Spacing; // empty: the declaration sets nothing
    } cases[] = {
        {u"line-height: normal", "", "Single"},
        {u"line-height: 124%", "", "Single"},
        {u"line-height: 125%", "", "1_1_2"},
        {u"line-height: 174%", "", "1_1_2"},
        {u"line-height: 175%", "", "Double"},
        {u"line-height: 1.5px", "", "1_1_2"},
        {u"line-height: 15pt|font-size: 10pt", "", "1_1_2"},
        {u"line-height: 15|font-size: 10", "", "1_1_2"},
        {u"line-height: 15.9pt|font-size: 10pt", "", "1_1_2"},
        {u"line-height: 12.5pt|font-size: 10pt", "", "Single"},
        {u"line-height: 30pt|font-size: 20px", "", "Double"},
        {u"line-height: 15pt|font-size: 0pt", "10", "1_1_2"},
        {u"line-height: 15pt", "10", "1_1_2"},
        {u"line-height: 15pt", "", "Single"},
        {u"line-height: 15pt", "0", ""},
        {u"line-height: 15pt|font-size: 0pt", "", ""},
        {u"line-height: 15pt|font-size: xpt", "10", ""},
        {u"line-height: abc", "10", ""},
        {u"line-height: x%", "", ""},
        {u"line-height: xpx", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Declarations).toStdString() + " / " + c.StyleFontSize);
        // Stays null if no lineSpacing value comes, which matches an empty expectation because
        // null and empty strings compare equal.
        QString spacing;
        const QStringList declarations = QString::fromUtf16(c.Declarations).split(QLatin1Char('|'));
        for (const TStyleValue &value : CSSRuleToStyleValues(declarations, QLatin1String(c.StyleFontSize))) {
            if (value.Attribute == QLatin1String("lineSpacing"))
                spacing = value.Value;
        }
        EXPECT_EQ(spacing, QLatin1String(c.Spacing));
    }
}
