#pragma once
// The colour picker's pop-up: a frameless window that stays on top, with a
// grid of 21 x 12 swatches in five switchable palettes, a preview swatch, a
// hexadecimal entry box, a Default button, a button for the system colour
// dialog, and a live preview of the colour under the eyedropper. It closes
// itself when it loses the activation.

#include "FormQVReportBase.h"
#include "u_Color.h"
#include "u_ZQColorConstants.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QLineEdit;
class QMenu;
#include <QTimer>

namespace qv {

class TDazurBitBtn;

// The eyedropper cursor of the swatch grid, drawn at its first use; the
// unit's finalisation lets it go.
QCursor EyeDropperCursor();
void FinaliseColorPicker();

// The swatches of one palette, 12 pixels each, with a white frame around
// the cell under the mouse.
class TZQColorGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CellSize = 12;

    explicit TZQColorGrid(QWidget *parent = nullptr);

    int PaletteNumber() const { return m_paletteNumber; }
    void SetPalette(int number);
    const TColorPalette &Colors() const { return m_colors; }

    // The cell under the last mouse position, as a rectangle one pixel
    // wider and taller than the swatch; null when none.
    QRect Highlight() const { return m_highlight; }
    TColor HighlightColor() const { return m_highlightColor; }
    // Moves the highlight to the cell at a point of the grid.
    void TrackMouse(const QPoint &pos);

    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_paletteNumber = cpColorCubes;
    TColorPalette m_colors;
    QRect m_highlight;
    TColor m_highlightColor = clNone;
};

class TfrmZQColorPicker : public TQVForm<QWidget>
{
    Q_OBJECT

public:
    explicit TfrmZQColorPicker(QWidget *owner = nullptr);
    ~TfrmZQColorPicker() override;

    // Shows the pop-up (not modally) at the anchor, a control whose
    // bottom-right corner is `anchor` in screen coordinates: below it, or
    // above when it does not fit below, extending right from the anchor's
    // left edge or ending at its right edge, inside the work area of the
    // screen nearest to the anchor. With closeOnDeactivate false the first
    // deactivation after the showing is ignored.
    void PopupAt(const QPoint &anchor, int anchorWidth, bool closeOnDeactivate, int anchorHeight);
    // Where PopupAt puts the pop-up's top-left corner within `workArea`.
    QPoint PopupPosition(const QPoint &anchor, int anchorWidth, int anchorHeight, const QRect &workArea) const;

    // Makes the colour current and previews it (clNone through
    // OnGetNoneColor); the entry box shows it unless the user types there.
    void ShowColor(TColor color);
    // Fires OnSelect with the current colour and closes the pop-up.
    void SelectColor();
    // Shows another palette in the grid (the numbers of
    // u_ZQColorConstants).
    void ChangePalette(int number);

    TColor CurrentColor() const { return m_color; }
    // The colour the preview swatch shows.
    TColor PreviewColor() const { return m_previewColor; }
    bool CloseOnDeactivate() const { return m_closeOnDeactivate; }

    // One step of the eyedropper, which runs every 100 ms while the pop-up
    // shows, for the pointer at a point of the screen: over the grid it
    // previews the highlighted cell's colour, else the colour the pop-up
    // shows at that point. Nothing happens elsewhere, or when the pointer
    // has not moved since the last step.
    void SampleColorAt(const QPoint &globalPos);

    QFrame *pnlTop = nullptr;
    QWidget *spSelectedColor = nullptr;
    QLineEdit *edColor = nullptr;
    TDazurBitBtn *btnDefault = nullptr;
    TDazurBitBtn *btnDefaultColorPicker = nullptr;
    TDazurBitBtn *btnPopupMenu = nullptr;
    QMenu *pmColorSchemes = nullptr;
    TZQColorGrid *Grid = nullptr;
    QPointer<QTimer> timerColor; // only while shown

    std::function<void(TColor color)> OnSelect;
    std::function<void()> OnPopupClosed;
    std::function<void(TColor &color)> OnGetDefaultColor;
    std::function<void(TColor &color)> OnGetNoneColor;
    std::function<void(QList<TColor> &colors)> OnGetCustomColors;
    std::function<void(const QList<TColor> &colors)> OnSetCustomColors;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent &event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TColor DefaultColor() const;
    TColor ColorAt(const QPoint &globalPos);
    void edColorChange(const QString &text);
    void btnDefaultClick();
    void btnDefaultColorPickerClick();
    void SelectionClick();
    void FormDeactivate();

    TColor m_color = clNone;
    TColor m_previewColor = clNone;
    bool m_closing = false;
    bool m_closeOnDeactivate = true;
    QPoint m_lastSample{-1, -1};
};

} // namespace qv
