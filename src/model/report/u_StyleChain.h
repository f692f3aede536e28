#pragma once
// The values an element takes from the report's styles. An element takes
// what it leaves empty from its style, or from the report's default style
// when it names none; a style takes what it leaves empty from its parent
// style (its own `style` attribute), and so on up the chain. At every step
// a side's border, border colour and padding fall back on the all-sides
// value. What no style sets has the vocabulary's default. The writer leaves
// out what an element inherits this way, and applying a style on the design
// surface shows it: both ask here.

#include <QHash>
#include <QString>
#include <QVarLengthArray>

namespace qv {

class TQVReport;
class TXMLElement;

class TStyleChain
{
public:
    TStyleChain() = default;
    // The chain of an element that names that style: the report's style of
    // that name (its default style for an empty name) and that style's
    // parents. Empty when the report has no such style.
    static TStyleChain OfElement(const TQVReport *report, const QString &styleName);
    // The style and its parents; empty without a style.
    static TStyleChain FromStyle(const TQVReport *report, const TXMLElement *style);

    bool IsEmpty() const { return m_styles.isEmpty(); }
    // The nearest style; none for an empty chain.
    const TXMLElement *First() const { return m_styles.isEmpty() ? nullptr : m_styles.front(); }
    // What the first style inherits: the chain without it.
    TStyleChain Parents() const;
    // The value of the nearest style that sets the style attribute; empty
    // when none does.
    QString Value(const QString &styleAttribute) const;

private:
    // Nearest first; a parent that names a style of the chain again ends
    // it. Chains are short and made for every value looked up.
    QVarLengthArray<const TXMLElement *, 4> m_styles;
};

// While it lives, FindReportStyle finds each style of the report by its
// name once, not once for every property of every element that names it, as
// a read of many elements would. Styles that enter or leave the report's
// list are seen; the names, defaults and parents of its styles must stay as
// they are meanwhile. Look-ups nest: the inner one serves until it goes.
// Made and found beside FindReportStyle, which it serves.
class TStyleLookup
{
public:
    explicit TStyleLookup(const TQVReport *report);
    ~TStyleLookup();
    TStyleLookup(const TStyleLookup &) = delete;
    TStyleLookup &operator=(const TStyleLookup &) = delete;

    // The innermost look-up of the report; none while none lives.
    static TStyleLookup *Of(const TQVReport *report);
    TXMLElement *Find(const QString &name);

private:
    const TQVReport *m_report;
    TStyleLookup *m_outer;
    quint64 m_listsVersion;
    QHash<QString, TXMLElement *> m_found;
};

// The style attribute that gives an attribute of an element's XML its
// value: "fontSize" for a font's "size", "hAlign" and "vAlign" for a text's
// "textAlignment" and "verticalAlignment", else the attribute's own name
// when the style element holds it and it is none of the names that make a
// style what it is (name, isDefault, style). Empty for the others.
QString StyleAttributeFor(const TXMLElement *style, const QString &elementAttribute);

// The all-sides attribute a side's attribute falls back on: "border" for
// "topBorder", "borderColor" for "topBorderColor", "padding" for
// "topPadding", and so on; empty for any other.
QString AllSidesAttribute(const QString &styleAttribute);

// What the vocabulary assumes where neither an element of that tag nor any
// style sets the attribute: no font style, 10 points, black on white, left
// and top, no border, no corner radius; lines, rectangles and ellipses
// opaque with a one-point pen, texts and images transparent. Empty where it
// assumes nothing of its own.
QString VocabularyDefault(const QString &elementTag, const QString &styleAttribute);

// The value an element of that tag has for a style attribute it leaves
// empty: for a side, the all-sides value of `holder` (the XML element that
// holds the sides, or none); else the chain's value; else the
// vocabulary's default.
QString InheritedValue(const TXMLElement *holder, const QString &styleAttribute, const TStyleChain &chain,
                       const QString &elementTag);

// Whether two values of a style attribute mean the same: colours compare by
// the colour they name, other values as written.
bool SameStyleValue(const QString &styleAttribute, const QString &first, const QString &second);

} // namespace qv
