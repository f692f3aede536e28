/*
 * Holds the tables that translate between report style attributes and style-sheet text, and the
 * two lookups that search them in either direction. The constant rows are turned into string
 * tables by InitialiseReportStyles, which must run before the first access; until then, and again
 * after FinaliseReportStyles, the accessors throw. Lookups go through the rows from the top,
 * ignore case and stop at the first match, and hand back their input when no row matches. Names
 * and values repeat in several tables, so the order of the rows decides which spelling is written
 * or read.
 */
#include "u_ReportStyles.h"

#include "u_Exception.h"
#include "u_Localization.h"

#include <memory>

namespace qv {

namespace {

// In the first two tables Name is the report style's side and Value the style sheet's; in the
// colour table Name is the keyword and Value its digits.
struct TRow
{
    const char *Name;
    const char *Value;
};

// A border attribute has two rows, and the "-style" row must stay first: writing takes the first
// match, and StyleToCSSRule then changes "-style" to "-width" when the value is a width. Reading
// finds the same attribute from either property. "text-decoration" stands for two attributes and
// leads back to isUnderline alone, so the rule reader stores those flags without this table.
constexpr TRow kStyleToCSSProperties[] = {
    {"forecolor", "color"},
    {"backcolor", "background-color"},
    {"hAlign", "text-align"},
    {"vAlign", "vertical-align"},
    {"borderColor", "border-color"},
    {"border", "border-style"},
    {"border", "border-width"},
    {"padding", "margin"},
    {"leftBorderColor", "border-left-color"},
    {"leftBorder", "border-left-style"},
    {"leftBorder", "border-left-width"},
    {"leftPadding", "margin-left"},
    {"topBorderColor", "border-top-color"},
    {"topBorder", "border-top-style"},
    {"topBorder", "border-top-width"},
    {"topPadding", "margin-top"},
    {"bottomBorderColor", "border-bottom-color"},
    {"bottomBorder", "border-bottom-style"},
    {"bottomBorder", "border-bottom-width"},
    {"bottomPadding", "margin-bottom"},
    {"rightBorderColor", "border-right-color"},
    {"rightBorder", "border-right-style"},
    {"rightBorder", "border-right-width"},
    {"rightPadding", "margin-right"},
    {"pdfFontName", "font-family"},
    {"fontSize", "font-size"},
    {"isItalic", "font-style"},
    {"isBold", "font-weight"},
    {"isUnderline", "text-decoration"},
    {"isStrikeThrough", "text-decoration"},
    {"isBlankWhenNull", "empty-cells"},
    {"scaleImage", "clip"},
    {"pen", "line-size"},
    {"radius", "corner-radius"},
    {"isDefault", "default-style"},
    {"mode", "transparency-mode"},
    {"rotation", "text-rotation"},
    {"isStyledText", "xhtml-formatted-text"},
    {"isPdfEmbedded", "embed-pdf-font"},
    {"style", "parent-style"},
    {"lineSpacing", "line-height"},
};

// For a repeated name the first row is what gets written: 2Point gives "2px", while "medium" is
// understood on reading only. Solid is written as "double", which reads back as Solid, whereas
// "solid" in a "border-style" shorthand becomes 1Point. The lookup does not know the property, so
// a word here is replaced wherever it is a whole value; the rule reader therefore passes flags as
// "true" or "false".
constexpr TRow kStyleToCSSValues[] = {
    {"None", "none"},
    {"Thin", "thin"},
    {"1Point", "1px"},
    {"2Point", "2px"},
    {"4Point", "4px"},
    {"Solid", "double"},
    {"Solid", "solid"},
    {"2Point", "medium"},
    {"4Point", "thick"},
    {"Dotted", "dashed"},
    {"Clip", "auto"},
    {"FillFrame", "stretch"},
    {"RetainShape", "ratio"},
    {"Left", "left"},
    {"Center", "center"},
    {"Right", "right"},
    {"Justified", "justify"},
    {"Top", "Top"},
    {"Middle", "Middle"},
    {"Bottom", "Bottom"},
    {"normal", "normal"},
    {"isBold", "bold"},
    {"isItalic", "italic"},
    {"isStrikeThrough", "line-through"},
    {"isUnderline", "underline"},
    {"isBlankWhenNull", "show"},
    {"Opaque", "opaque"},
    {"Transparent", "transparent"},
    {"None", "hidden"},
    {"Dotted", "dotted"},
    {"Solid", "groove"},
    {"Solid", "ridge"},
    {"Solid", "inset"},
    {"Solid", "outset"},
};

// TRuleReader::Read takes a declaration with one of these names out of the list and hands it to
// Shorthand, so a name added here needs a branch there or its declaration is lost. The order has
// no meaning, as names are compared whole.
constexpr const char *kCSSShorthandProperties[] = {"border-style", "border-width", "border", "font"};

// The colour keywords of style sheets, one spelling per grey.
constexpr TRow kCSSColorNames[] = {
    {"AliceBlue", "#F0F8FF"},
    {"AntiqueWhite", "#FAEBD7"},
    {"Aqua", "#00FFFF"},
    {"Aquamarine", "#7FFFD4"},
    {"Azure", "#F0FFFF"},
    {"Beige", "#F5F5DC"},
    {"Bisque", "#FFE4C4"},
    {"Black", "#000000"},
    {"BlanchedAlmond", "#FFEBCD"},
    {"Blue", "#0000FF"},
    {"BlueViolet", "#8A2BE2"},
    {"Brown", "#A52A2A"},
    {"BurlyWood", "#DEB887"},
    {"CadetBlue", "#5F9EA0"},
    {"Chartreuse", "#7FFF00"},
    {"Chocolate", "#D2691E"},
    {"Coral", "#FF7F50"},
    {"CornflowerBlue", "#6495ED"},
    {"Cornsilk", "#FFF8DC"},
    {"Crimson", "#DC143C"},
    {"Cyan", "#00FFFF"},
    {"DarkBlue", "#00008B"},
    {"DarkCyan", "#008B8B"},
    {"DarkGoldenrod", "#B8860B"},
    {"DarkGray", "#A9A9A9"},
    {"DarkGreen", "#006400"},
    {"DarkKhaki", "#BDB76B"},
    {"DarkMagenta", "#8B008B"},
    {"DarkOliveGreen", "#556B2F"},
    {"DarkOrange", "#FF8C00"},
    {"DarkOrchid", "#9932CC"},
    {"DarkRed", "#8B0000"},
    {"DarkSalmon", "#E9967A"},
    {"DarkSeaGreen", "#8FBC8F"},
    {"DarkSlateBlue", "#483D8B"},
    {"DarkSlateGray", "#2F4F4F"},
    {"DarkTurquoise", "#00CED1"},
    {"DarkViolet", "#9400D3"},
    {"DeepPink", "#FF1493"},
    {"DeepSkyBlue", "#00BFFF"},
    {"DimGray", "#696969"},
    {"DodgerBlue", "#1E90FF"},
    {"FireBrick", "#B22222"},
    {"FloralWhite", "#FFFAF0"},
    {"ForestGreen", "#228B22"},
    {"Fuchsia", "#FF00FF"},
    {"Gainsboro", "#DCDCDC"},
    {"GhostWhite", "#F8F8FF"},
    {"Gold", "#FFD700"},
    {"Goldenrod", "#DAA520"},
    {"Gray", "#808080"},
    {"Green", "#008000"},
    {"GreenYellow", "#ADFF2F"},
    {"Honeydew", "#F0FFF0"},
    {"HotPink", "#FF69B4"},
    {"IndianRed", "#CD5C5C"},
    {"Indigo", "#4B0082"},
    {"Ivory", "#FFFFF0"},
    {"Khaki", "#F0E68C"},
    {"Lavender", "#E6E6FA"},
    {"LavenderBlush", "#FFF0F5"},
    {"LawnGreen", "#7CFC00"},
    {"LemonChiffon", "#FFFACD"},
    {"LightBlue", "#ADD8E6"},
    {"LightCoral", "#F08080"},
    {"LightCyan", "#E0FFFF"},
    {"LightGoldenrodYellow", "#FAFAD2"},
    {"LightGreen", "#90EE90"},
    {"LightGrey", "#D3D3D3"},
    {"LightPink", "#FFB6C1"},
    {"LightSalmon", "#FFA07A"},
    {"LightSeaGreen", "#20B2AA"},
    {"LightSkyBlue", "#87CEFA"},
    {"LightSlateGray", "#778899"},
    {"LightSteelBlue", "#B0C4DE"},
    {"LightYellow", "#FFFFE0"},
    {"Lime", "#00FF00"},
    {"LimeGreen", "#32CD32"},
    {"Linen", "#FAF0E6"},
    {"Magenta", "#FF00FF"},
    {"Maroon", "#800000"},
    {"MediumAquamarine", "#66CDAA"},
    {"MediumBlue", "#0000CD"},
    {"MediumOrchid", "#BA55D3"},
    {"MediumPurple", "#9370DB"},
    {"MediumSeaGreen", "#3CB371"},
    {"MediumSlateBlue", "#7B68EE"},
    {"MediumSpringGreen", "#00FA9A"},
    {"MediumTurquoise", "#48D1CC"},
    {"MediumVioletRed", "#C71585"},
    {"MidnightBlue", "#191970"},
    {"MintCream", "#F5FFFA"},
    {"MistyRose", "#FFE4E1"},
    {"Moccasin", "#FFE4B5"},
    {"NavajoWhite", "#FFDEAD"},
    {"Navy", "#000080"},
    {"OldLace", "#FDF5E6"},
    {"Olive", "#808000"},
    {"OliveDrab", "#6B8E23"},
    {"Orange", "#FFA500"},
    {"OrangeRed", "#FF4500"},
    {"Orchid", "#DA70D6"},
    {"PaleGoldenrod", "#EEE8AA"},
    {"PaleGreen", "#98FB98"},
    {"PaleTurquoise", "#AFEEEE"},
    {"PaleVioletRed", "#DB7093"},
    {"PapayaWhip", "#FFEFD5"},
    {"PeachPuff", "#FFDAB9"},
    {"Peru", "#CD853F"},
    {"Pink", "#FFC0CB"},
    {"Plum", "#DDA0DD"},
    {"PowderBlue", "#B0E0E6"},
    {"Purple", "#800080"},
    {"Red", "#FF0000"},
    {"RosyBrown", "#BC8F8F"},
    {"RoyalBlue", "#4169E1"},
    {"SaddleBrown", "#8B4513"},
    {"Salmon", "#FA8072"},
    {"SandyBrown", "#F4A460"},
    {"SeaGreen", "#2E8B57"},
    {"Seashell", "#FFF5EE"},
    {"Sienna", "#A0522D"},
    {"Silver", "#C0C0C0"},
    {"SkyBlue", "#87CEEB"},
    {"SlateBlue", "#6A5ACD"},
    {"SlateGray", "#708090"},
    {"Snow", "#FFFAFA"},
    {"SpringGreen", "#00FF7F"},
    {"SteelBlue", "#4682B4"},
    {"Tan", "#D2B48C"},
    {"Teal", "#008080"},
    {"Thistle", "#D8BFD8"},
    {"Tomato", "#FF6347"},
    {"Turquoise", "#40E0D0"},
    {"Violet", "#EE82EE"},
    {"Wheat", "#F5DEB3"},
    {"White", "#FFFFFF"},
    {"WhiteSmoke", "#F5F5F5"},
    {"Yellow", "#FFFF00"},
    {"YellowGreen", "#9ACD32"},
};

// The tables are built and released together, so an accessor finds either all of them or none.
struct TTables
{
    TCSSTable Properties;
    TCSSTable Values;
    QStringList Shorthands;
    TCSSTable Colors;
};

// Empty before InitialiseReportStyles and after FinaliseReportStyles. The accessors return
// references into this object, so such a reference must not be kept beyond either call.
std::unique_ptr<TTables> gTables;

// Takes the row count from the array type, so a table grows by adding rows and no count has to be
// maintained. The row order is kept, which the lookups depend on. The texts are read as Latin-1,
// so rows must stay within that character set.
template <size_t N> TCSSTable MakeTable(const TRow (&rows)[N])
{
    TCSSTable table;
    table.Rows.reserve(N);
    for (const TRow &row : rows)
        table.Rows.emplace_back(QLatin1String(row.Name), QLatin1String(row.Value));
    return table;
}

// The one way to the tables for all accessors: a call that comes too early or too late ends in an
// exception and not in a null pointer access.
const TTables &Tables()
{
    if (!gTables)
        throw Exception(QStringLiteral("The report style tables are not initialised"));
    return *gTables;
}

} // namespace

const TCSSTable &StyleToCSSProperties()
{
    return Tables().Properties;
}

const TCSSTable &StyleToCSSValues()
{
    return Tables().Values;
}

const QStringList &CSSShorthandProperties()
{
    return Tables().Shorthands;
}

// Some colours have two keywords. In the search by digits the upper row wins, so "#00FFFF" gives
// Aqua and not Cyan, and "#FF00FF" gives Fuchsia and not Magenta.
const TCSSTable &CSSColorNames()
{
    return Tables().Colors;
}

// From the style's side to the style sheet's. The value found passes through TranslateText, while
// a name without a row comes back untouched; callers count on that for numbers and font names and
// cannot tell a miss from a hit.
QString CSSTableValue(const TCSSTable &table, const QString &name)
{
    for (const auto &[rowName, rowValue] : table.Rows) {
        if (rowName.compare(name, Qt::CaseInsensitive) == 0)
            return TranslateText(rowValue);
    }
    return name;
}

// The opposite direction: compares with the row's value as written in the table and returns the
// row's name without translation. Case is ignored but the table's spelling is returned, so "top"
// gives "Top". A value without a row comes back unchanged, as "12" does.
QString CSSTableName(const TCSSTable &table, const QString &value)
{
    for (const auto &[rowName, rowValue] : table.Rows) {
        if (rowValue.compare(value, Qt::CaseInsensitive) == 0)
            return rowName;
    }
    return value;
}

// Builds the whole set in a local object and puts it in place at the end, so an exception on the
// way leaves the former state. A second call replaces the tables and ends the life of references
// taken before.
void InitialiseReportStyles()
{
    auto tables = std::make_unique<TTables>();
    tables->Properties = MakeTable(kStyleToCSSProperties);
    tables->Values = MakeTable(kStyleToCSSValues);
    for (const char *name : kCSSShorthandProperties)
        tables->Shorthands.append(QLatin1String(name));
    tables->Colors = MakeTable(kCSSColorNames);
    gTables = std::move(tables);
}

// Can be called when no tables exist and then has no effect. The tables can be built again
// afterwards.
void FinaliseReportStyles()
{
    gTables.reset();
}

} // namespace qv
