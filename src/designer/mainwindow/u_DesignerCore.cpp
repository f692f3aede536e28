/*
 * Keeps the actions in the order they were added, with an index by object name in which the first
 * action under a name wins. Add and Remove change both together, so a lookup does not return a
 * removed action as long as names stay fixed. The rest is construction of the window's controls
 * and areas.
 */
#include "u_DesignerCore.h"
#include "u_MainWindowControls.h"

#include "Handles.h"
#include "u_ReportControls.h"
#include "u_XMLDocument.h"

#include <QAction>
#include <QMainWindow>

namespace qv {

void TActionList::Add(QAction *action)
{
    m_items << action;
    const QString name = action->objectName();
    if (!m_byName.contains(name))
        m_byName.insert(name, action);
}

void TActionList::Remove(QAction *action)
{
    if (!m_items.removeOne(action))
        return;
    // Read afresh from the action, so an action must not be renamed between Add and Remove, or its
    // old index entry would stay behind.
    const QString name = action->objectName();
    if (m_byName.value(name) != action)
        return;
    m_byName.remove(name);
    // The next action in order takes over the name: with two under one name, removing the first
    // makes the second the one found.
    for (QAction *other : std::as_const(m_items))
        if (other->objectName() == name) {
            m_byName.insert(name, other);
            break;
        }
}

TMainWindowControls::TMainWindowControls() = default;
TMainWindowControls::~TMainWindowControls() = default;

// The area becomes a QObject child of the main window, which deletes it along with its other
// children.
TWindowArea::TWindowArea(TDesignerCore &core) : QObject(core.Window()), m_core(core) {}

} // namespace qv
