// Replaying an undo group on its report: each record sets the XML values or
// moves the controls it names back (undo) or forward again (redo); then the
// changed controls take their properties from their XML and the selection
// comes back.

#include "Handles.h"
#include "Ruler.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_ReportGroup.h"
#include "u_ReportItemUtils.h"
#include "u_ReportReader.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"
#include "u_XmlText.h"

#include <QHash>

#include <algorithm>

namespace qv {

namespace {

// A band position of a record; none for a text that is no number or no band.
TReportBand *BandOf(const TQVReport *report, const QString &text)
{
    // With three bands the texts 0, 1 and 2 name one; 3, -1 and an empty text give null, so
    // callers must test the result before they use it.
    bool number = false;
    const int index = text.toInt(&number);
    return number && index >= 0 && index < report->BandCount() ? report->GetBand(index) : nullptr;
}

// Holds the state of one replay run: the direction, the controls touched and the elements created.
// Apply takes the records one at a time in the order the caller chose; ReadChangedControls must
// follow once all have run, because records only write XML values and note the control for later.
class TUndoReplay
{
public:
    TUndoReplay(TQVReport *report, bool backwards) : m_report(report), m_backwards(backwards) {}

    // The element name of a record picks its handler. A name that is not in the table yields a
    // null member pointer, so such a record is passed over without an error.
    void Apply(const pugi::xml_node &record)
    {
        using THandler = void (TUndoReplay::*)(const pugi::xml_node &);
        // Built on the first call and shared by later replays. The Before and After names of a
        // pair lead to the same handler, which asks Applies whether its side fits the direction.
        static const QHash<QString, THandler> handlers = {
            {QStringLiteral("object"), &TUndoReplay::ObjectRecord},
            {QStringLiteral("changeBands"), &TUndoReplay::ChangeBandsRecord},
            {QStringLiteral("grouporder"), &TUndoReplay::GroupOrderRecord},
            {QStringLiteral("elementgroups"), &TUndoReplay::ElementGroupsRecord},
            {QStringLiteral("zorder"), &TUndoReplay::ZOrderRecord},
            {QStringLiteral("add"), &TUndoReplay::AddRecord},
            {QStringLiteral("delete"), &TUndoReplay::DeleteRecord},
            {QStringLiteral("ChartInfoBefore"), &TUndoReplay::ChartInfoRecord},
            {QStringLiteral("ChartInfoAfter"), &TUndoReplay::ChartInfoRecord},
            {QStringLiteral("SubReportInfoBefore"), &TUndoReplay::SubReportInfoRecord},
            {QStringLiteral("SubReportInfoAfter"), &TUndoReplay::SubReportInfoRecord},
            {QStringLiteral("QueryInfoBefore"), &TUndoReplay::QueryInfoRecord},
            {QStringLiteral("QueryInfoAfter"), &TUndoReplay::QueryInfoRecord},
            {QStringLiteral("ReportFunctionsBefore"), &TUndoReplay::ReportFunctionsRecord},
            {QStringLiteral("ReportFunctionsAfter"), &TUndoReplay::ReportFunctionsRecord},
        };
        if (const THandler handler = handlers.value(QString::fromUtf8(record.name())))
            (this->*handler)(record);
    }

    // The controls whose XML changed take their properties from it again. A
    // changed style is applied to the control only: the records gave the
    // XML back whole, and applying a style (the default one to an element
    // without) writes into it; what it wrote is given back, and the control
    // reads the XML once more.
    void ReadChangedControls()
    {
        // A control noted by several records has one entry here, so its properties are read from
        // the final XML and not from a state between two records. An entry whose control was
        // deleted by a later record is null and is skipped.
        for (const TChanged &changed : m_changed) {
            if (!changed.Control)
                continue;
            // The snapshot has to be taken before the properties are read with the style flag,
            // since that read may write into the XML. Without a style change there is nothing to
            // protect and an empty snapshot stands in.
            const TXmlSnapshot recorded = changed.Style ? CaptureXmlValues(changed.Control) : TXmlSnapshot();
            ReadElementProperties(changed.Control, false, changed.Style, true, false);
            if (RestoreXmlValues(recorded))
                ReadElementProperties(changed.Control, false, false, true, false);
        }
    }

