/*
 * Keeps the report-level XML elements in six lists, one for each kind that has a list. ListIndex
 * turns a kind into a list position, and the access by kind rests on it, so a kind without list
 * ends in a null pointer, an empty tag or -1. An inserted element belongs to its list until it is
 * deleted, the lists are cleared or the report goes; pointers from GetReportElement are no longer
 * valid then.
 */
#include "u_QVReport.h"

#include <algorithm>

namespace qv {

namespace {

// The position of a kind's list, or -1.
int ListIndex(int kind)
{
    // Kinds 0 to 4 are their own positions and the style kind, 9, takes position 5; kind 7, for
    // one, has no list.
    if (kind >= rkParameter && kind <= rkBackground)
        return kind;
    return kind == rkStyle ? 5 : -1;
}

} // namespace

QString ReportElementTag(int kind)
{
    // The order must match the positions ListIndex gives, or a new element would get another
    // kind's tag.
    static const std::array<QLatin1StringView, 6> tags = {
        QLatin1StringView("parameter"), QLatin1StringView("queryString"), QLatin1StringView("field"),
        QLatin1StringView("variable"),  QLatin1StringView("background"),  QLatin1StringView("style")};
    const int index = ListIndex(kind);
    return index < 0 ? QString() : QString(tags[size_t(index)]);
}

TQVReport::TQVReport(TComponent *owner) : TGradientPanel(owner) {}

TQVReport::~TQVReport()
{
    // The elements go while the report is still whole.
    DestroyComponents();
}

TReportElementList *TQVReport::GetElementList(int kind)
{
    const int index = ListIndex(kind);
    return index < 0 ? nullptr : &m_lists[size_t(index)];
}

const TReportElementList *TQVReport::GetElementList(int kind) const
{
    const int index = ListIndex(kind);
    return index < 0 ? nullptr : &m_lists[size_t(index)];
}

int TQVReport::AddReportElement(int kind, std::unique_ptr<TXMLElement> element)
{
    return InsertReportElement(kind, -1, std::move(element));
}

int TQVReport::InsertReportElement(int kind, int index, std::unique_ptr<TXMLElement> element)
{
    TReportElementList *list = GetElementList(kind);
    if (!list)
        return -1;
    if (!element) {
        const QString tag = ReportElementTag(kind);
        element = CreateElementInstance(tag);
        if (!element)
            element = std::make_unique<TXMLElement>(tag);
    }
    // With three elements in the list, index -1 or 7 becomes 3, which is also the position
    // returned.
    if (index < 0 || size_t(index) > list->size())
        index = int(list->size());
    list->insert(list->begin() + index, std::move(element));
    return index;
}

TXMLElement *TQVReport::GetReportElement(int kind, int index) const
{
    const TReportElementList *list = GetElementList(kind);
    if (!list || index < 0 || size_t(index) >= list->size())
        return nullptr;
    return (*list)[size_t(index)].get();
}

int TQVReport::ReportElementCount(int kind) const
{
    const TReportElementList *list = GetElementList(kind);
    return list ? int(list->size()) : -1;
}

int TQVReport::IndexOfReportElement(int kind, const TXMLElement *element) const
{
    const TReportElementList *list = GetElementList(kind);
    if (!list)
        return -1;
    // Compares addresses, so a different element with equal content is not found.
    const auto found =
        std::find_if(list->begin(), list->end(), [element](const auto &item) { return item.get() == element; });
    return found == list->end() ? -1 : int(found - list->begin());
}

// Later elements move down one position, so deleting several by position has to go from the last
// to the first.
void TQVReport::DeleteReportElement(int kind, int index)
{
    TReportElementList *list = GetElementList(kind);
    if (list && index >= 0 && size_t(index) < list->size())
        list->erase(list->begin() + index);
}

void TQVReport::ClearReportLists()
{
    for (TReportElementList &list : m_lists)
        list.clear();
}

} // namespace qv
