#pragma once
// A report with its standard bands and the designer's sizing handle, for
// the tests that record undo groups and replay them.

#include "Handles.h"
#include "ReportTestSupport.h"

namespace qv::test {

class UndoReplayFixture : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        Detail = Report->GetStandardBand(sbDetail);
        Handle = std::make_unique<TStretchHandle>(nullptr);
        SharedRegistry().DesignerStretchHandle = Handle.get();
    }
    void TearDown() override
    {
        Handle.reset();
        ReportFixture::TearDown();
    }

    TReportComponent *Element(const QString &name) const
    {
        return dynamic_cast<TReportComponent *>(Report->FindComponent(name));
    }

    // The names of the elements the sizing handle holds.
    QStringList Selected() const
    {
        QStringList names;
        for (TControl *child : Handle->Children())
            names << child->Name();
        return names;
    }

    TReportBand *Detail = nullptr;
    std::unique_ptr<TStretchHandle> Handle;
};

} // namespace qv::test
