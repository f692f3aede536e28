/*
 * Copies property values of a report control into its XML element. StoreElementProperties lets
 * only report components through, and StoreComponent then walks the shared mapping table: it reads
 * each value by number, finds the attribute or child element of the mapped name and hands old and
 * new value to the undo journal before overwriting. Names the XML lacks are skipped, so nothing is
 * created here.
 */
#include "u_PropertySync.h"

#include "u_QVReport.h"
#include "u_ReportControls.h"
#include "u_SharedRegistry.h"
#include "u_UndoJournal.h"

namespace qv {

namespace {

// Whether an element's new value only repeats what an empty attribute
// already means, so that the attribute stays empty.
bool RepeatsDefault(const TReportComponent *element, int number, const QString &value)
{
    if (number >= 8 && number <= 13 && value == QLatin1String("false")) {
        const TXMLElement *style = FindReportStyle(FindOwnerReport(element), element->GetStyleName());
        if (!style)
            return number <= 11;
        static const char *const styleNames[] = {"isBold", "isItalic", "isUnderline", "isStrikeThrough",
                                                 "pdfFontName", "fontSize"};
        const TXMLAttribute *attribute =
            style->GetAttribute(style->IndexOfAttribute(QString::fromLatin1(styleNames[number - 8])));
        // While the style's isBold is empty, "false" can stay unwritten; once it holds a value,
        // "false" has to be stored for the element to differ from its style.
        return attribute && attribute->Value.isEmpty();
    }
    return (number == 14 && value == QLatin1String("#000000")) ||
           (number == 15 && value == QLatin1String("#FFFFFF")) || (number == 16 && value == QLatin1String("Left"));
}

void StoreComponent(TReportComponent *element, bool recordUndo)
{
    TXMLElement *xml = element->Element();
    TQVReport *report = FindOwnerReport(element);
    bool objectRecord = false;
    auto record = [&](const QString &name, const QString &oldValue, const QString &newValue) {
        // The flag is set only after a successful write, so when the first record is refused, the
        // next one still asks to open the object record.
        if (recordUndo && WriteModifyRecord(element, name, oldValue, newValue, false, !objectRecord, false, report))
            objectRecord = true;
    };
    for (const TPropertyMapping &mapping : SharedRegistry().ComponentPropertyMappings) {
        // Mappings count from 1 and properties from 0: mapping 8 becomes property 7, the one kept
        // as child text.
        const int number = mapping.Number - 1;
        const QString value = GetElementProperty(element, number);
        if (number == 7) {
            if (TXMLElement *child = FindElementByName(mapping.Name, xml)) {
                record(mapping.Name, child->Text, value);
                child->Text = value;
            }
            continue;
        }
        TXMLAttribute *attribute = FindElementAttribute(mapping.Name, xml);
        if (!attribute)
            continue;
        QString newValue = value;
        // Only an empty attribute may stay empty: for property 14 at "#000000" an empty value
        // stays, while "#FF0000" is replaced by "#000000".
        if (attribute->Value.isEmpty() && RepeatsDefault(element, number, value))
            newValue.clear();
        // An attribute that holds "Justified" keeps it when the control reports "Left"; any other
        // value replaces it.
        if (attribute->Value == QLatin1String("Justified") && value == QLatin1String("Left"))
            newValue = attribute->Value;
        record(mapping.Name, attribute->Value, newValue);
        attribute->Value = newValue;
    }
}

} // namespace

TXMLElement *FindElementByName(const QString &name, TXMLElement *element)
{
    // Also catches a child entry without an element, which the loop below passes on as null.
    if (!element)
        return nullptr;
    if (element->Name == name)
        return element;
    for (const TXMLChild &child : element->Children)
        if (TXMLElement *found = FindElementByName(name, child.Element.get()))
            return found;
    return nullptr;
}

void StoreElementProperties(TControl *control, bool recordUndo, bool)
{
    if (SharedRegistry().ReportReadInProgress)
        return;
    if (auto *element = dynamic_cast<TReportComponent *>(control))
        StoreComponent(element, recordUndo);
}

} // namespace qv
