/*
 * Holds the options record in a function-local static, built on first use; initialising and
 * finalising both reset it.
 */
#include "u_QueryOptions.h"

namespace qv {

TQueryOptions &QueryOptions()
{
    static TQueryOptions options;
    return options;
}

void ResetQueryOptions()
{
    QueryOptions() = TQueryOptions();
}

void InitialiseQueryOptions()
{
    ResetQueryOptions();
}

void FinaliseQueryOptions()
{
    ResetQueryOptions();
}

} // namespace qv