    // Whether an add or delete record ran: the elements it created are
    // then the selection.
    bool CreatedOrDeleted() const { return m_createdOrDeleted; }
    const std::vector<QPointer<TReportComponent>> &Created() const { return m_created; }

private:
    // The guarded pointer lets an entry outlive its control: a delete record later in the same
    // group turns it to null instead of leaving it dangling.
    struct TChanged
    {
        QPointer<TControl> Control;
        bool Style = false;
    };

    // Merges repeated changes of a control into one entry. The style flag is only ever raised: a
    // record with a style change followed by one without still leaves it true, so the style is
    // applied in the final read.
    void NoteChanged(TControl *control, bool style)
    {
        // A control freed meanwhile leaves a null entry behind, which another
        // control made at its address does not take over.
        const auto known = m_changedIndex.constFind(control);
        if (known != m_changedIndex.constEnd() && m_changed[*known].Control == control) {
            m_changed[*known].Style = m_changed[*known].Style || style;
            return;
        }
        // The size is taken before the push, so it is the index the new entry is about to get.
        m_changedIndex.insert(control, m_changed.size());
        m_changed.push_back({control, style});
    }

    // Works in three steps: find the XML element the record names, write each recorded value into
    // it, then do the follow-up work that single attributes need. Only the XML changes here for
    // ordinary attributes; the control is noted and read again by ReadChangedControls.
    void ObjectRecord(const pugi::xml_node &record)
    {
        const QString type = NodeAttribute(record, "type");
        const QString name = NodeAttribute(record, "name");
        // The target is what gets written, the control is what must be read again afterwards. For
        // an auxiliary item other than the report element the control stays null, and a kind of -1
        // means that the record is not about an auxiliary item.
        TControl *control = nullptr;
        TXMLElement *target = nullptr;
        int kind = -1;
        if (type == QLatin1String("Component")) {
            // A record that renames its element names it by its new name;
            // replayed forwards the element still has the old one.
            QString current = name;
            // Example: a record named B renames A to B. On redo the report has no B yet, so the
            // old value A of the key attribute is looked up instead. Once a lookup succeeds,
            // further modify entries leave the name alone.
            for (const pugi::xml_node &modify : record.children("modify"))
                if (!m_report->FindComponent(current) && NodeAttribute(modify, "attrib") == QLatin1String("key"))
                    current = UnescapeUndoValue(NodeAttribute(modify, m_backwards ? "newvalue" : "oldvalue"));
            if (auto *element = dynamic_cast<TReportComponent *>(m_report->FindComponent(current))) {
                control = element;
                target = element->Element();
            }
        } else if (type == QLatin1String("Band")) {
            if (TReportBand *band = BandOf(m_report, name)) {
                control = band;
                target = band->Element();
            }
        } else if (type == QLatin1String("Report")) {
            control = m_report;
            target = m_report->Element();
        } else if (type == QLatin1String("Auxiliary")) {
            // The name holds two numbers with a bar between them: 2|5 means kind 2 and index 5.
            const qsizetype bar = name.indexOf(QLatin1Char('|'));
            kind = name.left(bar).toInt();
            target = FindAuxiliaryElement(m_report, kind, name.mid(bar + 1).toInt());
            if (target == m_report->Element())
                control = m_report;
        }
        // A record whose element can't be found is skipped as a whole, so none of the follow-up
        // work below runs for it.
        if (!target)
            return;
        bool style = false;
        bool wasDefault = false;
        // The default style as it stands before the record, against which
        // its users' own values are told apart.
        std::unique_ptr<TXMLElement> previousDefault;
        // The copy must be made before the loop writes any value, because the loop may change this
        // very style element.
        if (kind == rkStyle)
            if (const TXMLElement *current = FindReportStyle(m_report, QString()))
                previousDefault = CloneElement(current, {}, false);
        for (const pugi::xml_node &modify : record.children("modify")) {
            const QString attribute = NodeAttribute(modify, "attrib");
            // The two names follow the direction of the replay, not the record: oldValue is what
            // is being left and value what is being set. For a recorded change from 100 to 150,
            // undo has 150 as oldValue and writes 100.
            const QString oldValue = UnescapeUndoValue(NodeAttribute(modify, m_backwards ? "newvalue" : "oldvalue"));
            const QString value = UnescapeUndoValue(NodeAttribute(modify, m_backwards ? "oldvalue" : "newvalue"));
            // A recorded value lives either in an attribute or in the text of an element. If
            // neither place is found nothing is written, but the checks below still run for this
            // entry.
            if (const TXmlValue place = FindRecordValue(target, attribute); place.Attribute)
                place.Attribute->Value = value;
            else if (place.Element)
                place.Element->Text = value;
            // Gathered over all entries, so one style change among several attributes is enough to
            // have the style applied later.
            style = style || attribute == QLatin1String("style");
            // Remembers that the style gives up its default role in this record; after the loop
            // its XML no longer shows that.
            wasDefault = wasDefault || (attribute == QLatin1String("isDefault") && oldValue == QLatin1String("true"));
            // Comparing the two values keeps an entry that records no real change from swapping
            // the page.
            if (attribute == QLatin1String("orientation") && target == m_report->Element() && oldValue != value)
                m_report->SwapPageOrientation();
            // A renamed item takes every reference to it along; a renamed
            // style is applied again to the elements that use it.
            if (attribute == QLatin1String("name") && kind >= 0 && oldValue != value)
                RenameReportItemReferences(m_report, kind, oldValue, false, nullptr, kind == rkStyle ? target : nullptr,
                                           value);
            // Passes the name that GetName returns back through SetName for each group, so that
            // the setter runs again now that the name in the XML has changed.
            if (attribute == QLatin1String("name") && kind == rkGroup)
                for (int i = 0; i < m_report->GroupCount(); ++i)
                    m_report->GetGroup(i)->SetName(m_report->GetGroup(i)->GetName());
        }
        // Noted after the values are written, and also when no entry found its place. The actual
        // read waits until the whole group has been replayed.
        if (control)
            NoteChanged(control, style);
        // Looked up after the loop, so it shows the state after the record. Together with
        // wasDefault this covers a style that becomes the default, one that stops being it, and a
        // default style with any other change.
        const TXMLAttribute *isDefault = FindElementAttribute(QStringLiteral("isDefault"), target);
        if (kind == rkStyle && (wasDefault || (isDefault && isDefault->Value == QLatin1String("true"))))
            ReapplyDefaultStyle(m_report, previousDefault.get());
    }

