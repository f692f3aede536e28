#pragma once
// Chart series and their attribute strings: what a chart element keeps for
// the server that renders its picture, shared by the chart settings, the
// chart functions of the report text and the server's chart renderer.
//
// An attribute string is pairs of a name, "=" and a value, separated by ";"
// (serieslabel=Sales;type=bar); values hold no ";".

#include "u_Color.h"

#include <QString>
#include <QStringList>
#include <QToolButton>
#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

// One chart series.
class TGraphSeriesObject
{
public:
    // Copies every field of the source; nothing for none.
    void Assign(const TGraphSeriesObject *source);
    QString GetAttributes() const { return Attributes; }
    void SetAttributes(const QString &value) { Attributes = value; }

    QString Attributes;
    QString Query;             // the query text of a query-driven series
    QString Values;            // fixed values as an attribute string: label=value;...
    std::uint8_t DataFrom = 0; // 0 fixed values, 1 query; other values carry no data
    TColor SeriesColor = clDefault;
    QString DisplayStyle;  // the series' chart type (bar, line, ...)
    QString ColumnList;    // the query's result columns, one per line
    QString QueryMetadata; // the stored query definition of a query-driven series
    QString DisplayName;
    int Tag = 0;
};

// A series under the name it is listed by.
struct TNamedSeries
{
    QString Name;
    std::unique_ptr<TGraphSeriesObject> Series;
};
using TGraphSeriesList = std::vector<TNamedSeries>;

// Appends a copy of the series under that name.
void AddSeriesCopy(TGraphSeriesList &list, const QString &name, const TGraphSeriesObject *series);

// Splits an attribute string into parallel name and value lists (both
// cleared first). Pieces are trimmed; a piece without "=" is a name with an
// empty value; the value runs from the first "=". Names are upper-cased when
// asked; with addKey the pair KEY=keyValue comes last.
void SplitAttributeString(const QString &text, QStringList &names, QStringList &values, bool addKey,
                          const QString &keyValue, bool upperNames);

// The pairs with a value as tag attributes: name="value", names lower-cased,
// values escaped for double quotes (EscapeXmlAttribute), and a colour
// value's leading "#" doubled.
QString AttributesToTagText(const QString &attributes);

// The chart sub-type buttons of the chart settings pages: checkable, one
// pressed per panel. The hint names the sub-type (translated); the three
// texts are the wizard's.
class TChartSpeedButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TChartSpeedButton(QWidget *parent = nullptr);

    QString Description;
    QString ChartAttributes;
    QString SeriesAttributes;
};

} // namespace qv
