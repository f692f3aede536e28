/*
 * Keeps a group's name and expression in its XML element, reading them from there at each call,
 * and passes a new name on to the captions of whichever bands are attached.
 */
#include "u_ReportGroup.h"

#include "u_Localization.h"
#include "u_ReportBand.h"
#include "u_SharedRegistry.h"

namespace qv {

// ---- TReportGroup ----

TReportGroup::TReportGroup()
{
    m_element = CreateElementInstance(ElementTagGroup, SharedRegistry().GroupIgnoredSubTags);
    // The bare fallback keeps m_element from being null, which the methods below rely on; it has
    // no groupExpression child.
    if (!m_element)
        m_element = std::make_unique<TXMLElement>(QString(ElementTagGroup));
}

TReportGroup::~TReportGroup() = default;

QString TReportGroup::GetName() const
{
    const TXMLAttribute *name = m_element->GetAttribute(m_element->IndexOfAttribute(QStringLiteral("name")));
    return name ? name->Value : QString();
}

void TReportGroup::SetName(const QString &name)
{
    SetElementAttribute(m_element.get(), QStringLiteral("name"), name);
    // Bands attached after this call are not captioned by it.
    if (FooterBand)
        FooterBand->SetBandCaption(GroupBandCaption(false, name));
    if (HeaderBand)
        HeaderBand->SetBandCaption(GroupBandCaption(true, name));
}

QString TReportGroup::GetGroupExpression() const
{
    const TXMLElement *expression = FindElementByName(QStringLiteral("groupExpression"), m_element.get());
    return expression ? expression->Text : QString();
}

void TReportGroup::SetGroupExpression(const QString &text)
{
    if (TXMLElement *expression = FindElementByName(QStringLiteral("groupExpression"), m_element.get()))
        expression->Text = text;
}

QString GroupBandCaption(bool header, const QString &groupName)
{
    // The text is translated before the name goes in, so the lookup sees a fixed key: "City" gives
    // "City Header" in English.
    return TranslateText(header ? QStringLiteral("%s Header") : QStringLiteral("%s Footer"))
        .replace(QLatin1String("%s"), groupName);
}

} // namespace qv
