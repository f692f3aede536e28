// The CSS reader: the input is a style sheet.

#include "FuzzSupport.h"
#include "u_CSSReader.h"
#include "u_Exception.h"
#include "u_ModelUnits.h"

using namespace qv;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartFuzzing({ModelUnits()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList lines = fuzz::InputText(data, size).split(QLatin1Char('\n'));
    // Each input gets a fresh TCSSStyles, so no parsed style carries over. An Exception is an
    // accepted answer to a bad sheet; anything else thrown still escapes.
    try {
        TCSSStyles styles;
        styles.Parse(lines);
    } catch (const Exception &) {
    }
    return 0;
}
