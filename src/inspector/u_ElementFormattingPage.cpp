/*
 * Builds the page for margins, alignment, text and image settings with a preview, and keeps two
 * things in step afterwards. The margin labels and fields are placed by hand, so the page filters
 * the margin group's resize events to fit the field widths. It filters the fields' events as well,
 * to pass a finished margin value on to the preview. Arrays indexed by side share one order: top,
 * bottom, left, right.
 */
#include "u_ElementFormattingPage.h"

#include "u_ElementPageParts.h"
#include "u_PropertyEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

TElementFormattingPage::TElementFormattingPage(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    gbMargins = NewGroup(this, "gbMargins", QStringLiteral("Margins"));
    const char *labels[4] = {"&Top:", "&Bottom:", "&Left:", "&Right:"};
    int top = kGroupTop;
    // Each round puts a label at top and leaves room below it for its field. With a label 16 high
    // and a field 22 high, the first label starts at 18, its field at 38 and the next label at 66.
    for (int side = 0; side < 4; ++side) {
        auto *label = new QLabel(QString::fromLatin1(labels[side]), gbMargins);
        label->move(kGroupLeft, top);
        label->resize(label->sizeHint());
        auto *field = new TVTPropertyMeasurement(gbMargins);
        field->setObjectName(QStringLiteral("edMargin") + QLatin1String(kSideNames[side]));
        field->SetValue(0);
        label->setBuddy(field);
        edMargin[side] = field;
        lblMargin[side] = label;
        field->installEventFilter(this);
        top = label->geometry().bottom() + 1 + 4 + field->sizeHint().height() + 6;
    }
    // After the loop top lies 6 pixels below the last field, so the group cannot become too low
    // for all four pairs.
    gbMargins->setMinimumSize(150, top + 4);
    gbTextAlignment = NewGroup(this, "gbTextAlignment", QStringLiteral("Alignment"));
    auto *alignment = new QVBoxLayout(gbTextAlignment);
    cbHorizontal = NewCombo(gbTextAlignment, "cbHorizontal");
    cbHorizontal->addItems(
        {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right"), QStringLiteral("Justified")});
    cbVertical = NewCombo(gbTextAlignment, "cbVertical");
    cbVertical->addItems({QStringLiteral("Top"), QStringLiteral("Middle"), QStringLiteral("Bottom")});
    alignment->addWidget(cbHorizontal);
    alignment->addWidget(cbVertical);
    gbFormattingPreview = NewGroup(this, "gbFormattingPreview", QStringLiteral("Preview"));
    FormattingPreview = new TPaintPanel(gbFormattingPreview);
    gbFormattingPreview->setMinimumSize(200, 120);
    gbTextProperties = NewGroup(this, "gbTextProperties", QStringLiteral("Text Properties"));
    auto *text = new QVBoxLayout(gbTextProperties);
    cbTextRotation = NewCombo(gbTextProperties, "cbTextRotation");
    cbLineSpacing = NewCombo(gbTextProperties, "cbLineSpacing");
    chkIsStyledText = NewCheck(gbTextProperties, "chkIsStyledText", QStringLiteral("XHTML Formatted Text"));
    text->addWidget(cbTextRotation);
    text->addWidget(cbLineSpacing);
    text->addWidget(chkIsStyledText);
    gbImageProperties = NewGroup(this, "gbImageProperties", QStringLiteral("Image"));
    auto *image = new QVBoxLayout(gbImageProperties);
    lblScaleImage = new QLabel(QStringLiteral("Scale:"), gbImageProperties);
    cbScaleImage = NewCombo(gbImageProperties, "cbScaleImage");
    image->addWidget(lblScaleImage);
    image->addWidget(cbScaleImage);
    grid->addWidget(gbMargins, 0, 0);
    grid->addWidget(gbTextAlignment, 0, 1);
    grid->addWidget(gbImageProperties, 0, 2);
    grid->addWidget(gbFormattingPreview, 1, 0);
    grid->addWidget(gbTextProperties, 1, 1);
    KeepPreviewInGroup(gbFormattingPreview, FormattingPreview);
    gbMargins->installEventFilter(this);
}

void TElementFormattingPage::PlaceMarginFields()
{
    for (int side = 0; side < 4; ++side) {
        const QRect label = lblMargin[side]->geometry();
        // In a group 150 wide with the label at 10, the field gets 150 - 10 - 10 = 130 pixels.
        edMargin[side]->setGeometry(label.left(), label.bottom() + 1 + 4, gbMargins->width() - 10 - label.left(),
                                    edMargin[side]->sizeHint().height());
    }
}

// Nothing is consumed here: each event goes on to the base class, so the fields still handle their
// own focus and key events. The side index is cast to TPreviewSide, which holds only while both
// use the same order.
bool TElementFormattingPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == gbMargins)
        PlaceMarginFields();
    else if (event->type() == QEvent::FocusOut ||
             (event->type() == QEvent::KeyRelease && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                                                      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter)))
        for (int side = 0; side < 4; ++side)
            if (watched == edMargin[side])
                FormattingPreview->SetPadding(TPreviewSide(side), edMargin[side]->Value());
    return QWidget::eventFilter(watched, event);
}

} // namespace qv
