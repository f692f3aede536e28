#pragma once
// What the model asks of the server's chart renderer. The server connection
// implements it and puts its factory into the shared registry at start-up;
// without one no chart picture is ever rendered.

#include "u_GraphSeries.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace qv {

class TChartRenderer
{
public:
    virtual ~TChartRenderer() = default;

    // The server profile of that name renders the next pictures.
    virtual void SetServerName(const QString &profileName) = 0;
    // The server's picture of a chart of that size in pixels; a null image
    // when nothing was rendered (no server, a failed request, a render that
    // could not start).
    virtual QImage RenderChart(QSize size, const QString &attributes, const TGraphSeriesList &series) = 0;
};

} // namespace qv
