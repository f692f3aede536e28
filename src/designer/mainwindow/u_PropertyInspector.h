#pragma once
// The rules of the main window's property inspector that need no widget:
// colour texts, names, the texts of hyperlink rows, the renamed rows of
// some elements, value types, combo lists and element-list entries.

#include "u_ReportPropertyEditors.h"
#include "u_UndoJournal.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

namespace qv {

class TControl;
class TQVReport;
class TReportBand;
class TReportComponent;
class TXMLAttribute;
class TXMLElement;

// The property of a report flag action: the Boolean report attribute it
// toggles.
inline constexpr const char *kReportFlagProperty = "qvReportFlag";

// The edit of one inspector row, from its first live change to its commit.
struct TInspectorEdit
{
    PVirtualNode Node = nullptr;
    QPointer<TQVReport> Report;
    // The row's text when the edit began.
    QString StartText;
    // The values of the elements, bands and report the edit may change.
    std::vector<TXmlSnapshot> Snapshots;
};

// A colour row's value as stored: trimmed, "#" in front; hexadecimal digits
// padded with "0" and cut to six, upper-cased; a colour name as its "#" and
// red, green, blue digits; anything else, and an empty text, black for the
// fore colour and white otherwise.
QString NormaliseColourText(const QString &text, bool foreColour);

// Whether the text can name a report item: not empty, and every character
// an ASCII letter, digit or "_", or a letter or decimal digit of any script.
bool IsValidItemName(const QString &name);

// The hyperlink row's text for the type and the four link texts.
QString HyperlinkSummary(const QString &type, const QString &anchorName, const QString &reference,
                         const QString &anchor, const QString &page);

// The name an attribute row shows for the selected element (none: the
// report or a band): `class` of an image reads "imageType", `forecolor`
// reads "fontColor", "lineColor" or "borderColor" by the element's kind.
QString InspectorRowName(const QString &attributeName, const TReportComponent *primary);
// The schema name behind a shown row name.
QString InspectorRowSchemaName(const QString &shownName);

// The value type of an element row (attribute none) or an attribute row.
TValueDataType InspectorValueDataType(const TXMLElement *element, const TXMLAttribute *attribute);

// The items of a combo row. `styles` and `fonts` are the formatting
// toolbar's style and font lists.
QStringList InspectorComboItems(const TXMLElement *element, const TXMLAttribute *attribute, const TQVReport *report,
                                const TReportComponent *primary, const QStringList &styles, const QStringList &fonts);

// The schema value a combo row's shown text stands for: the allowed value
// whose untranslated display name equals the text without regard to case
// (the text untranslated first), an image class by its two display names,
// else the text as typed.
QString ComboValueOfText(const TXMLAttribute *attribute, const QString &text, const TReportComponent *primary);

// The element list's entries.
QString ElementListReportEntry(const TQVReport *report);
QString ElementListBandEntry(const TReportBand *band);
QString ElementListElementEntry(const TReportComponent *element);

} // namespace qv
