// The values an element takes from its style, that style's parents and the
// vocabulary, as the writer and the design surface both ask for them.

#include "ReportTestSupport.h"
#include "u_StyleChain.h"

namespace qv::test {
namespace {

using StyleChainTest = ReportFixture;

TEST_F(StyleChainTest, ElementsInheritThroughTheChainThenTheVocabulary)
{
    AddStyle({"name=Base", "isDefault=true", "fontSize=9", "forecolor=#111111"});
    AddStyle({"name=Grand", "fontSize=14", "border=1Point", "padding=4", "mode=Opaque"});
    AddStyle({"name=Parent", "style=Grand", "isBold=true", "leftBorder=Thin"});
    AddStyle({"name=Child", "style=Parent", "topBorder=2Point"});
    AddStyle({"name=Orphan", "style=Missing", "fontSize=11"});
    AddStyle({"name=Ping", "style=Pong"});
    AddStyle({"name=Pong", "style=Ping", "fontSize=7"});
    struct Case
    {
        const char *Style; // the element's style name
        const char *Tag;
        const char *Attribute;
        const char *OwnAllSides; // the element's own all-sides value, if any
        const char *Expected;
    };
    const Case cases[] = {
        {"Child", "staticText", "fontSize", "", "14"},        // from the grandparent
        {"Child", "staticText", "isBold", "", "true"},        // from the parent
        {"Child", "staticText", "topBorder", "", "2Point"},   // its own side
        {"Child", "staticText", "leftBorder", "", "Thin"},    // the parent's side before the grandparent's all sides
        {"Child", "staticText", "rightBorder", "", "1Point"}, // the grandparent's all sides
        {"Child", "staticText", "rightPadding", "", "4"},
        {"Child", "staticText", "rightBorder", "Dotted", "Dotted"}, // the element's own all sides come first
        {"Child", "staticText", "topBorder", "Dotted", "Dotted"},
        {"Child", "staticText", "forecolor", "", "#000000"}, // a named style does not reach the default style
        {"", "staticText", "forecolor", "", "#111111"},      // no style named: the default style
        {"", "staticText", "fontSize", "", "9"},
        {"Orphan", "staticText", "fontSize", "", "11"}, // a parent the report lacks ends the chain
        {"Ping", "staticText", "fontSize", "", "7"},    // a chain that comes back on itself ends
        {"Ping", "staticText", "isBold", "", "false"},
        {"Child", "line", "pen", "", "1Point"}, // what the vocabulary assumes
        {"Child", "image", "pen", "", ""},
        {"Child", "staticText", "mode", "", "Opaque"},
        {"Base", "staticText", "mode", "", "Transparent"},
        {"Base", "ellipse", "mode", "", "Opaque"},
        {"Base", "subreport", "mode", "", ""},
        {"Base", "staticText", "vAlign", "", "Top"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Style) + " " + c.Tag + "@" + c.Attribute + " " + c.OwnAllSides);
        const std::unique_ptr<TXMLElement> box = CreateElementInstance(QStringLiteral("box"));
        SetElementAttribute(box.get(), QStringLiteral("border"), QLatin1String(c.OwnAllSides));
        EXPECT_EQ(InheritedValue(box.get(), QLatin1String(c.Attribute),
                                 TStyleChain::OfElement(Report.get(), QLatin1String(c.Style)), QLatin1String(c.Tag)),
                  QLatin1String(c.Expected));
    }
    // A style the report lacks gives no chain.
    EXPECT_TRUE(TStyleChain::OfElement(Report.get(), QStringLiteral("Missing")).IsEmpty());
}

TEST_F(StyleChainTest, EachSideFallsBackOnItsAllSidesAttribute)
{
    const std::pair<const char *, const char *> cases[] = {
        {"topBorder", "border"},
        {"leftBorder", "border"},
        {"bottomBorder", "border"},
        {"rightBorder", "border"},
        {"topBorderColor", "borderColor"},
        {"leftBorderColor", "borderColor"},
        {"bottomBorderColor", "borderColor"},
        {"rightBorderColor", "borderColor"},
        {"topPadding", "padding"},
        {"leftPadding", "padding"},
        {"bottomPadding", "padding"},
        {"rightPadding", "padding"},
        {"border", ""},
        {"padding", ""},
        {"top", ""},
        {"TopBorder", ""},
        {"topborder", ""},
        {"topBorderWidth", ""},
        {"forecolor", ""},
        {"", ""},
    };
    for (const auto &[attribute, expected] : cases)
        EXPECT_EQ(AllSidesAttribute(QLatin1String(attribute)), QLatin1String(expected)) << attribute;
}

// A look-up finds each style once while it lives, and sees styles that enter
// or leave the report's list; inner look-ups serve until they go.
TEST_F(StyleChainTest, ALookupSeesStylesEnterAndLeave)
{
    TXMLElement *base = AddStyle({"name=Base", "isDefault=true"});
    TStyleLookup lookup(Report.get());
    EXPECT_EQ(TStyleLookup::Of(Report.get()), &lookup);
    EXPECT_EQ(FindReportStyle(Report.get(), QStringLiteral("Base")), base);
    EXPECT_EQ(FindReportStyle(Report.get(), QString()), base);
    EXPECT_EQ(FindReportStyle(Report.get(), QStringLiteral("Late")), nullptr);

    TXMLElement *late = AddStyle({"name=Late", "style=Base", "fontSize=12"});
    EXPECT_EQ(FindReportStyle(Report.get(), QStringLiteral("Late")), late);
    const TStyleChain chain = TStyleChain::OfElement(Report.get(), QStringLiteral("Late"));
    EXPECT_EQ(chain.First(), late);
    EXPECT_EQ(chain.Parents().First(), base);
    {
        TStyleLookup inner(Report.get());
        EXPECT_EQ(TStyleLookup::Of(Report.get()), &inner);
        EXPECT_EQ(FindReportStyle(Report.get(), QStringLiteral("Late")), late);
    }
    EXPECT_EQ(TStyleLookup::Of(Report.get()), &lookup);

    Report->DeleteReportElement(rkStyle, Report->IndexOfReportElement(rkStyle, base));
    EXPECT_EQ(FindReportStyle(Report.get(), QStringLiteral("Base")), nullptr);
    EXPECT_EQ(FindReportStyle(Report.get(), QString()), nullptr);
    EXPECT_EQ(TStyleChain::OfElement(Report.get(), QStringLiteral("Late")).Parents().First(), nullptr);
}

TEST_F(StyleChainTest, StyleAttributesOfAnElementsXml)
{
    TXMLElement *style = AddStyle({"name=Any"});
    const std::pair<const char *, const char *> cases[] = {
        {"size", "fontSize"},
        {"textAlignment", "hAlign"},
        {"verticalAlignment", "vAlign"},
        {"forecolor", "forecolor"},
        {"topBorder", "topBorder"},
        {"pdfEncoding", "pdfEncoding"},
        {"name", ""},
        {"style", ""},
        {"isDefault", ""},
        {"x", ""},
        {"key", ""},
    };
    for (const auto &[attribute, expected] : cases)
        EXPECT_EQ(StyleAttributeFor(style, QLatin1String(attribute)), QLatin1String(expected)) << attribute;
    EXPECT_EQ(StyleAttributeFor(nullptr, QStringLiteral("size")), QString());

    EXPECT_TRUE(SameStyleValue(QStringLiteral("forecolor"), QStringLiteral("#ff0000"), QStringLiteral("#FF0000")));
    EXPECT_TRUE(SameStyleValue(QStringLiteral("topBorderColor"), QStringLiteral("red"), QStringLiteral("#FF0000")));
    EXPECT_FALSE(SameStyleValue(QStringLiteral("forecolor"), QStringLiteral("#FF0001"), QStringLiteral("#FF0000")));
    EXPECT_FALSE(SameStyleValue(QStringLiteral("hAlign"), QStringLiteral("left"), QStringLiteral("Left")));
}

} // namespace
} // namespace qv::test
