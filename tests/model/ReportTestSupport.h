#pragma once
// A report with one band, built on the shipped schema and property
// mappings, for the tests of report elements and charts.

#include "QvTestMain.h"
#include "u_DTDParser.h"
#include "u_Paths.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_SharedRegistry.h"

#include <gtest/gtest.h>
#include <memory>

namespace qv::test {

// A fresh shared registry with the shipped schema and property mappings.
inline void LoadShippedSchema()
{
    UseShippedData();
    FinaliseSharedRegistry();
    InitialiseSharedRegistry();
    ParseDtdFile(ProgramFolder() + QStringLiteral("/QVReport.dtd"), DTDElementList());
    LoadComponentPropertyMappings();
}

// The value of the first attribute of that name in the element's tree.
inline QString XmlValue(const TReportComponent *element, const char *name)
{
    const TXMLAttribute *attribute = FindElementAttribute(QString::fromLatin1(name), element->Element());
    return attribute ? attribute->Value : QStringLiteral("<none>");
}

class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadShippedSchema();
        Report = std::make_unique<TQVReport>(nullptr);
        Report->resize(800, 600);
        Band = new TReportBand(Report.get());
        Band->SetParent(Report.get());
        Band->SetBounds(0, 0, 535, 100);
    }
    void TearDown() override
    {
        Report.reset();
        ClearElementRegistry(DTDElementList());
    }

    template <class T> T *Make() { return CreateReportElement<T>(Report.get(), Band); }

    // A style of the report with the given attributes ("name=value").
    TXMLElement *AddStyle(const QStringList &attributes)
    {
        TXMLElement *style = Report->GetReportElement(rkStyle, Report->AddReportElement(rkStyle));
        for (const QString &pair : attributes) {
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            TXMLAttribute *attribute = style->GetAttribute(style->IndexOfAttribute(pair.left(equals)));
            EXPECT_NE(attribute, nullptr) << pair.toStdString();
            if (attribute)
                attribute->Value = pair.mid(equals + 1);
        }
        return style;
    }

    std::unique_ptr<TQVReport> Report;
    TReportBand *Band = nullptr;
};

} // namespace qv::test
