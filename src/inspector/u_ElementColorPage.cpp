/*
 * Builds the page for line, background, text style and rectangle radius, and shows the chosen line
 * style on a preview. The only link made here between the controls and the preview is the style
 * list, whose current row sets the width and pen of all four preview sides. The colour of the
 * list's samples is looked up through a callback.
 */
#include "u_ElementColorPage.h"

#include "u_Application.h"
#include "u_ElementPageParts.h"
#include "u_PropertyEditors.h"
#include "u_ZQColorPicker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace qv {

TElementColorPage::TElementColorPage(QWidget *parent, const TElementDialogTask &task) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    gbColors = NewGroup(this, "gbColors", QStringLiteral("Line"));
    auto *colors = new QGridLayout(gbColors);
    LineColor = NewColorPicker(gbColors, "Line Color", true);
    auto *sizeLabel = new QLabel(QStringLiteral("&Size:"), gbColors);
    // Samples fall back to black when the line colour is clNone, which gives nothing to draw with.
    // The callback reads LineColor, so the picker is created first, and it holds the task by
    // reference, so the task has to outlive the list.
    lbSecondLineStyle = NewLineStyleList(gbColors, "lbSecondLineStyle", [this, &task] {
        return task.StyleMode ? clBlack : (LineColor->Color() == clNone ? clBlack : LineColor->Color());
    });
    // The label's Alt+S shortcut needs a buddy to pass the focus to.
    sizeLabel->setBuddy(lbSecondLineStyle);
    colors->addWidget(LineColor, 0, 0);
    colors->addWidget(sizeLabel, 1, 0);
    colors->addWidget(lbSecondLineStyle, 2, 0);

    gbBackground = NewGroup(this, "gbBackground", QStringLiteral("Background"));
    auto *background = new QVBoxLayout(gbBackground);
    BackgroundColor = NewColorPicker(gbBackground, "Background Color", true);
    cbTransparency = NewCombo(gbBackground, "cbTransparency");
    background->addWidget(BackgroundColor);
    background->addWidget(cbTransparency);

    gbLayoutSample = NewGroup(this, "gbLayoutSample", QStringLiteral("Preview"));
    ColorPreview = new TPaintPanel(gbLayoutSample);
    // The preview is in no layout, so the group would get no useful size from it.
    gbLayoutSample->setMinimumSize(200, 120);

    gbTextStyles = NewGroup(this, "gbTextStyles", QStringLiteral("Style"));
    cbTextStyle = NewCombo(gbTextStyles, "cbTextStyle");
    (new QVBoxLayout(gbTextStyles))->addWidget(cbTextStyle);

    gbRectangleProperties = NewGroup(this, "gbRectangleProperties", QStringLiteral("Rectangle"));
    edRadius = new TVTPropertyMeasurement(gbRectangleProperties);
    edRadius->SetValue(0);
    (new QVBoxLayout(gbRectangleProperties))->addWidget(edRadius);

    grid->addWidget(gbColors, 0, 0, 3, 1);
    grid->addWidget(gbBackground, 0, 1);
    grid->addWidget(gbTextStyles, 1, 1);
    grid->addWidget(gbRectangleProperties, 2, 1);
    grid->addWidget(gbLayoutSample, 3, 0, 1, 2);

    // Connected once ColorPreview exists, since the handler uses it. A row selected before this
    // point does not reach the preview, and selecting the current row again emits no signal.
    connect(lbSecondLineStyle, &QListWidget::currentRowChanged, this, Guarded(this, [this](int row) {
                const TLineForm form = LineFormOfIndex(row);
                // Only width and pen are set; the sides keep the colour they have.
                for (int side = 0; side < 4; ++side) {
                    ColorPreview->SetBorderWidth(TPreviewSide(side), form.Width);
                    ColorPreview->SetBorderPen(TPreviewSide(side), form.Pen);
                }
            }));
    KeepPreviewInGroup(gbLayoutSample, ColorPreview);
}

} // namespace qv