    // Moves the listed elements to the band on the side being restored: oldIndex for undo,
    // newIndex for redo. The elements are first all given their parent and only then stacked,
    // because the old positions count within the band that holds all of them again.
    void ChangeBandsRecord(const pugi::xml_node &record)
    {
        TReportBand *band = BandOf(m_report, NodeAttribute(record, m_backwards ? "oldIndex" : "newIndex"));
        if (!band)
            return;
        std::vector<std::pair<int, TReportComponent *>> restacked;
        for (const pugi::xml_node &moved : record.children("reportComponent")) {
            auto *element = dynamic_cast<TReportComponent *>(m_report->FindComponent(NodeAttribute(moved, "name")));
            if (!element)
                continue;
            element->SetParent(band);
            bool known = false;
            // Only undo restores a place in the stack. On redo, or when the position is missing or
            // no number, the element stays where SetParent put it.
            const int position = NodeAttribute(moved, "oldPosition").toInt(&known);
            if (m_backwards && known)
                restacked.emplace_back(position, element);
        }
        // Back on the old band, each takes its old place in the z-order.
        std::sort(restacked.begin(), restacked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[position, element] : restacked) {
            // The list is fetched anew for each element because every move changes it. If it reads
            // A, C, B from back to front and B's old place is 1, B goes under C and the band holds
            // A, B, C. An element already at its place is left alone.
            const std::vector<TControl *> controls = ControlsOf(band);
            if (position >= 0 && position < int(controls.size()) && controls[size_t(position)] != element)
                element->stackUnder(controls[size_t(position)]);
        }
    }

