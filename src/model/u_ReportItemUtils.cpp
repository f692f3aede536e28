/*
 * Turns report-level elements into names, descriptions and drag data. GetItemInfo collects the
 * texts and falls back on IdentifierToCaption for the description; SetReportItemMimeData packs
 * that result with the kind into bytes, and ReadReportItemMimeData unpacks them. Writer and reader
 * must keep the same order and types of values, since the stream carries no field names.
 */
#include "u_ReportItemUtils.h"

#include "u_DTDParser.h"
#include "u_MeasurementUnit.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace qv {

int RulerUnitSize()
{
    switch (GlobalMeasurementUnit) {
    case muInches:
        return 72;
    case muMetric:
        // At 72 pixels per inch a centimetre takes 72 / 2.54, about 28.3, kept as a whole number.
        return 28;
    default:
        return 100;
    }
}

TReportItemInfo GetItemInfo(const TXMLElement *element)
{
    TReportItemInfo info;
    if (!element)
        return info;
    auto attributeValue = [element](const char *name) {
        const TXMLAttribute *attribute = element->GetAttribute(element->IndexOfAttribute(QLatin1String(name)));
        return attribute ? attribute->Value : QString();
    };
    info.Name = attributeValue("name");
    info.ClassName = attributeValue("class");
    for (const char *childName : {"fieldDescription", "parameterDescription", "variableDescription"}) {
        const int index = element->IndexOfChild(QLatin1String(childName));
        if (index < 0)
            continue;
        if (const TXMLElement *child = element->Children[size_t(index)].Element.get())
            info.Description = child->Text.trimmed();
        // The first description child found ends the search even when its text is empty; the
        // caption then fills in.
        break;
    }
    if (info.Description.isEmpty())
        info.Description = IdentifierToCaption(info.Name);
    return info;
}

QString IdentifierToCaption(const QString &identifier)
{
    QString caption = identifier;
    for (qsizetype i = caption.size() - 2; i >= 0; --i) {
        const QChar current = caption[i];
        const QChar next = caption[i + 1];
        if (current == QLatin1Char('_'))
            caption[i] = QLatin1Char(' ');
        else if (current != QLatin1Char(' ') && next != QLatin1Char(' ') && current.toUpper() != current &&
                 next.toUpper() == next)
            caption.insert(i + 1, QLatin1Char(' '));
    }
    caption = caption.trimmed();
    // Also keeps the access to caption[0] below from meeting an empty string.
    if (caption.isEmpty())
        return identifier;
    caption[0] = caption[0].toUpper();
    return caption;
}

void SetReportItemMimeData(QMimeData &data, int kind, const TXMLElement *element)
{
    const TReportItemInfo info = GetItemInfo(element);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(kind) << info.Name << info.ClassName << info.Description;
    data.setData(ReportItemMimeType, bytes);
}

TReportItemDrag ReadReportItemMimeData(const QMimeData *data)
{
    TReportItemDrag drag;
    if (!data || !data->hasFormat(ReportItemMimeType))
        return drag;
    QDataStream stream(data->data(ReportItemMimeType));
    qint32 kind = -1;
    stream >> kind >> drag.Info.Name >> drag.Info.ClassName >> drag.Info.Description;
    // Kind is set only after all four values were read, so cut-off data gives Kind -1, though Info
    // may be partly filled.
    if (stream.status() == QDataStream::Ok)
        drag.Kind = kind;
    return drag;
}

} // namespace qv
