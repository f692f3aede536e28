#pragma once
// TReportGroup: a report group, which breaks the detail rows by the value of
// its expression and gives each break a header and a footer band. It holds
// its XML element ("group" with its name attribute and groupExpression
// child); the bands belong to the report and stay with the group while it is
// only taken out of the band list, so that it can be inserted again.

#include "u_DTDParser.h"

#include <QString>
#include <memory>

namespace qv {

class TReportBand;

class TReportGroup
{
public:
    TReportGroup();
    ~TReportGroup();
    TReportGroup(const TReportGroup &) = delete;
    TReportGroup &operator=(const TReportGroup &) = delete;

    TXMLElement *Element() const { return m_element.get(); }
    TReportBand *HeaderBand = nullptr;
    TReportBand *FooterBand = nullptr;

    // The name attribute; setting it also recaptions the two bands.
    QString GetName() const;
    void SetName(const QString &name);
    // The groupExpression child's text; nothing is set without that child.
    QString GetGroupExpression() const;
    void SetGroupExpression(const QString &text);

private:
    std::unique_ptr<TXMLElement> m_element;
};

// The caption of a group band: the translated "%s Header" or "%s Footer"
// filled with the group's name.
QString GroupBandCaption(bool header, const QString &groupName);

// The group's element with its header and footer bands, as one text, as
// the report's writer writes it (u_ReportWriter, which holds its body).
QString GetGroupXml(TReportGroup *group);

} // namespace qv
