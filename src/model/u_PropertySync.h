#pragma once
// The copy between a control of a report (element, band, report) and its
// XML element, driven by "Component Property Mappings".

#include <QString>

namespace qv {

class TControl;
class TXMLElement;

// The element itself when its name is that name, else the first match among
// its children, depth first; none for no element.
TXMLElement *FindElementByName(const QString &name, TXMLElement *element);

// Writes the control's current property values into its XML element, with
// undo modify records when asked. Nothing while a report file is read.
// Elements are written; other controls are left alone.
void StoreElementProperties(TControl *control, bool recordUndo, bool refresh);

} // namespace qv
