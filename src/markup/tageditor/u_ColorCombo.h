#pragma once
// A colour drop-down of the tag editor: an Unassigned row, a "Custom..." row
// that opens the colour dialog (its custom colours kept in the registry), a
// separator and the sixteen named colours, each row with its swatch. Colours
// are read and written as "#RRGGBB" or by name.

#include "u_BetterWideComboBox.h"
#include "u_Color.h"

#include <QString>

namespace qv {

class TdxColorCombo : public TBetterWideComboBox
{
    Q_OBJECT

public:
    // The rows: Unassigned, "Custom...", the separator, then the named
    // colours from Aqua to Yellow.
    enum : int { UnassignedRow = 0, CustomRow = 1, SeparatorRow = 2, FirstNamedRow = 3, RowCount = 19 };

    // With a parent the rows are filled, "Custom..." is selected and
    // ForceHex is on.
    explicit TdxColorCombo(QWidget *parent = nullptr);

    // Width of the swatch in pixels.
    int ColorWidth() const { return m_colorWidth; }
    void SetColorWidth(int width);
    // GetColorText gives "#RRGGBB" for named colours too.
    bool ForceHex() const { return m_forceHex; }
    void SetForceHex(bool on) { m_forceHex = on; }
    // The registry key (current user) of the custom colour dialog's colours;
    // empty keeps them nowhere.
    QString RegRoot() const { return m_regRoot; }
    void SetRegRoot(const QString &key) { m_regRoot = key; }
    // Swatch colour and text of row 0.
    TColor UnassignedColor() const { return m_unassignedColor; }
    void SetUnassignedColor(TColor color);
    QString UnassignedCaption() const { return m_unassignedCaption; }
    void SetUnassignedCaption(const QString &caption);

    // The colour of row 1.
    TColor CustomColor() const { return m_customColor; }
    // The colour of the row last picked by the user; the custom colour
    // dialog starts there.
    TColor CurrentColor() const { return m_currentColor; }

    // A row's colour (the custom colour for row 1; clNone for rows 0 and 2)
    // and name.
    TColor RowColor(int row) const;
    QString RowName(int row) const;

    // Selects the row of a colour text (at most 255 characters are read):
    // empty selects Unassigned; a text with "#", or one that names no row
    // (ignoring case), is read as hexadecimal red, green and blue (the first
    // "#" removed, padded on the left with "0" to six digits, a pair that is
    // not hexadecimal counting 0), and a black that other characters than
    // "#" and "0" gave selects Unassigned.
    void SetColorText(const QString &text);
    // Empty for Unassigned or no selection; the row's name when ForceHex is
    // off and the row is not "Custom..."; otherwise "#RRGGBB".
    QString GetColorText() const;
    // The colour of the selected row.
    TColor SelectedColor() const;
    // A named colour selects its row; any other becomes the custom colour
    // and selects "Custom...".
    void SelectColor(TColor color);

    // What the user's choice of a row does: the separator selects
    // "Custom..."; "Custom..." opens the custom colour dialog; any other row
    // becomes the current colour.
    void PickRow(int row);

Q_SIGNALS:
    // The user picked a row or confirmed the custom colour dialog.
    void ColorPicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TColorComboDelegate;
    // Paints one row into a rectangle as the list and the closed combo show
    // it.
    void DrawRow(QPainter &painter, const QRect &rect, int row, bool selected) const;
    void ExecuteCustomColorDialog();

    int m_colorWidth = 14;
    bool m_forceHex = false;
    QString m_regRoot;
    TColor m_unassignedColor = clWhite;
    QString m_unassignedCaption;
    TColor m_customColor = clGray;
    TColor m_currentColor = clBlack;
};

} // namespace qv
