/*
 * Keeps a report's undo nesting: recording starts with the outermost BeginUndoGroup, unless undo
 * is suspended, and stops when EndUndoGroup finds the depth at 1.
 */
#include "u_UndoJournal.h"

#include "u_QVReport.h"

#include <algorithm>

namespace qv {

bool WriteModifyRecord(TComponent *, const QString &, const QString &, const QString &, bool, bool, bool, TQVReport *)
{
    return false;
}

void EndObjectRecord(TComponent *, TQVReport *) {}

bool WriteAddRecord(TControl *)
{
    return false;
}

void RefreshUndoState(TQVReport *, bool) {}

void TQVReport::BeginUndoGroup(const QString &, bool)
{
    if (m_undoDepth == 0 && m_undoSuspend <= 0) {
        m_undoRecording = true;
        // Clears a negative count left by surplus SuspendUndo(false) calls, so that the next
        // SuspendUndo(true) brings it to 1.
        m_undoSuspend = 0;
    }
    ++m_undoDepth;
}

void TQVReport::EndUndoGroup()
{
    if (m_undoDepth == 1)
        m_undoRecording = false;
    m_undoDepth = std::max(0, m_undoDepth - 1);
}

void TQVReport::IncUndoDepth()
{
    ++m_undoDepth;
}

void TQVReport::DecUndoDepth()
{
    m_undoDepth = std::max(0, m_undoDepth - 1);
}

void TQVReport::SuspendUndo(bool on)
{
    m_undoSuspend += on ? 1 : -1;
}

} // namespace qv
