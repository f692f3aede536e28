#pragma once
// The main window's controls that its areas share: the command list, the
// image lists, the menus, toolbars and panels, the inspector's trees and the
// formatting toolbar's boxes and the timers. The window makes them; each area
// reaches them through its core.

#include "u_DeferredListCombo.h"

#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

namespace qv {

class TImageList;
class TVTPropertyTree;

// The window's actions in the order they were added, found by name as the
// first added under it.
class TActionList
{
public:
    void Add(QAction *action);
    void Remove(QAction *action);
    QAction *Find(const QString &name) const { return m_byName.value(name); }
    const QList<QAction *> &Items() const { return m_items; }

private:
    QList<QAction *> m_items;
    QHash<QString, QAction *> m_byName;
};

struct TMainWindowControls
{
    TMainWindowControls();
    ~TMainWindowControls();
    TMainWindowControls(const TMainWindowControls &) = delete;
    TMainWindowControls &operator=(const TMainWindowControls &) = delete;

    // Every action of the window, in creation order.
    TActionList alMain;
    TImageList *ilMenuSmall = nullptr;
    TImageList *ilZoom = nullptr;
    QMenu *groupToolWindows = nullptr;
    QToolBar *tbFile = nullptr;
    QToolBar *tbEdit = nullptr;
    QTimer *FirstUpTimer = nullptr;
};

} // namespace qv
