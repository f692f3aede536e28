#pragma once
// The system colour dialog, run through the modal seam: the one colour
// dialog of the program, with its sixteen custom colours taken in and
// handed back.

#include "u_Color.h"

#include <QColor>
#include <QList>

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

} // namespace qv