    // Takes all groups out of the report, which hands their ownership over, and adds them back in
    // the recorded order. The bands are restacked once at the end, when the order is complete.
    void GroupOrderRecord(const pugi::xml_node &record)
    {
        const QStringList order = NodeAttribute(record, m_backwards ? "oldorder" : "neworder").split(QLatin1Char(','));
        std::vector<std::unique_ptr<TReportGroup>> groups = m_report->ClearGroups(false);
        // Releasing a group leaves a null pointer in the list, so a name that occurs twice in the
        // order does not add its group twice.
        for (const QString &name : order)
            for (auto &group : groups)
                if (group && group->GetName() == name)
                    m_report->AddGroup(group.release(), false);
        // Groups the order doesn't name would be destroyed with the local list; they are appended
        // instead. With groups G1, G2, G3 and the order G3,G1 the result is G3, G1, G2.
        for (auto &group : groups)
            if (group)
                m_report->AddGroup(group.release(), false);
        m_report->RestackBands();
    }

    // Restores both halves of the element grouping from the chosen side: the report's list of
    // group entries is replaced whole, and the id is set on each member that still exists.
    // Elements the record doesn't list keep their id.
    void ElementGroupsRecord(const pugi::xml_node &record)
    {
        // If the side is missing, pugixml gives a null node whose child loops don't run, and the
        // group list becomes empty.
        const pugi::xml_node side = record.child(m_backwards ? "before" : "after");
        QStringList entries;
        for (const pugi::xml_node &entry : side.children("entry"))
            entries << NodeAttribute(entry, "text");
        m_report->ElementGroups() = entries;
        for (const pugi::xml_node &member : side.children("member"))
            if (auto *element =
                    dynamic_cast<TReportComponent *>(m_report->FindComponent(NodeAttribute(member, "name"))))
                element->SetElementGroupId(NodeAttribute(member, "id").toInt());
    }

    // Rebuilds the stacking by bringing the named elements to the front one after the other. For
    // the order A,B,C the last call is for C, which ends on top with B and A behind it; elements
    // not named stay behind all three.
    void ZOrderRecord(const pugi::xml_node &record)
    {
        TReportBand *band = BandOf(m_report, NodeAttribute(record, "Band"));
        if (!band)
            return;
        // The names are collected before anything moves, so the loop over the band's elements is
        // finished when the restacking starts. A name without an element gives null and is
        // skipped.
        QHash<QString, TReportComponent *> byName;
        for (TReportComponent *element : band->Elements())
            byName.insert(element->Name(), element);
        for (const QString &name : NodeAttribute(record, m_backwards ? "oldorder" : "neworder").split(QLatin1Char(',')))
            if (TReportComponent *element = byName.value(name))
                element->BringToFront();
    }

    // Undoing an add is a delete and undoing a delete is an add, so both record kinds share the
    // same two methods and need the same attributes.
    void AddRecord(const pugi::xml_node &record) { m_backwards ? DeleteTarget(record) : CreateTarget(record); }

    void DeleteRecord(const pugi::xml_node &record) { m_backwards ? CreateTarget(record) : DeleteTarget(record); }

    // Steps over text and comment nodes to the stored content of the item. A record without any
    // element gives a null node, which tests as false.
    static pugi::xml_node FirstElement(const pugi::xml_node &record)
    {
        for (const pugi::xml_node &child : record.children())
            if (child.type() == pugi::node_element)
                return child;
        return {};
    }

    // The chart data functions that follow a chart's content.
    static std::vector<pugi::xml_node> ChartFunctions(const pugi::xml_node &record)
    {
        std::vector<pugi::xml_node> functions;
        // The name is lowered before the test, so GetChartData_1 and getchartdata_1 both count.
        // Other functions in the record are left out.
        for (const pugi::xml_node &function : record.children("qvfunction"))
            if (NodeAttribute(function, "name").toLower().startsWith(QLatin1String("getchartdata_")))
                functions.push_back(function);
        return functions;
    }

