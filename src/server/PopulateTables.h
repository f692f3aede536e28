#pragma once
// Listing the tables of a data source.

namespace qv {

// Whether the lists of tables include the data source's system tables; the
// main window loads and stores it with its settings.
extern bool ShowSystemTables;

} // namespace qv
