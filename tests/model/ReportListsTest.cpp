#include "ReportTestSupport.h"

using namespace qv;

namespace {

using ReportListsTest = qv::test::ReportFixture;

} // namespace

TEST_F(ReportListsTest, KindsWithoutListStoreNothing)
{
    for (const int kind : {-1, 5, 6, 7, 8, 10, 11}) {
        EXPECT_EQ(Report->GetElementList(kind), nullptr) << kind;
        EXPECT_EQ(Report->ReportElementCount(kind), -1) << kind;
        EXPECT_EQ(Report->GetReportElement(kind, 0), nullptr) << kind;
        EXPECT_EQ(Report->InsertReportElement(kind, -1), -1) << kind;
        EXPECT_EQ(Report->IndexOfReportElement(kind, nullptr), -1) << kind;
    }
    for (const int kind : {rkParameter, rkQueryString, rkField, rkVariable, rkBackground, rkStyle})
        EXPECT_EQ(Report->ReportElementCount(kind), 0) << kind;
}

TEST_F(ReportListsTest, InsertMakesSchemaElementsAndKeepsOrder)
{
    EXPECT_EQ(Report->AddReportElement(rkParameter), 0);
    TXMLElement *first = Report->GetReportElement(rkParameter, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name, QLatin1String("parameter"));
    EXPECT_GE(first->IndexOfAttribute(QStringLiteral("class")), 0);
    EXPECT_GE(first->IndexOfChild(QStringLiteral("defaultValueExpression")), 0);

    EXPECT_EQ(Report->InsertReportElement(rkParameter, 0, std::make_unique<TXMLElement>(QStringLiteral("a"))), 0);
    EXPECT_EQ(Report->InsertReportElement(rkParameter, 9, std::make_unique<TXMLElement>(QStringLiteral("z"))), 2);
    EXPECT_EQ(Report->ReportElementCount(rkParameter), 3);
    EXPECT_EQ(Report->IndexOfReportElement(rkParameter, first), 1);
    EXPECT_EQ(Report->IndexOfReportElement(rkField, first), -1);
    EXPECT_EQ(Report->GetReportElement(rkParameter, 3), nullptr);

    Report->DeleteReportElement(rkParameter, 1);
    Report->DeleteReportElement(rkParameter, 7);
    EXPECT_EQ(Report->ReportElementCount(rkParameter), 2);
    EXPECT_EQ(Report->GetReportElement(rkParameter, 1)->Name, QLatin1String("z"));

    // A tag the schema lacks gives an empty element of that tag.
    ClearElementRegistry(DTDElementList());
    Report->AddReportElement(rkStyle);
    EXPECT_EQ(Report->GetReportElement(rkStyle, 0)->Name, QLatin1String("style"));
    EXPECT_TRUE(Report->GetReportElement(rkStyle, 0)->Attributes.empty());

    Report->AddReportElement(rkVariable);
    Report->ClearReportLists();
    for (const int kind : {rkParameter, rkQueryString, rkField, rkVariable, rkBackground, rkStyle})
        EXPECT_EQ(Report->ReportElementCount(kind), 0) << kind;
}

TEST_F(ReportListsTest, AnElementReferenceFindsItsElementUntilTheReportFreesIt)
{
    Report->AddReportElement(rkField);
    Report->AddReportElement(rkField);
    TXMLElement *second = Report->GetReportElement(rkField, 1);
    const TReportElementRef reference(Report.get(), rkField, second);
    EXPECT_EQ(reference.Get(), second);

    // Other elements coming and going leave it found.
    Report->InsertReportElement(rkField, 0);
    Report->DeleteReportElement(rkField, 1);
    Report->AddReportElement(rkParameter);
    EXPECT_EQ(reference.Get(), second);

    Report->DeleteReportElement(rkField, Report->IndexOfReportElement(rkField, second));
    EXPECT_EQ(reference.Get(), nullptr);
    // An element made later at the same place is not taken for it.
    Report->AddReportElement(rkField);
    EXPECT_EQ(reference.Get(), nullptr);

    const TReportElementRef cleared(Report.get(), rkField, Report->GetReportElement(rkField, 0));
    Report->ClearReportLists();
    EXPECT_EQ(cleared.Get(), nullptr);
    Report->AddReportElement(rkField);
    const TReportElementRef orphan(Report.get(), rkField, Report->GetReportElement(rkField, 0));
    Report.reset();
    EXPECT_EQ(orphan.Get(), nullptr);
    EXPECT_EQ(orphan.Report(), nullptr);
}