    // Builds the recorded item again from the content stored in the record: an element on its
    // band, an auxiliary item at its position or a report group. A record without content changes
    // nothing.
    void CreateTarget(const pugi::xml_node &record)
    {
        const QString type = NodeAttribute(record, "type");
        const pugi::xml_node content = FirstElement(record);
        if (!content)
            return;
        // Set before the item is built. Even if its band is missing, the created elements then
        // replace the old selection, which may leave it empty.
        m_createdOrDeleted = true;
        if (type == QLatin1String("Component")) {
            TReportBand *band = BandOf(m_report, NodeAttribute(record, "band"));
            if (!band)
                return;
            TReportComponent *element = ReadElements(m_report, content, band, nullptr, false, TForeignParts::Kept);
            if (!element)
                return;
            // Name and frame name come from the record and not from the content, so they are set
            // after the read and override what it assigned.
            element->SetName(NodeAttribute(record, "name"));
            element->SetFrameName(NodeAttribute(record, "frame"));
            bool known = false;
            const int position = NodeAttribute(record, "position").toInt(&known);
            // The list already holds the new element, hence the test that the place isn't its own.
            // It is put under the control now at the recorded position, which takes back the old
            // place in the stack; a missing or outdated position leaves it where it was created.
            const std::vector<TControl *> controls = ControlsOf(band);
            if (known && position >= 0 && position < int(controls.size()) && controls[size_t(position)] != element)
                element->stackUnder(controls[size_t(position)]);
            m_created.emplace_back(element);
            // The chart's data functions lie beside its content in the record, so they are read
            // separately and only after the chart exists.
            if (auto *chart = dynamic_cast<TReportGraph *>(element))
                ReadChartFunction(ChartFunctions(record), {chart}, true);
        } else if (type == QLatin1String("Auxiliary")) {
            const auto [kind, position] = AuxiliaryPosition(NodeAttribute(record, "name"));
            // The item is fetched by the index the insertion returned, not by the recorded
            // position, so the attributes go to the item just made.
            const int index = m_report->InsertReportElement(kind, position);
            ReadElementAttributes(content, m_report->GetReportElement(kind, index), nullptr, TForeignParts::Kept);
        } else if (type == QLatin1String("Group")) {
            ReadGroupNode(m_report, content, NodeAttribute(record, "band").toInt());
        }
    }

    // Removes the item a record names. Elements are found by name, auxiliary items by kind and
    // position, and groups by their band number.
    void DeleteTarget(const pugi::xml_node &record)
    {
        const QString type = NodeAttribute(record, "type");
        const QString name = NodeAttribute(record, "name");
        // Checked first so that a record of an unknown type neither drops the selection nor
        // detaches the handle.
        if (type != QLatin1String("Component") && type != QLatin1String("Auxiliary") && type != QLatin1String("Group"))
            return;
        m_createdOrDeleted = true;
        // The handle lets go of its controls before one of them is deleted; it must not keep hold
        // of a control that is gone.
        if (TStretchHandle *handle = SharedRegistry().DesignerStretchHandle)
            handle->DetachAll();
        if (type == QLatin1String("Component")) {
            auto *element = dynamic_cast<TReportComponent *>(m_report->FindComponent(name));
            // An element created earlier in this group and deleted now must not become part of the
            // selection. If no element was found the pointer is null and the delete does nothing.
            std::erase(m_created, element);
            delete element;
        } else if (type == QLatin1String("Auxiliary")) {
            const auto [kind, position] = AuxiliaryPosition(name);
            m_report->DeleteReportElement(kind, position);
        } else {
            m_report->DeleteGroup(NodeAttribute(record, "band").toInt());
            // With a group gone, the bands that remain have to be arranged anew.
            m_report->RestackBands();
        }
    }

    // Splits a name at its bar, so 3|7 gives the pair 3 and 7. ObjectRecord reads its auxiliary
    // names in the same form.
    static std::pair<int, int> AuxiliaryPosition(const QString &name)
    {
        const qsizetype bar = name.indexOf(QLatin1Char('|'));
        return {name.left(bar).toInt(), name.mid(bar + 1).toInt()};
    }

    // Before records apply when undoing, after records when redoing.
    bool Applies(const pugi::xml_node &record) const
    {
        // True when the name's ending and the direction agree: ChartInfoBefore applies on undo and
        // ChartInfoAfter on redo. Meant for the paired records only, as any name without the
        // ending counts as an after record.
        return QString::fromUtf8(record.name()).endsWith(QLatin1String("Before")) == m_backwards;
    }

