/*
 * Checks the text helpers behind report items with plain values, without building a report or a
 * widget: page sizes looked up by name, integer parsing with a default, the reference patterns of
 * an item kind, and the renaming of references inside an expression. The rename table also gives
 * the number of replacements expected.
 */
#include "u_ReportItemText.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(ReportItemText, PageSizesByExactName)
{
    // The lookup is case sensitive, so "a4" gets the same 612 x 1008 fallback as an unknown or
    // empty name.
    const struct
    {
        const char *Name;
        QSize Size;
    } cases[] = {
        {"A4", {595, 842}},     {"A5", {420, 595}},  {"B4", {706, 999}}, {"B5", {500, 706}},
        {"Letter", {612, 792}}, {"a4", {612, 1008}}, {"x", {612, 1008}}, {"", {612, 1008}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PageSizeByName(QLatin1String(c.Name)), c.Size) << c.Name;
}

TEST(ReportItemText, StrToIntDefaultTakesOnlyWholeIntegers)
{
    // Leading digits are not salvaged: "12a" yields the default 7, not 12.
    EXPECT_EQ(StrToIntDefault(QStringLiteral("12a"), 7), 7);
    EXPECT_EQ(StrToIntDefault(QStringLiteral("12"), 7), 12);
    EXPECT_EQ(StrToIntDefault(QStringLiteral("-3"), 7), -3);
    EXPECT_EQ(StrToIntDefault(QString(), 7), 7);
}

TEST(ReportItemText, ReferencePatternsByKind)
{
    TReportItemReference reference;
    // One variable is reused for all kinds, so ASSERT stops the test before fields left from an
    // earlier kind could be read as new ones.
    ASSERT_TRUE(ReportItemReference(2, reference));
    EXPECT_EQ(reference.Pattern, QLatin1String("query.%s"));
    EXPECT_EQ(reference.DesignPattern, QLatin1String("$F{%s}"));
    ASSERT_TRUE(ReportItemReference(6, reference));
    EXPECT_EQ(reference.DesignPattern, QLatin1String("$V{%s}"));
    ASSERT_TRUE(ReportItemReference(7, reference));
    EXPECT_EQ(reference.Pattern, QLatin1String("param.%s"));
    ASSERT_TRUE(ReportItemReference(5, reference));
    EXPECT_EQ(reference.AttributeWord, QLatin1String("Group"));
    ASSERT_TRUE(ReportItemReference(9, reference));
    EXPECT_EQ(reference.AttributeWord, QLatin1String("style"));
    EXPECT_FALSE(ReportItemReference(1, reference));
    EXPECT_FALSE(ReportItemReference(10, reference));
}

TEST(ReportItemText, RenamesWholeReferencesOnly)
{
    const struct
    {
        const char16_t *Text;
        const char *Old;
        const char *New;
        // With Plain set, Old is a bare name and a dot before it blocks the match, so
        // "query.Region" stays while "Sales by Region" changes.
        bool Plain;
        const char16_t *Expected;
        // Inserted text is not searched again: "query.A + query.A" becomes "query.AA + query.AA"
        // with a count of 2. An empty Old gives 0.
        int Count;
    } cases[] = {
        {u"query.Amount*2", "query.Amount", "query.Total", false, u"query.Total*2", 1},
        {u"query.AmountDue + query.Amount", "query.Amount", "query.Total", false, u"query.AmountDue + query.Total", 1},
        {u"query.Amount_1 query.Amount1", "query.Amount", "query.Total", false, u"query.Amount_1 query.Amount1", 0},
        {u"$F{Amount} + $F{AmountDue}", "$F{Amount}", "$F{Total}", false, u"$F{Total} + $F{AmountDue}", 1},
        {u"$P{Rate}*param.Rate+param.Rates", "param.Rate", "param.Tax", false, u"$P{Rate}*param.Tax+param.Rates", 1},
        {u"calc.Sum+$V{Sum}", "$V{Sum}", "$V{Total}", false, u"calc.Sum+$V{Total}", 1},
        {u"query.Menge query.Menge\u00F6", "query.Menge", "query.Anzahl", false, u"query.Anzahl query.Menge\u00F6", 1},
        {u"Region", "Region", "Area", true, u"Area", 1},
        {u"Sales by Region", "Region", "Area", true, u"Sales by Area", 1},
        {u"query.Region + query.RegionCode", "Region", "Area", true, u"query.Region + query.RegionCode", 0},
        {u"Regional _Region Region2 \u00E9Region", "Region", "Area", true, u"Regional _Region Region2 \u00E9Region", 0},
        {u"Region,Region (Region)", "Region", "Area", true, u"Area,Area (Area)", 3},
        {u"B", "B", "Bold", true, u"Bold", 1},
        {u"AB B2 B", "B", "Bold", true, u"AB B2 Bold", 1},
        {u"query.A + query.A", "query.A", "query.AA", false, u"query.AA + query.AA", 2},
        {u"anything", "", "x", false, u"anything", 0},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf16(c.Text);
        // The trace takes its copy now, since the call below rewrites the text in place.
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ReplaceReportItemReferences(text, QLatin1String(c.Old), QLatin1String(c.New), c.Plain), c.Count);
        EXPECT_EQ(text, QString::fromUtf16(c.Expected));
    }
}
