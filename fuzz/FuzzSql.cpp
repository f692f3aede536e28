// The SQL clause splitter and the report's query function: the input is
// both the statement and the function's text.

#include "FuzzSupport.h"
#include "u_Exception.h"
#include "u_ModelUnits.h"
#include "u_QueryBuilderUnits.h"
#include "u_QueryFunction.h"
#include "u_SqlClauses.h"

using namespace qv;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartFuzzing({ModelUnits(), QueryBuilderUnits()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::InputText(data, size);
    (void)SplitSqlClauses(text);
    (void)RepairQueryFunctionText(text);
    (void)RenameQueryFunction(text, QStringLiteral("GetChartData"));
    try {
        (void)ReadGeneratedSql(text);
    } catch (const Exception &) {
    }
    try {
        TQueryFunctionValues values;
        ReadQueryFunction(text, values);
        (void)WriteQueryFunction(values);
    } catch (const Exception &) {
    }
    return 0;
}
