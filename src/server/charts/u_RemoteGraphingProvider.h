#pragma once
// Chart pictures rendered by the server. One render runs at a time in the
// process: a render asked for while another runs waits in steps, with the
// window still painting, and gives up silently when the other has not ended
// in time. The chart renderer the model asks for (TChartRenderer) is made
// over it, and this unit puts its factory into the shared registry.

#include "u_ChartRenderer.h"
#include "u_GraphSeries.h"
#include "u_PVX_Types.h"

#include <QLabel>
#include <QString>

#include <memory>

namespace qv {

// How long a render waits for another one: up to this many steps of this
// many milliseconds.
inline constexpr int ChartRenderWaitSteps = 30;
inline constexpr int ChartRenderWaitInterval = 500;
// Tests shorten the steps; returns the interval it replaces.
int SetChartRenderWaitInterval(int milliseconds);

// Holds the process-wide busy flag for its lifetime: while one exists, every
// render waits. Renders hold one while they run.
class TChartRenderBusy
{
public:
    TChartRenderBusy();
    ~TChartRenderBusy();
    TChartRenderBusy(const TChartRenderBusy &) = delete;
    TChartRenderBusy &operator=(const TChartRenderBusy &) = delete;
};
bool ChartRenderBusy();

class TRemoteGraphingProvider
{
public:
    // The profile of the next renders; none renders nothing. A profile
    // deleted meanwhile counts as none.
    void SetServer(const std::shared_ptr<TServerRecord> &profile);
    // Whether a render has a server to ask: a profile with a host.
    bool HasServer() const;

    // Has the server render the chart and shows the picture in the control,
    // rendered at the control's size (";CHARTHEIGHT=" and ";CHARTWIDTH="
    // appended to the attributes). Without a control no size is sent and the
    // picture is dropped. Nothing is reported: without a profile or host, on
    // a failed request, a reply that is no PNG image or a wait that timed
    // out, the control keeps its picture. A control deleted while the render
    // waits is left alone.
    void RenderChart(QLabel *control, const QString &attributes, const TGraphSeriesList &series);

private:
    std::weak_ptr<TServerRecord> m_server;
};

// The model's chart renderer over a TRemoteGraphingProvider: the profile is
// found by name (FindServerByName), and a chart is rendered at the size
// asked.
class TServerChartRenderer : public TChartRenderer
{
public:
    void SetServerName(const QString &profileName) override;
    QImage RenderChart(QSize size, const QString &attributes, const TGraphSeriesList &series) override;

private:
    TRemoteGraphingProvider m_provider;
};

void InitialiseRemoteGraphing();
void FinaliseRemoteGraphing();

} // namespace qv