    // Replaces the chart's series as a whole: the present ones are cleared and the functions
    // stored for this side are read in again. Without the clearing the old series would remain
    // beside the new ones.
    void ChartInfoRecord(const pugi::xml_node &record)
    {
        auto *chart = dynamic_cast<TReportGraph *>(m_report->FindComponent(NodeAttribute(record, "name")));
        if (!chart || !Applies(record))
            return;
        chart->ClearSeries();
        ReadChartFunction(ChartFunctions(record), {chart}, true);
    }

    void SubReportInfoRecord(const pugi::xml_node &record)
    {
        auto *subreport = dynamic_cast<TReportSubReport *>(m_report->FindComponent(NodeAttribute(record, "name")));
        if (!subreport || !Applies(record))
            return;
        // The stored side is the complete parameter list, so the present one is dropped first. A
        // side without child elements leaves the subreport with no parameters.
        subreport->Parameters.clear();
        for (const pugi::xml_node &child : record.children()) {
            if (child.type() != pugi::node_element)
                continue;
            // Each stored child fills a fresh parameter element, which the subreport then owns. If
            // no instance can be created, that child is skipped.
            if (std::unique_ptr<TXMLElement> parameter = CreateElementInstance(QStringLiteral("subreportParameter"))) {
                ReadElementAttributes(child, parameter.get(), nullptr, TForeignParts::Kept);
                subreport->Parameters.push_back(std::move(parameter));
            }
        }
        subreport->update();
    }

    // The query is stored as one escaped text and replaces the report's query XML in full.
    void QueryInfoRecord(const pugi::xml_node &record)
    {
        if (Applies(record))
            m_report->SetQueryXml(UnescapeUndoValue(NodeAttribute(record, "text")));
    }

    void ReportFunctionsRecord(const pugi::xml_node &record)
    {
        if (!Applies(record))
            return;
        // The record lists all functions of its side, so clearing first also removes those that
        // exist only on the side being left.
        m_report->ClearUserFunctions();
        for (const pugi::xml_node &function : record.children("function"))
            m_report->AddUserFunction(UnescapeUndoValue(NodeAttribute(function, "name")),
                                      UnescapeUndoValue(NodeAttribute(function, "text")));
    }

    TQVReport *m_report;
    // True for undo, false for redo; it is fixed for the whole run.
    bool m_backwards;
    // Entries are only appended, so the indexes kept in m_changedIndex stay valid.
    std::vector<TChanged> m_changed;
    QHash<const TControl *, size_t> m_changedIndex; // the entry of each control in m_changed
    bool m_createdOrDeleted = false;
    // Guarded pointers, as an element may be freed before the selection is rebuilt from this list.
    std::vector<QPointer<TReportComponent>> m_created;
};

// The selection of the report's surface, detached from the handle while the
// replay works and attached again afterwards.
class TReplaySelection
{
public:
    explicit TReplaySelection(TQVReport *report) : m_handle(SharedRegistry().DesignerStretchHandle)
    {
        // Only a selection that belongs to the replayed report is taken over. In the other cases
        // the handle and the shared flag stay untouched, and Restore has nothing to give back.
        if (!m_handle || !m_handle->HasChildren() || FindOwnerReport(m_handle->GetChild(0)) != report)
            return;
        // The elements are copied out before DetachAll empties the handle. Selected controls that
        // are not report elements are not remembered.
        for (TControl *child : m_handle->Children())
            if (auto *element = dynamic_cast<TReportComponent *>(child))
                m_elements.emplace_back(element);
        // The flag is raised for the whole replay and its former value kept, so a replay started
        // while it was already set doesn't clear it.
        m_updating = std::exchange(SharedRegistry().UpdatingElements, true);
        m_saved = true;
        m_active = true;
        m_handle->DetachAll();
    }

