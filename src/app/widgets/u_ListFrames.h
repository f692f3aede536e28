#pragma once
// What the dual list and the sort list share: the right-hand panel with the
// Move Up and Move Down buttons, and moving the current item of a list.

#include <QListWidget>

namespace qv {

class TDazurBitBtn;

// A panel 31 pixels wide on the frame's right with btnMoveUp and
// btnMoveDown (arrow glyphs 7 and 6, hints "Move Selected Up" and "Move
// Selected Down").
struct TOrderButtons
{
    QWidget *pnlRight = nullptr;
    TDazurBitBtn *btnMoveUp = nullptr;
    TDazurBitBtn *btnMoveDown = nullptr;
};
TOrderButtons MakeOrderButtons(QWidget &frame);
// pnlRight along the frame's right edge below `top`; btnMoveUp ends at its
// vertical middle and btnMoveDown starts there.
void PlaceOrderButtons(const TOrderButtons &buttons, int top);

// Exchanges the current item with its neighbour above (delta -1) or below
// (+1), texts and data together, and makes the neighbour's position current
// and the only highlighted item. False, changing nothing, when there is no
// current item or no neighbour.
bool MoveCurrentItem(QListWidget &list, int delta);

// The step a key asks of a reorderable list: -1 for Ctrl+Up, +1 for
// Ctrl+Down (Ctrl alone), 0 for any other key.
int MoveStepOfKey(const QKeyEvent &event);

} // namespace qv
