/*
 * Edits the four borders of an element on a preview, using the line style and colour chosen beside
 * it. Side buttons, both presets and clicks on the preview all end in ApplyBorderToSide, which
 * changes the preview and reports the side's padding through OnSidePadding. Each handler then
 * calls UpdatePresetButtons, so the presets follow the side buttons. Width, pen and colour are
 * held by BorderPreview alone; a side button only mirrors whether its side has a border, so code
 * that changes one must keep the other in step.
 */
#include "u_ElementBorderPage.h"

#include "FormQVReportBase.h"
#include "u_Application.h"
#include "u_ElementPageParts.h"
#include "u_ZQColorPicker.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace qv {

namespace {

// Indexed by TPreviewSide, so the order has to match btnBorder, buttonNames and kSideNames: top,
// bottom, left, right.
const Qt::ArrowType kSideArrows[4] = {Qt::UpArrow, Qt::DownArrow, Qt::LeftArrow, Qt::RightArrow};

// The border preview with the left-button hook.
class TBorderPreview : public TPaintPanel
{
public:
    using TPaintPanel::TPaintPanel;
    // May stay empty; a left press then does nothing.
    std::function<void(const QPoint &)> OnLeftDown;

protected:
    // The position goes on in the panel's own coordinates, which CheckBorderMouseDown compares
    // with the panel's width and height.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && OnLeftDown)
            OnLeftDown(event->position().toPoint());
    }
};

} // namespace

