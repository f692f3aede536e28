#pragma once
// The chart request of the remote development service ("GRAPHING"): the
// server renders a chart from its attribute string and its series' and
// answers with a PNG image.

#include "u_HTTP_Authentication.h"
#include "u_PVX_Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv {

// Sends "GRAPH", the chart's attributes, the number of series and each
// series' attribute string, and gives the bytes of the reply's first entry
// in `png`. False with the reason in errorText when the request fails or the
// reply holds no whole, non-empty first entry. `http` may be null for the
// shared client. A cancelled password prompt raises EPVXLogonCancelled.
bool RequestServerGraph(TServerRecord &profile, const TPVXHTTP *http, const QString &chartAttributes,
                        QString &errorText, QByteArray &png, const QStringList &seriesAttributes);

} // namespace qv
