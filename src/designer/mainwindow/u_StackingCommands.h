#pragma once
// Stacking order and element groups: front, back, one step forward or
// backward, the stacking dialog of a band, Group and Ungroup.

#include "u_DesignerCore.h"

#include <functional>
#include <vector>

class QToolBar;

namespace qv {

class TReportBand;
class TReportComponent;
class TStretchHandle;
class TToolPalette;

class TStackingCommands : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;

    // Binds the commands and puts the palette on the Position toolbar.
    void Connect(QToolBar *positionToolbar);

    TToolPalette *tpBringToFront = nullptr;
    // The stacking dialog of CurrentBand when it holds two elements or more.
    void acZOrderExecute();
    // Shows the band's stacking dialog; OK with a changed order restacks the
    // band in one "Adjust Z-Order" group.
    void ShowAdjustZOrder(TReportBand *band);
    void acGroupExecute();
    // Ungroups one level: the group of the primary selection.
    void acUngroupExecute();

private:
    // Runs the step on the selection in one undo group of that name, with a
    // z-order record for every band whose order it changed.
    void RestackSelection(const char *groupName, void (*step)(TStretchHandle *handle));
    // Runs the change of the band's element groups in one undo group of that
    // name, recording the table and the members' numbers on both sides.
    void ChangeElementGroups(TReportBand *band, const char *groupName, const std::vector<TReportComponent *> &members,
                             const std::function<void(TQVReport *report)> &change);
};

} // namespace qv
