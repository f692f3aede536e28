#pragma once
// TQVReport: one report and its design surface. It owns its bands, its
// elements (whose names are unique within it) and the report-level XML
// elements: parameters, the query string, fields, variables, the background
// and the styles.

#include "GPanel.h"
#include "u_DTDParser.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace qv {

// Report-level element kinds; the other kinds up to 10 have no list.
inline constexpr int rkParameter = 0;
inline constexpr int rkQueryString = 1;
inline constexpr int rkField = 2;
inline constexpr int rkVariable = 3;
inline constexpr int rkBackground = 4;
inline constexpr int rkStyle = 9;

inline constexpr QLatin1StringView UntitledReportName("NewQuavindrelReport");

using TReportElementList = std::vector<std::unique_ptr<TXMLElement>>;

class TQVReport : public TGradientPanel
{
    Q_OBJECT

public:
    explicit TQVReport(TComponent *owner);
    ~TQVReport() override;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &value) { m_fileName = value; }

    // 1, 2 or 4: a length of the report is shown as value x zoom pixels.
    int Zoom() const { return m_zoom; }
    void SetZoom(int factor) { m_zoom = factor; }

    // The list of a kind; none for a kind without list.
    TReportElementList *GetElementList(int kind);
    const TReportElementList *GetElementList(int kind) const;
    int AddReportElement(int kind, std::unique_ptr<TXMLElement> element = nullptr);
    // Inserts at index (-1 or past the end appends) and gives the position.
    // Without an element a new one is made from the kind's schema definition
    // with its children (an empty element when the schema lacks the tag). A
    // kind without list frees the element and gives -1.
    int InsertReportElement(int kind, int index, std::unique_ptr<TXMLElement> element = nullptr);
    // None for a kind without list or a position outside it.
    TXMLElement *GetReportElement(int kind, int index) const;
    // -1 for a kind without list.
    int ReportElementCount(int kind) const;
    int IndexOfReportElement(int kind, const TXMLElement *element) const;
    // Frees the element at that position; nothing for a position outside.
    void DeleteReportElement(int kind, int index);
    void ClearReportLists();

private:
    QString m_fileName = QString(UntitledReportName);
    int m_zoom = 1;
    std::array<TReportElementList, 6> m_lists;
};

// The tag of a report-level kind; empty for a kind without list.
QString ReportElementTag(int kind);

} // namespace qv
