// The tag markup reader and writer: the first byte picks the reader's
// options, the rest is the text.

#include "FuzzSupport.h"
#include "u_Exception.h"
#include "u_MarkupUnits.h"
#include "u_TagParser.h"

using namespace qv;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartFuzzing({MarkupUnits()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte holds the options, so an empty input has nothing to run.
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    TTagParser parser;
    parser.SetIgnoreErrors(options & 1);
    parser.SetSkipText(options & 2);
    parser.SetTrimText(options & 4);
    parser.SetHandleComments(options & 8);
    // Bits 4 and 5 choose 1 to 4 dashes: options = 32 gives 32 >> 4 = 2, so 3 dashes.
    parser.SetCommentDashes(1 + (options >> 4 & 3));
    if (options & 64)
        parser.SetRecognizedTags({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("VTINCLUDE")});
    if (options & 128)
        parser.SetTextOnlyTags({QStringLiteral("B")});
    try {
        // The tags are written back only when parsing did not throw, so the writer sees just what
        // the reader accepted.
        const TTagList tags = parser.ParseText(fuzz::InputText(data + 1, size - 1));
        (void)TTagParser::TagsToText(tags);
    } catch (const Exception &) {
    }
    return 0;
}
