// Edit > Customize: the customizer over the window's commands and toolbars,
// and the own toolbars it makes and removes.

#include "FormMain.h"

#include "TBCommandCustomizer.h"
#include "u_Localization.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QToolBar>

namespace qv {

void TfrmQVReportBuilder::SetupCommandCustomizer()
{
    ccReport = Named(new TTBCommandCustomizer(this), "ccReport");
    ccReport->SetActionList(&alMain);
    ccReport->SetImageList(ilMenuSmall);
    ccReport->SetToolbarContainer(this);
    ccReport->HiddenCategories = {QStringLiteral("Fields"),  QStringLiteral("FileTabs"),   QStringLiteral("Fonts"),
                                  QStringLiteral("Hidden"),  QStringLiteral("Parameters"), QStringLiteral("Popup"),
                                  QStringLiteral("Toolbox"), QStringLiteral("Tools"),      QStringLiteral("Variables")};
    ccReport->ExcludedToolbars = {
        QStringLiteral("tbAlignment"), QStringLiteral("tbToolBoxPalette"),      QStringLiteral("tbFieldsAndParams"),
        QStringLiteral("tbFonts"),     QStringLiteral("tbPropertiesInspector"), QStringLiteral("tbTabs"),
        QStringLiteral("tbPosition"),  QStringLiteral("tbFormatting")};
    ccReport->LinkedActions.Add(Action(QStringLiteral("acOpen")), groupRecentFiles);
    ccReport->LinkedActions.Add(Action(QStringLiteral("acUndo")), groupUndo);
    ccReport->LinkedActions.Add(Action(QStringLiteral("acRedo")), groupRedo);
    ccReport->OnTranslate = [](QWidget *dialog) { TranslateControlTree(dialog, true, false); };
    ccReport->OnAddToolbar = [this](const QString &caption) { return CreatePersonalToolbar(caption); };
    ccReport->OnRemoveToolbar = [this](QToolBar *toolbar) { ccReportRemoveToolbar(toolbar); };
    ccReport->HelpID = 148;
    for (QToolBar *toolbar : ccReport->Toolbars())
        ccReport->ShowLinkedButtons(toolbar);
    ConnectCommand("acCustomize", [this] { ccReport->Execute(); })->setEnabled(true);
}

QToolBar *TfrmQVReportBuilder::CreatePersonalToolbar(const QString &caption)
{
    QSet<QString> taken;
    for (const QToolBar *toolbar : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
        taken.insert(toolbar->objectName());
    const QString prefix = QLatin1String(PersonalToolbarPrefix);
    int number = 0;
    while (taken.contains(prefix + QString::number(number)))
        ++number;
    auto *toolbar = new QToolBar(caption, this);
    toolbar->setObjectName(prefix + QString::number(number));
    toolbar->setIconSize(QSize(16, 16));
    // Qt floats no toolbar at a point of its own: a new row at the top.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, toolbar);
    AddToolbarMenuItem(toolbar);
    return toolbar;
}

void TfrmQVReportBuilder::ccReportRemoveToolbar(QToolBar *toolbar)
{
    const QString itemName = QStringLiteral("acToolbar_") + toolbar->objectName();
    for (QAction *item : QList<QAction *>(m_toolbarActions)) {
        if (item->objectName() != itemName)
            continue;
        groupToolbars->removeAction(item);
        alMain.removeOne(item);
        m_toolbarActions.removeOne(item);
        // The customizer may still hold the item while it finishes.
        item->deleteLater();
    }
    removeToolBar(toolbar);
    delete toolbar;
}

} // namespace qv
