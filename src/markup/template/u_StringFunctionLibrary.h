#pragma once
// "StringLibrary": the text and number functions of template expressions.
// Letter-case changes and comparisons without case cover the ASCII letters
// only.

#include "u_FunctionLibrary.h"

namespace qv {

class TStringFunctionLibrary : public TFunctionLibrary
{
public:
    TStringFunctionLibrary();
};

} // namespace qv
