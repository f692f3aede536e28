/*
 * Keeps a report's XML element lists and the small state around them: name counters, user
 * functions, query text and header strings. ListIndex turns an element kind into one of six list
 * slots, and the methods that add, find and delete elements depend on it. Each change to the lists
 * advances a version number that two helpers compare with their own copy: TStyleLookup then drops
 * its remembered styles, and TReportElementRef searches for its element again. Style searches
 * enter through FindReportStyle, which asks a live TStyleLookup of that report first and otherwise
 * scans the list.
 */
#include "u_QVReport.h"

#include "DragSelect.h"
#include "u_Localization.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_StyleChain.h"
#include "u_Text.h"

#include <QAction>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <utility>

namespace qv {

namespace {

// The position of a kind's list, or -1.
int ListIndex(int kind)
{
    if (kind >= rkParameter && kind <= rkBackground)
        return kind;
    // Styles are kind 9 but sit in slot 5, right after the five kinds that are their own slot.
    // Kind 5 is rkGroup and gives -1, so a kind must not be used as a slot directly.
    return kind == rkStyle ? 5 : -1;
}

} // namespace

QString ReportElementTag(int kind)
{
    // The order has to match the slots ListIndex gives: kind 9 becomes slot 5, "style".
    static const std::array<QLatin1StringView, 6> tags = {
        QLatin1StringView("parameter"), QLatin1StringView("queryString"), QLatin1StringView("field"),
        QLatin1StringView("variable"),  QLatin1StringView("background"),  QLatin1StringView("style")};
    const int index = ListIndex(kind);
    return index < 0 ? QString() : QString(tags[size_t(index)]);
}

const QStringList &RowItemNames()
{
    static const QStringList names = {QStringLiteral("sortField"), QStringLiteral("filterExpression")};
    return names;
}

const QStringList &FooterItemNames()
{
    static const QStringList names = {QStringLiteral("lastPageFooter")};
    return names;
}

const QStringList &ClosingItemNames()
{
    static const QStringList names = {QStringLiteral("noData")};
    return names;
}

TPageSetup PreferredPageSetup(QVariant (*setting)(int))
{
    TPageSetup setup;
    setup.PageHeight = setting(siDefaultPageHeight).toInt();
    setup.PageWidth = setting(siDefaultPageWidth).toInt();
    setup.Portrait = setting(siDefaultOrientation).toBool();
    setup.Margins.Right = setting(siDefaultRightMargin).toInt();
    setup.Margins.Left = setting(siDefaultLeftMargin).toInt();
    setup.Margins.Bottom = setting(siDefaultBottomMargin).toInt();
    setup.Margins.Top = setting(siDefaultTopMargin).toInt();
    return setup;
}

bool SelectionToolChecked()
{
    const QAction *selectionTool = SharedRegistry().ToolSelectionAction;
    return selectionTool && selectionTool->isChecked();
}

QString TQVReport::NextName(const QString &text, TNameKind kind)
{
    QString base = Trim(UntranslateText(text));
    if (base.isEmpty())
        base = QStringLiteral("Component");
    // The counter advances after its value is taken, so the first element named from an empty text
    // is "Component0" and the next "Component1".
    return base + QString::number(m_nameCounters[size_t(kind)]++);
}

void TQVReport::TargetSelector(TControl *band)
{
    // With the selection tool the rubber band works across the whole band surface; with a drawing
    // tool it is confined to the one band, and only then does Shift constrain the shape.
    QWidget *target = SelectionToolChecked() ? static_cast<QWidget *>(m_bandSurface) : band;
    m_selector->SetTargeTControl(target);
    m_selector->SetConstrainWhenShiftPressed(target == band);
    m_selector->SetDrawRectOnScreenCanvas(true);
}

void TQVReport::SetDrawingTool(int shape)
{
    m_selector->SetSelectType(TDSType(shape));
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
    // The element is held by value, so the early return for a kind without a list also frees it.
    TReportElementList *list = GetElementList(kind);
    if (!list)
        return -1;
    if (!element) {
        const QString tag = ReportElementTag(kind);
        element = CreateElementInstance(tag);
        if (!element)
            element = std::make_unique<TXMLElement>(tag);
    }
    // With three elements, -1 and 7 both become 3, the end of the list; 3 itself already means
    // append.
    if (index < 0 || size_t(index) > list->size())
        index = int(list->size());
    list->insert(list->begin() + index, std::move(element));
    // Without this step cached style answers and element references would go on trusting the old
    // lists.
    ++m_listsVersion;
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
    // Compares addresses without reading the element sought, so a pointer whose element may
    // already be freed can be passed; TReportElementRef relies on this.
    const auto found =
        std::find_if(list->begin(), list->end(), [element](const auto &item) { return item.get() == element; });
    return found == list->end() ? -1 : int(found - list->begin());
}

void TQVReport::DeleteReportElement(int kind, int index)
{
    TReportElementList *list = GetElementList(kind);
    if (list && index >= 0 && size_t(index) < list->size()) {
        list->erase(list->begin() + index);
        ++m_listsVersion;
    }
}

void TQVReport::ClearReportLists()
{
    for (TReportElementList &list : m_lists)
        list.clear();
    ++m_listsVersion;
}

namespace {

TXMLElement *SeekReportStyle(const TQVReport *report, const QString &name)
{
    // List order decides between duplicates: the first match wins.
    for (const auto &style : *report->GetElementList(rkStyle)) {
        const TXMLAttribute *attribute = style->GetAttribute(
            style->IndexOfAttribute(name.isEmpty() ? QStringLiteral("isDefault") : QStringLiteral("name")));
        if (attribute && attribute->Value == (name.isEmpty() ? QStringLiteral("true") : name))
            return style.get();
    }
    return nullptr;
}

} // namespace

TXMLElement *FindReportStyle(const TQVReport *report, const QString &name)
{
    if (!report || report->GetElementList(rkStyle)->empty())
        return nullptr;
    // A loop that resolves many styles can keep a TStyleLookup alive, and these calls then share
    // its answers without being handed it.
    if (TStyleLookup *lookup = TStyleLookup::Of(report))
        return lookup->Find(name);
    return SeekReportStyle(report, name);
}

namespace {

// Head of a chain of live lookups, linked through m_outer from the innermost outwards.
TStyleLookup *g_innermostStyleLookup = nullptr;

} // namespace

// Puts itself at the head of the chain and remembers the previous head. The report must not be
// null, as its version is read at once.
TStyleLookup::TStyleLookup(const TQVReport *report)
    : m_report(report), m_outer(std::exchange(g_innermostStyleLookup, this)),
      m_listsVersion(report->ReportListsVersion())
{
}

TStyleLookup::~TStyleLookup()
{
    // Restores the head saved at construction, so lookups must end in the reverse order of their
    // creation, as nested local variables do.
    g_innermostStyleLookup = m_outer;
}

TStyleLookup *TStyleLookup::Of(const TQVReport *report)
{
    for (TStyleLookup *lookup = g_innermostStyleLookup; lookup; lookup = lookup->m_outer)
        if (lookup->m_report == report)
            return lookup;
    return nullptr;
}

TXMLElement *TStyleLookup::Find(const QString &name)
{
    // A change to any of the six lists empties the cache, not just one to the styles. Editing a
    // style's attributes in place does not advance the version, so answers already cached stay.
    if (m_listsVersion != m_report->ReportListsVersion()) {
        m_found.clear();
        m_listsVersion = m_report->ReportListsVersion();
    }
    const auto found = m_found.constFind(name);
    if (found != m_found.constEnd())
        return *found;
    TXMLElement *style = SeekReportStyle(m_report, name);
    // A miss is stored as null too, so a name without a style is searched for only once per
    // version.
    m_found.insert(name, style);
    return style;
}

// The element should be in the report's list already: while the version stays the same, Get
// returns it without a search.
TReportElementRef::TReportElementRef(TQVReport *report, int kind, TXMLElement *element)
    : m_report(report), m_kind(kind), m_element(element), m_version(report ? report->ReportListsVersion() : 0)
{
}

TXMLElement *TReportElementRef::Get() const
{
    if (!m_report || !m_element)
        return nullptr;
    if (m_version != m_report->ReportListsVersion()) {
        // Compared by address only: the element is not touched until found.
        if (m_report->IndexOfReportElement(m_kind, m_element) < 0) {
            // Forgetting the pointer makes the miss final: the reference stays empty even if the
            // element is later put back into the list.
            m_element = nullptr;
            return nullptr;
        }
        // Found again, so calls up to the next list change skip the search.
        m_version = m_report->ReportListsVersion();
    }
    return m_element;
}

int TQVReport::AddUserFunction(const QString &name, const QString &text)
{
    m_userFunctionNames << name;
    // "\r\n" comes first in the pattern so that a Windows line end counts once: "a\r\nb" gives two
    // lines, not three. Names and line lists are parallel, one entry each per function.
    m_userFunctions.push_back(text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n"))));
    return int(m_userFunctionNames.size()) - 1;
}

QStringList TQVReport::GetUserFunction(int index) const
{
    return index >= 0 && size_t(index) < m_userFunctions.size() ? m_userFunctions[size_t(index)] : QStringList();
}

void TQVReport::DeleteUserFunction(int index)
{
    if (index < 0 || size_t(index) >= m_userFunctions.size())
        return;
    // Both containers lose the same position to stay in step; the indexes of later functions drop
    // by one.
    m_userFunctionNames.removeAt(index);
    m_userFunctions.erase(m_userFunctions.begin() + index);
}

void TQVReport::ClearUserFunctions()
{
    m_userFunctionNames.clear();
    m_userFunctions.clear();
}

void TQVReport::SetQueryXml(const QString &text)
{
    m_queryXml = text;
    GetQueryLines();
}

QStringList TQVReport::GetQueryLines()
{
    // Split anew from the query text on each call, so the stored lines can't lag behind it.
    m_queryLines = m_queryXml.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    return m_queryLines;
}

void TQVReport::NewHeaderStrings()
{
    QRandomGenerator random(QRandomGenerator::global()->generate());
    for (QString &text : m_headerStrings)
        text.clear();
    // Each round adds one character to both strings, giving four each. The upper bound is
    // exclusive, so values run from 1 to 254 and a null character can't occur.
    for (int i = 0; i < 4; ++i)
        for (QString &text : m_headerStrings)
            text += QChar(char16_t(random.bounded(1, 255)));
}

int GetControlWidth(const TControl *control)
{
    return control ? control->Width() : 0;
}

} // namespace qv
