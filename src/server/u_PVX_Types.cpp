/*
 * Builds the addresses and request bodies of the service and takes its replies apart. Both
 * directions use a count, a colon and then fields that carry their own byte length.
 * BuildPVXRequestBody also decides which credentials are sent, prompting when it must and keeping
 * the answer in the profile for later requests. On the way back PVXReplyCount reads the leading
 * number, SplitPVXReply cuts out the raw entries and ParsePVXReply turns them into text.
 */
#include "u_PVX_Types.h"

#include "FormPVXPassword.h"
#include "u_CorePVX.h"
#include "u_PVXPasswordSupport.h"
#include "u_PVX_Constants.h"
#include "u_Text.h"
#include "u_TextEncoding.h"

#include <algorithm>

namespace qv {

namespace {

// The decimal number in bytes [from, to), 0 when it is not one.
int NumberAt(const QByteArray &bytes, qsizetype from, qsizetype to)
{
    // Empty, overflowing and non-numeric ranges all clear ok and give 0.
    bool ok = false;
    const int number = QByteArrayView(bytes.constData() + from, to - from).toInt(&ok, 10);
    return ok ? number : 0;
}

} // namespace

EPVXLogonCancelled::EPVXLogonCancelled() : Exception(QStringLiteral("Logon Cancelled")) {}

QString ServerOriginUrl(const TServerRecord &profile)
{
    // The port is left out only when it is the scheme's own: 8443 is written out, and so is 80
    // under https.
    const int schemePort = profile.IsSecure ? 443 : 80;
    QString url = (profile.IsSecure ? QStringLiteral("https://") : QStringLiteral("http://")) + profile.Host;
    if (profile.Port != schemePort)
        url += QLatin1Char(':') + QString::number(profile.Port);
    return url;
}

QString BuildPVXUrl(const TServerRecord &profile, const QString &action)
{
    QString url = ServerOriginUrl(profile);
    const QString root = Trim(profile.ContextRoot);
    // A lone slash or backslash counts as no root. The script path starts with its own slash, so
    // root "app" is joined as "/app" without one at the end.
    if (!root.isEmpty() && root != QLatin1String("/") && root != QLatin1String("\\"))
        url += QLatin1Char('/') + root;
    return url + QLatin1String(PvxScriptPath) + action;
}

// The length counts UTF-8 bytes, not characters: "é" is one character but is sent with length 2.
QByteArray EncodeLengthField(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return QByteArray::number(bytes.size()) + ':' + bytes;
}

QByteArray EncodePVXField(const QString &text)
{
    return "STR:" + EncodeLengthField(text);
}

// The order is fixed: the arguments, the user name if one is sent, and the scrambled password
// last. Four arguments with a user name make a count of 6.
QByteArray BuildPVXRequestBody(const QStringList &arguments, TServerRecord &profile, const QString &promptText,
                               bool sendUserName)
{
    QString password = profile.Password;
    bool sessionPassword = false;
    if (profile.PromptForPassword || profile.StoredPasswordRejected) {
        // The user is asked once; the answer serves until SendPVXRequest clears the flag after a
        // rejection. A cancel throws before anything is stored in the profile.
        if (!profile.HasSessionPassword) {
            QString userName = profile.UserName;
            QString entered;
            if (!PromptForPVXPassword(userName, entered, nullptr, profile.UserNameBoxEnabled, promptText))
                throw EPVXLogonCancelled();
            profile.HasSessionPassword = true;
            profile.SessionPassword = entered;
            profile.SessionUserName = userName;
            // The entered credentials replace the rejected saved ones at once. If they are
            // rejected too, the next prompt overwrites them again.
            if (profile.StoredPasswordRejected) {
                profile.UserName = userName;
                profile.Password = entered;
                SaveListedProfile(profile);
            }
        }
        password = profile.SessionPassword;
        sessionPassword = true;
    }

    qsizetype count = arguments.size() + 1;
    QByteArray fields;
    for (const QString &argument : arguments)
        fields += EncodePVXField(argument);
    if (profile.ServerTakesUserNames || sendUserName) {
        fields += EncodePVXField(sessionPassword ? profile.SessionUserName : profile.UserName);
        ++count;
    }
    fields += EncodePVXField(EncodePvxPassword(password));
    return QByteArray::number(count) + ':' + fields;
}

// "-100:text" gives -100. Without a colon the whole reply is read as the number, and a reply that
// starts with no number counts as 0.
int PVXReplyCount(const QByteArray &reply)
{
    const qsizetype colon = reply.indexOf(':');
    return NumberAt(reply, 0, colon < 0 ? reply.size() : colon);
}

// UTF-8 is tried first because accented Windows-1252 text is rarely valid UTF-8, while the reverse
// test would tell little.
QString PVXReplyText(const QByteArray &bytes)
{
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes);
}

// "2:3:abc0:" gives "abc" and an empty entry. The result is the announced count, which can exceed
// the number of entries when the reply ends early; a negative count gives no entries.
int SplitPVXReply(const QByteArray &reply, QList<TPVXReplyEntry> &entries)
{
    entries.clear();
    const int count = PVXReplyCount(reply);
    const qsizetype size = reply.size();
    qsizetype pos = reply.indexOf(':') + 1;
    // indexOf gives -1 without a colon, which the added 1 turns into 0.
    if (pos == 0)
        return count;
    for (int i = 0; i < count; ++i) {
        const qsizetype end = reply.indexOf(':', pos);
        if (end < 0)
            break;
        bool isNumber = false;
        const qsizetype length = QByteArrayView(reply.constData() + pos, end - pos).toLongLong(&isNumber, 10);
        pos = end + 1;
        TPVXReplyEntry entry;
        if (!isNumber || length < 0) {
            // An unusable length yields an empty entry marked as not whole, and reading goes on
            // after its colon.
            entry.Whole = false;
        } else if (length > 0) {
            // Never reads past the reply: "1:10:abc" gives "abc", marked as not whole because 3 of
            // 10 bytes were there.
            const qsizetype taken = std::min<qsizetype>(length, size - pos);
            entry.Bytes = reply.mid(pos, taken);
            entry.Whole = taken == length;
            pos += taken;
        }
        entries << entry;
    }
    return count;
}

// Takes cut-off entries like whole ones. A negative count becomes an exception with the text after
// the code.
void ParsePVXReply(const QByteArray &reply, QStringList &list)
{
    list.clear();
    QList<TPVXReplyEntry> entries;
    if (SplitPVXReply(reply, entries) < 0) {
        const qsizetype colon = reply.indexOf(':');
        throw Exception(colon < 0 ? QString() : PVXReplyText(reply.mid(colon + 1)));
    }
    for (const TPVXReplyEntry &entry : entries)
        list << PVXReplyText(entry.Bytes);
}

void StripJavaStackTrace(QString &text)
{
    static const char *const markers[] = {
        "\njava.",           "\njavax.",       "\nquavindrel.jdbc.", "at tessmark.",
        "at com.pointbase.", "at quavindrel.", "\nquavindrel.sql.",
    };
    // Each cut keeps only what precedes a marker, so the text ends before the earliest one
    // whatever the order of the array. A marker at the very start leaves it empty, which
    // SendPVXRequest allows for.
    for (const char *marker : markers) {
        const qsizetype at = text.indexOf(QLatin1String(marker));
        if (at >= 0)
            text.truncate(at);
    }
}

} // namespace qv
