#include "PopulateTables.h"

namespace qv {

bool ShowSystemTables = false;

} // namespace qv
