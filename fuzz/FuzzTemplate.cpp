// The template language: the input is run as a template with the "WIZ"
// elements, as the wizard and the tag editor run theirs.

#include "FuzzSupport.h"
#include "u_DollarExpressionFilter.h"
#include "u_Exception.h"
#include "u_ExpressionParser.h"
#include "u_MarkupUnits.h"
#include "u_SymbolTable.h"
#include "u_TemplateParser.h"
#include "u_TemplateRuntimeContext.h"

using namespace qv;

namespace {

void NoEvents() {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartFuzzing({MarkupUnits()});
    SetProcessMessagesHook(NoEvents);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    TSymbolTable symbols;
    // Context and evaluator need each other: the evaluator is built on the context, which is then
    // given its address. The processor comes last and so is destroyed first, before the objects it
    // was built on.
    TTemplateRuntimeContext context(symbols);
    TExpressionParser evaluator(context);
    context.SetExpressionParser(&evaluator);
    TDollarExpressionFilter filter;
    TTemplateParser processor(context, evaluator, filter);
    // The low three bits of the first byte are separate switches: 5 turns on the first and the
    // third and leaves blank text unskipped.
    processor.RegisterStandardElements(QStringLiteral("WIZ"), data[0] & 1);
    processor.SetSkipBlankText(data[0] & 2);
    processor.SetHandleComments(data[0] & 4);
    processor.SetCommentDashes(4);
    TTemplateOutput output;
    try {
        // The text comes from memory; the path is passed along as its name, and no file is written
        // here.
        processor.ProcessNamedText(fuzz::InputText(data + 1, size - 1), output,
                                   fuzz::ScratchFolder() + QStringLiteral("/fuzz.tpl"));
    } catch (const Exception &) {
    }
    return 0;
}
