#pragma once
// The undo journal of each report: the records that edits write into the
// report's open undo group.

#include <QString>

namespace qv {

class TComponent;
class TQVReport;

// Appends a modify record for the target (an element, band or the report)
// to the report's open undo group, opening the object record before it and
// closing it after it when asked; false when nothing was written. Reports
// keep no journal yet, so nothing is recorded.
bool WriteModifyRecord(TComponent *target, const QString &attribute, const QString &oldValue,
                       const QString &newValue, bool force, bool openObject, bool closeObject, TQVReport *report);

} // namespace qv
