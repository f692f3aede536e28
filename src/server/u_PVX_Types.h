#pragma once
// The wire format of the server's remote development service (PVX): the URL
// of an action, the length-counted request fields and body, the reply
// framing; requests run against a server profile (u_ServerRecord).

#include "u_Exception.h"
#include "u_ServerRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

// The user cancelled the password prompt; callers end quietly.
class EPVXLogonCancelled : public Exception
{
public:
    EPVXLogonCancelled();
};

// The profile's scheme and host, with ":" and the port unless the port is the
// scheme's own (80 for http, 443 for https).
QString ServerOriginUrl(const TServerRecord &profile);

// The URL of one action of the service for the profile.
QString BuildPVXUrl(const TServerRecord &profile, const QString &action);

// "STR:" + EncodeLengthField(text).
QByteArray EncodePVXField(const QString &text);
// The decimal length of the text's UTF-8 bytes, ":" and the bytes.
QByteArray EncodeLengthField(const QString &text);

// The whole request body: the field count, the arguments, the user name
// when the server takes user names or the caller asks for it, and the
// scrambled password. Chooses the stored, the session or a prompted
// password; a prompt shows `promptText` and a cancel raises
// EPVXLogonCancelled. While a session password is in use the user-name field
// carries the user name entered with it.
QByteArray BuildPVXRequestBody(const QStringList &arguments, TServerRecord &profile, const QString &promptText,
                               bool sendUserName);

// The decimal number before the reply's first ":", 0 when it is not one.
int PVXReplyCount(const QByteArray &reply);

// A reply's text: UTF-8, else Windows-1252.
QString PVXReplyText(const QByteArray &bytes);

// One entry of a reply as its bytes. Whole is false when its length was no
// number (the bytes are then empty) or ran past the end of the reply (the
// bytes are what was left).
struct TPVXReplyEntry
{
    QByteArray Bytes;
    bool Whole = true;
};

// The most entries a reply may hold (a data source's tables, a table's
// columns, a statement's rows): far beyond real work, while a reply of 64 MB
// of empty entries would make lists of gigabytes. A reply that counts more
// fails its request with a message that names the limit.
inline constexpr int kMaxReplyEntries = 1000000;

// Cuts a reply into its entries: the count before the first ":", then each
// entry's decimal length in bytes, ":" and the bytes. Returns the count (0
// when it is no number); a negative count is the server's error code and
// gives no entries. Splitting stops where the bytes run out, so a reply may
// hold fewer entries than its count.
int SplitPVXReply(const QByteArray &reply, QList<TPVXReplyEntry> &entries);

// Fills the list with the reply's entries. A negative count raises an
// Exception with the rest of the reply as its message. Entries are counted
// in bytes; parsing stops when the bytes run out, and a length beyond the
// end takes what is left.
void ParsePVXReply(const QByteArray &reply, QStringList &list);

// Cuts the Java stack trace off a server error text.
void StripJavaStackTrace(QString &text);

} // namespace qv
