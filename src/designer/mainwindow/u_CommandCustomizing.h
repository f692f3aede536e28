#pragma once
// The toolbars menu and the toolbar and command customizer (Edit >
// Customize), with the own toolbars it makes and removes.

#include "u_DesignerCore.h"

#include <QList>

class QMenu;
class QToolBar;
class QWidget;

namespace qv {

class TTBCommandCustomizer;

class TCommandCustomizing : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;

    // View > Toolbars, filled by BuildToolbarsMenu.
    QMenu *CreateToolbarsMenu(QWidget *parent);
    QMenu *groupToolbars = nullptr;

    TTBCommandCustomizer *ccReport = nullptr;
    void SetupCommandCustomizer();
    void BuildToolbarsMenu();
    // The toolbars menu's item that shows and hides the toolbar.
    QAction *AddToolbarMenuItem(QToolBar *toolbar);
    // A new own toolbar "tbPersonal_" and the smallest free number, on a
    // row of its own at the top, with its item in the toolbars menu.
    QToolBar *CreatePersonalToolbar(const QString &caption);
    // Removes the toolbar and its item in the toolbars menu.
    void ccReportRemoveToolbar(QToolBar *toolbar);

private:
    QList<QAction *> m_toolbarActions;
};

} // namespace qv
