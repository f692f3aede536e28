#pragma once
// The formatting toolbar follows the element the inspector shows: the style
// chooser, font name and size, the text styles, the alignments, the text and
// background colours and transparency. The controls belong to the main
// window and are reached through the shared registry; an unpublished control
// is skipped. Every mirror write blocks the control's signals, so that the
// main window's handlers never run on a mirror.
//
// Each control keeps, as its tag, the XML attribute it shows, through which
// the main window's formatting commands write. A tag never dangles: once the
// element, band, report or style holding the attribute is freed, it reads as
// none.

#include "u_Color.h"
#include "u_PropertyNumbers.h"

#include <QString>

class QAction;
class QObject;
class QWidget;

namespace qv {

class TReportComponent;
class TXMLAttribute;
class TXMLElement;

// The picture numbers of the text and of the line or border colour command.
inline constexpr int FontColorImageIndex = 18;
inline constexpr int LineColorImageIndex = 19;

// Stores the attribute (of the XML of owner: an element, band or report,
// whose styles count as its own) as the control's tag; none clears it.
void SetControlAttribute(QObject *control, TXMLAttribute *attribute, QObject *owner);
// The control's attribute; none when it has none or its owner no longer
// holds it.
TXMLAttribute *ControlAttribute(const QObject *control);

// Disables and clears every control and tag, then shows the active report's
// default style.
void ResetFormattingToolbar();
// Shows a report style's font, text styles, alignment and name.
void ApplyStyleToFormattingToolbar(TXMLElement *style);
// Mirrors one attribute of the component (or of the held band or report)
// in the control of its property number; with guard that control keeps its
// enabled state.
void SyncFormattingControl(TReportComponent *component, int index, TXMLAttribute *attribute, bool guard);
// Enables the controls that apply to the element's kind and sets the
// colour command's picture and hint.
void EnableFormattingActions(TReportComponent *element);

// The single-control steps; owner is whose XML holds the attribute.
void ShowFontNameInToolbar(const QString &text, TXMLAttribute *attribute, QObject *owner);
void ShowFontSizeInToolbar(const QString &text, TXMLAttribute *attribute, QObject *owner);
void SetFormattingActionState(QAction *action, bool checked, TXMLAttribute *attribute, QObject *owner,
                              bool checkWhenEmpty, bool setTag);
// Draws the colour as a bar along the bottom of the command's picture and
// shows it in the picker without firing the picker's change handler.
void SetColorActionImage(QAction *action, QWidget *picker, const QString &colorText, TColor defaultColor,
                         TXMLAttribute *attribute, QObject *owner);

} // namespace qv
