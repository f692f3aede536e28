// The DTD reader: the input is the schema file; an instance of the first
// element is made from what it read.

#include "FuzzSupport.h"
#include "u_DTDParser.h"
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
    const QString path = fuzz::WriteInputFile(fuzz::ScratchFolder() + QStringLiteral("/fuzz.dtd"), data, size);
    try {
        ParseDtdFile(path, DTDElementList());
        if (!DTDElementList().empty())
            (void)CreateElementInstance(DTDElementList().front()->Name);
    } catch (const Exception &) {
    }
    ClearElementRegistry(DTDElementList());
    return 0;
}
