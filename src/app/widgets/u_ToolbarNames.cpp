#include "u_ToolbarNames.h"

#include "u_Localization.h"
#include "u_Text.h"

#include <QToolBar>
#include <QToolButton>

namespace qv {

void NameToolbarExtension(QToolBar &toolbar)
{
    // The name Qt gives the button as the toolbar is made.
    if (auto *more =
            toolbar.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly))
        more->setAccessibleName(
            FormatText(TranslateText(QStringLiteral("More commands of \"%s\"")), {toolbar.windowTitle()}));
}

} // namespace qv
