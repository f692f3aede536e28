/*
 * Builds and places the Move Up and Move Down panel and moves the current row of a list. Making
 * and placing are separate steps: PlaceOrderButtons works from the frame's present size, so it has
 * to run again after the frame is resized. MoveStepOfKey gives the delta that MoveCurrentItem
 * takes, with 0 meaning the key is not a move.
 */
#include "u_ListFrames.h"

#include "DazurButton.h"
#include "FormQVReportBase.h"
#include "u_ReportTextUtils.h"

#include <QKeyEvent>

namespace qv {

namespace {

constexpr int kPanelWidth = 31;
constexpr QSize kListButtonSize(24, 23);

TDazurBitBtn *MakeArrowButton(QWidget &panel, const char *name, int glyph, const char *hint)
{
    auto *button = Named(new TDazurBitBtn(&panel), name);
    button->resize(kListButtonSize);
    button->setToolTip(QLatin1String(hint));
    SetButtonGlyph(*button, glyph, false);
    return button;
}

} // namespace

TOrderButtons MakeOrderButtons(QWidget &frame)
{
    TOrderButtons buttons;
    buttons.pnlRight = Named(new QWidget(&frame), "pnlRight");
    buttons.btnMoveUp = MakeArrowButton(*buttons.pnlRight, "btnMoveUp", 7, "Move Selected Up");
    buttons.btnMoveDown = MakeArrowButton(*buttons.pnlRight, "btnMoveDown", 6, "Move Selected Down");
    return buttons;
}

void PlaceOrderButtons(const TOrderButtons &buttons, int top)
{
    const QWidget &frame = *buttons.pnlRight->parentWidget();
    buttons.pnlRight->setGeometry(frame.width() - kPanelWidth, top, kPanelWidth, std::max(0, frame.height() - top));
    // The side margin is (31 - 24) / 2 = 3; in a panel 100 high the buttons start at 27 and 50.
    const int left = (kPanelWidth - kListButtonSize.width()) / 2, middle = buttons.pnlRight->height() / 2;
    buttons.btnMoveUp->move(left, middle - kListButtonSize.height());
    buttons.btnMoveDown->move(left, middle);
}

bool MoveCurrentItem(QListWidget &list, int delta)
{
    const int row = list.currentRow(), target = row + delta;
    if (row < 0 || target < 0 || target >= list.count())
        return false;
    // The list gives up the item here and owns it again after insertItem. The target needs no
    // correction for the gap: moving row 2 down, old row 3 slides to 2 and the item goes in at 3,
    // behind it.
    QListWidgetItem *moving = list.takeItem(row);
    list.insertItem(target, moving);
    list.clearSelection();
    list.setCurrentRow(target, QItemSelectionModel::ClearAndSelect);
    return true;
}

int MoveStepOfKey(const QKeyEvent &event)
{
    // The keypad flag is masked out because some platforms set it for the arrow keys too.
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return 0;
    if (event.key() == Qt::Key_Up)
        return -1;
    if (event.key() == Qt::Key_Down)
        return 1;
    return 0;
}

} // namespace qv
