/*
 * Resolves what a report element's style attribute amounts to when the element does not set it
 * itself. A TStyleChain lists a style followed by its ancestors, nearest first, and Value searches
 * it in that order. InheritedValue puts the steps together: the holder's all-sides attribute, then
 * the chain, then VocabularyDefault. An empty string means "not set" throughout, which is what
 * lets each step fall through to the next. The chain keeps pointers to the style elements, so it
 * must not be used after those elements are gone.
 */
#include "u_StyleChain.h"

#include "u_ColorUtils.h"
#include "u_DTDParser.h"
#include "u_QVReport.h"
#include "u_SharedRegistry.h"

#include <array>
#include <utility>

namespace qv {

namespace {

// The suffix starts at "order" so that it matches both "borderColor" and "topBorderColor", whose b
// differs in case.
bool IsColourAttribute(const QString &styleAttribute)
{
    return styleAttribute == QLatin1String("forecolor") || styleAttribute == QLatin1String("backcolor") ||
           styleAttribute.endsWith(QLatin1String("orderColor"));
}

} // namespace

TStyleChain TStyleChain::OfElement(const TQVReport *report, const QString &styleName)
{
    return FromStyle(report, FindReportStyle(report, styleName));
}

TStyleChain TStyleChain::FromStyle(const TQVReport *report, const TXMLElement *style)
{
    TStyleChain chain;
    // The contains test ends a circular parent link: if A names B and B names A, the chain is A,
    // B. Without it the loop would never finish.
    while (style && !chain.m_styles.contains(style)) {
        chain.m_styles.push_back(style);
        const QString parent = OwnAttributeValue(style, QStringLiteral("style"));
        style = parent.isEmpty() ? nullptr : FindReportStyle(report, parent);
    }
    return chain;
}

TStyleChain TStyleChain::Parents() const
{
    TStyleChain parents;
    // An empty chain has no first style to skip, and its count would come out as -1, so it stays
    // empty.
    if (!m_styles.isEmpty())
        parents.m_styles.append(m_styles.constData() + 1, m_styles.size() - 1);
    return parents;
}

QString TStyleChain::Value(const QString &styleAttribute) const
{
    const QString allSides = AllSidesAttribute(styleAttribute);
    // A nearer style wins even with its less specific attribute: "border" on the first style beats
    // "topBorder" on its parent. Within one style the single side is asked first.
    for (const TXMLElement *style : m_styles) {
        QString value = OwnAttributeValue(style, styleAttribute);
        if (value.isEmpty() && !allSides.isEmpty())
            value = OwnAttributeValue(style, allSides);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QString StyleAttributeFor(const TXMLElement *style, const QString &elementAttribute)
{
    static const std::array<std::pair<QLatin1StringView, QLatin1StringView>, 3> renamed = {{
        {QLatin1StringView("size"), QLatin1StringView("fontSize")},
        {QLatin1StringView("textAlignment"), QLatin1StringView("hAlign")},
        {QLatin1StringView("verticalAlignment"), QLatin1StringView("vAlign")},
    }};
    // These three identify or link the element rather than format it, so they have no counterpart
    // in a style.
    if (!style || elementAttribute == QLatin1String("name") || elementAttribute == QLatin1String("isDefault") ||
        elementAttribute == QLatin1String("style"))
        return QString();
    QString name = elementAttribute;
    for (const auto &[own, inStyle] : renamed)
        if (elementAttribute == own)
            name = inStyle;
    // The translated name is returned only if the style has such an attribute, so "size" gives
    // "fontSize" or an empty string.
    return style->IndexOfAttribute(name) >= 0 ? name : QString();
}

QString AllSidesAttribute(const QString &styleAttribute)
{
    // Asked for every property of every element read: found without making
    // a string.
    static const QString border = QStringLiteral("border");
    static const QString borderColor = QStringLiteral("borderColor");
    static const QString padding = QStringLiteral("padding");
    static const std::array<std::pair<QLatin1StringView, const QString *>, 12> sides = {{
        {QLatin1StringView("topBorder"), &border},
        {QLatin1StringView("leftBorder"), &border},
        {QLatin1StringView("bottomBorder"), &border},
        {QLatin1StringView("rightBorder"), &border},
        {QLatin1StringView("topBorderColor"), &borderColor},
        {QLatin1StringView("leftBorderColor"), &borderColor},
        {QLatin1StringView("bottomBorderColor"), &borderColor},
        {QLatin1StringView("rightBorderColor"), &borderColor},
        {QLatin1StringView("topPadding"), &padding},
        {QLatin1StringView("leftPadding"), &padding},
        {QLatin1StringView("bottomPadding"), &padding},
        {QLatin1StringView("rightPadding"), &padding},
    }};
    // The all-sides names are not in the table, so "border" itself gives an empty string and
    // callers skip the second lookup.
    for (const auto &[side, allSides] : sides)
        if (styleAttribute == side)
            return *allSides;
    return QString();
}

QString VocabularyDefault(const QString &elementTag, const QString &styleAttribute)
{
    static const std::array<std::pair<QLatin1StringView, QLatin1StringView>, 15> defaults = {{
        {QLatin1StringView("isBold"), QLatin1StringView("false")},
        {QLatin1StringView("isItalic"), QLatin1StringView("false")},
        {QLatin1StringView("isUnderline"), QLatin1StringView("false")},
        {QLatin1StringView("isStrikeThrough"), QLatin1StringView("false")},
        {QLatin1StringView("fontSize"), QLatin1StringView("10")},
        {QLatin1StringView("forecolor"), QLatin1StringView("#000000")},
        {QLatin1StringView("backcolor"), QLatin1StringView("#FFFFFF")},
        {QLatin1StringView("hAlign"), QLatin1StringView("Left")},
        {QLatin1StringView("vAlign"), QLatin1StringView("Top")},
        {QLatin1StringView("radius"), QLatin1StringView("0")},
        {QLatin1StringView("border"), QLatin1StringView("None")},
        {QLatin1StringView("topBorder"), QLatin1StringView("None")},
        {QLatin1StringView("leftBorder"), QLatin1StringView("None")},
        {QLatin1StringView("bottomBorder"), QLatin1StringView("None")},
        {QLatin1StringView("rightBorder"), QLatin1StringView("None")},
    }};
    // "pen" and "mode" depend on the element's tag, so they are settled before the table, which
    // holds for every tag.
    const bool graphic =
        elementTag == ElementTagLine || elementTag == ElementTagRectangle || elementTag == ElementTagEllipse;
    if (styleAttribute == QLatin1String("pen"))
        return graphic ? QStringLiteral("1Point") : QString();
    if (styleAttribute == QLatin1String("mode")) {
        if (graphic)
            return QStringLiteral("Opaque");
        const bool transparent =
            elementTag == ElementTagStaticText || elementTag == ElementTagTextField || elementTag == ElementTagImage;
        return transparent ? QStringLiteral("Transparent") : QString();
    }
    for (const auto &[name, value] : defaults)
        if (styleAttribute == name)
            return value;
    // Attributes without an entry, such as the paddings and border colours, end here with an empty
    // string.
    return QString();
}

// The holder's own value of styleAttribute is not looked at, only its all-sides one. For
// "topBorder", a "border" on the holder therefore beats a "topBorder" anywhere in the chain.
QString InheritedValue(const TXMLElement *holder, const QString &styleAttribute, const TStyleChain &chain,
                       const QString &elementTag)
{
    const QString allSides = AllSidesAttribute(styleAttribute);
    QString value = allSides.isEmpty() ? QString() : OwnAttributeValue(holder, allSides);
    if (value.isEmpty())
        value = chain.Value(styleAttribute);
    return value.isEmpty() ? VocabularyDefault(elementTag, styleAttribute) : value;
}

// Colours are compared in hex form and without regard to case, so "#ff0000" written in capitals is
// no difference. Other values must match exactly: "10" and "10.0" differ.
bool SameStyleValue(const QString &styleAttribute, const QString &first, const QString &second)
{
    if (IsColourAttribute(styleAttribute))
        return ColorNameToHex(first, true).compare(ColorNameToHex(second, true), Qt::CaseInsensitive) == 0;
    return first == second;
}

} // namespace qv
