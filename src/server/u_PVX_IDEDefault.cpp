/*
 * Sends requests to the server and repeats them while the password is rejected. The outermost
 * request of a profile first makes sure that the server has been probed; the probe comes back
 * through SendPVXRequest, and the profile's RequestDepth keeps it from starting another probe.
 * What the probe learns is kept in the profile, where later requests and the password prompt use
 * it.
 */
#include "u_PVX_IDEDefault.h"

#include "FormPVXPleaseWaitDialog.h"
#include "OKDialog.h"
#include "u_Localization.h"
#include "u_Text.h"

#include <QApplication>

namespace qv {

namespace {

// The profile's count of requests in progress, for the length of one.
class TRequestDepth
{
public:
    // The destructor counts down on every way out, including the exception of a cancelled password
    // prompt. A copy would count down twice, hence the deleted copy operations.
    explicit TRequestDepth(TServerRecord &profile) : m_profile(profile) { ++m_profile.RequestDepth; }
    ~TRequestDepth() { --m_profile.RequestDepth; }
    TRequestDepth(const TRequestDepth &) = delete;
    TRequestDepth &operator=(const TRequestDepth &) = delete;

private:
    TServerRecord &m_profile;
};

// Qt stacks override cursors, so each one set must be matched by exactly one restore.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

QString RejectedPasswordPrompt(const TServerRecord &profile)
{
    return profile.PromptForPassword
               ? QStringLiteral("The Quavindrel Report Builder was unable to authenticate to your PVX Server because "
                                "the password you entered was invalid.\\n\\nPlease enter the correct PVX password.")
               : QStringLiteral("The Quavindrel Report Builder was unable to authenticate to your PVX Server because "
                                "the password saved in the PVX profile is invalid.\\n\\nPlease enter the correct PVX "
                                "password.");
}

// "a:7,0" gives 7; without a "," or a number, 4.
int ServerMajorVersion(const QString &entry)
{
    if (entry.isEmpty())
        return 4;
    // The part before the colon is optional: "7,0" gives 7 as well.
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    const QString version = colon < 0 ? entry : entry.mid(colon + 1);
    const qsizetype comma = version.indexOf(QLatin1Char(','));
    bool ok = false;
    const int major = comma < 0 ? 0 : Trim(version.left(comma)).toInt(&ok);
    return ok ? major : 4;
}

} // namespace

bool ProbePVXServer(TServerRecord &profile, const TPVXHTTP *http, int &credentialStatus, QString &errorText,
                    bool &takesUserNames)
{
    if (profile.Host.isEmpty()) {
        errorText = TranslateText(QStringLiteral("You must specify the host name for this connection."));
        return false;
    }
    credentialStatus = csUnknown;
    errorText.clear();
    QByteArray reply;
    // The user name is sent whatever the profile says, because only this reply tells whether the
    // server takes one.
    SendPVXRequest(QString(), QString(), BuildPVXUrl(profile, QStringLiteral("IDE_DEFAULT")), http, profile,
                   {QStringLiteral("Configurations"), QStringLiteral("7, 0, 0, 0")}, reply, errorText, true);
    if (!errorText.isEmpty())
        return false;
    QStringList entries;
    ParsePVXReply(reply, entries);
    // entries[2], the version, is read below.
    if (entries.size() < 3) {
        errorText = TranslateText(QStringLiteral("The PVX server returned an invalid reply."));
        return false;
    }

    // "a:7,0" passes; an unreadable version counts as 4 and does not.
    takesUserNames = ServerMajorVersion(entries[2]) >= 7;
    profile.ServerTakesUserNames = takesUserNames;
    // The last entry is the verdict on the credentials. Any value but "1" and "0" leaves the
    // status unknown.
    if (entries.last() == QLatin1String("1"))
        credentialStatus = csValid;
    else if (entries.last() == QLatin1String("0"))
        credentialStatus = csInvalid;
    // With only four entries, entries[3] would be the verdict itself, so the flag is read from
    // five on; shorter replies leave the profile's setting alone.
    if (entries.size() >= 5)
        profile.UserNameBoxEnabled = entries[3] != QLatin1String("0");
    return true;
}

// A failed probe leaves ProbeDone false, so the next request tries again. The local status is
// dropped; the profile already holds what later requests need.
bool EnsureServerProbed(TServerRecord &profile, const TPVXHTTP *http, QString &errorText)
{
    if (!profile.ProbeDone) {
        int credentialStatus = csUnknown;
        bool takesUserNames = false;
        profile.ProbeDone = ProbePVXServer(profile, http, credentialStatus, errorText, takesUserNames);
    }
    return profile.ProbeDone;
}

void SendPVXRequest(const QString &caption, const QString &message, const QString &url, const TPVXHTTP *http,
                    TServerRecord &profile, const QStringList &arguments, QByteArray &reply, QString &errorText,
                    bool sendUserName)
{
    reply.clear();
    errorText.clear();
    // Must be read before TRequestDepth counts this request, or it would never be true.
    const bool outermost = profile.RequestDepth == 0;
    const TRequestDepth depth(profile);
    if (outermost && !EnsureServerProbed(profile, http, errorText))
        return;

    QString prompt = QStringLiteral("Please enter your password.");
    for (;;) {
        const TWaitCursor cursor;
        const TPVXHTTP &client = http ? *http : SharedPVXHTTP();
        // The body is built anew for each attempt, since that is where the password prompt
        // appears. A cancel leaves the loop from here as EPVXLogonCancelled.
        THTTPPostThread post(client, url.toUtf8(), BuildPVXRequestBody(arguments, profile, prompt, sendUserName));
        post.Start();
        WaitForPost(post, caption, message);

        errorText = post.ErrorText();
        if (!errorText.isEmpty())
            return;
        const QByteArray &response = post.Result().Response;
        const int count = PVXReplyCount(response);
        // The password was rejected. Dropping the session password makes the next body prompt
        // again, and StoredPasswordRejected makes a profile with a saved password prompt at all;
        // without them the loop would repeat the same password endlessly.
        if (count == -100) {
            profile.HasSessionPassword = false;
            if (!profile.PromptForPassword)
                profile.StoredPasswordRejected = true;
            prompt = RejectedPasswordPrompt(profile);
            continue;
        }
        if (count == -1) {
            // Skips the code and its colon: "-1:No such table" becomes "No such table".
            errorText = PVXReplyText(response).mid(3);
            StripJavaStackTrace(errorText);
            // A server error is never reported as success, even without a text.
            if (errorText.isEmpty())
                errorText = PVXReplyText(response);
            return;
        }
        if (count < 0) {
            // The reply begins with its code, so the text also says what failed.
            errorText = PVXReplyText(response);
            ShowOkDialog(errorText);
            return;
        }
        if (count > kMaxReplyEntries) {
            // A reply is split only up to its count: the count bounds the
            // lists it can make.
            errorText = TranslateText(QStringLiteral("The reply of the PVX Server holds more than %1 entries."))
                            .arg(kMaxReplyEntries);
            return;
        }
        // The only place that fills the reply, so it stays empty on every error.
        reply = response;
        return;
    }
}

} // namespace qv
