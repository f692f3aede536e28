/*
 * Checks how strings of name=value pairs split into two parallel lists and become tag attributes,
 * and how one series object is assigned to another. The tests share no state; each builds its own
 * input and compares the complete result.
 */
#include "u_GraphSeries.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(AttributeStrings, SplitIntoNamesAndValues)
{
    struct Case
    {
        const char *Text;
        bool Upper;
        QStringList Names;
        QStringList Values;
    };
    // An empty piece between two semicolons keeps its place in both lists, while a final semicolon
    // adds nothing. The first equals sign separates, so "name=x=y" has the value "x=y". Blanks
    // around a piece go, but those beside the equals sign stay.
    const Case cases[] = {
        {"a=1;;b", false, {"a", "", "b"}, {"1", "", ""}},
        {"name=x=y", false, {"name"}, {"x=y"}},
        {"  ShowLegend = no ; type=bar;", true, {"SHOWLEGEND ", "TYPE"}, {" no", "bar"}},
        {"", false, {}, {}},
    };
    for (const Case &c : cases) {
        // The lists start filled to show that a call replaces their content, even for an empty
        // string.
        QStringList names{"old"}, values{"old"};
        SplitAttributeString(QLatin1String(c.Text), names, values, false, QString(), c.Upper);
        EXPECT_EQ(names, c.Names) << c.Text;
        EXPECT_EQ(values, c.Values) << c.Text;
    }
    QStringList names, values;
    SplitAttributeString(QStringLiteral("a=1"), names, values, true, QStringLiteral("Chart1"), false);
    EXPECT_EQ(names, QStringList({"a", "KEY"}));
    EXPECT_EQ(values, QStringList({"1", "Chart1"}));
}

TEST(AttributeStrings, BecomeTagAttributes)
{
    // Names become lower case, a pair without a value is dropped, and a leading # comes out
    // doubled.
    EXPECT_EQ(AttributesToTagText(QStringLiteral("SeriesColor=#FF0000;serieslabel=;type=bar")),
              QLatin1String("seriescolor=\"##FF0000\" type=\"bar\""));
    EXPECT_EQ(AttributesToTagText(QStringLiteral("Title=say \"hi\";backcolor=FFFFFF")),
              QLatin1String("title=\"say &quot;hi&quot;\" backcolor=\"FFFFFF\""));
}

TEST(GraphSeries, AssignCopiesEveryField)
{
    TGraphSeriesObject source;
    source.SetAttributes(QStringLiteral("type=bar"));
    source.Query = QStringLiteral("select 1");
    source.Values = QStringLiteral("a=1");
    source.DataFrom = 1;
    source.SeriesColor = clRed;
    source.DisplayStyle = QStringLiteral("line");
    source.ColumnList = QStringLiteral("A\nB");
    source.QueryMetadata = QStringLiteral("<q/>");
    source.DisplayName = QStringLiteral("Sales");
    source.Tag = 7;
    TGraphSeriesObject copy;
    EXPECT_EQ(copy.SeriesColor, clDefault);
    copy.Assign(&source);
    // Assigning null must leave the fields just copied as they are.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.GetAttributes(), source.GetAttributes());
    EXPECT_EQ(copy.Query, source.Query);
    EXPECT_EQ(copy.Values, source.Values);
    EXPECT_EQ(copy.DataFrom, source.DataFrom);
    EXPECT_EQ(copy.SeriesColor, source.SeriesColor);
    EXPECT_EQ(copy.DisplayStyle, source.DisplayStyle);
    EXPECT_EQ(copy.ColumnList, source.ColumnList);
    EXPECT_EQ(copy.QueryMetadata, source.QueryMetadata);
    EXPECT_EQ(copy.DisplayName, source.DisplayName);
    EXPECT_EQ(copy.Tag, source.Tag);
}
