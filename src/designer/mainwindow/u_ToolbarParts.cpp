#include "u_ToolbarParts.h"

#include "FormQVReportBase.h"
#include "u_DeferredListCombo.h"
#include "u_DesignerCore.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

namespace qv {

void AddToolbarCommands(QToolBar *toolbar, const TDesignerCore &core, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (!name)
            toolbar->addSeparator();
        else
            toolbar->addAction(core.Action(QLatin1String(name)));
    }
}

QLabel *AddToolbarLabel(QToolBar *toolbar, const char *name, const char *text)
{
    auto *shown = Named(new QLabel(QString::fromUtf8(text), toolbar), name);
    shown->setContentsMargins(4, 0, 4, 0);
    toolbar->addWidget(shown);
    return shown;
}

TDeferredListCombo *AddToolbarCombo(QToolBar *toolbar, const char *name, const char *hint, int width)
{
    auto *box = Named(new TDeferredListCombo(toolbar), name);
    // Editable as setEditable makes it, less the drop-down list that
    // setEditable makes at once and the first drop-down makes here.
    auto *edit = new QLineEdit(box);
    edit->setPalette(box->palette());
    box->setLineEdit(edit);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setToolTip(QString::fromUtf8(hint));
    box->setAccessibleName(box->toolTip());
    box->setMinimumWidth(width);
    box->setEnabled(false);
    toolbar->addWidget(box);
    return box;
}

} // namespace qv
