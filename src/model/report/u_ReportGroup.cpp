#include "u_ReportGroup.h"

#include "u_Localization.h"
#include "u_PropertyEditing.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportWriter.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"

#include "Gpshape.h"

#include <algorithm>

namespace qv {

// ---- TReportGroup ----

TReportGroup::TReportGroup()
{
    m_element = CreateElementInstance(ElementTagGroup, SharedRegistry().GroupIgnoredSubTags);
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
    return TranslateText(header ? QStringLiteral("%s Header") : QStringLiteral("%s Footer"))
        .replace(QLatin1String("%s"), groupName);
}

// ---- the report's groups ----

int TQVReport::IndexOfGroup(const TReportGroup *group) const
{
    const auto found =
        std::find_if(m_groups.begin(), m_groups.end(), [group](const auto &item) { return item.get() == group; });
    return found == m_groups.end() ? -1 : int(found - m_groups.begin());
}

int TQVReport::AddGroup(TReportGroup *group, bool restack, int height)
{
    return InsertGroup(-1, group, restack, height);
}

int TQVReport::InsertGroup(int index, TReportGroup *group, bool restack, int height)
{
    if (group) {
        const int present = IndexOfGroup(group);
        if (present >= 0)
            return present;
    }
    std::unique_ptr<TReportGroup> owned(group ? group : new TReportGroup);
    group = owned.get();
    const int detail = IndexOfBand(m_standardBands[sbDetail - 1]);
    int inside = 0;
    if (index < 0 || index >= GroupCount()) {
        index = GroupCount();
        m_groups.push_back(std::move(owned));
    } else {
        m_groups.insert(m_groups.begin() + index, std::move(owned));
        inside = GroupCount() - index - 1;
    }
    auto makeBand = [&](bool header) {
        TReportBand *band = header ? group->HeaderBand : group->FooterBand;
        if (!band) {
            band = CreateBand(TranslateText(header ? QStringLiteral("Group Header") : QStringLiteral("Group Footer")),
                              false, true, header ? QString(ElementTagGroupHeader) : QString(ElementTagGroupFooter),
                              false, -1);
            if (height != 0) {
                band->SetBandHeight(height);
                if (!m_bands.empty())
                    SetBandWidth(band, GetControlWidth(m_bands.front()), false);
            }
            band->CaptionShape()->OnDblClick = [this](TControl *) {
                PropertyEditing().ShowGroupManagement(this, QString(), false, QString(), -1);
                RefreshUndoState(this);
            };
            (header ? group->HeaderBand : group->FooterBand) = band;
        }
        band->SetBandCaption(GroupBandCaption(header, group->GetName()));
        return band;
    };
    TReportBand *footer = makeBand(false);
    m_bands.insert(m_bands.begin() + std::min<int>(detail + inside + 1, BandCount()), footer);
    TReportBand *header = makeBand(true);
    m_bands.insert(m_bands.begin() + std::max(0, detail - inside), header);
    if (restack)
        RestackBands();
    return index;
}

void TQVReport::DeleteGroup(int index)
{
    if (index < 0 || index >= GroupCount())
        return;
    std::unique_ptr<TReportGroup> group = std::move(m_groups[size_t(index)]);
    if (UndoRecording())
        AppendUndoText(GetGroupXml(group.get()));
    m_groups.erase(m_groups.begin() + index);
    for (TReportBand *band : {group->HeaderBand, group->FooterBand}) {
        if (!band)
            continue;
        std::erase(m_bands, band);
        delete band;
    }
}

std::vector<std::unique_ptr<TReportGroup>> TQVReport::ClearGroups(bool free)
{
    std::vector<std::unique_ptr<TReportGroup>> groups = std::move(m_groups);
    m_groups.clear();
    for (const auto &group : groups) {
        for (TReportBand *band : {group->HeaderBand, group->FooterBand}) {
            std::erase(m_bands, band);
            if (free)
                delete band;
        }
    }
    if (free)
        groups.clear();
    return groups;
}

void TQVReport::RestackBands()
{
    const bool wasVisible = Visible();
    SetVisible(false);
    for (TReportBand *band : m_bands)
        for (TControl *control : {static_cast<TControl *>(band), static_cast<TControl *>(band->CaptionPanel()),
                                  static_cast<TControl *>(band->CaptionShape())})
            control->SetAlign(alNone);
    int top = 0;
    for (TReportBand *band : m_bands) {
        for (TControl *control : {static_cast<TControl *>(band), static_cast<TControl *>(band->CaptionPanel()),
                                  static_cast<TControl *>(band->CaptionShape())})
            control->SetTop(top);
        top += band->Height();
    }
    for (TReportBand *band : m_bands)
        for (TControl *control : {static_cast<TControl *>(band), static_cast<TControl *>(band->CaptionPanel()),
                                  static_cast<TControl *>(band->CaptionShape())})
            control->SetAlign(alTop);
    LayoutBands(true);
    UpdateSurfaceSize();
    SetVisible(wasVisible);
}

} // namespace qv
