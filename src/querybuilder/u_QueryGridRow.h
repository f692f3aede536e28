#pragma once
// One row of the field grid: a column reference with its alias, flags,
// sorting, grouping or aggregate and criteria. The grid model holds the
// rows; a stored query also keeps rows with each table box.

#include <QString>
#include <array>

namespace qv {

struct TQueryGridRow
{
    QString Column;
    QString Alias;
    QString Table;
    bool Output = false;
    bool Required = false;
    bool Editable = false;
    bool Display = false;
    bool Key = false;
    QString AppendTo;
    QString NewValue;
    QString SortType;
    int SortOrder = 0; // 0: not sorted
    QString Condition;
    QString Mask;
    QString Validation;
    int GroupByOrder = 0; // 0: none
    QString InputControl;
    std::array<QString, 6> LookupQuery; // the lookup query and its five companion texts
    QString Label;
    bool AutoCreated = false;
    int SqlType = 0; // JDBC type code
    QString Criteria;
    std::array<QString, 3> Or;

    bool IsEmpty() const { return Column.isEmpty(); }
};

} // namespace qv
