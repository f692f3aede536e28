#include "u_PVX_IDEDefault.h"

#include "FormPVXPleaseWaitDialog.h"
#include "u_Localization.h"
#include "u_Text.h"

namespace qv {

namespace {

// "a:7,0" gives 7; without a "," or a number, 4.
int ServerMajorVersion(const QString &entry)
{
    if (entry.isEmpty())
        return 4;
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
    SendPVXRequest(QString(), QString(), BuildPVXUrl(profile, QStringLiteral("IDE_DEFAULT")), http, profile,
                   {QStringLiteral("Configurations"), QStringLiteral("7, 0, 0, 0")}, reply, errorText, true);
    if (!errorText.isEmpty())
        return false;
    QStringList entries;
    ParsePVXReply(reply, entries);
    if (entries.size() < 3) {
        errorText = TranslateText(QStringLiteral("The PVX server returned an invalid reply."));
        return false;
    }

    takesUserNames = ServerMajorVersion(entries[2]) >= 7;
    profile.ServerTakesUserNames = takesUserNames;
    if (entries.last() == QLatin1String("1"))
        credentialStatus = csValid;
    else if (entries.last() == QLatin1String("0"))
        credentialStatus = csInvalid;
    if (entries.size() >= 5)
        profile.UserNameBoxEnabled = entries[3] != QLatin1String("0");
    return true;
}

bool EnsureServerProbed(TServerRecord &profile, const TPVXHTTP *http, QString &errorText)
{
    if (!profile.ProbeDone) {
        int credentialStatus = csUnknown;
        bool takesUserNames = false;
        profile.ProbeDone = ProbePVXServer(profile, http, credentialStatus, errorText, takesUserNames);
    }
    return profile.ProbeDone;
}

} // namespace qv
