#pragma once
// The "Border" page of the element properties dialog: the border editor.
// The presets, the side buttons and clicks near an edge of the preview
// apply the chosen line style and colour to sides or remove them.

#include "u_PaintPanel.h"

#include <QWidget>

#include <array>
#include <functional>

class QGroupBox;
class QListWidget;
class QPushButton;
class QToolButton;

namespace qv {

class TZQColorPicker;
struct TElementDialogTask;

class TElementBorderPage : public QWidget
{
public:
    TElementBorderPage(QWidget *parent, const TElementDialogTask &task);

    QGroupBox *gbPresets = nullptr;
    QPushButton *btnNone = nullptr;
    QPushButton *btnOutline = nullptr;
    QGroupBox *gbBorder = nullptr;
    std::array<QToolButton *, 4> btnBorder{}; // top, bottom, left, right
    TPaintPanel *BorderPreview = nullptr;
    QGroupBox *gbLine = nullptr;
    QListWidget *lbLineStyle = nullptr;
    TZQColorPicker *BorderLineColor = nullptr;
    QGroupBox *gbBorderBackground = nullptr;
    TZQColorPicker *BorderBackgroundColor = nullptr;

    // Gets the preview's padding of a side whenever a border is applied to
    // the side or taken from it.
    std::function<void(TPreviewSide side, int padding)> OnSidePadding;

    // False only when a border was asked for with the style "None".
    bool ApplyBorderToSide(TPreviewSide side, bool on, bool setDown);
    // Whether the side lacks the chosen width, pen or colour.
    bool IsBorderChange(TPreviewSide side) const;
    void BorderButtonClick(TPreviewSide side);
    void btnNoneClick();
    void btnOutlineClick();
    void CheckBorderMouseDown(const QPoint &position);
    // Both presets show pressed exactly when no side button is.
    void UpdatePresetButtons();
};

} // namespace qv
