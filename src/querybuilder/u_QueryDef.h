#pragma once
// The stored form of a visual query: a tag document with the root
// "querydef" holding the query type, main table, data source and server,
// the table boxes with their positions and saved rows, the parameters, the
// joins, the grid rows, the SQL text and the query options. The model's
// SaveQueryDef and LoadQueryDef write and read the whole document; these
// are the parts they share.

#include "u_QueryGrid.h"

#include <QString>

namespace qv {

class TTag;

// False for "NO", "FALSE" and "0" in any letter case; true for anything
// else, the empty text included.
bool ParseFlag(const QString &text);

// An attribute text as the document stores it: EscapeAttribute, then TAB,
// CR and LF as character references, so that a value stays on its line.
QString QueryDefText(const QString &text);

// A grid row's cells as "col" attributes of a "gridline" tag, for the cells
// the grid shows for the query type, in the grid's column order. Each type
// numbers its cells in a table of its own.
void WriteGridLineTag(TTag &tag, const TQueryGridRow &row, const QString &queryType);
// Reads the cells that the tag holds under the type's numbers (1 to 28)
// into the row; false, reading nothing, when the tag has no "col1". A value
// "Attribute not found" counts as absent.
bool ReadGridLine(const TTag &tag, TQueryGridRow &row, const QString &queryType);

} // namespace qv
