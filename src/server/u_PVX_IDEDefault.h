#pragma once
// The request loop of the remote development service and the server probe
// ("IDE_DEFAULT") that the first request to a profile runs; the probe is
// itself a request, so the two share a unit. A wrong password leads to the
// password prompt and a new attempt. The probe learns the server's major
// version, whether it takes user names, whether the password prompt offers
// the user name, and what the server thinks of the credentials.

#include "u_HTTP_Authentication.h"
#include "u_PVX_Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv {

// Posts the arguments to the URL for the profile and gives the reply bytes,
// or an error text (the reply is then empty). The outermost request of a
// profile probes the server first. A cancelled password prompt raises
// EPVXLogonCancelled. `http` may be null for the shared client.
void SendPVXRequest(const QString &caption, const QString &message, const QString &url, const TPVXHTTP *http,
                    TServerRecord &profile, const QStringList &arguments, QByteArray &reply, QString &errorText,
                    bool sendUserName);

// What the server said of the credentials.
enum TCredentialStatus : int { csUnknown = 0, csValid = 1, csInvalid = 2 };

// True when the server answered; else the error text says why.
bool ProbePVXServer(TServerRecord &profile, const TPVXHTTP *http, int &credentialStatus, QString &errorText,
                    bool &takesUserNames);

// Probes while the profile's ProbeDone is false and keeps the outcome there.
bool EnsureServerProbed(TServerRecord &profile, const TPVXHTTP *http, QString &errorText);

} // namespace qv
