#pragma once
// The copy between a control of a report (element, band, report) and its
// XML element, driven by "Component Property Mappings".

#include <QString>

namespace qv {

class TControl;
class TQVReport;
class TReportBand;

// Writes the control's (an element's, band's or report's) current property
// values into its XML element, with undo modify records when asked; with
// refresh the inspector or the formatting toolbar follows. Nothing while a
// report file is read; other controls are left alone.
void StoreElementProperties(TControl *control, bool recordUndo, bool refresh);

// Holds back the inspector's refills while it lives: a loop over many
// elements (reading, undo replay, styles) fills the inspector once, when the
// outermost hold ends, and only when a refill was asked for meanwhile.
class TInspectorFillHold
{
public:
    TInspectorFillHold();
    ~TInspectorFillHold() noexcept(false);
    TInspectorFillHold(const TInspectorFillHold &) = delete;
    TInspectorFillHold &operator=(const TInspectorFillHold &) = delete;

private:
    int m_exceptions; // in flight when the hold began
};

// Applies the XML element's values to the control inside an undo group
// "Update Properties" (the report's open group when there is one).
void ReadElementProperties(TControl *control, bool refresh, bool includeStyle, bool keepMode, bool recordUndo);

// A band knows number 6, its height in report units.
bool SetBandPropertyByIndex(TReportBand *band, int number, const QString &text, int mappingIndex);
QString GetBandProperty(const TReportBand *band, int number);
// A report knows 5 page width and 17 column count, and sets 25 and 26, the
// left and right margins.
bool SetReportPropertyByIndex(TQVReport *report, int number, const QString &text, int mappingIndex);
QString GetReportProperty(const TQVReport *report, int number);

} // namespace qv
