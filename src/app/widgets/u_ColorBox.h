#pragma once
// TColorBox: a drop-down list of colours, each shown with a swatch and its
// name; the choice is one colour or none.

#include "u_Color.h"

#include <QComboBox>

namespace qv {

class TColorBox : public QComboBox
{
    Q_OBJECT

public:
    // Lists the sixteen standard colours; nothing is selected.
    explicit TColorBox(QWidget *parent = nullptr);

    // Appends the extended colours: money green, sky blue, cream and medium
    // grey.
    void AddExtendedColors();
    // Puts a "Default" entry first, standing for clDefault and shown in the
    // given colour, and selects it.
    void AddDefaultEntry(TColor shownColor);

    // The chosen colour, or clNone when nothing is selected.
    TColor Selected() const;
    // Selects the colour, adding it (named by its hexadecimal value) when it
    // is not listed; clNone clears the selection.
    void SetSelected(TColor color);
};

} // namespace qv