TElementBorderPage::TElementBorderPage(QWidget *parent, const TElementDialogTask &task) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    gbPresets = NewGroup(this, "gbPresets", QStringLiteral("Presets"));
    auto *presets = new QHBoxLayout(gbPresets);
    btnNone = Named(new QPushButton(QStringLiteral("&None"), gbPresets), "btnNone");
    btnOutline = Named(new QPushButton(QStringLiteral("O&utline"), gbPresets), "btnOutline");
    btnNone->setCheckable(true);
    btnOutline->setCheckable(true);
    presets->addWidget(btnNone);
    presets->addWidget(btnOutline);
    // setChecked does not emit clicked, so the handlers can set the buttons' states without
    // starting one another.
    connect(btnNone, &QPushButton::clicked, this, Guarded(this, [this] { btnNoneClick(); }));
    connect(btnOutline, &QPushButton::clicked, this, Guarded(this, [this] { btnOutlineClick(); }));

    gbBorder = NewGroup(this, "gbBorder", QStringLiteral("Preview"));
    const char *buttonNames[4] = {"btnBorderTop", "btnBorderBottom", "btnBorderLeft", "btnBorderRight"};
    for (int side = 0; side < 4; ++side) {
        auto *button = Named(new QToolButton(gbBorder), buttonNames[side]);
        button->setCheckable(true);
        button->setArrowType(kSideArrows[side]);
        button->setToolTip(QString::fromLatin1(kSideNames[side]));
        btnBorder[side] = button;
        connect(button, &QToolButton::clicked, this,
                Guarded(this, [this, side] { BorderButtonClick(TPreviewSide(side)); }));
    }
    // The hook exists only in TBorderPreview, so it is set through this pointer before the panel
    // is kept as a TPaintPanel.
    auto *preview = new TBorderPreview(gbBorder);
    preview->OnLeftDown = [this](const QPoint &position) { CheckBorderMouseDown(position); };
    BorderPreview = preview;
    // The side buttons frame the preview's area; the preview fills it
    // and the buttons then sit 10 pixels inwards, on top of it.
    const QRect area(kGroupLeft, kGroupTop + 4, 240, 150);
    const int button = 22;
    const int middleX = area.left() + (area.width() - button) / 2;
    const int middleY = area.top() + (area.height() - button) / 2;
    btnBorder[psTop]->setGeometry(middleX, area.top(), button, button);
    // QRect's bottom() and right() name the last pixel inside, hence the + 1: with a height of 150
    // the button starts at area.top() + 128 and ends on the area's last row.
    btnBorder[psBottom]->setGeometry(middleX, area.bottom() + 1 - button, button, button);
    btnBorder[psLeft]->setGeometry(area.left(), middleY, button, button);
    btnBorder[psRight]->setGeometry(area.right() + 1 - button, middleY, button, button);
    // Taken from the buttons' outer edges, so this has to run before they move inwards; the
    // preview comes out at 240 by 150.
    BorderPreview->setGeometry(
        QRect(QPoint(btnBorder[psLeft]->x(), btnBorder[psTop]->y()),
              QPoint(btnBorder[psRight]->geometry().right(), btnBorder[psBottom]->geometry().bottom())));
    // A sibling created later is stacked on top, so without this the preview would cover the
    // buttons and take their clicks.
    BorderPreview->lower();
    btnBorder[psTop]->move(btnBorder[psTop]->pos() + QPoint(0, 10));
    btnBorder[psBottom]->move(btnBorder[psBottom]->pos() - QPoint(0, 10));
    btnBorder[psLeft]->move(btnBorder[psLeft]->pos() + QPoint(10, 0));
    btnBorder[psRight]->move(btnBorder[psRight]->pos() - QPoint(10, 0));
    auto *explanation =
        new QLabel(QStringLiteral("Click on the preview or use the buttons to apply borders."), gbBorder);
    explanation->setWordWrap(true);
    explanation->setGeometry(area.left(), area.bottom() + 7, area.width(), 34);
    // The group has no layout to size it. The 46 pixels below the area hold the gap, the 34-pixel
    // explanation and 6 pixels of margin.
    gbBorder->setFixedSize(area.right() + 1 + kGroupLeft, area.bottom() + 1 + 46);

    gbLine = NewGroup(this, "gbLine", QStringLiteral("Border"));
    auto *line = new QVBoxLayout(gbLine);
    BorderLineColor = NewColorPicker(gbLine, "Border Color", false);
    // The list asks for the colour through this callback, so the picker is created first. The task
    // is captured by reference and has to outlive the list.
    lbLineStyle = NewLineStyleList(gbLine, "lbLineStyle",
                                   [this, &task] { return task.StyleMode ? clBlack : BorderLineColor->Color(); });
    line->addWidget(lbLineStyle);
    line->addWidget(BorderLineColor);
    gbBorderBackground = NewGroup(this, "gbBorderBackground", QStringLiteral("Background"));
    BorderBackgroundColor = NewColorPicker(gbBorderBackground, "Background Color", true);
    (new QVBoxLayout(gbBorderBackground))->addWidget(BorderBackgroundColor);
    grid->addWidget(gbPresets, 0, 0);
    grid->addWidget(gbBorder, 1, 0, 2, 1);
    grid->addWidget(gbLine, 0, 1, 2, 1);
    grid->addWidget(gbBorderBackground, 2, 1);

    // The samples take their colour from the picker, so a new colour needs a repaint. A list draws
    // its items on its viewport, which is therefore the widget to update.
    BorderLineColor->OnChange = [this] { lbLineStyle->viewport()->update(); };
    connect(lbLineStyle, &QListWidget::currentRowChanged, this,
            Guarded(this, [this] { lbLineStyle->viewport()->update(); }));
}

// Row 0 and "no current row" (-1) both count as no border, so asking for one then clears the side
// and returns false. Callers that pass setDown as false have to correct the button themselves.
bool TElementBorderPage::ApplyBorderToSide(TPreviewSide side, bool on, bool setDown)
{
    const int style = lbLineStyle->currentRow();
    const bool applied = on && style > 0;
    if (applied) {
        const TLineForm form = LineFormOfIndex(style);
        BorderPreview->SetBorderWidth(side, form.Width);
        BorderPreview->SetBorderPen(side, form.Pen);
        BorderPreview->SetBorderColor(side, BorderLineColor->Color());
    } else {
        // Only the width is reset; the pen and colour of the removed border stay in the preview.
        BorderPreview->SetBorderWidth(side, 0);
    }
    if (setDown)
        btnBorder[side]->setChecked(applied);
    // Read after the width has changed, so the listener gets the padding that goes with the new
    // state.
    if (OnSidePadding)
        OnSidePadding(side, BorderPreview->Padding(side));
    return !(on && style <= 0);
}

