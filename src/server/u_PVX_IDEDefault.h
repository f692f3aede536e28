#pragma once
// The server probe ("IDE_DEFAULT"): the first request to a profile learns
// the server's major version, whether it takes user names, whether the
// password prompt offers the user name, and what the server thinks of the
// credentials.

#include "u_HTTP_Authentication.h"
#include "u_PVX_Types.h"

namespace qv {

// What the server said of the credentials.
enum TCredentialStatus : int { csUnknown = 0, csValid = 1, csInvalid = 2 };

// True when the server answered; else the error text says why.
bool ProbePVXServer(TServerRecord &profile, const TPVXHTTP *http, int &credentialStatus, QString &errorText,
                    bool &takesUserNames);

// Probes while the profile's ProbeDone is false and keeps the outcome there.
bool EnsureServerProbed(TServerRecord &profile, const TPVXHTTP *http, QString &errorText);

} // namespace qv
