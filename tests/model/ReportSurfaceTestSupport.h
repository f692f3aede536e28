/*
 * Lets a test drive a visible report and then compare what it asked of the property editing
 * service as a list of strings. SetUp loads the schema, installs the recorder and shows the
 * report, in that order; TearDown deletes the window with its report first, then removes the
 * recorder and clears the registry. The recorder writes into the fixture's Calls by reference, so
 * it must not outlive the fixture.
 */
#pragma once
// A report as a document window holds it (with an owner), shown offscreen on
// the shipped schema and property mappings, and a recording stand-in for the
// property editing services.

#include "ReportTestSupport.h"
#include "u_PropertyEditing.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_SharedRegistry.h"

#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace qv::test {

// Records each call as one line.
class TRecordingPropertyEditing : public TPropertyEditing
{
public:
    explicit TRecordingPropertyEditing(QStringList &calls) : m_calls(calls) {}
    void RefreshEditorText() override { m_calls << QStringLiteral("RefreshEditorText"); }
    // Notes just whether a handle came: a null handle gives "FillPropertyTree:0". Band and report
    // are not recorded.
    void FillPropertyTree(TStretchHandle *handle, TReportBand *, TQVReport *) override
    {
        m_calls << QStringLiteral("FillPropertyTree:%1").arg(handle ? 1 : 0);
    }
    void SyncFormattingControl(TReportComponent *, int number, TXMLAttribute *, bool) override
    {
        m_calls << QStringLiteral("Sync:%1").arg(number);
    }
    void ResetFormattingToolbar() override { m_calls << QStringLiteral("ResetFormattingToolbar"); }
    // The element's name follows on a line of its own.
    void EnableFormattingActions(TReportComponent *element) override
    {
        // One call adds two entries, which counts for a test that indexes Calls. The element must
        // not be null.
        m_calls << QStringLiteral("EnableFormattingActions") << QStringLiteral("Follows:") + element->Name();
    }
    bool ShowGroupManagement(TQVReport *, const QString &, bool, const QString &, int) override
    {
        m_calls << QStringLiteral("ShowGroupManagement");
        return true;
    }

private:
    QStringList &m_calls;
};

class ReportSurfaceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadShippedSchema();
        // Stands before the report is built, so any call made during building and showing lands in
        // Calls too.
        SetPropertyEditing(std::make_unique<TRecordingPropertyEditing>(Calls));
        Window = std::make_unique<TComponent>(nullptr);
        Report = new TQVReport(Window.get());
        Report->resize(900, 500);
        Report->show();
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Report));
    }
    void TearDown() override
    {
        Window.reset();
        SetPropertyEditing(nullptr);
        ClearElementRegistry(DTDElementList());
    }

    TReportBand *Band(TStandardBand number) const { return Report->GetStandardBand(number); }
    template <class T> T *Make(TReportBand *band) { return CreateReportElement<T>(Report, band); }

    QString ReportAttribute(const char *name) const
    {
        const TXMLAttribute *attribute = FindElementAttribute(QLatin1String(name), Report->Element());
        // The marker tells a missing attribute from one with an empty value.
        return attribute ? attribute->Value : QStringLiteral("<none>");
    }
    static QString BandAttribute(const TReportBand *band, const char *name)
    {
        const TXMLAttribute *attribute = FindElementAttribute(QLatin1String(name), band->Element());
        return attribute ? attribute->Value : QStringLiteral("<none>");
    }
    // The section tags of the band list, top to bottom.
    QStringList BandOrder() const
    {
        QStringList order;
        for (int i = 0; i < Report->BandCount(); ++i)
            order << Report->GetBand(i)->BandCaption();
        return order;
    }

    QStringList Calls;
    std::unique_ptr<TComponent> Window;
    TQVReport *Report = nullptr;
};

} // namespace qv::test
