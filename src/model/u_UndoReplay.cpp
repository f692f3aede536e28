// Replaying an undo group on its report.

#include "u_QVReport.h"
#include "u_ReportControls.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <QHash>

namespace qv {

namespace {

// A missing attribute gives an empty string, because pugixml then returns an empty attribute whose
// value is empty text.
QString AttributeText(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// Sets the value where a modify record's attribute lives: the element's
// text when the element has that name and may hold text, else its attribute
// of that name, else the first match among its children, depth first.
bool SetRecordValue(TXMLElement *element, const QString &name, const QString &value)
{
    if (element->Name == name && element->HasText) {
        element->Text = value;
        return true;
    }
    for (const auto &attribute : element->Attributes)
        if (attribute->Name == name) {
            attribute->Value = value;
            return true;
        }
    for (const TXMLChild &child : element->Children)
        if (child.Element && SetRecordValue(child.Element.get(), name, value))
            return true;
    return false;
}

// Applies the records of one undo group to the XML elements of a report. The direction only
// chooses between old and new value here; the order of the records is up to the caller.
class TUndoReplay
{
public:
    TUndoReplay(TQVReport *report, bool backwards) : m_report(report), m_backwards(backwards) {}

    void Apply(const pugi::xml_node &record)
    {
        using THandler = void (TUndoReplay::*)(const pugi::xml_node &);
        // A new kind of record needs a row here and a handler of the same signature.
        static const QHash<QString, THandler> handlers = {
            {QStringLiteral("object"), &TUndoReplay::ObjectRecord},
        };
        // An unknown tag gives a null handler, so such a record is passed over.
        if (const THandler handler = handlers.value(QString::fromUtf8(record.name())))
            (this->*handler)(record);
    }

private:
    void ObjectRecord(const pugi::xml_node &record)
    {
        const QString type = AttributeText(record, "type");
        const QString name = AttributeText(record, "name");
        TXMLElement *target = nullptr;
        if (type == QLatin1String("Component")) {
            if (auto *element = dynamic_cast<TReportComponent *>(m_report->FindComponent(name))) {
                target = element->Element();
            }
        } else if (type == QLatin1String("Auxiliary")) {
            // The name holds two numbers around a bar: "2|0" gives 2 and 0.
            const qsizetype bar = name.indexOf(QLatin1Char('|'));
            target = FindAuxiliaryElement(m_report, name.left(bar).toInt(), name.mid(bar + 1).toInt());
        }
        // A component that is not in the report leaves the target null; its record is skipped and
        // the rest of the group still runs.
        if (!target)
            return;
        // Values are unescaped before they are set. A modify entry whose attribute is not found
        // changes nothing and raises no error, since the result is ignored.
        for (const pugi::xml_node &modify : record.children("modify"))
            SetRecordValue(target, AttributeText(modify, "attrib"),
                           UnescapeUndoValue(AttributeText(modify, m_backwards ? "oldvalue" : "newvalue")));
    }

    TQVReport *m_report;
    bool m_backwards;
};

} // namespace

void ApplyUndoGroup(TQVReport *report, const QString &groupText, bool backwards)
{
    if (!report)
        return;
    TXMLDocument localDocument;
    // The shared document is used when there is one, and its earlier text and nodes are lost;
    // otherwise the local one stands in.
    TXMLDocument *document = SharedRegistry().ReportXMLDocument;
    if (!document)
        document = &localDocument;
    document->Deactivate();
    document->SetFileName(QString());
    document->SetText(groupText);
    TUndoReplay replay(report, backwards);
    try {
        // Text that does not parse throws here, before any record is applied.
        document->Activate();
        std::vector<pugi::xml_node> records;
        for (const pugi::xml_node &record : document->DocumentElement().children())
            records.push_back(record);
        // Undo runs from the newest record: after changes from A to B and from B to C, going back
        // sets B and then A, whereas document order would end at B.
        if (backwards)
            std::reverse(records.begin(), records.end());
        for (const pugi::xml_node &record : records)
            replay.Apply(record);
    } catch (...) {
        // Frees the tree on failure too, so that a shared document is not left active; records
        // applied before the error stay applied.
        document->Deactivate();
        throw;
    }
    document->Deactivate();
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
