#pragma once
// TColorBox: a drop-down list of colours, each shown with a swatch and its
// name; the choice is one colour or none. Options add the extended colours,
// a Default entry, a None entry and a Custom entry that asks the colour
// dialog for any colour.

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

    // Appends a "None" entry, standing for clNone and drawn white.
    void AddNoneEntry();
    // Appends a "Custom..." entry: choosing it shows the colour dialog, whose
    // colour is then selected (added before this entry when not listed);
    // cancelling it returns to the choice before.
    void AddCustomEntry();

    // The chosen colour, or clNone when nothing (or None) is selected.
    TColor Selected() const;
    // Selects the colour, adding it (named by its hexadecimal value, before
    // the Custom entry) when it is not listed; clNone selects the None entry
    // when there is one, else clears the selection.
    void SetSelected(TColor color);

private:
    void ChooseCustomColor();

    int m_customIndex = -1;
    int m_lastIndex = -1;
};

} // namespace qv
