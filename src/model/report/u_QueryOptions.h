#pragma once
// The optional attributes of a report's query tag (database account, row
// limit, block factor, timeout, caching), kept in one process-wide record
// that the query builder edits and the report writer turns into attributes.

#include <QString>
#include <cstdint>

namespace qv {

struct TQueryOptions
{
    QString UserName;
    QString Password;
    int MaxRows = -1; // -1: no limit
    std::uint8_t BlockFactor = 1;
    int Timeout = -1; // -1: no timeout
    QString CachedAfter;
    int Days = 0; // cached within Days, Hours, Minutes, Seconds
    int Hours = 0;
    int Minutes = 0;
    int Seconds = 0;
};

// The process-wide record.
TQueryOptions &QueryOptions();

// Puts every field of the record back to its reset value.
void ResetQueryOptions();

void InitialiseQueryOptions();
void FinaliseQueryOptions();

} // namespace qv
