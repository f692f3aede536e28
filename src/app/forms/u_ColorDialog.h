#pragma once
// The system colour dialog, run through the modal seam: the one colour
// dialog of the program, with its sixteen custom colours taken in and
// handed back.

#include "u_Color.h"

#include <QColor>
#include <QList>
#include <QStringList>

class QWidget;

namespace qv {

// Shows the colour dialog starting at `color`, with `customColors` as its
// custom colours (the dialog keeps its own for slots the list does not
// reach). Confirmed: `color` is the chosen colour, `customColors` the
// dialog's custom colours, all of them in slot order, and the result true.
// Cancelled: both unchanged, false.
bool ExecuteColorDialog(QWidget *parent, QColor &color, QList<TColor> &customColors);

// The dialog's custom colours as they stand, in slot order.
QList<TColor> ColorDialogCustomColors();

// The custom colours as text entries: "Color" and a slot letter from A to
// P, "=" and the colour value 0x00BBGGRR in hexadecimal.
QString CustomColorEntry(int slot, TColor color);
QStringList CustomColorEntries(const QList<TColor> &colors);
// The colours with each slot that one of the entries names taken from the
// first entry that names it.
QList<TColor> CustomColorsFromEntries(const QStringList &entries, QList<TColor> colors);

} // namespace qv