    // With created elements given, they are the selection instead.
    void Restore(TQVReport *report, const std::vector<QPointer<TReportComponent>> *created = nullptr)
    {
        // An empty list counts too: after a group that only deleted, the old selection is dropped
        // and nothing is selected. This also works when the constructor took no selection over.
        if (created && m_handle) {
            m_elements = *created;
            m_active = true;
        }
        if (!m_active)
            return ShowNoSelection(report);
        // Elements deleted during the replay are null by now and drop out of the selection.
        for (const QPointer<TReportComponent> &element : m_elements)
            if (element)
                m_handle->Attach(element);
        // Given back after the attaching but before the handlers below run. Clearing m_saved at
        // the same time makes a second call leave the flag alone.
        if (std::exchange(m_saved, false))
            SharedRegistry().UpdatingElements = m_updating;
        // Reached with an empty handle when none of the elements survived; the rulers then have to
        // lose their marks as well.
        if (!m_handle->HasChildren())
            return ShowNoSelection(report);
        // The handler is called as for a left click at 0, 0 without a control, so that it runs for
        // the new selection without a real mouse event.
        if (SharedRegistry().ElementMouseDownHandler)
            SharedRegistry().ElementMouseDownHandler(nullptr, Qt::LeftButton, Qt::NoModifier, 0, 0);
        if (m_handle->OnAfterAttach)
            m_handle->OnAfterAttach(m_handle);
    }

private:
    // Sets the selection length on the band rulers and on the horizontal ruler to zero; bands
    // without a ruler are passed over.
    static void ShowNoSelection(TQVReport *report)
    {
        for (int i = 0; i < report->BandCount(); ++i)
            if (TRuler *ruler = report->GetBand(i)->Ruler())
                ruler->SetSelectionLength(0);
        if (TRuler *ruler = report->HorizontalRuler())
            ruler->SetSelectionLength(0);
    }

    QPointer<TStretchHandle> m_handle;
    std::vector<QPointer<TReportComponent>> m_elements;
    bool m_updating = false;
    bool m_saved = false; // m_updating holds the flag to give back
    bool m_active = false;
};

} // namespace

// Replays the text of one group on the report. The order matters: detach the selection, parse the
// text, apply the records, close the document, read the changed controls and only then attach the
// selection, so that the handle meets controls in their final state.
void ApplyUndoGroup(TQVReport *report, const QString &groupText, bool backwards)
{
    if (!report)
        return;
    // Lives until the function is left, so it also spans the reading of the controls and the
    // return of the selection, and it ends when an exception passes through.
    const TInspectorFillHold fillOnce;
    TXMLDocument localDocument;
    // The shared document is used when there is one; the local one serves as a replacement and
    // goes away with this call.
    TXMLDocument *document = SharedRegistry().ReportXMLDocument;
    if (!document)
        document = &localDocument;
    // The document is closed before its text is replaced, and activated again inside the try block
    // where a parse error can be handled.
    document->Deactivate();
    TReplaySelection selection(report);
    document->SetFileName(QString());
    document->SetText(groupText);
    TUndoReplay replay(report, backwards);
    try {
        document->Activate();
        // The nodes are light handles into the parsed document, so it has to stay active until the
        // last record has been applied. Copying them into a list makes it possible to turn their
        // order around.
        std::vector<pugi::xml_node> records;
        for (const pugi::xml_node &record : document->DocumentElement().children())
            records.push_back(record);
        // Undo runs from the last record to the first. If a group added X and then changed it, the
        // change is taken back while X still exists, and then X is deleted.
        if (backwards)
            std::reverse(records.begin(), records.end());
        for (const pugi::xml_node &record : records)
            replay.Apply(record);
    } catch (...) {
        // On a failure the document is closed and the remembered selection attached, which also
        // gives the shared flag back, before the error goes on to the caller. The changed controls
        // are not read in this case.
        document->Deactivate();
        selection.Restore(report);
        throw;
    }
    // From here on the record nodes are no longer needed; the remaining steps use only what the
    // replay has noted.
    document->Deactivate();
    replay.ReadChangedControls();
    selection.Restore(report, replay.CreatedOrDeleted() ? &replay.Created() : nullptr);
}

void TQVReport::ReplayUndoGroup(const QString &text, bool backwards)
{
    ApplyUndoGroup(this, text, backwards);
}

void TQVReport::UndoStateChanged()
{
    RefreshUndoState(this, false);
}

} // namespace qv
