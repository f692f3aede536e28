#pragma once
// Small services of the report model that several windows share: the ruler
// unit of the design surfaces, the name, class and description of a
// report-level item (and the drag data that carries them), and a caption
// made from an identifier.

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

class QMimeData;

namespace qv {

class TXMLElement;

// Pixels per ruler unit for GlobalMeasurementUnit: 72 for inches, 28 for
// centimetres, 100 for pixels.
int RulerUnitSize();

struct TReportItemInfo
{
    QString Name;
    QString ClassName;   // empty when the element declares no class attribute
    QString Description; // the item's description, else a caption from its name
};

// The name, class and description of a report-level element (parameter,
// field, variable).
TReportItemInfo GetItemInfo(const TXMLElement *element);

// "first_name" and "firstName" give "First Name"; an identifier without
// letters or digits gives itself.
QString IdentifierToCaption(const QString &identifier);

// A report-level item dragged from the fields palette: its report-level kind
// (0 parameter, 2 field, 3 variable) and its information.
inline constexpr QLatin1StringView ReportItemMimeType("application/x-qvreport-item");

struct TReportItemDrag
{
    int Kind = -1;
    TReportItemInfo Info;
};

// Puts the item of that kind into the drag data.
void SetReportItemMimeData(QMimeData &data, int kind, const TXMLElement *element);
// The item the drag data carries; Kind -1 when it carries none.
TReportItemDrag ReadReportItemMimeData(const QMimeData *data);

} // namespace qv
