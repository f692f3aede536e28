#include "u_CSSReader.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Each rule as its selectors joined by "," and its declarations by ";" in
// braces.
QString Rules(const TCSSStyles &sheet)
{
    QString text;
    for (const TCSSStyle &style : sheet.Styles)
        text += style.Selectors.join(QLatin1Char(',')) + QLatin1Char('{') + style.Properties.join(QLatin1Char(';')) +
                QLatin1Char('}');
    return text;
}

struct TSheetCase
{
    const char *Name;
    const char16_t *Lines; // lines separated by "\n"
    const char16_t *Rules;
};

} // namespace

TEST(CSSReader, ParsesSheets)
{
    const TSheetCase cases[] = {
        {"empty", u"", u""},
        {"only comments", u"/* note */\n// more", u""},
        {"comment before a rule", u"/* head */ p { color: red }", u"p{color: red}"},
        {"comment over several lines", u"h1 { a: b; }\n/* start\nq { c: d }\nstill */ h2 { e: f }",
         u"h1{a: b}h2{e: f}"},
        {"text before a comment that runs on", u"h1 { a: b } h2 { c: /* start\nend */ d }", u"h1{a: b}h2{c:d}"},
        {"quoted comment opener", u"p { content: '/*'; color: red }", u"p{content: '/*';color: red}"},
        {"double quotes do not mask", u"p { a: \"/*\" } q { b: c }\n*/ r { d: e }", u"p{a: \"r { d: e}"},
        {"address with //", u"p { background: url(http://x.org/a.png) }\nh1 { color: red }",
         u"p{background: url(http:h1 { color: red}"},
        {"// inside a block comment", u"/* a // b */ p { x: y }\nq { z: w } */ r { s: t }", u"r{s: t}"},
        {"two selectors", u"h1, h2 { a: b }", u"h1,h2{a: b}"},
        {"rule without selector", u"{ a: b } p { c: d }", u"p{c: d}"},
        {"media block", u"@media print {\n  p { color: red; }\n}", u"mediaprint{p { color: red}"},
        {"selector cleaning", u".big, h1 .big, \"My Style\", a_b, #id > x:hover { k: v }",
         u"big,h1big,MyStyle,ab,idxhover{k: v}"},
        {"letters and digits by category", u"\u00DCber2, a\u216B\u00B2\U0001D49C { k: v }",
         u"\u00DCber2,a\U0001D49C{k: v}"},
        {"empty selector entries", u"a, ,b { x } . { y } c, { z }", u"a,,b{x}{y}c{z}"},
        {"empty declarations", u"p { a: 1;; b: 2; }", u"p{a: 1;;b: 2}"},
        {"declaration over two lines", u"p { color:\n  red }", u"p{color:red}"},
        {"text after the last brace", u"p { a: b } q { c: d", u"p{a: b}"},
        {"chunk without brace", u"junk } p { a: b }", u"p{a: b}"},
        {"case kept", u"Heading { Font-Size: 10PT }", u"Heading{Font-Size: 10PT}"},
    };
    for (const TSheetCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList lines = QString::fromUtf16(c.Lines).split(QLatin1Char('\n'));
        if (lines == QStringList{QString()})
            lines.clear();
        TCSSStyles sheet;
        const QString expected = QString::fromUtf16(c.Rules);
        EXPECT_EQ(sheet.Parse(lines), !expected.isEmpty());
        EXPECT_EQ(Rules(sheet), expected);
    }
}

TEST(CSSReader, ParseAppendsAndCutsCommentsFromTheCallersLines)
{
    TCSSStyles sheet;
    QStringList first{QStringLiteral("a { b: c } /* note */")};
    ASSERT_TRUE(sheet.Parse(first));
    EXPECT_EQ(first, QStringList{QStringLiteral("a { b: c } ")});
    QStringList second{QStringLiteral("/* nothing */")};
    EXPECT_TRUE(sheet.Parse(second)); // the earlier rule is still there
    QStringList third{QStringLiteral("d { e: f }")};
    EXPECT_TRUE(sheet.Parse(third));
    EXPECT_EQ(Rules(sheet), QLatin1String("a{b: c}d{e: f}"));
}

TEST(CSSReaderText, RemovesCharactersAndQuotes)
{
    EXPECT_EQ(RemoveChar(QStringLiteral("a-b--c"), QLatin1Char('-')), QLatin1String("abc"));
    EXPECT_EQ(RemoveChar(QString(), QLatin1Char('-')), QString());
    EXPECT_EQ(RemoveQuoteChars(QStringLiteral("\"sub\\'pic'.png\"")), QLatin1String("sub\\pic.png"));
    EXPECT_EQ(RemoveQuoteChars(QStringLiteral("plain")), QLatin1String("plain"));
}
