// Edit > Customize: the customizer over the window's commands and toolbars,
// and the own toolbars it makes and removes.

#include "u_CommandCustomizing.h"

#include "u_AlignmentCommands.h"
#include "u_Application.h"
#include "u_CommandNames.h"
#include "u_DesignerCore.h"
#include "u_ElementInsertion.h"
#include "u_FormattingCommands.h"
#include "u_MainWindowControls.h"
#include "u_ReportFiles.h"
#include "u_ZoomAndUndo.h"
#include <QMainWindow>

#include "TBCommandCustomizer.h"
#include "u_Localization.h"
#include "u_ToolbarNames.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QToolBar>

namespace qv {

QMenu *TCommandCustomizing::CreateToolbarsMenu(QWidget *parent)
{
    groupToolbars = Named(new QMenu(QStringLiteral("Toolbars"), parent), "groupToolbars");
    return groupToolbars;
}

// Must run before BuildToolbarsMenu and AddToolbarMenuItem, which use ccReport unchecked, and
// after the recent files, undo and redo menus exist, since their pointers are handed over here.
void TCommandCustomizing::SetupCommandCustomizer()
{
    ccReport = Named(new TTBCommandCustomizer(Core().Window()), "ccReport");
    ccReport->SetActionList(&Controls().alMain.Items());
    ccReport->SetImageList(Controls().ilMenuSmall);
    ccReport->SetToolbarContainer(Core().Window());
    ccReport->HiddenCategories = {QStringLiteral("Fields"),  QStringLiteral("FileTabs"),   QStringLiteral("Fonts"),
                                  QStringLiteral("Hidden"),  QStringLiteral("Parameters"), QStringLiteral("Popup"),
                                  QStringLiteral("Toolbox"), QStringLiteral("Tools"),      QStringLiteral("Variables")};
    // Exclusion here does not take a toolbar out of the toolbars menu: BuildToolbarsMenu still
    // lists tbAlignment, tbPosition, tbFormatting and tbToolBoxPalette.
    ccReport->ExcludedToolbars = {
        QStringLiteral("tbAlignment"), QStringLiteral("tbToolBoxPalette"),      QStringLiteral("tbFieldsAndParams"),
        QStringLiteral("tbFonts"),     QStringLiteral("tbPropertiesInspector"), QStringLiteral("tbTabs"),
        QStringLiteral("tbPosition"),  QStringLiteral("tbFormatting")};
    ccReport->LinkedActions.Add(Core().Action(CommandName::acOpen), Areas().Files->groupRecentFiles);
    ccReport->LinkedActions.Add(Core().Action(CommandName::acUndo), Areas().ZoomAndUndo->groupUndo);
    ccReport->LinkedActions.Add(Core().Action(CommandName::acRedo), Areas().ZoomAndUndo->groupRedo);
    ccReport->OnTranslate = [](QWidget *dialog) { TranslateControlTree(dialog, true, false); };
    ccReport->OnAddToolbar = [this](const QString &caption) { return CreatePersonalToolbar(caption); };
    ccReport->OnRemoveToolbar = [this](QToolBar *toolbar) { ccReportRemoveToolbar(toolbar); };
    ccReport->HelpID = 148;
    // Comes after the links above, as it shows the buttons for the linked actions on each toolbar.
    for (QToolBar *toolbar : ccReport->Toolbars())
        ccReport->ShowLinkedButtons(toolbar);
    Core().ConnectCommand(CommandName::acCustomize, [this] { ccReport->Execute(); })->setEnabled(true);
}

// Rebuilds the menu from nothing. The actions belong to the window, so clear() only takes them out
// of the menu; they must then leave alMain while still alive, because Remove reads their names,
// and only after that are they deleted.
void TCommandCustomizing::BuildToolbarsMenu()
{
    groupToolbars->clear();
    for (QAction *action : std::as_const(m_toolbarActions))
        Controls().alMain.Remove(action);
    qDeleteAll(m_toolbarActions);
    m_toolbarActions.clear();
    // This order is the menu's order, with the personal toolbars, recognised by their name prefix,
    // after the fixed ones. All six fixed toolbars must exist by now.
    QList<QToolBar *> toolbars{Controls().tbFile,
                               Controls().tbEdit,
                               Areas().Formatting->tbFormatting,
                               Areas().Insertion->tbToolBoxPalette,
                               Areas().Alignment->tbAlignment,
                               Areas().Alignment->tbPosition};
    for (QToolBar *toolbar : ccReport->Toolbars())
        if (toolbar->objectName().startsWith(QLatin1String(PersonalToolbarPrefix)))
            toolbars << toolbar;
    for (QToolBar *toolbar : std::as_const(toolbars))
        AddToolbarMenuItem(toolbar);
}

QAction *TCommandCustomizing::AddToolbarMenuItem(QToolBar *toolbar)
{
    auto *action = new QAction(toolbar->windowTitle(), Core().Window());
    // Built from the toolbar's object name, which must therefore be set beforehand;
    // ccReportRemoveToolbar composes the same string to find the item again.
    action->setObjectName(QStringLiteral("acToolbar_") + toolbar->objectName());
    action->setProperty("category", QStringLiteral("Toolbars"));
    action->setProperty("imageIndex", -1);
    action->setStatusTip(toolbar->windowTitle());
    action->setCheckable(true);
    // isHidden() rather than isVisible(): a toolbar is not visible while its window is not yet
    // shown, and its item would start unchecked.
    action->setChecked(!toolbar->isHidden());
    // The two connections keep item and toolbar in step without a loop: setChecked emits toggled
    // but not triggered, so a change coming from the toolbar is not sent back to it. With the
    // toolbar as context, the connection ends when the toolbar is deleted.
    connect(action, &QAction::triggered, toolbar, Guarded(toolbar, [toolbar](bool on) { toolbar->setVisible(on); }));
    connect(toolbar->toggleViewAction(), &QAction::toggled, action, &QAction::setChecked);
    // A renamed toolbar renames its item.
    connect(toolbar, &QWidget::windowTitleChanged, action, [action](const QString &title) {
        action->setText(title);
        action->setStatusTip(title);
    });
    groupToolbars->addAction(action);
    m_toolbarActions << action;
    Controls().alMain.Add(action);
    ccReport->LoadActions({action});
    return action;
}

QToolBar *TCommandCustomizing::CreatePersonalToolbar(const QString &caption)
{
    // Collects the names before the new toolbar is made. With numbers 0, 1 and 3 in use the loop
    // below stops at 2, so the number of a removed toolbar is used again.
    QSet<QString> taken;
    for (const QToolBar *toolbar : Core().Window()->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
        taken.insert(toolbar->objectName());
    const QString prefix = QLatin1String(PersonalToolbarPrefix);
    int number = 0;
    while (taken.contains(prefix + QString::number(number)))
        ++number;
    auto *toolbar = new QToolBar(caption, Core().Window());
    toolbar->setObjectName(prefix + QString::number(number));
    toolbar->setIconSize(QSize(16, 16));
    NameToolbarExtension(*toolbar);
    // Qt floats no toolbar at a point of its own: a new row at the top.
    Core().Window()->addToolBarBreak(Qt::TopToolBarArea);
    Core().Window()->addToolBar(Qt::TopToolBarArea, toolbar);
    // Last, because the item takes its name, caption and check from the toolbar.
    AddToolbarMenuItem(toolbar);
    return toolbar;
}

void TCommandCustomizing::ccReportRemoveToolbar(QToolBar *toolbar)
{
    const QString itemName = QStringLiteral("acToolbar_") + toolbar->objectName();
    // Walks a copy of the list, since removeOne changes the member during the loop.
    for (QAction *item : QList<QAction *>(m_toolbarActions)) {
        if (item->objectName() != itemName)
            continue;
        groupToolbars->removeAction(item);
        Controls().alMain.Remove(item);
        m_toolbarActions.removeOne(item);
        // The customizer may still hold the item while it finishes.
        item->deleteLater();
    }
    // removeToolBar only takes the toolbar out of the layout and hides it; deleting it is a
    // separate step. The caller's pointer is invalid after this, which is why the item's name is
    // composed at the start.
    Core().Window()->removeToolBar(toolbar);
    delete toolbar;
}

} // namespace qv
