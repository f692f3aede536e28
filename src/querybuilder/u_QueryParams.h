#pragma once
// Turns a query with the server's dynamic parts (qvqueryparam tags and
// expressions between "#" signs) into plain SQL that can be run or asked
// for its result columns: fixed dummy values, or test values the author
// types in.

#include "u_TableMap.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace qv {

// One "#" expression of a statement (without the signs) and its test value.
struct TQueryParamValue
{
    QString Name;
    std::optional<QString> Value;
};

// Asks the author for test values; false when cancelled.
using TAskQueryParameterValues = std::function<bool(std::vector<TQueryParamValue> &names)>;

// Replaces each qvqueryparam tag by its value, then each "#" expression by
// a value: with the dummy flag "0", a date "'1970-01-01'", a time or
// timestamp "{ts '1970-01-01 00:00:00'}"; without it what `ask` returns,
// offering the default of the parameter the expression names. A string
// tag's value is put in double quotes. "##" is an escaped sign and an
// expression holding "/" stays. False only when the author cancels; the
// tags are replaced then.
bool PrepareSqlForExecution(QString &statement, bool dummy, const std::vector<TParameterEntry> &parameters,
                            const TAskQueryParameterValues &ask);

} // namespace qv
