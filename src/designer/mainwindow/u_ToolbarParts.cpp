/*
 * Builds the widgets that toolbars and panels are made of, and gives the ones it returns their
 * object name through Named. A new widget gets its parent at construction, so Qt deletes it with
 * that parent and callers just keep a plain pointer. Labels, boxes and commands are appended to
 * the toolbar, so the order of the calls is the order on screen. Commands are not made here: their
 * actions come from the TDesignerCore passed in.
 */
#include "u_ToolbarParts.h"

#include "FormQVReportBase.h"
#include "u_DeferredListCombo.h"
#include "u_DesignerCore.h"
#include "u_ToolbarNames.h"

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

namespace qv {

QDockWidget *MakePanel(QWidget *parent, const char *name, const char *caption)
{
    auto *panel = Named(new QDockWidget(QString::fromUtf8(caption), parent), name);
    panel->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                       QDockWidget::DockWidgetFloatable);
    return panel;
}

QToolBar *MakePanelToolbar(QWidget *owner, const char *name, const char *caption)
{
    auto *toolbar = Named(new QToolBar(QString::fromUtf8(caption), owner), name);
    toolbar->setIconSize(QSize(16, 16));
    toolbar->setMovable(false);
    NameToolbarExtension(*toolbar);
    return toolbar;
}

void AddToolbarCommands(QToolBar *toolbar, const TDesignerCore &core, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        // Null is tested before the name is used for a lookup: {a, nullptr, b} gives two actions
        // with a separator between them.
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
    // setLineEdit makes the box editable and takes over the line edit, so nothing here deletes it.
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
