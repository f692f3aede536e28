#pragma once
// A frame with one list whose items the user puts in order with Move Up and
// Move Down or Ctrl+Up and Ctrl+Down. Item data moves with the texts.

#include "u_ListFrames.h"

#include <QListWidget>

#include <functional>

namespace qv {

class TfrmSortList : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmSortList(QWidget *parent = nullptr);

    void btnMoveUpClick();
    void btnMoveDownClick();

    // After an item moved up or down.
    std::function<void(QWidget *sender)> OnSortChange;

    QListWidget *lbItems = nullptr;
    TOrderButtons Order;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void MoveItem(int delta);
};

} // namespace qv
