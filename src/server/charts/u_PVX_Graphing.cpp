/*
 * Has the PVX server draw a chart: one argument list goes out through SendPVXRequest,
 * SplitPVXReply cuts the reply into entries, and the first entry is handed on as the image.
 */
#include "u_PVX_Graphing.h"

#include "u_Localization.h"
#include "u_PVX_IDEDefault.h"

namespace qv {

bool RequestServerGraph(TServerRecord &profile, const TPVXHTTP *http, const QString &chartAttributes,
                        QString &errorText, QByteArray &png, const QStringList &seriesAttributes)
{
    png.clear();
    // The count tells where the series end: two series give five arguments, GRAPH, the chart
    // attributes, 2 and the two series strings.
    QStringList arguments{QStringLiteral("GRAPH"), chartAttributes, QString::number(seriesAttributes.size())};
    arguments += seriesAttributes;
    QByteArray reply;
    SendPVXRequest(QString(), QString(), BuildPVXUrl(profile, QStringLiteral("GRAPHING")), http, profile, arguments,
                   reply, errorText, false);
    if (!errorText.isEmpty())
        return false;
    QList<TPVXReplyEntry> entries;
    if (SplitPVXReply(reply, entries) < 1 || entries.isEmpty() || !entries[0].Whole || entries[0].Bytes.isEmpty()) {
        errorText = TranslateText(QStringLiteral("The PVX server returned an invalid reply."));
        return false;
    }
    png = entries[0].Bytes;
    return true;
}

} // namespace qv
