#include "u_RemoteGraphingProvider.h"

#include "u_CorePVX.h"
#include "u_PVX_Graphing.h"
#include "u_SharedRegistry.h"

#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace qv {

namespace {

bool g_renderBusy = false;
int g_waitInterval = ChartRenderWaitInterval;

// Waits while another render runs; false when it is still running after the
// last step.
bool WaitForOtherRender()
{
    for (int step = 0; step < ChartRenderWaitSteps && g_renderBusy; ++step) {
        QEventLoop loop;
        QTimer::singleShot(g_waitInterval, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return !g_renderBusy;
}

} // namespace

int SetChartRenderWaitInterval(int milliseconds)
{
    return std::exchange(g_waitInterval, milliseconds);
}

TChartRenderBusy::TChartRenderBusy()
{
    g_renderBusy = true;
}

TChartRenderBusy::~TChartRenderBusy()
{
    g_renderBusy = false;
}

bool ChartRenderBusy()
{
    return g_renderBusy;
}

void TRemoteGraphingProvider::SetServer(const std::shared_ptr<TServerRecord> &profile)
{
    m_server = profile;
}

bool TRemoteGraphingProvider::HasServer() const
{
    const std::shared_ptr<TServerRecord> profile = m_server.lock();
    return profile && !profile->Host.isEmpty();
}

void TRemoteGraphingProvider::RenderChart(QLabel *control, const QString &attributes, const TGraphSeriesList &series)
{
    // Events run during the wait and the request: the control may go.
    const QPointer<QLabel> target = control;
    if (!WaitForOtherRender())
        return;
    const TChartRenderBusy busy;
    const std::shared_ptr<TServerRecord> profile = m_server.lock();
    if (!profile || profile->Host.isEmpty())
        return;

    QString chartAttributes = attributes;
    if (target)
        chartAttributes += QStringLiteral(";CHARTHEIGHT=%1;CHARTWIDTH=%2").arg(target->height()).arg(target->width());
    QStringList seriesAttributes;
    seriesAttributes.reserve(qsizetype(series.size()));
    for (const TNamedSeries &item : series)
        seriesAttributes << (item.Series ? item.Series->GetAttributes() : QString());

    QString errorText;
    QByteArray png;
    try {
        if (!RequestServerGraph(*profile, nullptr, chartAttributes, errorText, png, seriesAttributes))
            return;
    } catch (const EPVXLogonCancelled &) {
        return;
    }
    QImage picture;
    if (target && picture.loadFromData(png, "PNG"))
        target->setPixmap(QPixmap::fromImage(picture));
}

void TServerChartRenderer::SetServerName(const QString &profileName)
{
    std::shared_ptr<TServerRecord> profile;
    FindServerByName(profileName, profile);
    m_provider.SetServer(profile);
}

QImage TServerChartRenderer::RenderChart(QSize size, const QString &attributes, const TGraphSeriesList &series)
{
    // Without a server no label is made: the deletion of a widget seeks the
    // events its making posted among all pending ones, and a report being
    // read has one pending for each of its elements.
    if (!m_provider.HasServer())
        return QImage();
    QLabel picture;
    picture.resize(size);
    m_provider.RenderChart(&picture, attributes, series);
    return picture.pixmap().toImage();
}

void InitialiseRemoteGraphing()
{
    if (HasSharedRegistry())
        SharedRegistry().ChartRendererFactory = [] { return std::make_unique<TServerChartRenderer>(); };
}

void FinaliseRemoteGraphing()
{
    if (!HasSharedRegistry())
        return;
    TSharedRegistry &registry = SharedRegistry();
    registry.SharedChartRenderer.reset();
    registry.ChartRendererFactory = nullptr;
}

} // namespace qv
