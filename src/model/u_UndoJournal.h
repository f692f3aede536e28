#pragma once
// The undo journal of each report: the records that edits write into the
// report's open undo group. The report's own journal calls (BeginUndoGroup,
// EndUndoGroup, the nesting depth and suspension) are members of TQVReport.

#include <QString>

namespace qv {

class TComponent;
class TControl;
class TQVReport;

// Appends a modify record for the target (an element, band or the report)
// to the report's open undo group, opening the object record before it and
// closing it after it when asked; false when nothing was written. Reports
// keep no journal yet, so nothing is recorded.
bool WriteModifyRecord(TComponent *target, const QString &attribute, const QString &oldValue, const QString &newValue,
                       bool force, bool openObject, bool closeObject, TQVReport *report);

// Closes the object record a modify record opened for the target.
void EndObjectRecord(TComponent *target, TQVReport *report);

// Appends an add record for a new element or band to its report's open
// undo group; false when nothing was written.
bool WriteAddRecord(TControl *target);

// Brings the undo and redo commands, the captions and the drop-down lists
// in step with the report (the active report when none).
void RefreshUndoState(TQVReport *report, bool disable = false);

} // namespace qv
