// The replies of the remote development service: the count, the entries,
// the text and a server error's stack trace.

#include "FuzzSupport.h"
#include "u_Exception.h"
#include "u_PVX_Types.h"
#include "u_ServerUnits.h"

using namespace qv;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartFuzzing({ServerUnits()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply = fuzz::InputBytes(data, size);
    (void)PVXReplyCount(reply);
    QString text = PVXReplyText(reply);
    StripJavaStackTrace(text);
    QStringList entries;
    try {
        ParsePVXReply(reply, entries);
    } catch (const Exception &) {
    }
    return 0;
}