bool TElementBorderPage::IsBorderChange(TPreviewSide side) const
{
    // The width has to be compared too, because a removed border keeps its pen and colour and
    // would otherwise pass for one still present.
    const TLineForm form = LineFormOfIndex(lbLineStyle->currentRow());
    return !(BorderPreview->BorderWidth(side) == form.Width && BorderPreview->BorderPen(side) == form.Pen &&
             BorderPreview->BorderColor(side) == BorderLineColor->Color());
}

void TElementBorderPage::UpdatePresetButtons()
{
    bool anyDown = false;
    for (QToolButton *button : btnBorder)
        anyDown = anyDown || button->isChecked();
    // This also overrides the flip that a click has just given to a checkable preset.
    btnNone->setChecked(!anyDown);
    btnOutline->setChecked(!anyDown);
}

void TElementBorderPage::BorderButtonClick(TPreviewSide side)
{
    // The click has already flipped the button.
    QToolButton *button = btnBorder[side];
    // A pressed button whose side differs from the chosen line is meant to be restyled, not
    // cleared. For example, with a black border present and red chosen, the click releases the
    // button, this presses it again and the border turns red. A second click finds no difference
    // and removes it.
    if (IsBorderChange(side) && !button->isChecked())
        button->setChecked(true);
    // A refusal happens only with the button down, so the flip releases it.
    if (!ApplyBorderToSide(side, button->isChecked(), false))
        button->setChecked(!button->isChecked());
    UpdatePresetButtons();
}

void TElementBorderPage::btnNoneClick()
{
    for (int side = 0; side < 4; ++side)
        ApplyBorderToSide(TPreviewSide(side), false, true);
    UpdatePresetButtons();
}

void TElementBorderPage::btnOutlineClick()
{
    // The result can be ignored because setDown sets each button to what was really applied; with
    // the style "None" this clears all four sides.
    for (int side = 0; side < 4; ++side)
        ApplyBorderToSide(TPreviewSide(side), true, true);
    UpdatePresetButtons();
}

void TElementBorderPage::CheckBorderMouseDown(const QPoint &position)
{
    const int m = BorderPreview->Inset();
    const int w = BorderPreview->width();
    const int h = BorderPreview->height();
    const int x = position.x();
    const int y = position.y();
    // A click may miss the line by up to 5 pixels on either side. With an inset of 10 and a width
    // of 240, the left line takes x from 5 to 15 and the right one, at 229, x from 224 to 234.
    const auto near = [](int value, int edge) { return value >= edge - 5 && value <= edge + 5; };
    const bool withinHeight = y >= m && y <= h - m - 1;
    const bool withinWidth = x >= m && x <= w - m - 1;
    std::optional<TPreviewSide> side;
    // The first match wins at the corners: left goes before top and bottom, and both of those
    // before right.
    if (near(x, m) && withinHeight)
        side = psLeft;
    else if (near(y, m) && withinWidth)
        side = psTop;
    else if (near(y, h - m - 1) && withinWidth)
        side = psBottom;
    else if (near(x, w - m - 1) && withinHeight)
        side = psRight;
    if (!side)
        return;
    // A click toggles: a side that already has the chosen line loses it, any other side receives
    // it.
    if (!ApplyBorderToSide(*side, IsBorderChange(*side), true))
        btnBorder[*side]->setChecked(false);
    UpdatePresetButtons();
}

} // namespace qv
