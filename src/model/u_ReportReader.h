#pragma once
// Reading report files into reports.

#include <QString>

namespace qv {

class TQVReport;

// Empties the report for loading: its groups with their bands, the elements
// of every band, the report-level items, the user functions and the element
// groups go.
void ResetReport(TQVReport *report);

// Reads the report file into the report, which is emptied first; false when
// the file cannot be read. The reader is not there yet: nothing is read.
bool ReadReportFileInto(TQVReport *report, const QString &fileName);

} // namespace qv
