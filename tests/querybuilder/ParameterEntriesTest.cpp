// The parameter box's entries: each owns a copy of its report element, and
// replacing or removing one carries its joins along.

#include "QueryFixture.h"
#include "u_DTDParser.h"

namespace qv::test {
namespace {

// Builds an entry with a fixed type and default. The text given to the element is a marker by
// which a test can tell whose element an entry holds.
TParameterEntry Entry(const QString &name, const QString &elementText = QString())
{
    auto element = std::make_unique<TXMLElement>(QStringLiteral("parameter"));
    element->Text = elementText;
    // The element is moved in, so the returned entry is its sole owner.
    return {name, QStringLiteral("QV_SQL_INTEGER"), QStringLiteral("5"), TOwnedElement(std::move(element))};
}

TEST_F(QueryModelTest, AnEntryCopiesItsElement)
{
    Map().AddParameterEntry(Entry("CustID", "original"));
    const TParameterBox &box = *Map().ParameterBox();
    ASSERT_EQ(box.ParameterCount(), 1);
    TParameterEntry copy = *box.GetParameterEntry(0);
    ASSERT_NE(copy.Element.get(), nullptr);
    EXPECT_NE(copy.Element.get(), box.GetParameterEntry(0)->Element.get());
    // Changing the copy's element must leave the box's text at "original", which a shared element
    // would not.
    copy.Element.get()->Text = QStringLiteral("changed");
    EXPECT_EQ(box.GetParameterEntry(0)->Element.get()->Text, "original");
    // The box holds one entry, so -1 and 1 lie just outside its only valid index, 0.
    for (const int index : {-1, 1})
        EXPECT_EQ(box.GetParameterEntry(index), nullptr) << index;
}

TEST_F(QueryModelTest, ReplacingAnEntryRenamesItsJoinsAndRemovingOneDropsThem)
{
    Add("Orders");
    Add("Customers");
    AddParameter("CustID", "QV_SQL_INTEGER");
    AddParameter("Other", "QV_SQL_INTEGER");
    Join(QString(), "CustID", "Orders", "CustomerID");
    // Here the parameter is on the right side, so the rename has to reach Field2 as well as
    // Field1.
    Join("Customers", "ID", QString(), "CustID");
    Join(QString(), "Other", "Orders", "Total");
    Row("Orders", "OrderID");
    ASSERT_TRUE(model.SqlText().contains("#param.CustID#")) << model.SqlText().toStdString();

    TChangeCounter changes(model);
    ASSERT_TRUE(Map().ReplaceParameterEntry(0, Entry("Cust", "renamed")));
    // One entry and two joins change, yet listeners hear of it once.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(Map().ParameterBox()->FieldItems(), QStringList({"Cust", "Other"}));
    EXPECT_EQ(Map().ParameterBox()->GetParameterEntry(0)->Element.get()->Text, "renamed");
    ASSERT_EQ(Map().Joins().size(), 3u);
    EXPECT_EQ(Map().Joins()[0]->Field1, "Cust");
    EXPECT_EQ(Map().Joins()[1]->Field2, "Cust");
    EXPECT_TRUE(model.SqlText().contains("#param.Cust#"));
    EXPECT_FALSE(model.SqlText().contains("#param.CustID#"));

    ASSERT_TRUE(Map().DeleteParameterEntry(0));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(Map().ParameterBox()->FieldItems(), QStringList{"Other"});
    // Of the three joins, the two that used Cust go, one from either side, and the one on Other
    // stays.
    ASSERT_EQ(Map().Joins().size(), 1u);
    EXPECT_EQ(Map().Joins()[0]->Field1, "Other");
    EXPECT_FALSE(model.SqlText().contains("#param.Cust#"));
    EXPECT_TRUE(model.SqlText().contains("#param.Other#"));

    // One entry is left after the removal, so both indexes are out of range. The calls must return
    // false and leave the change count at 2.
    for (const int index : {-1, 1}) {
        EXPECT_FALSE(Map().ReplaceParameterEntry(index, Entry("X"))) << index;
        EXPECT_FALSE(Map().DeleteParameterEntry(index)) << index;
    }
    EXPECT_EQ(changes.count(), 2);
}

} // namespace
} // namespace qv::test
