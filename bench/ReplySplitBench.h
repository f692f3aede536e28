#pragma once
// Splitting a reply of the remote development service against its floor: a
// plain loop over "<count>:" then "<length>:<bytes>" for each entry.

#include "BenchFloor.h"
#include "u_PVX_Types.h"

#include <QByteArray>
#include <QStringList>

namespace qv::bench {

inline void SplitReplyPlainly(const QByteArray &reply, QStringList &entries)
{
    entries.clear();
    qsizetype at = reply.indexOf(':') + 1;
    while (at > 0 && at < reply.size()) {
        const qsizetype colon = reply.indexOf(':', at);
        if (colon < 0)
            break;
        const qsizetype length = reply.mid(at, colon - at).toLongLong();
        entries << QString::fromUtf8(reply.constData() + colon + 1, length);
        at = colon + 1 + length;
    }
}

// ParsePVXReply of the reply into `entries`, against the plain split, each
// iteration; the bytes processed and the manual time are the parse's.
inline void RunReplySplit(benchmark::State &state, const QByteArray &reply, QStringList &entries)
{
    QStringList plain;
    RunAgainstFloor(
        state,
        [&] {
            ParsePVXReply(reply, entries);
            benchmark::DoNotOptimize(entries.size());
        },
        [&] {
            SplitReplyPlainly(reply, plain);
            benchmark::DoNotOptimize(plain.size());
        });
    state.SetBytesProcessed(state.iterations() * reply.size());
}

} // namespace qv::bench
