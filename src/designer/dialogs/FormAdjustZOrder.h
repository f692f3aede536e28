#pragma once
// The stacking dialog of a band: its elements in stacking order, back first,
// which the author puts in order by hand or sorts by position. The first
// entry ends up at the back.

#include "FormQVDialogBase.h"

#include <vector>

namespace qv {

class TDazurBitBtn;
class TReportComponent;
class TfrmSortList;

class TfrmAdjustZOrder : public TfrmQVDialogBase
{
    Q_OBJECT

public:
    explicit TfrmAdjustZOrder(QWidget *parent = nullptr);

    // One entry per element, in the order given.
    void SetElements(const std::vector<TReportComponent *> &elements);
    // The elements in the order the list shows.
    std::vector<TReportComponent *> Elements() const;
    // Sorts the entries ascending by left, ties by top (byX), or by top,
    // ties by left; entries at one position keep their order.
    void SortByPosition(bool byX);

    TfrmSortList *frmSelectList = nullptr;
    TDazurBitBtn *btnSortX = nullptr;
    TDazurBitBtn *btnSortY = nullptr;
};

} // namespace qv
