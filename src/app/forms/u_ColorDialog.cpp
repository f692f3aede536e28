#include "u_ColorDialog.h"

#include "u_Modal.h"

#include <QColorDialog>

#include <algorithm>

namespace qv {

QList<TColor> ColorDialogCustomColors()
{
    QList<TColor> colors;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        colors << FromQColor(QColorDialog::customColor(i));
    return colors;
}

bool ExecuteColorDialog(QWidget *parent, QColor &color, QList<TColor> &customColors)
{
    QColorDialog dialog(parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    for (int i = 0; i < std::min<int>(QColorDialog::customCount(), int(customColors.size())); ++i)
        QColorDialog::setCustomColor(i, ToQColor(customColors.at(i)));
    dialog.setCurrentColor(color);
    if (ExecModal(dialog) != mrOk)
        return false;
    color = dialog.currentColor();
    customColors = ColorDialogCustomColors();
    return true;
}

} // namespace qv
