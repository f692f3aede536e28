#pragma once
// "RuntimeLibrary": the functions of template expressions that reach the
// run's variables and its evaluator.

#include "u_FunctionLibrary.h"

namespace qv {

class TRuntimeFunctionLibrary : public TFunctionLibrary
{
public:
    TRuntimeFunctionLibrary();
};

} // namespace qv
