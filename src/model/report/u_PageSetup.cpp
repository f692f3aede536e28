// Page geometry of a report (page size, margins, columns and the band width
// that follows them), element groups and the z-order of the selection.

#include "u_QVReport.h"

#include "Handles.h"
#include "u_Localization.h"
#include "u_PropertyEditing.h"
#include "u_PropertySync.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportHelpers.h"

#include <algorithm>
#include <climits>

namespace qv {

namespace {

// The attribute's integer value; `absent` without the attribute, 0 when it
// holds no number.
int IntAttribute(const TXMLElement *element, const char *name, int absent)
{
    // A null result means the attribute is missing; text that is no number converts to 0, not to
    // `absent`.
    const TXMLAttribute *attribute = OwnAttribute(element, name);
    return attribute ? attribute->Value.toInt() : absent;
}

void WriteLengths(TXMLElement *element, std::initializer_list<std::pair<const char *, int>> lengths)
{
    // Only attributes the element already has are written; a missing one is not created and the
    // caller is not told.
    for (const auto &[name, value] : lengths)
        if (TXMLAttribute *attribute = OwnAttribute(element, name))
            attribute->Value = QString::number(value);
}

} // namespace

// Changes the XML alone: no band is resized here, unlike in ApplyPageWidth and ApplySideMargins.
void SetPageSetupAttributes(TXMLElement *reportElement, const TPageSetup &setup)
{
    WriteLengths(reportElement, {{"pageHeight", setup.PageHeight}, {"pageWidth", setup.PageWidth}});
    WriteLengths(reportElement, {{"topMargin", setup.Margins.Top},
                                 {"bottomMargin", setup.Margins.Bottom},
                                 {"leftMargin", setup.Margins.Left},
                                 {"rightMargin", setup.Margins.Right}});
    if (TXMLAttribute *orientation = OwnAttribute(reportElement, "orientation"))
        orientation->Value = setup.Portrait ? QStringLiteral("Portrait") : QStringLiteral("Landscape");
}

void TQVReport::SetMargins(const TPageMargins &margins)
{
    WriteLengths(m_element.get(), {{"topMargin", margins.Top},
                                   {"bottomMargin", margins.Bottom},
                                   {"leftMargin", margins.Left},
                                   {"rightMargin", margins.Right}});
}

std::pair<int, int> TQVReport::GetSideMargins() const
{
    return {IntAttribute(m_element.get(), "leftMargin", 0), IntAttribute(m_element.get(), "rightMargin", 0)};
}

// The page width follows from the first band's current width, not from the pageWidth attribute.
// The band is measured zoomed, the margins are not: margins of 20 and 20 and a band of 1110 at
// zoom 2 give 20 + 20 + 555 = 595.
int TQVReport::GetPageWidth() const
{
    const auto [left, right] = GetSideMargins();
    return left + right + GetControlWidth(FirstBand()) / m_zoom;
}

void TQVReport::SetColumnCount(int count)
{
    m_columnCount = count;
    if (count <= 0) {
        m_columnCount = 1;
        // The open editor still shows the refused number, so it is reloaded after the count became
        // 1.
        PropertyEditing().RefreshEditorText();
    }
    for (const TStandardBand number : {sbColumnHeader, sbColumnFooter, sbDetail})
        GetStandardBand(number)->update();
}

int TQVReport::GetColumnWidth() const
{
    return IntAttribute(m_element.get(), "columnWidth", GetControlWidth(FirstBand()));
}

int TQVReport::GetColumnSpacing() const
{
    return IntAttribute(m_element.get(), "columnSpacing", 0);
}

// Works from the stored pageWidth, so that attribute must be up to date before the call. With a
// width of 595, margins of 20 and 20, two columns and a spacing of 15, a column gets (595 - 40 -
// 15) / 2 = 270; a remainder of the division is dropped.
void TQVReport::RecalcColumnWidth()
{
    TXMLAttribute *columnWidth = OwnAttribute(m_element.get(), "columnWidth");
    if (!columnWidth)
        return;
    bool isNumber = false;
    int pageWidth = IntAttribute(m_element.get(), "pageWidth", 595);
    if (const TXMLAttribute *attribute = OwnAttribute(m_element.get(), "pageWidth")) {
        pageWidth = attribute->Value.toInt(&isNumber);
        // A pageWidth that holds no number counts like a missing one.
        if (!isNumber)
            pageWidth = 595;
    }
    const auto [left, right] = GetSideMargins();
    const int columns = std::max(1, m_columnCount);
    const int spacing = columns >= 2 ? GetColumnSpacing() : 0;
    columnWidth->Value = QString::number((pageWidth - left - right - (columns - 1) * spacing) / columns);
}

void TQVReport::KeepElementInsideBand(TReportComponent *element, TReportBand *band)
{
    if (!band)
        band = dynamic_cast<TReportBand *>(element->parentWidget());
    if (!band)
        return;
    // With two or more columns an element has to fit the first column, not the whole band. The
    // stored column width is unzoomed, while the element's position is zoomed.
    const int limit = m_columnCount < 2 ? band->Width() : GetColumnWidth() * m_zoom;
    if (element->Left() + element->Width() <= limit)
        return;
    // With a limit of 500, an element 100 wide at 450 moves to 400. One wider than the limit goes
    // to 0 and keeps its width, so it still sticks out.
    const int left = std::max(0, limit - element->Width());
    // An over-wide element already at 0 ends here; otherwise each call would store it and record
    // an undo step for no move.
    if (left == element->Left())
        return;
    element->SetLeft(left);
    StoreElementProperties(element, true, true);
}

void TQVReport::KeepElementsInsideBands()
{
    for (TReportBand *band : m_bands)
        for (TReportComponent *element : band->Elements())
            KeepElementInsideBand(element, band);
}

// Takes the unzoomed page width: 595 with margins of 20 and 20 at zoom 2 makes the band 1110 wide.
// The pageWidth attribute is not written here, yet RecalcColumnWidth reads it, so the caller
// stores it first.
void TQVReport::ApplyPageWidth(int pageWidth)
{
    const auto [left, right] = GetSideMargins();
    SetBandWidth(FirstBand(), (pageWidth - left - right) * m_zoom, true);
    UpdateSurfaceSize();
    RecalcColumnWidth();
}

void TQVReport::ApplySideMargins(int left, int right)
{
    // Has to be read before the margins are written, because GetPageWidth adds the stored ones.
    // With the left margin going from 20 to 40 on a page of 595, a later read would give 615 and
    // the band would not shrink.
    const int pageWidth = GetPageWidth();
    WriteLengths(m_element.get(), {{"leftMargin", left}, {"rightMargin", right}});
    SetBandWidth(FirstBand(), (pageWidth - left - right) * m_zoom, true);
    UpdateSurfaceSize();
    RecalcColumnWidth();
}

void TQVReport::FitPreviewPage()
{
    const auto [left, right] = GetSideMargins();
    const int pageWidth = IntAttribute(m_element.get(), "pageWidth", 612);
    // The stored width is compared with the one the bands show; when they agree, only the layout
    // is redone.
    if (pageWidth != GetPageWidth()) {
        const int surfaceWidth = m_pageSurface->Width();
        // A page wider than the surface leaves no bevel rather than a negative one.
        m_frameRight->SetWidth(std::max(0, surfaceWidth - (left + pageWidth + right) * m_zoom));
        // The band takes what the bevel leaves, so the bevel's width must be set first.
        SetBandWidth(FirstBand(), surfaceWidth - m_frameRight->Width(), true);
    }
    LayoutBands(false);
}

void TQVReport::SwapPageOrientation()
{
    TXMLAttribute *width = OwnAttribute(m_element.get(), "pageWidth");
    TXMLAttribute *height = OwnAttribute(m_element.get(), "pageHeight");
    if (!width || !height)
        return;
    SuspendUndo(true);
    std::swap(width->Value, height->Value);
    SuspendUndo(false);
    // The width attribute now holds the former height, so a page of 595 by 842 lays its bands out
    // for 842.
    ApplyPageWidth(width->Value.toInt());
}

// ---- element groups ----

void TQVReport::GroupElements(const std::vector<TControl *> &controls)
{
    // All controls are checked before the first id changes, so the exception leaves every element
    // in its old group.
    std::vector<TReportComponent *> elements;
    for (TControl *control : controls) {
        auto *element = dynamic_cast<TReportComponent *>(control);
        if (!element)
            throw Exception(QStringLiteral("Only TReportComponents can be passes to GroupElements"));
        elements.push_back(element);
    }
    // The previous ids must be noted before they are overwritten, since UngroupElements restores
    // them and so brings back an inner group. Grouping A (group 0) and B (-1) as group 1 stores
    // "A=0,B=-1".
    QStringList pairs;
    for (const TReportComponent *element : elements)
        pairs << element->Name() + QLatin1Char('=') + QString::number(element->ElementGroupId());
    // The id is the index of the entry appended below, so entries must never be removed or
    // reordered.
    const int id = int(m_elementGroups.size());
    for (TReportComponent *element : elements)
        element->SetElementGroupId(id);
    m_elementGroups << pairs.join(QLatin1Char(','));
}

void TQVReport::UngroupElements(TReportBand *band, int id)
{
    if (id < 0 || id >= m_elementGroups.size())
        return;
    // Members are found by name among this band's controls; a name no longer there is passed over.
    const std::vector<TControl *> controls = ControlsOf(band);
    for (const QString &pair : m_elementGroups[id].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString name = pair.left(equals);
        bool isNumber = false;
        const int previous = pair.mid(equals + 1).toInt(&isNumber);
        for (TControl *control : controls) {
            if (control->Name() != name)
                continue;
            if (auto *element = dynamic_cast<TReportComponent *>(control))
                element->SetElementGroupId(isNumber ? previous : -1);
            break;
        }
    }
    // Emptied rather than removed, so later groups keep their ids. Ungrouping the same id again
    // finds no pairs and changes nothing.
    m_elementGroups[id].clear();
}

TRect TQVReport::GetElementGroupBounds(TReportBand *band, int id) const
{
    // Starts inside out so that the first member sets the left and top edges. A group without
    // members in this band returns these start values, which are no usable rectangle.
    TRect bounds{INT_MAX, INT_MAX, 0, 0};
    for (const TReportComponent *element : band->Elements()) {
        if (element->ElementGroupId() != id)
            continue;
        bounds.Left = std::min(bounds.Left, element->Left());
        bounds.Top = std::min(bounds.Top, element->Top());
        bounds.Right = std::max(bounds.Right, element->Left() + element->Width());
        bounds.Bottom = std::max(bounds.Bottom, element->Top() + element->Height());
    }
    return bounds;
}

// The stored pairs refer to elements by name, so a rename that skipped them would keep
// UngroupElements from finding the element.
void TQVReport::RenameElementGroupMember(const QString &oldName, const QString &newName)
{
    if (oldName.isEmpty() || oldName == newName)
        return;
    for (QString &entry : m_elementGroups) {
        QStringList pairs = entry.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (QString &pair : pairs)
            if (pair.startsWith(oldName + QLatin1Char('=')))
                pair = newName + pair.mid(oldName.size());
        entry = pairs.join(QLatin1Char(','));
    }
}

// ---- z-order ----

namespace {

// One step in the band's stacking order for each selected control, all
// raised in one pass: back, the control below and every element above it;
// forward, the control itself and every element from two places above it.
void StepSelection(TStretchHandle *handle, bool backward)
{
    if (!handle || !handle->HasChildren())
        return;
    // The stacking order is taken from the first selected control's parent; a selected control
    // with another parent is not found in it and stays put.
    const std::vector<TControl *> controls = ControlsOf(handle->GetChild(0)->parentWidget());
    std::vector<TControl *> raise;
    for (TControl *selected : handle->Children()) {
        const auto at = std::find(controls.begin(), controls.end(), selected);
        if (at == controls.end() || (backward ? at == controls.begin() : at + 1 == controls.end()))
            continue;
        // With A, B, C, D from bottom to top, sending C back raises B, then D; bringing B forward
        // raises B, then D. Both end as A, C, B, D.
        raise.push_back(backward ? *(at - 1) : selected);
        for (auto next = at + (backward ? 1 : 2); next != controls.end(); ++next)
            if (dynamic_cast<TReportComponent *>(*next))
                raise.push_back(*next);
    }
    // Raised only after the loop, so that each step is worked out from the same starting order.
    for (TControl *control : raise)
        control->BringToFront();
}

} // namespace

void SendSelectionBackward(TStretchHandle *handle)
{
    StepSelection(handle, true);
}

void BringSelectionForward(TStretchHandle *handle)
{
    StepSelection(handle, false);
}

} // namespace qv
