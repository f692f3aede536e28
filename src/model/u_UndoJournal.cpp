#include "u_UndoJournal.h"

namespace qv {

bool WriteModifyRecord(TComponent *, const QString &, const QString &, const QString &, bool, bool, bool,
                       TQVReport *)
{
    return false;
}

} // namespace qv
